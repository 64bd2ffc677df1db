// The preview, the keep-list and the journal: a preview removes nothing and
// lists what a run removes; kept things survive; every run is written down.
#include "cleaning/CleaningRun.h"
#include "cleaning/steps/Steps.h"
#include "support/TestSupport.h"
#include "win/Files.h"
#include "win/Registry.h"
#include "win/Strings.h"

#include <gtest/gtest.h>
#include <shlwapi.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Splits on every tab and keeps empty fields: "a\t\tb" gives "a", "", "b", a trailing tab gives a
// last empty field, and a line without a tab gives one field. In a journal line, field 0 is the
// time, field 1 the kind of line, and the rest follow.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return out;
        start = tab + 1;
    }
}

// The literals here are written in ANSI, for example "effacé" with a single E9 byte. Passing them
// through wide text gives the UTF-8 bytes that the journal and the saved list hold, so the two can
// be compared.
std::string Utf8(const std::string& ansi) {
    return win::NarrowUtf8(win::Widen(ansi));
}

// A run on folders of the test: a cache folder, a temporary folder with a
// plain subfolder, a sweep root, cabinets, the typed addresses.
struct Fixture {
    // Members are built in the order they are declared. dir must come before the path strings
    // below, because their initialisers read it.
    test::TempDir dir{"preview"};
    TCleaningRun run;
    std::string cache = dir / "cache", temp = dir / "temp", drive = dir / "drive", sbdr = dir / "sys";

    // CleanOptions is global and shared by every test, so each Fixture resets it here and again in
    // the destructor. The typed-address key is removed first, so that values left by an earlier
    // test cannot change the count of three planted below.
    Fixture() {
        ::SHDeleteKeyA(HKEY_CURRENT_USER, kTypedUrlsKey + 1);
        CleanOptions = TCleanOptions();
        CleanOptions.OptionsConfirmed = true;
        // options.ini is only written further down by Options(). The path just has to name it
        // before a preview or run reads it.
        run.OptionsPath = dir / "options.ini";
        // The sweep starts inside the test folder, so *.tmp and *.bak are only looked for among
        // the files planted here.
        run.SweepRoot = drive;
        // Wine's URL-cache enumeration lists nothing; the history store is
        // the system's.
        test::MakeFile(cache + "\\page.htm", 3000);
        test::MakeFile(cache + "\\sub\\img.gif", 1500);
        // index.dat is never listed or removed: the byte totals below leave out its 100 bytes, and
        // a test checks that it is still there after a run.
        test::MakeFile(cache + "\\index.dat", 100);
        // The file is read-only, yet it is still counted and removed. Its 10 bytes are in every
        // total below.
        test::MakeFile(temp + "\\t.txt", 10, FILE_ATTRIBUTE_READONLY);
        // temp\plain is the one folder the run moves to the recycle bin. inner.txt is listed on
        // its own line before it.
        test::MakeFile(temp + "\\plain\\inner.txt", 40);
        test::MakeFile(drive + "\\a\\old.tmp", 70);
        test::MakeFile(drive + "\\b\\copy.bak", 80);
        // keep.txt matches neither xt1 nor xt2, so it survives every run.
        test::MakeFile(drive + "\\b\\keep.txt", 90);
        test::MakeFile(sbdr + "\\rb001.cab", 50);
        // xt1 comes before xt2, which decides which pattern is named for a file matching both.
        // TypedURL=on brings in the typed-address step.
        Options("[Dossiers]\r\nCache=" + cache + "\r\nTemp=" + temp + "\r\nSbdr=" + sbdr +
                "\r\nTypedURL=on\r\n[Fichiers]\r\nxt1=*.tmp\r\nxt2=*.bak\r\n");
        win::Registry reg(HKEY_CURRENT_USER);
        reg.OpenKey(kTypedUrlsKey, true);
        // Three values url1..url3, so the preview's typed-address line counts 3.
        for (int n = 1; n <= 3; ++n) reg.WriteString("url" + std::to_string(n), "http://x/");
    }
    ~Fixture() {
        CleanOptions = TCleanOptions();
        ::SHDeleteKeyA(HKEY_CURRENT_USER, kTypedUrlsKey + 1);
    }
    // Replaces options.ini whole. Later calls overwrite the body the constructor wrote.
    void Options(const std::string& body) { test::WriteAll(dir / "options.ini", body); }
    // Writes the bytes as given, so the caller passes UTF-8, or bad bytes on purpose.
    void Keep(const std::string& utf8) { test::WriteAll(dir / "garder.txt", utf8); }
    // The journal's lines, after the byte order mark that begins it.
    std::vector<std::string> Journal() {
        const std::string text = test::ReadAll(dir / "balayo.log");
        // EXPECT rather than ASSERT: a missing mark is reported, but the lines are still returned
        // for the checks that follow. A run must have written the journal before this is called.
        EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
        return test::Lines(text.substr(3));
    }

