/*
 * Tests the steps that clear traces: typed addresses and find-files history in HKEY_CURRENT_USER,
 * Netscape and Opera folders found through the registry, temporary subfolders and the held history
 * store. Each test starts from a fixture that deletes the test keys, resets the global
 * CleanOptions and points the run at a fresh temporary folder holding the options file and a sweep
 * root. The fixture's OnExecute hook on ScruteDossier1 records the folder and pattern of each walk
 * a run starts, so tests can compare walks with an expected list as well as check files on disk.
 */
#include "cleaning/CleaningRun.h"
#include "cleaning/steps/Steps.h"
#include "support/Steps.h"
#include "support/TestSupport.h"
#include "win/Errors.h"
#include "win/Files.h"
#include "win/Registry.h"

#include <gtest/gtest.h>
#include <shlwapi.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The keys that these tests fill are removed before and after each test.
void RemoveTestKeys() {
    // Each key is passed from its second character on, as the subkey path under HKEY_CURRENT_USER
    // that SHDeleteKeyA removes with everything below it.
    for (const char* key : {kTypedUrlsKey, kDocFindKey, kNetscapeKey, kOperaKey})
        ::SHDeleteKeyA(HKEY_CURRENT_USER, key + 1);
}

// An ASSERT_TRUE failure here returns only from this helper; the calling test goes on, with the
// failure recorded.
void SetValue(const char* key, const std::string& name, const std::string& value) {
    win::Registry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(key, true));
    reg.WriteString(name, value);
}

// Opening with false does not create the key, so a missing key reads as a missing value.
bool ValueExists(const char* key, const std::string& name) {
    win::Registry reg(HKEY_CURRENT_USER);
    return reg.OpenKey(key, false) && reg.ValueExists(name);
}

// With false, OpenKey fails on a missing key, which is what the key-creation test relies on.
bool KeyExists(const char* key) {
    win::Registry reg(HKEY_CURRENT_USER);
    return reg.OpenKey(key, false);
}

// Each test gets a new fixture, so walks starts empty and holds only the walks of that test.
struct TracesTest : ::testing::Test {
    test::TempDir dir{"traces"};
    TCleaningRun run;
    std::vector<std::pair<std::string, std::string>> walks;  // folder, pattern

    void SetUp() override {
        RemoveTestKeys();
        CleanOptions = TCleanOptions();
        CleanOptions.OptionsConfirmed = true;
        run.OptionsPath = dir / "options.ini";
        run.SweepRoot = dir / "drive\\";
        test::MakeFolder(dir / "drive");
        // Every walk that ScruteDossier1 executes appends its Dossier and Filtre here, in the
        // order the run starts them.
        run.ScruteDossier1.OnExecute = [this](TScruteDossier* s) {
            walks.emplace_back(s->Dossier, s->Filtre);
        };
    }
    // CleanOptions is global, so it is reset here as well as in SetUp, leaving no options set for
    // later tests.
    void TearDown() override {
        RemoveTestKeys();
        CleanOptions = TCleanOptions();
    }
    void Options(const std::string& body) { test::WriteAll(dir / "options.ini", body); }
};

}  // namespace

