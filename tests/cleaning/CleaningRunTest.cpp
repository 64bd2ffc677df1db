/*
 * Tests of a cleaning run, each kept inside its own temporary folder. The fixture points the run's
 * options file and pattern sweep at that folder, writes an options file, and records each change
 * of step text and each walk started. RunCleaning reads the options into the global CleanOptions,
 * then empties folders and sweeps patterns through ScruteDossier1, adding to FileCount and
 * TotalSize for each removal. Stop and quit requests are made from inside the per-file handler, as
 * if they came in while a walk was under way. CleanOptions is global, so the fixture resets it on
 * both construction and destruction.
 */
#include "cleaning/CleaningRun.h"
#include "win/App.h"
#include "support/Steps.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A cleaning run confined to a folder of the test: its options file lives
// there and its pattern sweep walks "drive" there instead of C:.
struct Fixture {
    // Every path in a test is built from this folder with operator/, so nothing outside it is
    // touched.
    test::TempDir dir{"run"};
    TCleaningRun run;
    // Step texts in the order they appeared. When the same text is reported twice in a row, it is
    // recorded only once.
    std::vector<std::string> steps;
    bool optionsShown = false;
    // Counts the walks ScruteDossier1 started. One walk can cover many folders or patterns.
    int walks = 0;

    Fixture() {
        run.OptionsPath = dir / "options.ini";
        // The trailing backslash gives the sweep root the same form as a drive root such as C:\.
        run.SweepRoot = dir / "drive\\";
        test::MakeFolder(dir / "drive");
        run.OnTextsChanged = [this] {
            // Texts-changed notifications also come when only the counters change. Comparing with
            // the last entry keeps those repeats out of the list.
            if (steps.empty() || steps.back() != run.StepText()) steps.push_back(run.StepText());
        };
        run.OnOptionsNeeded = [this] { optionsShown = true; };
        run.ScruteDossier1.OnExecute = [this](TScruteDossier*) { ++walks; };
        test::OnlyWalkSteps(run);  // the others are tested on their own
        // Starting each test from fresh global options keeps one test's folders and patterns out
        // of the next.
        CleanOptions = TCleanOptions();
        // With the options confirmed, RunCleaning goes past its options check. The first test
        // undoes this to cover the other case.
        CleanOptions.OptionsConfirmed = true;
    }
    // Resets the global again so the last test's options do not outlive the fixture.
    ~Fixture() { CleanOptions = TCleanOptions(); }

    void Options(const std::string& body) { test::WriteAll(dir / "options.ini", body); }
};

}  // namespace

TEST(CleaningRun, BeforeTheOptionsAreConfirmedItOnlyResetsTheCountersAndAsksForTheOptions) {
    Fixture f;
    // Clears the confirmation the fixture set, so the run stops at its options step.
    CleanOptions.OptionsConfirmed = false;
    test::MakeFile(f.dir / "cache\\a.txt");
    f.Options("[Dossiers]\r\nCache=" + (f.dir / "cache") + "\r\n");
    f.run.RunCleaning();
    EXPECT_TRUE(f.optionsShown);
    EXPECT_TRUE(test::Exists(f.dir / "cache\\a.txt"));
    EXPECT_EQ(f.run.StepText(), "Choisir d'abord les options...");
    EXPECT_EQ(f.run.CountText(), "0");
    EXPECT_EQ(f.run.SizeText(), "0 ko");
    // The Cache folder stays empty in the global, which shows the options file was never read.
    EXPECT_EQ(CleanOptions.Cache, "");  // the file was not read
}