    // What a journal says was removed or moved, as "C:\...\name".
    std::set<std::string> Gone() {
        // Field 2 of each "effacé" or "à la corbeille" line is the path without its long prefix.
        // This is the same form Listed builds, so the two sets can be compared directly. As a set,
        // it keeps each path once.
        std::set<std::string> out;
        for (const std::string& l : Journal()) {
            auto f = Fields(l);
            if (f.size() >= 3 && (f[1] == Utf8("effacé") || f[1] == Utf8("à la corbeille")))
                out.insert(f[2]);
        }
        return out;
    }
};

// Trace lines have no path and are skipped. Folder lines such as temp\plain are kept, matching the
// "à la corbeille" lines that Gone collects.
std::set<std::string> Listed(const TPreviewList& list) {
    std::set<std::string> out;
    for (const TPreviewLine& l : list.Lines)
        if (l.Kind != TPreviewKind::Trace) out.insert(win::NarrowUtf8(win::WithoutLongPrefix(l.Path)));
    return out;
}

}  // namespace

TEST(Preview, RemovesNothingAndListsWhatTheRunThatFollowsRemoves) {
    Fixture f;
    TPreviewList list;
    int progress = 0;
    // Progress must be reported at least once during a preview.
    f.run.OnPreviewProgress = [&] { ++progress; };
    f.run.RunPreview(list);

    // Nothing removed, moved or cleared; no journal.
    for (const std::string& p : {f.cache + "\\page.htm", f.cache + "\\sub\\img.gif", f.temp + "\\t.txt",
                                 f.temp + "\\plain\\inner.txt", f.drive + "\\a\\old.tmp",
                                 f.drive + "\\b\\copy.bak", f.sbdr + "\\rb001.cab"})
        EXPECT_TRUE(test::Exists(p)) << p;
    // The key and its third value must both still exist: a preview clears nothing from the
    // registry.
    win::Registry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(kTypedUrlsKey, false));
    EXPECT_TRUE(reg.ValueExists("url3"));
    EXPECT_FALSE(test::Exists(f.dir / "balayo.log"));
    EXPECT_GE(progress, 1);

    // One line per step that would clear something, with its count.
    const auto typed = std::find_if(list.Lines.begin(), list.Lines.end(), [](const TPreviewLine& l) {
        return l.Trace == TTraceStep::TypedUrls;
    });
    ASSERT_NE(typed, list.Lines.end());
    // 3: the three values the Fixture planted.
    EXPECT_EQ(typed->Size, 3);
    // The system's stores: a line each when they hold something (or cannot
    // tell), none when they are empty.
    for (TTraceStep t : {TTraceStep::HistoryStore, TTraceStep::UrlCache}) {
        // Each system store gives at most one line. When it gives one, the size is never 0: it is
        // the count, or -1 when the count cannot be told.
        EXPECT_LE(std::count_if(list.Lines.begin(), list.Lines.end(),
                                [t](const TPreviewLine& l) { return l.Trace == t; }),
                  1);
        for (const TPreviewLine& l : list.Lines) {
            if (l.Trace == t) {
                EXPECT_NE(l.Size, 0);
            }
        }
    }
    // Steps in the run's order.
    EXPECT_EQ(list.Steps.front(), kFolderStepTexts[0]);
    // The temporary folder's walk lists the plain subfolder's file first; the
    // subfolder's own line then counts none of it.
    EXPECT_EQ(list.Totals().Files, 8u);
    // 3000+1500+10+40+70+80+50 = 4750. index.dat (100) and keep.txt (90) are left out, and
    // inner.txt's 40 bytes count once, not again under its folder's line.
    EXPECT_EQ(list.Totals().Bytes, 3000 + 1500 + 10 + 40 + 70 + 80 + 50);

    // The real run removes exactly what the preview listed.
    CleanOptions.OptionsConfirmed = true;
    f.run.RunCleaning();
    // The journal's removed and moved paths, folder included, must be exactly the listed ones.
    EXPECT_EQ(f.Gone(), Listed(list));
    // 7, not 8: the moved folder is not counted as a file, although the preview's totals give it a
    // line.
    EXPECT_EQ(f.run.FileCount, 7);
    EXPECT_TRUE(test::Exists(f.cache + "\\index.dat"));
    EXPECT_TRUE(test::Exists(f.drive + "\\b\\keep.txt"));
}

