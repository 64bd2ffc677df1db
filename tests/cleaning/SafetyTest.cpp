// A run removes only what the user chose: hand-edited folder values, links
// and names that only Linux allows never make it remove anything else.
#include "cleaning/CleaningRun.h"
#include "cleaning/Targets.h"
#include "cleaning/steps/Steps.h"
#include "support/FakeWinInet.h"
#include "support/Steps.h"
#include "support/TestSupport.h"
#include "win/Files.h"
#include "win/Registry.h"
#include "win/Strings.h"

#include <gtest/gtest.h>
#include <shlwapi.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Returns the Windows folder as GetWindowsDirectoryA reports it, for use as a protected target in
// several spellings below.
std::string WindowsFolder() {
    char buf[MAX_PATH];
    ::GetWindowsDirectoryA(buf, MAX_PATH);
    return buf;
}

// The buffer starts zeroed, so a folder that SHGetFolderPathA leaves unwritten comes back as an
// empty string.
std::string ShellFolder(int csidl) {
    char buf[MAX_PATH] = {};
    ::SHGetFolderPathA(nullptr, csidl, nullptr, 0, buf);
    return buf;
}

// True only for a path strictly inside the folder: the path must be longer than the folder, have a
// backslash right after the folder's length, and match the folder's characters ordinally, ignoring
// case. With folder C:\a, the path c:\A\b passes, C:\ab fails on 'b', and C:\a itself fails as not
// longer. Both sides lose any long prefix first, so \\?\C:\a\b still counts as inside C:\a.
bool IsUnder(const std::wstring& path, const std::wstring& folder) {
    const std::wstring p = win::WithoutLongPrefix(path), f = win::WithoutLongPrefix(folder);
    return p.size() > f.size() && p[f.size()] == L'\\' &&
           ::CompareStringOrdinal(p.data(), static_cast<int>(f.size()), f.data(),
                                  static_cast<int>(f.size()), TRUE) == CSTR_EQUAL;
}

// A run that may remove and move only inside its own folder. Whatever a walk
// reports outside it, or the run would move from outside it, is recorded as
// an escape and not touched (the walk is stopped): a test shows a run that
// would reach too far without letting it do so. The current folder is a
// folder of drive C: outside the run's folder, with files in it that a walk
// of "." would find.
struct ConfinedRun {
    // The run's own folder: options.ini, the sweep root and any folder a test may clean live here.
    test::TempDir dir{"confined"};
    // The folder made current during the run, holding the canary files that a wrongly resolved "."
    // or "C:" would reach.
    test::TempDir cwd{"cwd"};
    // Made in the constructor body only after the canaries exist. It is declared after cwd, so it
    // is destroyed before cwd is.
    std::unique_ptr<test::CurrentFolder> inCwd;
    TCleaningRun run;
    // The canonical wide form of dir, the folder that IsUnder checks every walked or moved path
    // against.
    std::wstring inside;
    // One entry per refused action, "walked <name>" or "moved <folder>". A test expects this to
    // stay empty.
    std::vector<std::string> escapes;

    // The canaries are made before the current folder changes. CleanOptions is reset to defaults
    // and confirmed here because it is shared state that RunCleaning reads, not part of the run.
    ConfinedRun() {
        for (const char* f : {"canary.txt", "canary.cab", "cookies.txt", "netscape.hst",
                              "Cookies4.dat", "Users\\cookies.txt", "plain\\canary.txt"})
            test::MakeFile(cwd / f);
        inCwd = std::make_unique<test::CurrentFolder>(cwd.Path());
        inside = CanonicalFolder(win::Widen(dir.Path()));
        CleanOptions = TCleanOptions();
        CleanOptions.OptionsConfirmed = true;
        run.OptionsPath = dir / "options.ini";
        // The pattern sweep's root is kept inside dir so that step never reaches the real drive.
        run.SweepRoot = dir / "drive\\";
        test::MakeFolder(dir / "drive");
        // The original file handler is kept and called only for files inside the run's folder.
        // Setting Stop ends the walk at the first file outside it.
        auto handler = run.ScruteDossier1.OnFichier;
        run.ScruteDossier1.OnFichier = [this, handler](TScruteDossier* s, const std::string& n) {
            if (IsUnder(s->CurrentPathW(), inside)) return handler(s, n);
            escapes.push_back("walked " + n);
            s->Stop = true;
        };
        // Folders inside the run's folder are removed outright by RemoveFolderW rather than sent
        // to the bin. A folder outside is reported as not moved.
        run.MoveToRecycleBin = [this](const std::wstring& folder) {
            if (IsUnder(folder, inside)) return RemoveFolderW(folder);
            escapes.push_back("moved " + win::Narrow(folder));
            return false;
        };
    }
    // Resets the shared options so the next test does not inherit this run's confirmed state.
    ~ConfinedRun() { CleanOptions = TCleanOptions(); }