// Deletion runs from url1 upward and stops at the first missing number: with 1, 2, 3 and 5
// present, url5 stays; with no url1 nothing goes. Values not named urlN are never touched.
TEST_F(TracesTest, TypedUrlsAreDeletedUpToTheFirstGap) {
    struct {
        const char* name;
        bool optionOn;
        std::vector<int> present, deleted;
    } cases[] = {
        {"url1 to url5", true, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
        {"no url1: none", true, {2, 3, 4, 5}, {}},
        {"a gap after url3", true, {1, 2, 3, 5}, {1, 2, 3}},
        {"option off", false, {1, 2}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The keys are cleared for each case, since the cases share one test and one registry.
        RemoveTestKeys();
        for (int n : c.present) SetValue(kTypedUrlsKey, "url" + std::to_string(n), "http://x/" + std::to_string(n));
        SetValue(kTypedUrlsKey, "other", "kept");
        test::TStepRecorder context;
        TTypedUrlsStep(c.optionOn).Clean(context);
        for (int n : c.present) {
            bool deleted = std::find(c.deleted.begin(), c.deleted.end(), n) != c.deleted.end();
            EXPECT_EQ(ValueExists(kTypedUrlsKey, "url" + std::to_string(n)), !deleted) << n;
        }
        EXPECT_TRUE(ValueExists(kTypedUrlsKey, "other"));
    }
}

// A preview leaves the registry alone, but Clean creates the typed-URL key even when the option is
// off.
TEST_F(TracesTest, TheTypedUrlsKeyIsCreatedWhateverTheOptions) {
    // Not by a preview, which changes nothing.
    test::TStepRecorder context;
    ASSERT_FALSE(KeyExists(kTypedUrlsKey));
    TTypedUrlsStep(false).Preview(context);
    TTypedUrlsStep(true).Preview(context);
    EXPECT_FALSE(KeyExists(kTypedUrlsKey));
    TTypedUrlsStep(false).Clean(context);
    EXPECT_TRUE(KeyExists(kTypedUrlsKey));
}

TEST_F(TracesTest, TheFindFilesHistoryIsClearedWhenAskedFor) {
    // The values are written again on each pass, so the on pass starts from a full history even
    // though the off pass kept it.
    for (bool on : {false, true}) {
        SetValue(kDocFindKey, "a", "*.doc");
        SetValue(kDocFindKey, "b", "lettre");
        SetValue(kDocFindKey, "MRUList", "ba");
        Options(on ? "[Dossiers]\r\nDocFind=on\r\n" : "");
        run.RunCleaning();
        for (const char* v : {"a", "b", "MRUList"}) EXPECT_EQ(ValueExists(kDocFindKey, v), !on) << v;
    }
}

// Only the exact marker "OK" makes a step read its folder from the registry. Any other text, empty
// or differing only in case, is used unchanged as the folder.
TEST_F(TracesTest, BrowserFoldersAreLookedUpInTheRegistry) {
    SetValue(kNetscapeKey, "Install Directory", "C:\\Program Files\\Netscape\\Communicator");
    SetValue(kOperaKey, "Last Directory", "C:\\Program Files\\Opera");
    struct {
        const char* netscape;
        const char* opera;
        const char* netscapeAfter;
        const char* operaAfter;
    } cases[] = {
        {"OK", "OK", "C:\\Program Files\\Netscape\\Communicator", "C:\\Program Files\\Opera"},
        {"", "", "", ""},
        {"ok", "Ok", "ok", "Ok"},  // only "OK" asks for the look-up
        {"C:\\Already", "", "C:\\Already", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TNetscapeStep(c.netscape).Folder(), c.netscapeAfter);
        EXPECT_EQ(TOperaStep(c.opera).Folder(), c.operaAfter);
    }
}

// SetUp deleted both browser keys, so the look-up finds nothing: the folder is empty, no walk
// starts and the run still ends with its success text.
TEST_F(TracesTest, AMissingBrowserKeyGivesNoFolderAndNoWalk) {
    Options("[Dossiers]\r\nNetscape=OK\r\nOpera=OK\r\n");
    run.RunCleaning();
    EXPECT_EQ(TNetscapeStep("OK").Folder(), "");
    EXPECT_EQ(TOperaStep("OK").Folder(), "");
    EXPECT_TRUE(walks.empty());
    // What a step looked up stays in the step: the options still ask for
    // the look-up at the next run.
    EXPECT_EQ(run.Options.Netscape, "OK");
    EXPECT_EQ(run.Options.Opera, "OK");
    EXPECT_EQ(run.StepText(), "Fichiers effacés !");
}

TEST_F(TracesTest, NetscapeAndOperaWalks) {
    const std::string netscape = dir / "Netscape", opera = dir / "Opera";
    for (const std::string& f : {netscape + "\\Users\\default\\Cache", opera + "\\cache4"})
        test::MakeFolder(f);
    SetValue(kNetscapeKey, "Install Directory", netscape + "\\Communicator");
    SetValue(kOperaKey, "Last Directory", opera);
    Options("[Dossiers]\r\nNetscape=OK\r\nOpera=OK\r\n");
    // The Netscape users folder comes from the install folder without its last part, and each
    // browser gives one walk per file pattern plus one "*.*" walk over its cache folder.
    run.RunCleaning();
    // The folders as the system spells them: the walks take the resolved
    // folders.
    const std::string users = test::Resolved(netscape + "\\Users"), op = test::Resolved(opera);
    std::vector<std::pair<std::string, std::string>> expected = {
        {users, "cookies.txt"},
        {users, "netscape.hst"},
        {users + "\\default\\Cache", "*.*"},
        {op, "Cookies4.dat"},
        {op + "\\cache4", "*.*"},
    };
    EXPECT_EQ(walks, expected);

    // The next run reads the "OK" markers from the file again.
    walks.clear();
    run.RunCleaning();
    EXPECT_EQ(walks, expected);
}

// Only cookies, history and cache files go; other files in the same user folder and the install
// folder stay, and FileCount counts the three removed.
TEST_F(TracesTest, NetscapeFilesAreRemoved) {
    const std::string install = dir / "Netscape\\Communicator";
    const std::string users = dir / "Netscape\\Users";
    test::MakeFile(users + "\\jean\\cookies.txt", 100);
    test::MakeFile(users + "\\jean\\netscape.hst", 100);
    test::MakeFile(users + "\\jean\\bookmark.htm", 100);
    test::MakeFile(users + "\\default\\Cache\\M0001.gif", 100);
    test::MakeFile(install + "\\netscape.exe", 100);
    SetValue(kNetscapeKey, "Install Directory", install);
    Options("[Dossiers]\r\nNetscape=OK\r\n");
    run.RunCleaning();
    EXPECT_FALSE(test::Exists(users + "\\jean\\cookies.txt"));
    EXPECT_FALSE(test::Exists(users + "\\jean\\netscape.hst"));
    EXPECT_FALSE(test::Exists(users + "\\default\\Cache\\M0001.gif"));
    EXPECT_TRUE(test::Exists(users + "\\jean\\bookmark.htm"));
    EXPECT_TRUE(test::Exists(install + "\\netscape.exe"));
    EXPECT_EQ(run.FileCount, 3);
}

// NetscapeUsersFolder drops the last 13 characters, the length of "\Communicator", when the path
// has at least 13, then appends "\Users". Shorter paths keep every character.
TEST_F(TracesTest, NetscapeUsersFolder) {
    struct {
        const char* install;
        const char* users;
    } cases[] = {
        {"C:\\Program Files\\Netscape\\Communicator", "C:\\Program Files\\Netscape\\Users"},
        {"123456789012", "123456789012\\Users"},  // 12 characters: nothing removed
        {"1234567890123", "\\Users"},             // exactly 13: everything
        {"X1234567890123", "X\\Users"},
    };
    for (const auto& c : cases) EXPECT_EQ(NetscapeUsersFolder(c.install), c.users);
}

// Last Directory is written as a DWORD, so reading it as text throws. The run keeps no success
// text and is no longer running after the exception.
TEST_F(TracesTest, AValueThatIsNotTextLeavesTheRunWithAnError) {
    win::Registry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(kOperaKey, true));
    DWORD v = 7;
    ::RegSetValueExA(reg.CurrentKey(), "Last Directory", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v),
                     sizeof v);
    reg.CloseKey();
    Options("[Dossiers]\r\nOpera=OK\r\n");
    EXPECT_THROW(run.RunCleaning(), win::ERegistryException);
    EXPECT_NE(run.StepText(), "Fichiers effacés !");
    EXPECT_FALSE(run.Running());  // a later start works again
}