TEST(Preview, TheSavedListIsUtf8WithTabs) {
    TPreviewList list;
    const size_t step = list.StepIndex("Suppression des cookies");
    TPreviewLine file;
    file.Step = step;
    // An é and a CJK character, to check that both come out as UTF-8, not in an ANSI code page.
    file.Path = L"\\\\?\\C:\\Cookies\\\x00E9t\x00E9\x4E2D.txt";
    file.Size = 1234;
    list.Lines.push_back(file);
    TPreviewLine unticked = file;
    unticked.Path = L"\\\\?\\C:\\Cookies\\b.txt";
    // A size of 0 is written as "0". Only -1 leaves the column empty.
    unticked.Size = 0;
    // Unticked lines are still saved, with "non" in the first column.
    unticked.Checked = false;
    list.Lines.push_back(unticked);
    TPreviewLine trace;
    trace.Kind = TPreviewKind::Trace;
    // The step is looked up by its constant. The saved text shows its readable name, "Adresses
    // tapées".
    trace.Step = list.StepIndex(kStepTypedUrls);
    trace.Text = L"3 adresses tap\x00E9" L"es";
    trace.Size = 3;
    list.Lines.push_back(trace);
    TPreviewLine unknown;
    unknown.Kind = TPreviewKind::Trace;
    unknown.Step = list.StepIndex(kStepHistoryStore);
    unknown.Text = L"Historique des URL";
    unknown.Size = -1;  // a count not known: left empty
    list.Lines.push_back(unknown);
    // The byte order mark, the column names, then "oui" or "non" on each line.
    EXPECT_EQ(PreviewListText(list),
              "\xEF\xBB\xBF" "Coch\xC3\xA9\t\xC3\x89tape\tFichier\tTaille\r\n"
              "oui\tSuppression des cookies\tC:\\Cookies\\\xC3\xA9t\xC3\xA9\xE4\xB8\xAD.txt\t1234\r\n"
              "non\tSuppression des cookies\tC:\\Cookies\\b.txt\t0\r\n"
              "oui\tAdresses tap\xC3\xA9" "es\t3 adresses tap\xC3\xA9" "es\t3\r\n"
              "oui\tHistorique des URL du syst\xC3\xA8me\tHistorique des URL\t\r\n");
    // An empty list still gives the mark and the column names.
    EXPECT_EQ(PreviewListText(TPreviewList()),
              "\xEF\xBB\xBF" "Coch\xC3\xA9\t\xC3\x89tape\tFichier\tTaille\r\n");
}