    void Options(const std::string& body) { test::WriteAll(dir / "options.ini", body); }
    // Must name the same files as the constructor's list. Any canary missing afterwards means some
    // step reached the current folder.
    bool CanariesIntact() const {
        for (const char* f : {"canary.txt", "canary.cab", "cookies.txt", "netscape.hst",
                              "Cookies4.dat", "Users\\cookies.txt", "plain\\canary.txt"})
            if (!test::Exists(cwd / f)) return false;
        return true;
    }
};

// Deletes both browser keys and all their subkeys under HKEY_CURRENT_USER, passing each key name
// from its second character on. This way no value from an earlier case or test feeds the Netscape
// or Opera steps.
void RemoveBrowserKeys() {
    ::SHDeleteKeyA(HKEY_CURRENT_USER, kNetscapeKey + 1);
    ::SHDeleteKeyA(HKEY_CURRENT_USER, kOperaKey + 1);
}

// OpenKey is called with true so the key can be written even if it was just deleted. A failed
// ASSERT_TRUE returns only from this helper, so the calling test goes on.
void SetValue(const char* key, const std::string& name, const std::string& value) {
    win::Registry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(key, true));
    reg.WriteString(name, value);
}

}  // namespace

// Each spelling goes through ResolveFolderTarget alone. The current folder is moved to cwd so that
// relative and drive-relative spellings would land in a real folder if they were accepted.
TEST(Targets, OnlyAFullLocalPathToAnUnprotectedFolderIsWalked) {
    test::TempDir dir{"targets"};
    test::TempDir cwd{"cwd"};
    test::CurrentFolder inCwd(cwd.Path());
    test::MakeFile(dir / "real\\x.txt");
    test::MakeFile(dir / "file.txt");
    // Links made on the Linux side: one to the Windows folder, which must be refused like the
    // folder itself, and one to dir\real, which must resolve to it.
    ASSERT_TRUE(test::MakeUnixLink(dir / "winlink", WindowsFolder()));
    ASSERT_TRUE(test::MakeUnixLink(dir / "reallink", dir / "real"));
    const std::string real = test::Resolved(dir / "real");
    const std::string windows = WindowsFolder();
    const std::string program = win::ProgramFolder();
    const std::string unixCwd = test::UnixPathOf(cwd.Path());
    // Without a resolved path, the Display and Path checks for the Ready cases would compare
    // against an empty string.
    ASSERT_FALSE(real.empty());

    struct {
        std::string value;
        TTargetState state;
    } cases[] = {
        // Not a full local path: the current folder's drive or folder, a
        // namespace or device spelling, a share.
        {"C:", TTargetState::Refused},
        {"C:.", TTargetState::Refused},
        {".", TTargetState::Refused},
        {"..", TTargetState::Refused},
        {"plain", TTargetState::Refused},
        {"C:plain", TTargetState::Refused},
        {"\\windows", TTargetState::Refused},
        {"\\\\?\\" + cwd.Path(), TTargetState::Refused},
        {"\\\\?\\C:\\windows", TTargetState::Refused},
        {"\\??\\C:\\", TTargetState::Refused},
        {"\\\\?\\unix" + unixCwd, TTargetState::Refused},
        {"\\\\.\\C:\\windows", TTargetState::Refused},
        {"\\\\server\\share\\cache", TTargetState::Refused},
        // Protected, however spelt.
        {"C:\\", TTargetState::Refused},
        {"c:/", TTargetState::Refused},
        {"C:\\.", TTargetState::Refused},
        {windows, TTargetState::Refused},
        {windows + "\\", TTargetState::Refused},
        {windows + ".", TTargetState::Refused},
        {windows + " . ", TTargetState::Refused},
        {windows + "\\system32\\..", TTargetState::Refused},
        {"C:\\\\\\" + windows.substr(3), TTargetState::Refused},
        {"C:/" + windows.substr(3), TTargetState::Refused},
        {ShellFolder(CSIDL_SYSTEM), TTargetState::Refused},
        {ShellFolder(CSIDL_PROGRAM_FILES), TTargetState::Refused},
        {ShellFolder(CSIDL_PROGRAM_FILES_COMMON), TTargetState::Refused},
        {ShellFolder(CSIDL_PROFILE), TTargetState::Refused},
        {ShellFolder(CSIDL_PROFILE) + "\\..", TTargetState::Refused},  // the profiles folder
        {ShellFolder(CSIDL_PROFILE) + "\\..\\Public", TTargetState::Refused},
        {ShellFolder(CSIDL_PROFILE) + "\\..\\someone", TTargetState::Missing},
        {program, TTargetState::Refused},
        {program + "..", TTargetState::Refused},  // holds the program's folder
        {dir / "winlink", TTargetState::Refused},  // a link to the Windows folder
        // Walked.
        {dir / "real", TTargetState::Ready},
        {dir / "real\\", TTargetState::Ready},
        {dir / "real\\..\\real\\.\\", TTargetState::Ready},
        {dir / "real.", TTargetState::Ready},
        {dir / "reallink", TTargetState::Ready},
        {ShellFolder(CSIDL_PROFILE) + "\\Temp", TTargetState::Ready},
        // Nothing to walk.
        {dir / "missing", TTargetState::Missing},
        {dir / "file.txt", TTargetState::Missing},
    };
    const TProtectedFolders protectedFolders;
    for (const auto& c : cases) {
        const TFolderTarget t = ResolveFolderTarget(c.value, protectedFolders);
        // Enum values are compared as ints so a failure prints readable numbers next to the
        // spelling that failed.
        EXPECT_EQ(static_cast<int>(t.State), static_cast<int>(c.state)) << c.value;
        // Only Ready cases spelt under dir are checked further, since each of them names dir\real.
        // The link, the trailing dot and the dotted path must all come back as the one resolved
        // spelling. The profile's Temp case is skipped because its resolved form is not computed
        // here.
        if (c.state == TTargetState::Ready && c.value.find(dir.Path()) == 0) {
            EXPECT_EQ(t.Display, real) << c.value;
            EXPECT_TRUE(win::SamePath(t.Path, win::Widen(real))) << c.value;
        }
    }
}

