/*
 * Exercises the folder walker TScruteDossier through its callbacks. A Recorder attached to a
 * walker turns begin, each file, each folder and end into text lines, and Walk builds, configures
 * and runs one walker over a folder with a pattern. The tests check the default settings, the
 * depth-first order of events, the read-outs inside OnFichier, sizes past 32 bits, the depth and
 * subfolder settings, folders skipped by attribute, link or KeepsFolder, how Stop ends a walk, and
 * the rules of WildcardMatch.
 */
#include "components/Scrute.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Records every event of a walk as one line: "F path", "D path", "begin", "end".
struct Recorder {
    // Events in arrival order. The "F " and "D " prefixes are two characters long, which is why
    // Files and Folders strip them with substr(2).
    std::vector<std::string> events;
    // Replaces all four callbacks of w. The lambdas capture this, so this Recorder must be alive
    // whenever w fires an event.
    void Attach(TScruteDossier& w) {
        w.OnExecute = [this](TScruteDossier*) { events.push_back("begin"); };
        w.OnFinExecute = [this](TScruteDossier*) { events.push_back("end"); };
        w.OnFichier = [this](TScruteDossier*, const std::string& n) { events.push_back("F " + n); };
        w.OnDossier = [this](TScruteDossier*, const std::string& n) { events.push_back("D " + n); };
    }
    // Sorting lets a test compare sets of paths without depending on the order in which the walk
    // found them. Every recorded line has at least its first letter, so e[0] always exists.
    std::vector<std::string> Files() const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e[0] == 'F') out.push_back(e.substr(2));
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::string> Folders() const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e[0] == 'D') out.push_back(e.substr(2));
        std::sort(out.begin(), out.end());
        return out;
    }
};

// Takes the vector by value and returns it sorted, so expected lists can be written in any order.
std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// One walk of a folder with a pattern, every event recorded.
Recorder Walk(const std::string& folder, const std::string& pattern = "*.*") {
    // Apart from the folder and the pattern, the walker keeps its defaults. The default "*.*"
    // matches names with and without a dot, as the WildcardMatch cases show.
    TScruteDossier w;
    Recorder r;
    r.Attach(w);
    w.Dossier = folder;
    w.Filtre = pattern;
    // Execute runs the whole walk before returning, so every event is already recorded when r is
    // returned.
    w.Execute();
    return r;
}

}  // namespace

// A fresh walker starts at the root of drive C with every name matched and subfolders entered to
// depth 10000. It has no stop, empty read-outs, and no file or folder handler.
TEST(Scrute, DefaultsAfterConstruction) {
    TScruteDossier w;
    EXPECT_EQ(w.Dossier, "c:\\");
    EXPECT_EQ(w.Filtre, "*.*");
    EXPECT_TRUE(w.SousDossier);
    EXPECT_EQ(w.MaxPenetration, 10000);
    EXPECT_FALSE(w.Stop);
    EXPECT_EQ(w.CurrentPath(), "");
    EXPECT_EQ(w.CurrentSize(), 0);
    EXPECT_FALSE(w.OnFichier);
    EXPECT_FALSE(w.OnDossier);
}

// Each folder holds one file and at most one subfolder, so only one order is possible. A folder's
// files come before its subfolder, each folder is reported just before its contents, and begin and
// end bracket everything.
TEST(Scrute, OrderOfEventsIsDepthFirstFilesBeforeSubfolders) {
    test::TempDir dir;
    test::MakeFile(dir / "a.txt");
    test::MakeFile(dir / "sub\\b.txt");
    test::MakeFile(dir / "sub\\deeper\\c.txt");
    Recorder r = Walk(dir.Path());
    std::vector<std::string> expected = {
        "begin",
        "F " + (dir / "a.txt"),
        "D " + (dir / "sub"),
        "F " + (dir / "sub\\b.txt"),
        "D " + (dir / "sub\\deeper"),
        "F " + (dir / "sub\\deeper\\c.txt"),
        "end",
    };
    EXPECT_EQ(r.events, expected);
}