TEST(Preview, AStopEndsIt) {
    Fixture f;
    TPreviewList list;
    // The original handler is kept and called first, so the file is recorded before the stop is
    // asked for.
    auto handler = f.run.ScruteDossier1.OnFichier;
    f.run.ScruteDossier1.OnFichier = [&](TScruteDossier* s, const std::string& n) {
        handler(s, n);
        // A stop of the walks after the very first file found.
        f.run.RequestStop(TStopKind::Walks);
    };
    int walks = 0;
    f.run.ScruteDossier1.OnExecute = [&](TScruteDossier*) { ++walks; };
    f.run.RunPreview(list);
    // One file: the one whose handler asked for the stop.
    EXPECT_EQ(list.Totals().Files, 1u);
    EXPECT_EQ(walks, 1);  // no walk after the stop: the sweep and the cabinets are not searched
}

TEST(KeepList, KeptFoldersFilesAndPatternsSurviveARunAndAreNotPreviewed) {
    Fixture f;
    // The folder entry below ends in a backslash and must also keep what lies deeper, here
    // kept\deep\x.htm.
    test::MakeFile(f.cache + "\\kept\\deep\\x.htm", 5);
    test::MakeFile(f.drive + "\\a\\precious.tmp", 5);
    test::MakeFile(f.temp + "\\withdoc\\letter.doc", 5);
    // A comment line, a folder, a single file, *.doc, and "  *.GIF  " with spaces around it and in
    // upper case. That last line must still keep img.gif, which is checked below.
    f.Keep("# what stays\r\n" + Utf8(f.cache + "\\kept\\") + "\r\n" +
           Utf8(f.drive + "\\a\\precious.tmp") + "\r\n*.doc\r\n  *.GIF  \r\n");
    TPreviewList list;
    f.run.RunPreview(list);
    const std::set<std::string> listed = Listed(list);
    for (const std::string& kept : {f.cache + "\\kept\\deep\\x.htm", f.drive + "\\a\\precious.tmp",
                                    f.cache + "\\sub\\img.gif", f.temp + "\\withdoc"})
        EXPECT_EQ(listed.count(Utf8(test::Resolved(win::ExtractFilePath(kept)) +
                                    win::ExtractFileName(kept))),
                  0u)
            << kept;

    f.run.RunCleaning();
    for (const std::string& kept : {f.cache + "\\kept\\deep\\x.htm", f.drive + "\\a\\precious.tmp",
                                    f.cache + "\\sub\\img.gif", f.temp + "\\withdoc\\letter.doc"})
        EXPECT_TRUE(test::Exists(kept)) << kept;
    EXPECT_FALSE(test::Exists(f.cache + "\\page.htm"));
    // temp\plain holds nothing kept, so it still goes.
    EXPECT_FALSE(test::Exists(f.temp + "\\plain"));
    EXPECT_EQ(f.Gone(), Listed(list));
}