// Hidden, system and linked subfolders stay; the link stays and so does the file it points at, so
// nothing outside temp is reached. A read-only folder stays only where the attribute actually
// sticks.
TEST_F(TracesTest, OnlyPlainTemporarySubfoldersGoToTheRecycleBin) {
    const std::string temp = dir / "temp";
    test::TempDir outside{"target"};
    test::MakeFile(outside / "precious.txt");
    test::MakeFile(temp + "\\plain\\inner\\x.txt");
    test::MakeFile(temp + "\\hidden\\x.txt");
    test::MakeFile(temp + "\\system\\x.txt");
    test::MakeFile(temp + "\\readonly\\x.txt");
    test::MakeFolder(temp + "\\hidden", FILE_ATTRIBUTE_HIDDEN);
    test::MakeFolder(temp + "\\system", FILE_ATTRIBUTE_SYSTEM);
    test::MakeFolder(temp + "\\readonly", FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(test::MakeUnixLink(temp + "\\link", outside.Path()));
    // Wine keeps no read-only attribute on a folder: such a folder is plain
    // there, and goes like one.
    const bool readOnlyKept =
        ::GetFileAttributesA((temp + "\\readonly").c_str()) & FILE_ATTRIBUTE_READONLY;

    RemoveTempSubfolders(CanonicalFolder(win::Widen(temp)));

    EXPECT_FALSE(test::Exists(temp + "\\plain"));
    for (const char* kept : {"hidden", "system", "link"})
        EXPECT_TRUE(test::Exists(temp + "\\" + kept)) << kept;
    EXPECT_EQ(test::Exists(temp + "\\readonly"), readOnlyKept);
    EXPECT_TRUE(test::Exists(outside / "precious.txt"));
    ::SetFileAttributesA((temp + "\\readonly").c_str(), FILE_ATTRIBUTE_DIRECTORY);
}

// The AddRef keeps the first store alive across the second Clear; the test then checks that a
// store is still held, and the Release balances the AddRef.
TEST_F(TracesTest, HistoryStoreIsHeldUntilTheNextRun) {
    run.HistoryStore.Clear();
    ASSERT_TRUE(run.HistoryStore.Held);
    IUrlHistoryStg2* first = run.HistoryStore.Held.get();
    first->AddRef();
    run.HistoryStore.Clear();
    EXPECT_TRUE(run.HistoryStore.Held);
    first->Release();
}

// The hook asks for a stop after the first file a walk handles, so FileCount is 1. Steps that do
// not walk, such as the typed URLs, the temporary subfolders and the history store, still run, and
// the run reports success.
TEST_F(TracesTest, AStopLeavesTheStepsThatDoNotWalkUntouched) {
    SetValue(kTypedUrlsKey, "url1", "http://example.org/");
    for (int i = 0; i < 3; ++i) test::MakeFile(dir / ("cache\\f" + std::to_string(i) + ".txt"));
    test::MakeFile(dir / "temp\\plain\\x.txt");
    Options("[Dossiers]\r\nCache=" + (dir / "cache") + "\r\nTemp=" + (dir / "temp") +
            "\r\nTypedURL=on\r\n");
    auto handler = run.ScruteDossier1.OnFichier;
    run.ScruteDossier1.OnFichier = [&](TScruteDossier* s, const std::string& n) {
        handler(s, n);
        run.RequestStop(TStopKind::Walks);
    };
    run.RunCleaning();
    EXPECT_EQ(run.FileCount, 1);
    EXPECT_FALSE(ValueExists(kTypedUrlsKey, "url1"));
    EXPECT_FALSE(test::Exists(dir / "temp\\plain"));
    EXPECT_TRUE(run.HistoryStore.Held);
    EXPECT_EQ(run.StepText(), "Fichiers effacés !");
}