// The read-outs are queried inside OnFichier, where they describe the entry just reported.
// CurrentPath joins the folder and the name with a single separator.
TEST(Scrute, ReadOutsDescribeTheFileBeingReported) {
    test::TempDir dir;
    test::MakeFile(dir / "x.bin", 12345);
    TScruteDossier w;
    std::string path, name;
    int64_t size = -1;
    w.OnFichier = [&](TScruteDossier* s, const std::string&) {
        path = s->CurrentPath();
        name = s->CurrentName();
        size = s->CurrentSize();
    };
    w.Dossier = dir.Path() + "\\";  // a trailing separator is not doubled
    w.Execute();
    EXPECT_EQ(path, dir / "x.bin");
    EXPECT_EQ(name, "x.bin");
    EXPECT_EQ(size, 12345);
}

// 5 GiB + 7 is 5368709127 bytes, which is more than 32 bits can hold, so CurrentSize must carry
// the full 64-bit size.
TEST(Scrute, SizeOfFilesOfFourGibibytesAndMore) {
    test::TempDir dir;
    const int64_t big = 5LL * 1024 * 1024 * 1024 + 7;  // sparse: no disk space used
    test::MakeFile(dir / "big.iso", big);
    TScruteDossier w;
    int64_t size = 0;
    w.OnFichier = [&](TScruteDossier* s, const std::string&) { size = s->CurrentSize(); };
    w.Dossier = dir.Path();
    w.Execute();
    EXPECT_EQ(size, big);
}

// Walking from "c:\\" must not produce "c:\\\\name". The process id keeps the file name unique,
// the exact name used as the pattern limits file reports to that file, and depth 0 keeps the walk
// at the root's own entries.
TEST(Scrute, PathsFromTheDriveRootHaveOneSeparator) {
    // A file of our own at the root of the throwaway prefix's drive C:.
    const std::string name = "balayo-root-" + std::to_string(::GetCurrentProcessId()) + ".zqx";
    test::MakeFile("c:\\" + name);
    TScruteDossier w;
    Recorder r;
    r.Attach(w);
    w.Dossier = "c:\\";
    w.Filtre = name;
    w.MaxPenetration = 0;
    w.Execute();
    ::DeleteFileA(("c:\\" + name).c_str());
    // The file is deleted before the checks because a failing ASSERT_EQ returns from the test at
    // once.
    ASSERT_EQ(r.Files().size(), 1u);
    EXPECT_EQ(r.Files()[0], "c:\\" + name);
    // At depth 0 the root's subfolders are still reported, and each must also have a single
    // separator.
    for (const auto& f : r.Folders()) EXPECT_EQ(f.find("\\\\"), std::string::npos) << f;
}

// MaxPenetration counts levels below Dossier. A value of 1 enters s1 and reports s1\\s2 without
// entering it. A value of 0 reports s1 only. A negative value reports no entries, though begin and
// end still come. SousDossier false acts like depth 0 here.
TEST(Scrute, DepthAndSubfolderSettings) {
    test::TempDir dir;
    test::MakeFile(dir / "top.txt");
    test::MakeFile(dir / "s1\\one.txt");
    test::MakeFile(dir / "s1\\s2\\two.txt");
    struct {
        const char* name;
        bool sousDossier;
        int max;
        std::vector<std::string> files, folders;
    } cases[] = {
        {"whole tree", true, 10000, {"top.txt", "s1\\one.txt", "s1\\s2\\two.txt"}, {"s1", "s1\\s2"}},
        {"no subfolders: still reported, not entered", false, 10000, {"top.txt"}, {"s1"}},
        {"depth 0", true, 0, {"top.txt"}, {"s1"}},
        {"depth 1", true, 1, {"top.txt", "s1\\one.txt"}, {"s1", "s1\\s2"}},
        {"negative depth: nothing", true, -1, {}, {}},
    };
    for (const auto& c : cases) {
        // Adds the case name to any failure message from this iteration.
        SCOPED_TRACE(c.name);
        // A fresh walker and recorder for each case, so no events or Stop flag carry over between
        // cases.
        TScruteDossier w;
        Recorder r;
        r.Attach(w);
        w.Dossier = dir.Path();
        w.SousDossier = c.sousDossier;
        w.MaxPenetration = c.max;
        w.Execute();
        std::vector<std::string> files, folders;
        // Expected names are relative; dir / f builds the absolute paths that the walker reports.
        for (const auto& f : c.files) files.push_back(dir / f);
        for (const auto& f : c.folders) folders.push_back(dir / f);
        EXPECT_EQ(r.Files(), Sorted(files));
        EXPECT_EQ(r.Folders(), Sorted(folders));
        EXPECT_EQ(r.events.front(), "begin");
        EXPECT_EQ(r.events.back(), "end");
    }
}