TEST(KeepList, AKeepListThatCannotBeReadStopsTheRunBeforeAnything) {
    struct {
        const char* name;
        std::string bytes;
        bool lock;
    } cases[] = {
        {"not UTF-8", "C:\\caf\xE9\r\n", false},
        {"binary", std::string("abc\0def", 7), false},
        {"locked", "*.doc\r\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.Keep(c.bytes);
        // A share mode of 0: while this handle is open, the run cannot open garder.txt at all.
        HANDLE lock = c.lock ? ::CreateFileA((f.dir / "garder.txt").c_str(), GENERIC_READ, 0,
                                             nullptr, OPEN_EXISTING, 0, nullptr)
                             : INVALID_HANDLE_VALUE;
        // The run must throw EKeepListError naming garder.txt. Returning normally fails the test.
        try {
            f.run.RunCleaning();
            ADD_FAILURE() << "the run went on";
        } catch (const EKeepListError& e) {
            EXPECT_NE(std::string(e.what()).find(f.dir / "garder.txt"), std::string::npos) << e.what();
        }
        TPreviewList list;
        // A preview refuses the same keep-list in the same way.
        EXPECT_THROW(f.run.RunPreview(list), EKeepListError);
        // Closed only after both tries, so the locked case holds for the preview too.
        if (lock != INVALID_HANDLE_VALUE) ::CloseHandle(lock);
        EXPECT_TRUE(test::Exists(f.cache + "\\page.htm"));
        EXPECT_TRUE(test::Exists(f.temp + "\\plain"));
        // After the throw the run is no longer marked as running, and every file the Fixture
        // planted is still there.
        EXPECT_FALSE(f.run.Running());
    }
}

TEST(KeepList, LinesNotUnderstoodAreIgnoredAndToldOnce) {
    Fixture f;
    // Only *.doc is understood. A relative path, a share path and a drive without a root are not.
    f.Keep("*.doc\r\nrelative\\path\r\n\\\\server\\share\r\nC:notfull\r\n");
    std::vector<std::vector<std::string>> told;
    f.run.OnKeepListIgnored = [&](const std::vector<std::string>& lines) { told.push_back(lines); };
    f.run.RunCleaning();
    // Two runs on the same list, yet the ignored lines are reported to the callback once.
    f.run.RunCleaning();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], (std::vector<std::string>{"relative\\path", "\\\\server\\share", "C:notfull"}));
    // One entry: *.doc. Ignored lines are not entries.
    EXPECT_EQ(f.run.KeepList().Entries().size(), 1u);
    // The journal of each run says what it went without.
    int lines = 0;
    for (const std::string& l : f.Journal()) {
        const auto fields = Fields(l);
        if (fields.size() == 4 && fields[1] == Utf8("ligne ignorée")) {
            EXPECT_EQ(fields[2], "garder.txt");
            ++lines;
        }
    }
    // 6 = the 3 ignored lines written by each of the two runs, which both append to the same
    // balayo.log.
    EXPECT_EQ(lines, 6);
}

TEST(KeepList, EditingAndSavingKeepsCommentsAndWhatWasNotUnderstood) {
    test::TempDir dir{"keep"};
    test::MakeFolder(dir / "folder");
    const std::string path = dir / "garder.txt";
    test::WriteAll(path, "# mes exclusions\r\n*.doc\r\nnot\\understood\r\n");
    TKeepList k;
    ASSERT_TRUE(k.Load(path));
    EXPECT_TRUE(k.AddFolder(win::Widen(dir / "folder")));
    // The same folder with a trailing backslash is taken as already there.
    EXPECT_FALSE(k.AddFolder(win::Widen(dir / "folder\\")));  // already there
    EXPECT_TRUE(k.AddFile(win::Widen(dir / "file.txt")));
    EXPECT_TRUE(k.AddPattern("~*.tmp"));
    // A pattern containing a backslash is refused.
    EXPECT_FALSE(k.AddPattern("a\\b"));
    // Index 0 is *.doc: the comment and the line not understood are not entries.
    k.Remove(0);  // *.doc
    ASSERT_TRUE(k.Save(path));
    TKeepList again;
    ASSERT_TRUE(again.Load(path));
    // Folder, file, pattern: the entries in the order they were added, with *.doc gone.
    ASSERT_EQ(again.Entries().size(), 3u);
    EXPECT_EQ(again.Entries()[0].Kind, TKeepList::TKind::Folder);
    EXPECT_EQ(again.Entries()[1].Kind, TKeepList::TKind::File);
    EXPECT_EQ(again.Entries()[2].Kind, TKeepList::TKind::Pattern);
    const std::string text = test::ReadAll(path);
    // The comment stays first, and the line not understood is saved as it was.
    EXPECT_EQ(text.find("# mes exclusions\r\n"), 0u);
    EXPECT_NE(text.find("not\\understood\r\n"), std::string::npos);
    EXPECT_EQ(text.find("*.doc"), std::string::npos);
}