TEST(CleaningRun, EmptiesFoldersSweepsPatternsAndRemovesCabinets) {
    Fixture f;
    const std::string cache = f.dir / "cache", temp = f.dir / "temp", sbdr = f.dir / "sysbckup";
    test::MakeFile(cache + "\\page.htm", 2048);
    test::MakeFile(cache + "\\sub\\img.gif", 1024);
    // The spared name is matched exactly. The same name in other capitals, one level down, is
    // removed.
    test::MakeFile(cache + "\\index.dat", 5000);     // spared
    test::MakeFile(cache + "\\sub\\Index.dat", 1024);  // not the same name: removed
    // Read-only, hidden and system attributes do not protect a file from removal.
    test::MakeFile(temp + "\\ro.txt", 1024, FILE_ATTRIBUTE_READONLY);
    test::MakeFile(temp + "\\hs.txt", 1024, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    test::MakeFile(f.dir / "drive\\docs\\report.doc", 1000);  // no pattern matches it
    test::MakeFile(f.dir / "drive\\docs\\old.bak", 1024);
    test::MakeFile(f.dir / "drive\\x\\y\\z.tmp", 1024);
    test::MakeFile(f.dir / "drive\\last.old", 1024);  // the twentieth slot is searched too
    test::MakeFile(sbdr + "\\rb001.cab", 1024);
    test::MakeFile(sbdr + "\\keep.txt", 10);
    f.Options("[Dossiers]\r\nCache=" + cache + "\r\nTemp=" + temp + "\r\nSbdr=" + sbdr +
              "\r\n[Fichiers]\r\nxt1=*.tmp\r\nxt2=*.bak\r\nxt20=*.old\r\n[config]\r\nparam=\r\n");

    f.run.RunCleaning();

    for (const std::string& gone : {cache + "\\page.htm", cache + "\\sub\\img.gif",
                                    cache + "\\sub\\Index.dat", temp + "\\ro.txt", temp + "\\hs.txt",
                                    f.dir / "drive\\docs\\old.bak", f.dir / "drive\\x\\y\\z.tmp",
                                    f.dir / "drive\\last.old", sbdr + "\\rb001.cab"})
        EXPECT_FALSE(test::Exists(gone)) << gone;
    for (const std::string& kept : {cache + "\\index.dat", f.dir / "drive\\docs\\report.doc",
                                    sbdr + "\\keep.txt"})
        EXPECT_TRUE(test::Exists(kept)) << kept;

    // Nine files go: page.htm at 2048 bytes, plus eight files of 1024. The 5000-byte index.dat,
    // the 1000-byte report.doc and the 10-byte keep.txt stay and are not counted.
    EXPECT_EQ(f.run.FileCount, 9);
    // 2048 + 8 × 1024 = 10240 bytes.
    EXPECT_EQ(f.run.TotalSize, 2048 + 8 * 1024);
    EXPECT_EQ(f.run.CountText(), "9");
    // 10240 / 1024 = 10, shown in ko.
    EXPECT_EQ(f.run.SizeText(), "10 ko");
    // The cabinet folder has no step text of its own in this list.
    EXPECT_EQ(f.steps, (std::vector<std::string>{
                           "Choisir d'abord les options...",
                           "Suppression du cache Internet Explorer",
                           "Suppression des fichiers temporaires",
                           "Recherche des fichiers *.tmp;*.bak;*.old",
                           "Fichiers effacés !",
                       }));
    EXPECT_EQ(CleanOptions.Cache, cache);  // the run read the file into CleanOptions
}

TEST(CleaningRun, FolderStepTextsFollowTheFolderOrder) {
    Fixture f;
    const char* keys[] = {"Cache", "History", "Recent", "Cookies", "Temp"};
    std::string body = "[Dossiers]\r\n";
    // Each key names a folder under the test folder, called after the key. None of these folders
    // is created.
    for (const char* k : keys) body += std::string(k) + "=" + (f.dir / k) + "\r\n";
    f.Options(body);
    f.run.RunCleaning();
    std::vector<std::string> expected = {"Choisir d'abord les options..."};
    // The folder steps appear in the order kFolderStepTexts gives, between the options text and
    // the closing text.
    for (const char* c : kFolderStepTexts) expected.push_back(c);
    expected.push_back("Fichiers effacés !");
    EXPECT_EQ(f.steps, expected);
}

TEST(CleaningRun, ARunThatFindsNothing) {
    Fixture f;  // no options file at all
    // A leftover count from before shows that RunCleaning starts again from zero.
    f.run.FileCount = 3;
    f.run.RunCleaning();
    EXPECT_EQ(f.run.CountText(), "0");
    EXPECT_EQ(f.run.SizeText(), "0 ko");
    EXPECT_EQ(f.run.FileCount, 0);
    EXPECT_EQ(f.run.StepText(), "Fichiers effacés !");
}

TEST(CleaningRun, AFileThatCannotBeDeletedIsNotCountedAndKeepsItsAttributes) {
    Fixture f;
    const std::string busy = f.dir / "temp\\busy.txt";
    test::MakeFile(busy, 4096, FILE_ATTRIBUTE_READONLY);
    test::MakeFile(f.dir / "temp\\free.txt", 1024);
    f.Options("[Dossiers]\r\nTemp=" + (f.dir / "temp") + "\r\n");
    // The handle shares only reading, without FILE_SHARE_DELETE, so deleting busy.txt fails while
    // the handle is open.
    HANDLE h = ::CreateFileA(busy.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    f.run.RunCleaning();
    ::CloseHandle(h);
    EXPECT_TRUE(test::Exists(busy));
    // The read-only bit, which the run would clear before deleting, is back after the failed
    // delete.
    EXPECT_TRUE(::GetFileAttributesA(busy.c_str()) & FILE_ATTRIBUTE_READONLY);
    // Only free.txt is counted: one file of 1024 bytes. The 4096 bytes of busy.txt are not added.
    EXPECT_EQ(f.run.FileCount, 1);
    EXPECT_EQ(f.run.TotalSize, 1024);
    ::SetFileAttributesA(busy.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(CleaningRun, SizesAbove4GiBAreAddedWhole) {
    Fixture f;
    // 5 GiB is 5368709120 bytes, more than 32 bits can hold.
    const int64_t big = 5LL * 1024 * 1024 * 1024;
    test::MakeFile(f.dir / "temp\\huge.iso", big);
    test::MakeFile(f.dir / "temp\\small.txt", 2048);
    f.Options("[Dossiers]\r\nTemp=" + (f.dir / "temp") + "\r\n");
    f.run.RunCleaning();
    EXPECT_EQ(f.run.TotalSize, big + 2048);
    // 5368709120 + 2048 = 5368711168 bytes. Divided by 1024, that is exactly 5242882 ko, grouped
    // by threes with the \xA0 separator.
    EXPECT_EQ(f.run.SizeText(), "5\xA0" "242\xA0" "882 ko");
}

TEST(CleaningRun, UnsafePatternSlotsAreNotSearched) {
    Fixture f;
    test::MakeFile(f.dir / "drive\\a.txt");
    test::MakeFile(f.dir / "drive\\sub\\b.dat");
    test::MakeFile(f.dir / "outside.dat");
    // Slots xt11 to xt16 hold a catch-all, a bare star, a parent-relative path, a drive-relative
    // path, a subfolder path and a pattern that fits almost any name. The test expects none of
    // them to be searched. Only xt17 is an ordinary pattern.
    f.Options("[Fichiers]\r\nxt11=*.*\r\nxt12=*\r\nxt13=..\\*.dat\r\nxt14=c:*.txt\r\n"
              "xt15=sub\\*.dat\r\nxt16=?*.??*\r\nxt17=*.dat\r\n");
    f.run.RunCleaning();
    EXPECT_TRUE(test::Exists(f.dir / "drive\\a.txt"));
    EXPECT_TRUE(test::Exists(f.dir / "outside.dat"));
    EXPECT_FALSE(test::Exists(f.dir / "drive\\sub\\b.dat"));  // xt17 is an ordinary pattern
    EXPECT_EQ(f.run.FileCount, 1);
}

TEST(CleaningRun, ProtectedFolders) {
    char windows[MAX_PATH], system[MAX_PATH];
    ::GetWindowsDirectoryA(windows, MAX_PATH);
    ::GetSystemDirectoryA(system, MAX_PATH);
    // Zero-filled so that if SHGetFolderPathA fails, the case below is an empty string rather than
    // garbage.
    char profile[MAX_PATH] = {};
    ::SHGetFolderPathA(nullptr, CSIDL_PROFILE, nullptr, 0, profile);
    test::TempDir dir;
    struct {
        std::string folder;
        bool protectedFolder;
    } cases[] = {
        {"c:\\", true},
        {"C:", true},
        {"d:\\", true},
        {windows, true},
        {std::string(windows) + "\\", true},
        {system, true},
        {"C:\\Program Files", true},
        {profile, true},
        {"C:\\users", true},
        {"C:\\users\\someone", true},
        {std::string(windows) + "\\TEMP", false},
        {std::string(profile) + "\\Temp", false},
        {dir.Path(), false},
        {"C:\\Program Files\\Netscape\\Users", false},
    };
    // Drive roots, the Windows, system and program folders, the profile and the users folders are
    // protected. Temp folders under Windows or the profile, the test's own folder, and a deeper
    // folder that is only named Users are not.
    for (const auto& c : cases) EXPECT_EQ(IsProtectedFolder(c.folder), c.protectedFolder) << c.folder;
}

namespace {

// Runs a command given to the run's message pump at the first file found:
// the way a button press reaches a run under way.
void OnFirstFile(TCleaningRun& run, std::function<void()> command) {
    // Held by shared_ptr so that every copy the std::function makes of the lambda sees the same
    // flag.
    auto fired = std::make_shared<bool>(false);
    // The current handler is kept so the run's own per-file work still happens ahead of the
    // command.
    auto handler = run.ScruteDossier1.OnFichier;
    run.ScruteDossier1.OnFichier = [&run, handler, fired, command](TScruteDossier* s,
                                                                   const std::string& n) {
        // The first file is removed and counted before the command runs. That is why the stop
        // tests expect FileCount 1.
        handler(s, n);
        if (!*fired) {
            *fired = true;
            command();
        }
    };
}

}  // namespace

TEST(CleaningRun, StopDuringTheFolderTargetsRemovesNothingMoreAndWalksNoMore) {
    Fixture f;
    for (int i = 0; i < 5; ++i) test::MakeFile(f.dir / ("cache\\c" + std::to_string(i) + ".txt"));
    test::MakeFile(f.dir / "temp\\t.txt");
    test::MakeFile(f.dir / "drive\\p.tmp");
    f.Options("[Dossiers]\r\nCache=" + (f.dir / "cache") + "\r\nTemp=" + (f.dir / "temp") +
              "\r\n[Fichiers]\r\nxt1=*.tmp\r\nxt2=*.bak\r\n");
    // A Walks stop ends the walks of this run only. The second RunCleaning below works normally.
    OnFirstFile(f.run, [&] { f.run.RequestStop(TStopKind::Walks); });
    f.run.RunCleaning();
    EXPECT_EQ(f.run.FileCount, 1);
    EXPECT_TRUE(test::Exists(f.dir / "temp\\t.txt"));
    EXPECT_TRUE(test::Exists(f.dir / "drive\\p.tmp"));
    // The later walks could remove nothing: they were not made, and the run
    // still ended with its closing text.
    EXPECT_EQ(f.steps, (std::vector<std::string>{"Choisir d'abord les options...",
                                                 "Suppression du cache Internet Explorer",
                                                 "Fichiers effacés !"}));
    // Only the cache walk was started. No walk was made for temp or for the sweep.
    EXPECT_EQ(f.walks, 1);

    // A new run removes and counts again.
    f.run.ScruteDossier1.OnFichier = [&](TScruteDossier* s, const std::string& n) {
        f.run.ScruteDossier1Fichier(s, n);
    };
    f.run.RunCleaning();
    EXPECT_FALSE(test::Exists(f.dir / "temp\\t.txt"));
    EXPECT_FALSE(test::Exists(f.dir / "drive\\p.tmp"));
    // 4 cache files left + t.txt + p.tmp = 6. The count restarts rather than adding to the 1 from
    // the first run.
    EXPECT_EQ(f.run.FileCount, 6);
}

TEST(CleaningRun, StopDuringThePatternSweepEndsIt) {
    Fixture f;
    test::MakeFile(f.dir / "drive\\a.tmp");
    test::MakeFile(f.dir / "drive\\b.tmp");
    test::MakeFile(f.dir / "drive\\c.bak");
    // The three patterns, from scattered slots, are joined in slot order into one step text.
    f.Options("[Fichiers]\r\nxt1=*.tmp\r\nxt2=*.bak\r\nxt9=*.$*\r\n");
    OnFirstFile(f.run, [&] { f.run.RequestStop(TStopKind::Walks); });
    f.run.RunCleaning();
    EXPECT_EQ(f.run.FileCount, 1);
    EXPECT_TRUE(test::Exists(f.dir / "drive\\c.bak"));
    EXPECT_EQ(f.steps, (std::vector<std::string>{"Choisir d'abord les options...",
                                                 "Recherche des fichiers *.tmp;*.bak;*.$*",
                                                 "Fichiers effacés !"}));
    // All three patterns go through a single walk, and the stop ends that walk.
    EXPECT_EQ(f.walks, 1);
}

TEST(CleaningRun, QuitEndsAllRemoval) {
    // Wherever the quit comes, nothing is removed or walked after it, and no
    // later step takes place.
    struct {
        const char* name;
        const char* quitAt;  // the first file of this folder
        // Quitting in cache leaves 1 removed. Quitting in drive leaves 2 cache + 1 temp + the
        // first sweep file = 4.
        int removed;         // up to the file on which the quit came
    } cases[] = {{"during the folder targets", "cache", 1}, {"during the sweep", "drive", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        test::MakeFile(f.dir / "cache\\one.txt");
        test::MakeFile(f.dir / "cache\\two.txt");
        test::MakeFile(f.dir / "temp\\t.txt");
        test::MakeFile(f.dir / "drive\\a.tmp");
        test::MakeFile(f.dir / "drive\\b.tmp");
        test::MakeFile(f.dir / "drive\\c.bak");
        test::MakeFile(f.dir / "sys\\r.cab");
        bool traceSteps = false;
        // The callback flags any step other than a walk. The quit must keep every later step from
        // running.
        test::OnlyWalkSteps(f.run, [&] { traceSteps = true; });
        f.Options("[Dossiers]\r\nCache=" + (f.dir / "cache") + "\r\nTemp=" + (f.dir / "temp") +
                  "\r\nSbdr=" + (f.dir / "sys") + "\r\n[Fichiers]\r\nxt1=*.tmp\r\nxt20=*.bak\r\n");
        auto handler = f.run.ScruteDossier1.OnFichier;
        bool quit = false;
        f.run.ScruteDossier1.OnFichier = [&](TScruteDossier* s, const std::string& n) {
            handler(s, n);
            if (!quit && n.find(std::string("\\") + c.quitAt + "\\") != std::string::npos) {
                quit = true;
                f.run.RequestStop(TStopKind::Everything);
            }
        };
        f.run.RunCleaning();
        EXPECT_EQ(f.run.FileCount, c.removed);
        if (c.removed == 1) {
            EXPECT_TRUE(test::Exists(f.dir / "cache\\two.txt"));
        }
        EXPECT_TRUE(test::Exists(f.dir / "drive\\b.tmp"));
        EXPECT_TRUE(test::Exists(f.dir / "drive\\c.bak"));
        EXPECT_TRUE(test::Exists(f.dir / "sys\\r.cab"));
        EXPECT_FALSE(traceSteps);
        // After a quit, the stop request is cleared, the run is no longer under way, and the
        // closing text never appears.
        EXPECT_FALSE(f.run.StopRequested());
        EXPECT_NE(f.run.StepText(), "Fichiers effacés !");
        EXPECT_FALSE(f.run.Running());
    }
}

TEST(CleaningRun, AStartWhileARunIsUnderWayDoesNothing) {
    Fixture f;
    test::MakeFile(f.dir / "temp\\a.txt");
    test::MakeFile(f.dir / "temp\\b.txt");
    f.Options("[Dossiers]\r\nTemp=" + (f.dir / "temp") + "\r\n");
    int nestedSteps = 0;
    OnFirstFile(f.run, [&] {
        EXPECT_TRUE(f.run.Running());
        size_t before = f.steps.size();
        f.run.RunCleaning();
        // Counts the step texts the nested start added. The test expects zero.
        nestedSteps = static_cast<int>(f.steps.size() - before);
    });
    f.run.RunCleaning();
    EXPECT_EQ(nestedSteps, 0);
    // The outer run still removes both files after the ignored nested start.
    EXPECT_EQ(f.run.FileCount, 2);
    EXPECT_FALSE(f.run.Running());
}

TEST(CleaningRun, SizeText) {
    struct {
        int64_t bytes;
        const char* text;
    } cases[] = {{0, "0 ko"},       {511, "0 ko"},  {512, "1 ko"},
                 {1024, "1 ko"},    {1535, "1 ko"}, {1536, "2 ko"},
                 {1023999, "1\xA0" "000 ko"}, {5LL << 30, "5\xA0" "242\xA0" "880 ko"}};
    for (const auto& c : cases) EXPECT_EQ(SizeTextOf(c.bytes), c.text);
}

TEST(CleaningRun, OneSweepRemovesWhatTheSeparateWalksWould) {
    Fixture f;
    const std::vector<std::string> patterns = {"*.tmp", "a*", "*.bak", "~*.*", "n*.", "old?.log"};
    // Matched by none, by one and by two or three patterns, at several depths.
    const char* files[] = {"keep.txt",      "a.tmp",        "b.tmp",           "abc.bak",
                           "x\\a.TMP",      "x\\y\\~a.bak", "x\\y\\z\\noext",  "x\\old1.log",
                           "x\\old12.log",  "y\\b.tmpx",    "y\\~$doc.docx",   "y\\keep.bak.txt"};
    int64_t size = 100;
    // Each file gets a different size, 200, 300 and so on up to 1300, so the total shows which
    // files were counted.
    for (const char* name : files) test::MakeFile(f.dir / ("drive\\" + std::string(name)), size += 100);

    // What the slots one by one would take, every file once, by the plain
    // wildcard rules.
    std::map<std::string, int64_t> expected;
    {
        // A separate walker that applies each pattern with WildcardMatch. It gives the reference
        // set to compare against the run's single sweep.
        TScruteDossier w;
        w.Dossier = f.dir / "drive";
        w.OnFichier = [&](TScruteDossier* s, const std::string& n) {
            for (const std::string& p : patterns)
                if (WildcardMatch(s->CurrentName().c_str(), p.c_str())) expected[n] = s->CurrentSize();
        };
        w.Execute();
    }
    // Eight names match. keep.txt, b.tmpx, keep.bak.txt and old12.log match none (? takes one
    // character, and 12 is two).
    ASSERT_EQ(expected.size(), 8u);

    std::string body = "[Fichiers]\r\n";
    for (size_t i = 0; i < patterns.size(); ++i)
        body += "xt" + std::to_string(i * 3 + 2) + "=" + patterns[i] + "\r\n";
    f.Options(body);
    f.run.RunCleaning();

    int64_t total = 0;
    for (const auto& [path, bytes] : expected) {
        EXPECT_FALSE(test::Exists(path)) << path;
        total += bytes;
    }
    EXPECT_EQ(f.run.FileCount, 8);
    EXPECT_EQ(f.run.TotalSize, total);
    // Six patterns, but a single walk of the drive.
    EXPECT_EQ(f.walks, 1);
    for (const char* kept : {"keep.txt", "y\\b.tmpx", "y\\keep.bak.txt"})
        EXPECT_TRUE(test::Exists(f.dir / ("drive\\" + std::string(kept)))) << kept;
}

TEST(CleaningRun, TheSweepsStepTextNamesItsPatterns) {
    struct {
        std::vector<std::string> patterns;
        const char* text;
    } cases[] = {
        {{"*.tmp"}, "Recherche des fichiers *.tmp"},
        {{"*.tmp", "*.bak"}, "Recherche des fichiers *.tmp;*.bak"},
        {{"*.tmp", "*.bak", "*.old"}, "Recherche des fichiers *.tmp;*.bak;*.old"},
        {{"*.tmp", "*.bak", "*.old", "*.$$$"}, "Recherche des fichiers *.tmp;*.bak;..."},
        {{"*.verylongextension.withmore"}, "Recherche des fichiers *.verylongexten..."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SweepStepText(c.patterns), c.text);
        EXPECT_LE(SweepStepText(c.patterns).size(), kStepTextLength);
    }
}

// The end of the message loop, whoever told it (a quit message that the
// walker's pump comes upon, the end of the session), ends the run under way:
// no later file, walk or step.
TEST(CleaningRun, TheEndOfTheMessageLoopEndsTheRun) {
    Fixture f;
    for (int i = 0; i < 5; ++i) test::MakeFile(f.dir / ("cache\\f" + std::to_string(i) + ".txt"));
    test::MakeFile(f.dir / "drive\\a.tmp");
    f.Options("[Dossiers]\r\nCache=" + (f.dir / "cache") + "\r\n[Fichiers]\r\nxt1=*.tmp\r\n");
    // A zero interval makes the walker pump messages at each entry, so it finds the posted quit
    // right after the first file.
    f.run.ScruteDossier1.PumpIntervalMs = 0;  // the pump at every entry
    bool traceSteps = false;
    test::OnlyWalkSteps(f.run, [&] { traceSteps = true; });
    auto handler = f.run.ScruteDossier1.OnFichier;
    f.run.ScruteDossier1.OnFichier = [&](TScruteDossier* s, const std::string& n) {
        handler(s, n);
        ::PostQuitMessage(0);  // as a close of the main window leaves it
    };
    f.run.RunCleaning();
    // Resets the global application's Terminated flag so later tests do not start with it set.
    win::Application().Terminated = false;
    EXPECT_TRUE(f.run.QuitRequested());
    EXPECT_FALSE(win::Application().OnEnding);  // the run let go of the loop's end
    // The quit after the first cache file ends the run there: one file removed, and the sweep
    // never reaches a.tmp.
    EXPECT_EQ(f.run.FileCount, 1);
    EXPECT_TRUE(test::Exists(f.dir / "drive\\a.tmp"));
    EXPECT_FALSE(traceSteps);
}