// The hidden or system attribute hides a folder and its contents from the walk, yet files with
// those attributes still match; read-only changes nothing. The last line sets the read-only folder
// back to normal attributes before TempDir is destroyed.
TEST(Scrute, HiddenAndSystemFoldersAreNeitherReportedNorEnteredButTheirLikeFilesAre) {
    test::TempDir dir;
    test::MakeFile(dir / "plain\\in-plain.tmp");
    test::MakeFile(dir / "hidden\\in-hidden.tmp");
    test::MakeFile(dir / "system\\in-system.tmp");
    test::MakeFile(dir / "readonly\\in-readonly.tmp");
    // The attributes are set after the files inside have been created.
    test::MakeFolder(dir / "hidden", FILE_ATTRIBUTE_HIDDEN);
    test::MakeFolder(dir / "system", FILE_ATTRIBUTE_SYSTEM);
    test::MakeFolder(dir / "readonly", FILE_ATTRIBUTE_READONLY);
    test::MakeFile(dir / "h.tmp", 1, FILE_ATTRIBUTE_HIDDEN);
    test::MakeFile(dir / "s.tmp", 1, FILE_ATTRIBUTE_SYSTEM);
    test::MakeFile(dir / "r.tmp", 1, FILE_ATTRIBUTE_READONLY);
    Recorder r = Walk(dir.Path(), "*.tmp");
    EXPECT_EQ(r.Files(), Sorted({dir / "h.tmp", dir / "s.tmp", dir / "r.tmp",
                                 dir / "plain\\in-plain.tmp", dir / "readonly\\in-readonly.tmp"}));
    EXPECT_EQ(r.Folders(), Sorted({dir / "plain", dir / "readonly"}));
    ::SetFileAttributesA((dir / "readonly").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The pattern applies to files only. x.tmp is a folder, so it is reported as a folder and entered,
// and inside.dat does not match *.tmp.
TEST(Scrute, AFolderWhoseNameMatchesIsNotAFile) {
    test::TempDir dir;
    test::MakeFile(dir / "x.tmp\\inside.dat");
    test::MakeFile(dir / "y.tmp");
    Recorder r = Walk(dir.Path(), "*.tmp");
    EXPECT_EQ(r.Files(), std::vector<std::string>{dir / "y.tmp"});
    EXPECT_EQ(r.Folders(), std::vector<std::string>{dir / "x.tmp"});
}

// The attribute check confirms that the link really is a reparse point before the walker is
// judged. The link is then expected in OnDossier, and its target's file must never appear.
TEST(Scrute, AJunctionIsReportedButNeverEntered) {
    test::TempDir outside, dir;
    test::MakeFile(outside / "precious.tmp");
    test::MakeFile(dir / "own.tmp");
    ASSERT_TRUE(test::MakeUnixLink(dir / "link", outside.Path()));
    DWORD attrs = ::GetFileAttributesA((dir / "link").c_str());
    ASSERT_TRUE(attrs & FILE_ATTRIBUTE_REPARSE_POINT) << std::hex << attrs;
    Recorder r = Walk(dir.Path(), "*.tmp");
    EXPECT_EQ(r.Files(), std::vector<std::string>{dir / "own.tmp"});
    EXPECT_EQ(r.Folders(), std::vector<std::string>{dir / "link"});
}

// A link to a folder above the walk (a loop, under Wine as a Unix link) is
// not entered either: nothing outside is reported and the walk ends.
TEST(Scrute, ALinkBackToAFolderAboveIsNeverEntered) {
    test::TempDir top;
    test::MakeFile(top / "beside.tmp");
    test::MakeFile(top / "walked\\deep\\own.tmp");
    ASSERT_TRUE(test::MakeUnixLink(top / "walked\\deep\\up", top.Path()));
    // The walk starts below top, so beside.tmp could only appear if the link back up were
    // followed.
    Recorder r = Walk(top / "walked", "*.tmp");
    EXPECT_EQ(r.Files(), std::vector<std::string>{top / "walked\\deep\\own.tmp"});
}

// A folder that the user keeps is neither reported nor entered, whatever
// the file rule would say of what it holds.
TEST(Scrute, AKeptFolderIsNeitherReportedNorEntered) {
    test::TempDir dir;
    test::MakeFile(dir / "kept\\inner\\a.tmp");
    test::MakeFile(dir / "other\\b.tmp");
    TScruteDossier w;
    Recorder r;
    r.Attach(w);
    std::vector<std::wstring> asked;
    // KeepsFolder gets each folder path as a wide string and returns true to exclude that folder.
    // Matching the tail "\\kept" excludes that one folder only. The last check shows that nothing
    // inside it was ever asked about, so it was not entered.
    w.KeepsFolder = [&](const std::wstring& folder) {
        asked.push_back(folder);
        return folder.size() >= 5 && folder.compare(folder.size() - 5, 5, L"\\kept") == 0;
    };
    w.Dossier = dir.Path();
    w.Filtre = "*.tmp";
    w.Execute();
    EXPECT_EQ(r.Files(), std::vector<std::string>{dir / "other\\b.tmp"});
    EXPECT_EQ(r.Folders(), std::vector<std::string>{dir / "other"});
    for (const std::wstring& f : asked) EXPECT_EQ(f.find(L"\\kept\\"), std::wstring::npos);
}

// A folder that does not exist and an empty Dossier both give a walk with no entries, but both
// still send begin and end.
TEST(Scrute, MissingFolderOrEmptyFolderValueReportsNothingButBeginAndEnd) {
    for (std::string folder : {std::string("c:\\no\\such\\folder-balayo"), std::string()}) {
        TScruteDossier w;
        Recorder r;
        r.Attach(w);
        w.Dossier = folder;
        w.Execute();
        EXPECT_EQ(r.events, (std::vector<std::string>{"begin", "end"})) << folder;
    }
}

// a0\\b0 gets a second file, g.txt, so at least one folder holds more than one file for the stop
// to cut off.
TEST(Scrute, StopFromOnFichierEndsTheWholeWalk) {
    test::TempDir dir;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            test::MakeFile(dir / ("a" + std::to_string(i) + "\\b" + std::to_string(j) + "\\f.txt"));
    test::MakeFile(dir / "a0\\b0\\g.txt");
    TScruteDossier w;
    Recorder r;
    r.Attach(w);
    // Replaces the Recorder's file handler, still recording the file, and asks for a stop on the
    // very first file.
    w.OnFichier = [&](TScruteDossier* s, const std::string& n) {
        r.events.push_back("F " + n);
        s->Stop = true;
    };
    w.Dossier = dir.Path();
    w.Execute();
    // Exactly one file is reported, and the walk still ends with OnFinExecute after a stop.
    EXPECT_EQ(r.Files().size(), 1u);
    EXPECT_EQ(r.events.back(), "end");
    EXPECT_TRUE(w.Stop);  // kept until the next walk
    // Each level still open reports at most one more subfolder.
    EXPECT_LE(r.Folders().size(), 4u);
}

// A Stop set in OnExecute does not carry into the walk: both files are still reported.
TEST(Scrute, StopSetInOnExecuteIsIgnored) {
    test::TempDir dir;
    test::MakeFile(dir / "a.txt");
    test::MakeFile(dir / "b.txt");
    TScruteDossier w;
    Recorder r;
    r.Attach(w);
    w.OnExecute = [](TScruteDossier* s) { s->Stop = true; };
    w.Dossier = dir.Path();
    w.Execute();
    EXPECT_EQ(r.Files().size(), 2u);
}

namespace {

// A message-only window whose handler sets the walker's Stop when it gets
// the message: the way the stop button reaches a walk.
struct StopWindow {
    // These are static because a window procedure has no context pointer. target must be set
    // before any WM_APP arrives.
    static TScruteDossier* target;
    static int handled;
    HWND hwnd = nullptr;
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
        // WM_APP is the first message number free for private use, and here it stands for the stop
        // request.
        if (m == WM_APP) {
            ++handled;
            target->Stop = true;
            return 0;
        }
        return ::DefWindowProcA(h, m, wp, lp);
    }
    StopWindow() {
        // If the class name is already registered, RegisterClassA fails and leaves the existing
        // class, with the same Proc, in place. HWND_MESSAGE gives a window that only receives
        // messages.
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "BalayoTestStop";
        ::RegisterClassA(&wc);
        hwnd = ::CreateWindowA("BalayoTestStop", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               wc.hInstance, nullptr);
    }
    ~StopWindow() { ::DestroyWindow(hwnd); }
};
TScruteDossier* StopWindow::target = nullptr;
int StopWindow::handled = 0;

}  // namespace

TEST(Scrute, AStopThatArrivesAsAWindowMessageEndsTheWalkAfterTheEntryJustFound) {
    test::TempDir dir;
    // Forty files, far more than the six expected, so a stop that was ignored would show up in the
    // count.
    for (int i = 0; i < 40; ++i) test::MakeFile(dir / ("f" + std::to_string(i) + ".txt"));
    TScruteDossier w;
    w.PumpIntervalMs = 0;  // let messages through before every entry
    StopWindow win;
    StopWindow::target = &w;
    StopWindow::handled = 0;
    int files = 0;
    w.OnFichier = [&](TScruteDossier*, const std::string&) {
        // PostMessageA only queues the message. Proc runs, and sets Stop, when the walker next
        // lets messages through, which PumpIntervalMs 0 makes happen before every entry.
        if (++files == 5) ::PostMessageA(win.hwnd, WM_APP, 0, 0);
    };
    bool ended = false;
    w.OnFinExecute = [&](TScruteDossier*) { ended = true; };
    w.Dossier = dir.Path();
    w.Execute();
    EXPECT_EQ(StopWindow::handled, 1);
    // The message is handled before the sixth entry, which is still reported.
    EXPECT_EQ(files, 6);
    EXPECT_TRUE(ended);
}

// Matching ignores case, accented letters included, and covers the whole name. "*" matches any run
// of characters, even an empty one, and "?" matches exactly one. "*.*" also takes names without a
// dot, and an empty pattern matches nothing.
TEST(Scrute, WildcardMatching) {
    struct {
        const char* name;
        const char* pattern;
        bool match;
    } cases[] = {
        {"a.tmp", "*.tmp", true},         {"A.TMP", "*.tmp", true},
        {"a.tmp.tmp", "*.tmp", true},     {"a.tmpx", "*.tmp", false},
        {"a.tmp.bak", "*.tmp", false},    {".tmp", "*.tmp", true},
        {"readme", "*.*", true},          {"x.y.z", "*.*", true},
        {"report.old", "*.old", true},    {"file.---", "*.---", true},
        {"doc.~1", "*.~*", true},         {"doc.~", "*.~*", true},
        {"doc.$$$", "*.$*", true},        {"doc$", "*.$*", false},
        {"cookies.txt", "cookies.txt", true}, {"Cookies.TXT", "cookies.txt", true},
        {"cookies.txt.bak", "cookies.txt", false},
        {"ab.c", "a?.c", true},           {"a.c", "a?.c", false},
        {"abc", "a*c", true},             {"abcbc", "a*bc", true},
        {"abcbd", "a*bc", false},         {"Étoile.tmp", "é*.TMP", true},
        {"x", "", false},
        // A final "." asks for names without an extension.
        {"kcanary", "kc*.", true},        {"kcanary.txt", "kc*.", false},
        {"readme", "*.", true},           {"read.me", "*.", false},
        {"abc", "abc.", true},            {"abc", "abc.*", true},
    };
    // The name and the pattern are streamed into the message so that a failing case can be
    // identified.
    for (const auto& c : cases) EXPECT_EQ(WildcardMatch(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

// b.tmpx and c.tmp.keep must not be reported. The walker applies the whole-name rule to each name
// itself.
TEST(Scrute, APatternMatchesLongNamesOnly) {
    // The system's own search also matches short 8.3 names, so that "*.tmp"
    // would take "b.tmpx"; a cleaner must delete only what was asked for.
    test::TempDir dir;
    test::MakeFile(dir / "a.tmp");
    test::MakeFile(dir / "b.tmpx");
    test::MakeFile(dir / "c.tmp.keep");
    Recorder r = Walk(dir.Path(), "*.tmp");
    EXPECT_EQ(r.Files(), std::vector<std::string>{dir / "a.tmp"});
}