TEST(Selection, RemovesTheTickedFilesThatAreStillTheSameAndNothingElse) {
    Fixture f;
    TPreviewList list;
    f.run.RunPreview(list);
    // Finds a line by its UTF-8 path. An unlisted path throws, which fails the test.
    auto line = [&](const std::string& path) -> TPreviewLine& {
        const std::string want = Utf8(path);
        for (TPreviewLine& l : list.Lines)
            if (win::NarrowUtf8(win::WithoutLongPrefix(l.Path)) == want) return l;
        throw std::runtime_error("not listed: " + path);
    };
    const std::string page = test::Resolved(f.cache) + "\\page.htm";
    const std::string img = test::Resolved(f.cache + "\\sub") + "\\img.gif";
    const std::string tmp = test::Resolved(f.drive + "\\a") + "\\old.tmp";
    line(page).Checked = false;                         // unticked
    // copy.bak was listed at 80 bytes and now holds 5. Because it is no longer the same file, the
    // selection must leave it.
    test::WriteAll(f.drive + "\\b\\copy.bak", "grown"); // changed since
    // new.tmp appeared after the preview and is not in the list, so it stays.
    test::MakeFile(f.drive + "\\a\\new.tmp", 5);        // not in the list
    for (TPreviewLine& l : list.Lines)
        if (l.Kind == TPreviewKind::Trace) l.Checked = l.Trace == TTraceStep::TypedUrls;

    f.run.CleanSelection(list);

    EXPECT_TRUE(test::Exists(f.cache + "\\page.htm"));
    EXPECT_TRUE(test::Exists(f.drive + "\\b\\copy.bak"));
    EXPECT_TRUE(test::Exists(f.drive + "\\a\\new.tmp"));
    EXPECT_FALSE(test::Exists(img));
    EXPECT_FALSE(test::Exists(tmp));
    // The folder line stays ticked, so temp\plain goes.
    EXPECT_FALSE(test::Exists(f.temp + "\\plain"));  // the folder line, ticked
    win::Registry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(kTypedUrlsKey, false));
    EXPECT_FALSE(reg.ValueExists("url1"));
    // 5 = img.gif, t.txt, inner.txt, old.tmp, rb001.cab. page.htm is unticked, copy.bak changed,
    // and new.tmp is not listed.
    EXPECT_EQ(f.run.FileCount, 5);  // img.gif, t.txt, inner.txt, old.tmp, rb001.cab
    // The first line of the journal names the selection as what started the run.
    EXPECT_EQ(Fields(f.Journal().front())[2], Utf8(TJournal::kBySelection));
}

// A file that two steps reach (here the sweep walks through the cache
// folder) belongs to the first: listed once, and once unticked it stays.
TEST(Selection, AFileReachedByTwoStepsIsListedOnceAndStaysWhenUnticked) {
    Fixture f;
    // With the sweep rooted at the whole test folder, it also walks cache, so twice.tmp is reached
    // by the cache step and by *.tmp.
    f.run.SweepRoot = f.dir.Path();
    test::MakeFile(f.cache + "\\twice.tmp", 20);
    TPreviewList list;
    f.run.RunPreview(list);
    int lines = 0;
    for (TPreviewLine& l : list.Lines) {
        if (win::WithoutLongPrefix(l.Path).find(L"twice.tmp") == std::wstring::npos) continue;
        ++lines;
        // The line belongs to the cache step, the first of the run's steps.
        EXPECT_EQ(list.Steps[l.Step], kFolderStepTexts[0]);
        l.Checked = false;
    }
    EXPECT_EQ(lines, 1);
    f.run.CleanSelection(list);
    EXPECT_TRUE(test::Exists(f.cache + "\\twice.tmp"));
    // Unticking one line leaves the rest of the sweep ticked: old.tmp still goes.
    EXPECT_FALSE(test::Exists(f.drive + "\\a\\old.tmp"));
}