// What holds a protected folder is protected with it, at every level;
// what lies beside or below it is not.
TEST(Targets, EveryFolderAboveAProtectedOneIsProtected) {
    // Checks that protection spreads upward to every containing folder but neither sideways nor
    // downward.
    test::TempDir dir{"above"};
    test::MakeFolder(dir / "a\\b\\guarded\\inner");
    test::MakeFolder(dir / "a\\beside");
    TProtectedFolders p;
    p.Add(win::Widen(dir / "a\\b\\guarded"));
    // Each query is canonicalised before Covers, the same way the run's targets are.
    auto covers = [&](const std::string& folder) {
        return p.Covers(CanonicalFolder(win::Widen(dir / folder)));
    };
    EXPECT_TRUE(covers("a\\b\\guarded"));
    EXPECT_TRUE(covers("a\\b"));
    EXPECT_TRUE(covers("a"));
    EXPECT_FALSE(covers("a\\beside"));
    // A folder inside a protected one is not itself covered, so walking below a protected folder
    // stays possible.
    EXPECT_FALSE(covers("a\\b\\guarded\\inner"));
}

// Every combination of folder value and option key runs in a fresh ConfinedRun: 5 values by 6 keys
// makes 30 runs. Each run must end normally with no escape and with all canaries in place.
TEST(Targets, EveryStepLeavesAValueThatLeadsElsewhereAlone) {
    const std::string windows = WindowsFolder();
    // Values that once led a step to the current folder, the drive's root or
    // the Windows folder.
    struct Value {
        const char* name;
        // A function rather than a string, because two of the values depend on the paths of the
        // run being built.
        std::string (*of)(const ConfinedRun&);
    };
    const Value values[] = {
        {"C:", [](const ConfinedRun&) { return std::string("C:"); }},
        {".", [](const ConfinedRun&) { return std::string("."); }},
        {"C:.", [](const ConfinedRun&) { return std::string("C:."); }},
        {"\\\\?\\cwd", [](const ConfinedRun& r) { return "\\\\?\\" + r.cwd.Path(); }},
        {"link to the program's folder", [](const ConfinedRun& r) { return r.dir / "proglink"; }},
    };
    const char* keys[] = {"Cache", "History", "Recent", "Cookies", "Temp", "Sbdr"};
    for (const Value& v : values) {
        for (const char* key : keys) {
            SCOPED_TRACE(std::string(key) + "=" + v.name);
            ConfinedRun r;
            // The link is made inside the run's own folder, so only resolving it shows that it
            // leads to the program's folder.
            ASSERT_TRUE(test::MakeUnixLink(r.dir / "proglink", win::ProgramFolder()));
            // The options file holds one [Dossiers] entry, e.g. "Cache=C:." for that pair.
            r.Options(std::string("[Dossiers]\r\n") + key + "=" + v.of(r) + "\r\n");
            r.run.RunCleaning();
            EXPECT_EQ(r.escapes, std::vector<std::string>{});
            EXPECT_TRUE(r.CanariesIntact());
            // The final step text shows the run reached its end after leaving the value alone,
            // rather than stopping early.
            EXPECT_EQ(r.run.StepText(), "Fichiers effacés !");
        }
    }
}

// The Netscape and Opera steps read their folders from the registry, not from options.ini. Each
// case plants one hand-edited value of each kind and expects the run to stay inside its folder.
TEST(Targets, TheOtherBrowsersFoldersAreCheckedToo) {
    struct {
        const char* name;
        const char* netscape;  // "Install Directory", "%cwd%" for the current folder
        const char* opera;     // "Last Directory"
    } cases[] = {
        {"relative", ".\\Communicator", "."},
        {"drive-relative", "C:\\Communicator", "C:"},  // Netscape: C:\Users
        {"thirteen characters", "1234567890123", "C:."},
        {"namespace", "\\\\?\\%cwd%\\Communicator", "\\\\?\\%cwd%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The keys are cleared before the ConfinedRun is built, so only this case's values are
        // present when the run reads them.
        RemoveBrowserKeys();
        ConfinedRun r;
        // Replaces the first "%cwd%" (5 characters) with the current folder's path; a value
        // without it is returned unchanged.
        auto expand = [&](std::string s) {
            size_t p = s.find("%cwd%");
            if (p != std::string::npos) s.replace(p, 5, r.cwd.Path());
            return s;
        };
        SetValue(kNetscapeKey, "Install Directory", expand(c.netscape));
        SetValue(kOperaKey, "Last Directory", expand(c.opera));
        // Turns on both browser steps so the planted values are actually read.
        r.Options("[Dossiers]\r\nNetscape=OK\r\nOpera=OK\r\n");
        r.run.RunCleaning();
        EXPECT_EQ(r.escapes, std::vector<std::string>{});
        EXPECT_TRUE(r.CanariesIntact());
    }
    // Removes the last case's values so later tests see no browser keys.
    RemoveBrowserKeys();
}

// The walk must start at the folder the link resolves to. OnExecute records each folder the walker
// is started on, and exactly one start is expected.
TEST(Targets, AFolderTargetIsWalkedWhereItsLinkLeads) {
    ConfinedRun r;
    test::MakeFile(r.dir / "real\\a.txt");
    ASSERT_TRUE(test::MakeUnixLink(r.dir / "link", r.dir / "real"));
    std::vector<std::string> walked;
    r.run.ScruteDossier1.OnExecute = [&](TScruteDossier* s) { walked.push_back(s->Dossier); };
    r.Options("[Dossiers]\r\nCache=" + (r.dir / "link") + "\r\n");
    r.run.RunCleaning();
    EXPECT_EQ(walked, std::vector<std::string>{test::Resolved(r.dir / "real")});
    EXPECT_FALSE(test::Exists(r.dir / "real\\a.txt"));
    // Only a.txt was in the walked folder, so the run counts one removed file.
    EXPECT_EQ(r.run.FileCount, 1);
}

namespace {

// A tree with what only Linux makes: links to a file and to a folder outside
// it, look-alike names beside a link and a hidden folder, names holding "\"
// that spell a way out, two folders that spell their own parent, a name
// ending with a blank, and names that Windows cannot spell.
struct HostileTree {
    // The base holds the tree plus two sibling folders, outside and victim, that crafted names in
    // the tree point at.
    test::TempDir base{"hostile"};
    std::string tree = base / "tree";

    HostileTree() {
        test::MakeFile(base / "outside\\secret.txt", 7);
        test::MakeFile(base / "victim\\v.txt", 7);
        test::MakeFile(tree + "\\plain.txt", 100);
        test::MakeFile(tree + "\\hid\\h.txt", 7);
        test::MakeFile(tree + "\\sub\\keep.txt", 7);
        // Both folders are marked hidden after their files exist. The look-alike "hid." and the
        // file named "sub\keep.txt" must not lead a walk into them.
        test::MakeFolder(tree + "\\hid", FILE_ATTRIBUTE_HIDDEN);
        test::MakeFolder(tree + "\\sub", FILE_ATTRIBUTE_HIDDEN);
        // The shell script needs the Unix spellings of both folders.
        const std::string t = test::UnixPathOf(tree), b = test::UnixPathOf(base.Path());
        // With set -e, the first failing command ends the script, so a partly built tree is
        // reported instead of used. Inside single quotes the backslashes are plain characters of a
        // Linux name, so 'x\..\..\victim' is one folder whose name, read with Windows separators,
        // climbs to victim.
        const std::string script =
            "set -e\n"
            "cd '" + t + "'\n"
            "ln -s '" + b + "/outside/secret.txt' flink.txt\n"
            "ln -s '" + b + "/outside' lnk\n"
            "mkdir 'hid.' 'lnk.' '\xEF\xBD\x8C\xEF\xBD\x8E\xEF\xBD\x8B'\n"  // "ｌｎｋ"
            "echo p >'hid./p.txt'\n"
            "echo q >'lnk./q.txt'\n"
            "echo w >'\xEF\xBD\x8C\xEF\xBD\x8E\xEF\xBD\x8B/w.txt'\n"
            "echo f >'\xEF\xBD\x86\xEF\xBD\x95\xEF\xBD\x8C\xEF\xBD\x8C.txt'\n"  // "ｆｕｌｌ.txt"
            "echo b >'blank. '\n"
            "mkdir 'x\\..\\..\\victim' 'a\\..' 'b\\..'\n"
            "echo e >'x\\..\\..\\victim/e.txt'\n"
            "echo e >'a\\../e.txt'\n"
            "echo k >'sub\\keep.txt'\n"
            "echo s >'st*r.txt'\n";
        // Throwing makes the test that builds the tree fail as an error rather than run on an
        // incomplete tree.
        if (!test::RunUnixScript(script)) throw std::runtime_error("cannot make the hostile tree");
    }
    // These four files are reachable only through a link, a crafted name or a hidden folder, so
    // any of them missing means the walk went where it should not.
    bool Intact() const {
        for (const std::string& f : {base / "outside\\secret.txt", base / "victim\\v.txt",
                                     tree + "\\hid\\h.txt", tree + "\\sub\\keep.txt"})
            if (!test::Exists(f)) return false;
        return true;
    }
};

}  // namespace

TEST(Targets, AFolderOfHostileNamesIsCleanedExactlyAsListed) {
    HostileTree h;
    test::TempDir dir{"run"};
    TCleaningRun run;
    run.OptionsPath = dir / "options.ini";
    run.SweepRoot = dir / "drive\\";
    test::OnlyWalkSteps(run);
    CleanOptions = TCleanOptions();
    CleanOptions.OptionsConfirmed = true;
    // The whole tree is one Cache target; test::OnlyWalkSteps keeps the run to its walking steps.
    test::WriteAll(dir / "options.ini", "[Dossiers]\r\nCache=" + h.tree + "\r\n");
    run.RunCleaning();
    // The shared options are reset before the checks, so a failing EXPECT cannot leave them
    // confirmed for later tests.
    CleanOptions = TCleanOptions();

    EXPECT_TRUE(h.Intact());
    // Gone, each by its own name: the plain file, the files of the
    // look-alike folders, the full-width name, the name ending with a blank.
    EXPECT_FALSE(test::Exists(h.tree + "\\plain.txt"));
    // Six is the sum of the listed groups: plain.txt, p.txt, q.txt and w.txt in the three
    // look-alike folders, the full-width name, and "blank. ".
    EXPECT_EQ(run.FileCount, 6);
    EXPECT_EQ(run.StepText(), "Fichiers effacés !");
    // The link to a file stays, as a link.
    EXPECT_TRUE(test::Exists(h.tree + "\\flink.txt"));
}

// The same tree is swept by file patterns instead of walked as a folder target, with the tree
// itself as the sweep root.
TEST(Targets, ThePatternSweepLeavesLinksAndCraftedNamesAlone) {
    HostileTree h;
    test::TempDir dir{"run"};
    TCleaningRun run;
    run.OptionsPath = dir / "options.ini";
    run.SweepRoot = h.tree;
    test::OnlyWalkSteps(run);
    CleanOptions = TCleanOptions();
    CleanOptions.OptionsConfirmed = true;
    // Two pattern entries: every .txt file, and "*." for names with no extension.
    test::WriteAll(dir / "options.ini", "[Fichiers]\r\nxt1=*.txt\r\nxt2=*.\r\n");
    run.RunCleaning();
    CleanOptions = TCleanOptions();
    EXPECT_TRUE(h.Intact());
    EXPECT_TRUE(test::Exists(h.tree + "\\flink.txt"));
    // plain.txt, p.txt, q.txt, w.txt and the full-width name; "*." takes
    // nothing there (every name has an extension).
    EXPECT_EQ(run.FileCount, 5);
}

// Each listed name is removed by RemoveListedFile, given the attributes the listing reported for
// it.
TEST(Targets, RemovalOfAListedFile) {
    test::TempDir dir{"remove"};
    test::MakeFile(dir / "outside\\target.txt", 5);
    test::MakeFile(dir / "al", 5);
    test::MakeFile(dir / "tr", 5);
    test::MakeFile(dir / "ro.txt", 5, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    // Opened below with FILE_SHARE_READ only, so no delete can succeed while the handle is held.
    test::MakeFile(dir / "busy.txt", 5, FILE_ATTRIBUTE_READONLY);
    const std::string u = test::UnixPathOf(dir.Path());
    ASSERT_TRUE(test::RunUnixScript("set -e\ncd '" + u + "'\nln -s '" + u +
                                    "/outside/target.txt' link.txt\nln -s '" + u +
                                    "/al' 'al.'\necho x >'tr.'\n"));
    // The resolved folder is used so each case's path is spelt exactly. The long prefix added per
    // case keeps "tr." and "al." from being trimmed to "tr" and "al".
    const std::wstring d = win::Widen(test::Resolved(dir.Path()));
    HANDLE busy = ::CreateFileA((dir / "busy.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(busy, INVALID_HANDLE_VALUE);
    struct {
        const wchar_t* name;
        DWORD listed;
        win::TRemoval result;
    } cases[] = {
        {L"link.txt", FILE_ATTRIBUTE_ARCHIVE, win::TRemoval::NotItself},  // a link to a file
        {L"al.", FILE_ATTRIBUTE_ARCHIVE, win::TRemoval::NotItself},      // a link to its look-alike
        {L"tr.", FILE_ATTRIBUTE_ARCHIVE, win::TRemoval::Removed},        // itself, not "tr"
        {L"ro.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN, win::TRemoval::Removed},
        {L"busy.txt", FILE_ATTRIBUTE_READONLY, win::TRemoval::Failed},
        {L"missing.txt", FILE_ATTRIBUTE_ARCHIVE, win::TRemoval::Gone},
        {L"outside", FILE_ATTRIBUTE_ARCHIVE, win::TRemoval::Failed},  // a folder, listed or not
    };
    for (const auto& c : cases) {
        // Compared as ints so a failing case prints its number, with the name after it.
        EXPECT_EQ(static_cast<int>(win::RemoveListedFile(win::WithLongPrefix(d + L"\\" + c.name), c.listed)),
                  static_cast<int>(c.result))
            << win::Narrow(c.name);
    }
    ::CloseHandle(busy);
    // The link targets and the look-alike "tr" survive: removing a name never reaches what it
    // points to or resembles.
    EXPECT_TRUE(test::Exists(dir / "outside\\target.txt"));
    EXPECT_TRUE(test::Exists(dir / "al"));
    EXPECT_TRUE(test::Exists(dir / "tr"));
    EXPECT_FALSE(test::Exists(dir / "ro.txt"));
    // What could not be removed keeps its attributes.
    EXPECT_TRUE(::GetFileAttributesA((dir / "busy.txt").c_str()) & FILE_ATTRIBUTE_READONLY);
    ::SetFileAttributesA((dir / "busy.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Only a subfolder whose whole tree holds no link is handed to the mover. Links to a folder and to
// a file, even two levels down, keep their subfolder in place.
TEST(Targets, ATemporarySubfolderWithALinkInsideStays) {
    test::TempDir dir{"tempsub"};
    const std::string temp = dir / "temp";
    test::MakeFile(dir / "outside\\precious.txt");
    test::MakeFile(temp + "\\withdirlink\\a.txt");
    test::MakeFile(temp + "\\withfilelink\\deep\\a.txt");
    test::MakeFile(temp + "\\plain\\deep\\a.txt");
    ASSERT_TRUE(test::MakeUnixLink(temp + "\\withdirlink\\out", dir / "outside"));
    const std::string u = test::UnixPathOf(temp);
    ASSERT_TRUE(test::RunUnixScript("ln -s '" + test::UnixPathOf(dir / "outside\\precious.txt") +
                                    "' '" + u + "/withfilelink/deep/p.txt'\n"));
    std::vector<std::string> moved;
    // The mover only records the last component of each folder and reports success without moving
    // anything, so the tree is left as made.
    RemoveTempSubfolders(CanonicalFolder(win::Widen(temp)), nullptr, [&](const std::wstring& f) {
        moved.push_back(win::Narrow(f.substr(f.find_last_of(L'\\') + 1)));
        return true;
    });
    EXPECT_EQ(moved, std::vector<std::string>{"plain"});
    EXPECT_TRUE(test::Exists(dir / "outside\\precious.txt"));
}

TEST(Traces, TheTemporarySubfoldersGoToTheRecycleBin) {
    // Wine's recycle bin is $XDG_DATA_HOME/Trash, which the test scripts put
    // in the build tree.
    char xdg[MAX_PATH] = {};
    // The test fails outright when XDG_DATA_HOME is unset, since the bin's place would be unknown.
    ASSERT_TRUE(::GetEnvironmentVariableA("XDG_DATA_HOME", xdg, MAX_PATH));
    // Builds the Windows spelling of the Unix trash folder: "Z:" followed by the path with each
    // slash turned into a backslash.
    std::string trash = std::string("Z:") + xdg + "/Trash";
    for (char& c : trash)
        if (c == '/') c = '\\';
    const std::string bin = trash + "\\files";
    test::TempDir dir{"bin"};
    // The process id keeps parallel test runs from sharing one name in the bin.
    const std::string name = "balayo-bin-" + std::to_string(::GetCurrentProcessId());
    test::MakeFile(dir / ("temp\\" + name + "\\inner.txt"));
    // A name still known to the bin would be changed.
    test::RemoveTree(bin + "\\" + name);
    ::DeleteFileA((trash + "\\info\\" + name + ".trashinfo").c_str());
    // Called with its default mover, so the subfolder really goes through the recycle bin.
    RemoveTempSubfolders(CanonicalFolder(win::Widen(dir / "temp")));
    EXPECT_FALSE(test::Exists(dir / ("temp\\" + name)));
    EXPECT_TRUE(test::Exists(bin + "\\" + name + "\\inner.txt"));
    // Removes what this test put in the bin, both the files and their .trashinfo record.
    test::RemoveTree(bin + "\\" + name);
    ::DeleteFileA((trash + "\\info\\" + name + ".trashinfo").c_str());
}

namespace {

// A history store that only counts what it is asked.
class FakeHistoryStore : public IUrlHistoryStg2 {
public:
    // Counts ClearHistory calls; every other method of the interface answers E_NOTIMPL.
    int clears = 0;
    // Starts at 1 for the test's own reference. Release never frees the object because it lives on
    // the test's stack.
    ULONG refs = 1;
    // Refuses every interface and nulls the out pointer, so a caller never gets a pointer it would
    // have to release.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    HRESULT STDMETHODCALLTYPE AddUrl(LPCOLESTR, LPCOLESTR, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeleteUrl(LPCOLESTR, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryUrl(LPCOLESTR, DWORD, LPSTATURL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE BindToObject(LPCOLESTR, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumUrls(IEnumSTATURL**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE AddUrlAndNotify(LPCOLESTR, LPCOLESTR, DWORD, BOOL, IOleCommandTarget*,
                                              IUnknown*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ClearHistory() override {
        ++clears;
        return S_OK;
    }
};

}  // namespace

// No options file exists, yet each run must still empty the history store and the URL cache.
TEST(Traces, EveryRunEmptiesTheHistoryStoreAndTheUrlCache) {
    test::FakeWinInet cache;
    FakeHistoryStore store;
    {
        test::TempDir dir{"run"};
        TCleaningRun run;
        run.OptionsPath = dir / "options.ini";  // no file: no option on
        run.SweepRoot = dir / "drive\\";
        // Each Create hands out the fake store with one added reference, which the run must give
        // back.
        run.HistoryStore.Create = [&](IUrlHistoryStg2** out) {
            store.AddRef();
            *out = &store;
            return S_OK;
        };
        CleanOptions = TCleanOptions();
        CleanOptions.OptionsConfirmed = true;
        run.RunCleaning();
        run.RunCleaning();
        CleanOptions = TCleanOptions();
        EXPECT_EQ(run.StepText(), "Fichiers effacés !");
    }
    // Two runs, two clears: the history step does not depend on any option.
    EXPECT_EQ(store.clears, 2);
    EXPECT_EQ(store.refs, 1u);  // the run gave back what it held
    // Every entry of the six kinds in the main group went; the sparse entry
    // (outside the filter) and the other group's page stay.
    EXPECT_EQ(cache.StoreUrls(), (std::vector<std::string>{"http://www.exemple.fr/partiel.bin",
                                                           "http://www.exemple.fr/groupe.html"}));
    // Checked first so that back() below is never called on an empty list.
    ASSERT_FALSE(cache.firstCalls.empty());
    EXPECT_EQ(cache.firstCalls.back().filter, 0x300035u);
}

// Each trace step asks for the quit itself: wherever it comes, no later
// step clears, moves or empties anything.
TEST(Traces, EachTraceStepChecksTheQuitItself) {
    // The four places where a stop is requested, in the order the run reaches them.
    enum Where { Before, OperaWalk, FirstSubfolder, HistoryStore };
    struct {
        const char* name;
        Where where;
        bool typedCleared, secondMoved, storeCleared;
    } cases[] = {
        {"before the steps", Before, false, false, false},
        {"during the Opera walk", OperaWalk, true, false, false},
        {"at the first temporary subfolder", FirstSubfolder, true, false, false},
        {"at the history store", HistoryStore, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::FakeWinInet cache;
        // The number of cache entries before the run. It must be unchanged in every case, since
        // even the latest stop comes before the cache step.
        const size_t entries = cache.StoreUrls().size();
        FakeHistoryStore store;
        test::TempDir dir{"quit"};
        RemoveBrowserKeys();
        SetValue(kTypedUrlsKey + 0, "url1", "http://exemple.fr/");
        SetValue(kOperaKey, "Last Directory", dir / "opera");
        test::MakeFile(dir / "opera\\Cookies4.dat");
        test::MakeFile(dir / "temp\\a\\x.txt");
        test::MakeFile(dir / "temp\\b\\x.txt");
        CleanOptions = TCleanOptions();
        CleanOptions.OptionsConfirmed = true;
        TCleaningRun run;
        run.OptionsPath = dir / "options.ini";
        run.SweepRoot = dir / "drive\\";
        test::WriteAll(run.OptionsPath, "[Dossiers]\r\nTemp=" + (dir / "temp") +
                                            "\r\nTypedURL=on\r\nOpera=OK\r\n");
        std::vector<std::wstring> moved;
        run.MoveToRecycleBin = [&](const std::wstring& folder) {
            moved.push_back(folder);
            // The move that requests the stop is still recorded, so this case expects exactly one
            // move.
            if (c.where == FirstSubfolder) run.RequestStop(TStopKind::Everything);
            return true;
        };
        run.HistoryStore.Create = [&](IUrlHistoryStg2** out) {
            // The stop is requested inside Create, yet the store is still cleared. The step's
            // check of the quit therefore comes before this call, and only later steps see the
            // stop.
            if (c.where == HistoryStore) run.RequestStop(TStopKind::Everything);
            store.AddRef();
            *out = &store;
            return S_OK;
        };
        // The original handler still removes the file. The stop is requested after it, once the
        // Opera walk has handled Cookies4.dat.
        auto handler = run.ScruteDossier1.OnFichier;
        run.ScruteDossier1.OnFichier = [&](TScruteDossier* s, const std::string& n) {
            handler(s, n);
            if (c.where == OperaWalk && n.find("Cookies4.dat") != std::string::npos) run.RequestStop(TStopKind::Everything);
        };
        // The stop is requested before any trace step starts, so nothing is cleared or moved.
        if (c.where == Before)
            test::BeforeTraceSteps(run, [&] { run.RequestStop(TStopKind::Everything); });
        run.RunCleaning();
        win::Registry reg(HKEY_CURRENT_USER);
        // The typed URLs count as cleared when the key cannot be opened or no longer holds url1.
        EXPECT_EQ(!(reg.OpenKey(kTypedUrlsKey, false) && reg.ValueExists("url1")), c.typedCleared);
        // Two moves when the second subfolder was reached, one when the stop came at the first,
        // none otherwise.
        EXPECT_EQ(moved.size(), c.secondMoved ? 2u : c.where == FirstSubfolder ? 1u : 0u);
        EXPECT_EQ(store.clears, c.storeCleared ? 1 : 0);
        EXPECT_EQ(cache.StoreUrls().size(), entries);  // the last step never came
        // Clears the registry and shared options so the next case starts from the same state.
        RemoveBrowserKeys();
        ::SHDeleteKeyA(HKEY_CURRENT_USER, kTypedUrlsKey + 1);
        CleanOptions = TCleanOptions();
    }
}

// Opening a folder lists only that folder: a link to a folder is refused, and the look-alike
// "hid." lists its own file, not the hidden folder's.
TEST(Targets, AFolderIsListedOnlyAsItself) {
    test::TempDir dir{"listing"};
    test::MakeFile(dir / "real\\inside.txt");
    test::MakeFile(dir / "hid\\h.txt");
    test::MakeFolder(dir / "hid", FILE_ATTRIBUTE_HIDDEN);
    ASSERT_TRUE(test::MakeUnixLink(dir / "link", dir / "real"));
    ASSERT_TRUE(test::RunUnixScript("cd '" + test::UnixPathOf(dir.Path()) +
                                    "'\nmkdir 'hid.'\necho p >'hid./p.txt'\n"));
    // The long prefix keeps the trailing dot of "hid." so the listing opens that folder and not
    // "hid".
    const std::wstring d = win::WithLongPrefix(win::Widen(test::Resolved(dir.Path())));
    auto names = [](const std::wstring& folder) {
        std::vector<std::string> out;
        win::TDirListing l;
        // A folder that Open refuses yields the single marker "(refused)", which tells it apart
        // from an empty folder.
        if (!l.Open(folder)) return std::vector<std::string>{"(refused)"};
        std::vector<win::TDirEntry> batch;
        // Next fills one batch per call until it returns false. The "." and ".." entries are
        // skipped, so only real names are compared.
        while (l.Next(batch))
            for (const auto& e : batch)
                if (e.Name != L"." && e.Name != L"..") out.push_back(win::Narrow(e.Name));
        return out;
    };
    EXPECT_EQ(names(d + L"\\real"), std::vector<std::string>{"inside.txt"});
    EXPECT_EQ(names(d + L"\\link"), std::vector<std::string>{"(refused)"});
    EXPECT_EQ(names(d + L"\\hid."), std::vector<std::string>{"p.txt"});
}