TEST(Journal, EveryRunIsWrittenDown) {
    Fixture f;
    const std::string busy = f.drive + "\\b\\busy.tmp";
    test::MakeFile(busy, 5);
    // FILE_SHARE_READ alone lets no one delete busy.tmp while this handle is open, so the run
    // reports it as not removed.
    HANDLE lock = ::CreateFileA(busy.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                0, nullptr);
    // kByTray is written as "menu" in the first line's field 2.
    f.run.StartedBy = TJournal::kByTray;
    f.run.RunCleaning();
    ::CloseHandle(lock);
    EXPECT_EQ(f.run.NotRemovedCount, 1);

    const std::vector<std::string> lines = f.Journal();
    ASSERT_GE(lines.size(), 4u);
    // Each line begins with a time in the form "YYYY-MM-DD HH:MM:SS.mmm": 23 characters, with '-'
    // at 4, ' ' at 10, '.' at 19 and the tab at 23.
    for (const std::string& l : lines) {
        // "2026-12-13 05:20:00.123", then a tab.
        ASSERT_GT(l.size(), 24u) << l;
        EXPECT_EQ(l[4], '-');
        EXPECT_EQ(l[10], ' ');
        EXPECT_EQ(l[19], '.');
        EXPECT_EQ(l[23], '\t');
    }
    EXPECT_EQ(Fields(lines.front())[1], Utf8("début"));
    EXPECT_EQ(Fields(lines.front())[2], "menu");
    int removed = 0, moved = 0, steps = 0;
    std::string notRemoved;
    for (const std::string& l : lines) {
        auto x = Fields(l);
        if (x[1] == Utf8("effacé")) ++removed;
        if (x[1] == Utf8("à la corbeille")) ++moved;
        if (x[1] == Utf8("étape")) ++steps;
        if (x[1] == Utf8("non effacé")) notRemoved = x[2] + " | " + x[3];
    }
    EXPECT_EQ(removed, f.run.FileCount);
    EXPECT_EQ(moved, 1);  // temp\plain
    // "fin : 6 fichiers effacés, 1 dossier à la corbeille, 5 ko, 0,3 s"
    const auto last = Fields(lines.back());
    // Two fields: the end text itself holds no tab.
    ASSERT_EQ(last.size(), 2u);
    // More than one file, so the text uses the plural "fichiers".
    ASSERT_GT(f.run.FileCount, 1);
    // Under 1 MiB, so the size is in ko, rounded to the nearest: (4750+512)/1024 = 5 gives "5 ko".
    ASSERT_LT(f.run.TotalSize, 1024 * 1024);
    const std::string counts = "fin\xA0: " + std::to_string(f.run.FileCount) +
                               " fichiers effacés, 1 dossier à la corbeille, " +
                               std::to_string((f.run.TotalSize + 512) / 1024) + " ko, ";
    EXPECT_EQ(last[1].substr(0, Utf8(counts).size()), Utf8(counts)) << last[1];
    // std::min keeps substr in range even when the prefix check above failed.
    const std::string seconds = last[1].substr(std::min(last[1].size(), Utf8(counts).size()));
    // The duration: tenths of a second after a decimal comma.
    const size_t comma = seconds.find(',');
    // For example "0,3 s": at least one digit, a comma, exactly one digit, then " s", so the size
    // is the comma's position + 4.
    EXPECT_TRUE(comma != std::string::npos && comma > 0 && seconds.size() == comma + 4 &&
                seconds.substr(comma + 2) == " s" &&
                std::all_of(seconds.begin(), seconds.begin() + comma, ::isdigit) &&
                ::isdigit(static_cast<unsigned char>(seconds[comma + 1])))
        << seconds;
    EXPECT_GE(steps, 5);  // cache, temp, sweep, cabinets, temporary folders...
    // A "non effacé" line carries the path and then the reason, in French, not the system's
    // English text.
    EXPECT_NE(notRemoved.find("busy.tmp | "), std::string::npos) << notRemoved;
    EXPECT_EQ(notRemoved.find("denied"), std::string::npos) << notRemoved;  // said in French
}

TEST(Journal, PastItsSizeItBecomesTheOlderOne) {
    Fixture f;
    // Already past the size before the run, so the run starts by renewing it.
    const std::string big(TJournal::kRotateBytes + 10, 'x');
    test::WriteAll(f.dir / "balayo.log", big);
    test::WriteAll(f.dir / "balayo.1.log", "the oldest");
    f.run.RunCleaning();
    // The old journal becomes balayo.1.log whole, and "the oldest" is gone.
    EXPECT_EQ(test::ReadAll(f.dir / "balayo.1.log"), big);
    EXPECT_EQ(Fields(f.Journal().front())[1], Utf8("début"));
    EXPECT_TRUE(f.run.JournalError.empty());
}

TEST(Journal, AJournalThatCannotBeWrittenNeverStopsARun) {
    Fixture f;
    // A folder where the journal should be: the journal cannot be opened, yet the run must still
    // finish.
    test::MakeFolder(f.dir / "balayo.log");  // a folder in its place
    f.run.RunCleaning();
    EXPECT_FALSE(test::Exists(f.cache + "\\page.htm"));
    EXPECT_EQ(f.run.StepText(), "Fichiers effacés !");
    // The error names the journal's path.
    EXPECT_NE(f.run.JournalError.find(f.dir / "balayo.log"), std::string::npos) << f.run.JournalError;
}

// A file of the sweep says which pattern found it; other lines name none.
TEST(Preview, SweepLinesNameThePatternThatFoundThem) {
    Fixture f;
    // x.bak.tmp matches both patterns and is named after *.tmp, xt1, the first of the list.
    test::MakeFile(f.drive + "\\c\\x.bak.tmp", 5);  // both: the first pattern of the list
    TPreviewList list;
    f.run.RunPreview(list);
    std::map<std::string, std::string> patterns;
    for (const TPreviewLine& l : list.Lines)
        if (l.Kind == TPreviewKind::File)
            patterns[win::Narrow(l.Text.substr(l.Text.find_last_of(L'\\') + 1))] = l.Pattern;
    EXPECT_EQ(patterns["old.tmp"], "*.tmp");
    EXPECT_EQ(patterns["copy.bak"], "*.bak");
    EXPECT_EQ(patterns["x.bak.tmp"], "*.tmp");
    // Lines from the cache and cabinet steps name no pattern.
    EXPECT_EQ(patterns["page.htm"], "");
    EXPECT_EQ(patterns["rb001.cab"], "");
}

// The preview, the run and its journal count the same things the same way:
// files removed apart from folders moved to the recycle bin, and the bytes
// of both.
TEST(Preview, ThePreviewTheRunAndTheJournalGiveTheSameNumbers) {
    Fixture f;
    // The folder is removed directly and reported as moved, so the numbers do not depend on the
    // system's recycle bin.
    f.run.MoveToRecycleBin = [](const std::wstring& folder) {
        test::RemoveTree(win::Narrow(win::WithoutLongPrefix(folder)));
        return true;
    };
    TPreviewList list;
    f.run.RunPreview(list);
    // A preview sets the run's own counters, which are compared with the real run's below.
    const int files = f.run.FileCount, folders = f.run.FolderCount;
    const int64_t bytes = f.run.TotalSize;
    EXPECT_EQ(files, 7);  // page.htm, img.gif, t.txt, inner.txt, old.tmp, copy.bak, rb001.cab
    EXPECT_EQ(folders, 1);  // temp\plain
    EXPECT_EQ(bytes, 3000 + 1500 + 10 + 40 + 70 + 80 + 50);

    f.run.RunCleaning();
    EXPECT_EQ(f.run.FileCount, files);
    EXPECT_EQ(f.run.FolderCount, folders);
    EXPECT_EQ(f.run.TotalSize, bytes);
    // "7" counts files only, and "5 ko" is 4750 bytes rounded as in the journal.
    EXPECT_EQ(f.run.CountText(), "7");
    EXPECT_EQ(f.run.SizeText(), "5 ko");
    const std::vector<std::string> lines = f.Journal();
    ASSERT_FALSE(lines.empty());
    // The journal's end line gives the same 7 files, 1 folder and 5 ko.
    EXPECT_NE(lines.back().find(Utf8("\tfin\xA0: 7 fichiers effacés, 1 dossier à la corbeille, 5 ko, ")),
              std::string::npos)
        << lines.back();
}
