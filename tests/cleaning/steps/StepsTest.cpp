/*
 * Checks which cleaning steps a run builds and in what order, which trace kind maps to which
 * clearing step, and how single steps behave when run on a recording context. StepsFor builds a
 * run's step list from the options and Windows choices, using a fresh cache, history store and
 * shell places. It reduces each step to its name and its walk flag, so whole lists can be compared
 * with one EXPECT_EQ. The later tests drive one step at a time against test::TStepRecorder and
 * read back its walks, folders or cleared lines. Some of them set the recorder's stop token or
 * keep list before the call.
 */
#include "cleaning/steps/Steps.h"
#include "components/IECache.h"
#include "support/FakeWinInet.h"
#include "support/Steps.h"
#include "support/TestSupport.h"
#include "win/Files.h"
#include "win/Strings.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// One made step as the tests compare it: its name, and whether WalkStep reports that it walks.
struct Made {
    std::string name;
    bool walks;
    bool operator==(const Made& o) const { return name == o.name && walks == o.walks; }
};

// Lets gtest print a list that does not match in a readable form, marking each walking step.
std::ostream& operator<<(std::ostream& os, const Made& m) {
    return os << m.name << (m.walks ? " (walks)" : "");
}

// userTemp defaults to a folder that no test's Temp option names, so a chosen Temp is walked as a
// plain folder unless the caller passes the folder it names.
std::vector<Made> StepsFor(const TCleanOptions& o, const TWindowsChoices& w = TWindowsChoices(),
                           const std::wstring& userTemp = L"C:\\no-such-temp") {
    TIECache cache;
    THistoryStore store;
    TShellPlaces shell;
    shell.UserTemp = userTemp;
    std::vector<Made> made;
    // Each step is reduced to its name and walk flag inside the loop, while the cache, store,
    // choices and shell it was built with are still alive.
    for (const auto& s : MakeSteps(o, TStepPlaces{"c:\\", cache, store, w, shell}))
        made.push_back({s->Name(), s->WalkStep()});
    return made;
}

}  // namespace

// The steps of a run follow one order whatever the options; a step that is
// not chosen is not made, except those that every run takes. Explorer's
// lists are chosen unless navigateurs.ini says otherwise.
TEST(Steps, AreMadeInTheRunsOrderForWhatIsChosen) {
    // The four steps that the cases here expect, none of them walking.
    const Made typed{kStepTypedUrls, false}, store{kStepHistoryStore, false},
        cache{kStepUrlCache, false}, explorer{kStepExplorerLists, false};
    TCleanOptions everything;
    everything.Cache = "C:\\a";
    everything.History = "C:\\b";
    everything.Recent = "C:\\c";
    everything.Cookies = "C:\\d";
    everything.Temp = "C:\\e";
    everything.Sbdr = "C:\\f";
    everything.DocFind = everything.TypedURL = "on";
    everything.Netscape = everything.Opera = "OK";
    // Patterns are held by index. The searched ones share one step text in index order, joined by
    // ';', so 1 and 20 give "*.tmp;*.bak".
    everything.Patterns[1] = "*.tmp";
    everything.Patterns[20] = "*.bak";
    everything.Patterns[5] = "..\\*.dat";  // not searched: a folder part
    everything.Patterns[6] = "*.*";        // not searched: every file
    TCleanOptions patternsOnly;
    patternsOnly.Patterns[3] = "*.old";
    TCleanOptions tempOnly;
    tempOnly.Temp = "C:\\t";
    // Each case pairs options with the full list expected; SCOPED_TRACE labels a failure with the
    // case's name.
    struct {
        const char* name;
        TCleanOptions options;
        std::vector<Made> steps;
    } cases[] = {
        {"nothing chosen", TCleanOptions(), {typed, store, cache, explorer}},
        {"everything",
         everything,
         {{kFolderStepTexts[0], true},
          {kFolderStepTexts[1], true},
          {kFolderStepTexts[2], true},
          {kFolderStepTexts[3], true},
          {kFolderStepTexts[4], true},
          {"Recherche des fichiers *.tmp;*.bak", true},
          {kStepSbdr, true},
          typed,
          {kStepFindHistory, false},
          {kStepNetscape, false},
          {kStepOpera, false},
          {kStepTempFolders, false},
          store,
          cache,
          explorer}},
        {"patterns only", patternsOnly, {{"Recherche des fichiers *.old", true}, typed, store, cache, explorer}},
        {"the temporary folder: its files, then its subfolders",
         tempOnly,
         {{kFolderStepTexts[4], true}, typed, {kStepTempFolders, false}, store, cache, explorer}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StepsFor(c.options), c.steps);
    }
}

// The Windows steps follow the others, each when chosen; the Temp value
// that names the user's temporary folder (or the Windows folder's TEMP)
// brings the user's temporary files by age instead of the folder's walk and
// its subfolders' move.
TEST(Steps, WindowsStepsComeLastWhenChosen) {
    // A real folder, so that Temp can name an existing path which the shell's UserTemp also names.
    test::TempDir dir{"winsteps"};
    const Made typed{kStepTypedUrls, false}, store{kStepHistoryStore, false},
        cache{kStepUrlCache, false}, explorer{kStepExplorerLists, false},
        bin{kStepRecycleBin, false}, clipboard{kStepClipboard, false},
        userTemp{kFolderStepTexts[4], true};
    TWindowsChoices all;
    all.RecycleBin = all.JumpLists = all.Clipboard = true;
    TWindowsChoices none;
    // A default TWindowsChoices already has the other choices off, so turning ExplorerLists off
    // leaves nothing chosen.
    none.ExplorerLists = false;
    // The Windows folder, used to build its TEMP path for the case that is treated as the user's
    // temporary folder.
    wchar_t windows[MAX_PATH] = {};
    ::GetWindowsDirectoryW(windows, MAX_PATH);
    // Builds options with Temp as their only choice.
    auto temp = [](const std::string& value) {
        TCleanOptions o;
        o.Temp = value;
        return o;
    };
    struct {
        const char* name;
        TCleanOptions options;
        TWindowsChoices choices;
        std::vector<Made> steps;
    } cases[] = {
        {"every choice", TCleanOptions(), all, {typed, store, cache, bin, explorer, clipboard}},
        {"none", TCleanOptions(), none, {typed, store, cache}},
        {"Temp names the user's folder",
         temp(dir.Path()),
         none,
         {typed, store, cache, userTemp}},
        {"Temp names it with a final backslash, in another case",
         temp(win::LowerCase(dir.Path() + "\\")),
         none,
         {typed, store, cache, userTemp}},
        {"Temp names the Windows folder's TEMP",
         temp(win::Narrow(windows) + "\\Temp"),
         all,
         {typed, store, cache, bin, explorer, clipboard, userTemp}},
        {"Temp names another folder",
         temp(dir / "other"),
         none,
         {{kFolderStepTexts[4], true}, typed, {kStepTempFolders, false}, store, cache}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The shell's UserTemp is the test folder here. The first two Temp cases match it despite
        // the final backslash and the lower case; "other" does not.
        EXPECT_EQ(StepsFor(c.options, c.choices, win::Widen(dir.Path())), c.steps);
    }
}

TEST(Steps, EachKindOfPreviewLineHasItsClearingStep) {
    TIECache cache;
    THistoryStore store;
    // Only the root, cache and store are given; the remaining places keep their defaults.
    const TStepPlaces places{"c:\\", cache, store};
    // All six Explorer list kinds map to the single Explorer lists step.
    const std::pair<TTraceStep, const char*> kinds[] = {
        {TTraceStep::TypedUrls, kStepTypedUrls},
        {TTraceStep::FindHistory, kStepFindHistory},
        {TTraceStep::HistoryStore, kStepHistoryStore},
        {TTraceStep::UrlCache, kStepUrlCache},
        {TTraceStep::RecycleBin, kStepRecycleBin},
        {TTraceStep::RunMru, kStepExplorerLists},
        {TTraceStep::TypedPaths, kStepExplorerLists},
        {TTraceStep::WordWheelQuery, kStepExplorerLists},
        {TTraceStep::OpenSaveMru, kStepExplorerLists},
        {TTraceStep::LastVisitedMru, kStepExplorerLists},
        {TTraceStep::RecentDocs, kStepExplorerLists},
        {TTraceStep::Clipboard, kStepClipboard},
    };
    for (const auto& [kind, name] : kinds) {
        auto step = MakeClearingStep(kind, places);
        ASSERT_TRUE(step) << name;
        EXPECT_EQ(step->Name(), name);
    }
    // None has no clearing step, so the result is empty.
    EXPECT_FALSE(MakeClearingStep(TTraceStep::None, places));
}

// The browsers' steps walk their fixed places under the folder that they
// look up, and nothing once walks have ended.
TEST(Steps, BrowserFoldersAreWalkedAtTheirFixedPlaces) {
    test::TStepRecorder context;
    // Given X:\\Netscape\\Communicator, the walks go to X:\\Netscape\\Users, beside the folder
    // named, and to its default\\Cache.
    TNetscapeStep("X:\\Netscape\\Communicator").Clean(context);
    TOperaStep("X:\\Opera").Preview(context);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"X:\\Netscape\\Users", "cookies.txt"},
        {"X:\\Netscape\\Users", "netscape.hst"},
        {"X:\\Netscape\\Users\\default\\Cache", "*.*"},
        {"X:\\Opera", "Cookies4.dat"},
        {"X:\\Opera\\cache4", "*.*"},
    };
    // The recorder keeps each walk as a folder and a mask in call order, whether it came from
    // Clean or from Preview.
    EXPECT_EQ(context.Walks, expected);

    context.Walks.clear();
    // Once walks are asked to stop, the Opera step's Clean records no walk.
    context.StopToken.Request(TStopKind::Walks);
    TOperaStep("X:\\Opera").Clean(context);
    EXPECT_TRUE(context.Walks.empty());
}

// The temporary subfolders: each plain one is handed to the run, none
// after a quit, none of a kept folder.
TEST(Steps, TemporarySubfoldersStopAtAQuitAndSpareAKeptFolder) {
    test::TempDir dir{"tempstep"};
    // Two subfolders, a and b, each holding one file.
    for (const char* f : {"temp\\a\\x.txt", "temp\\b\\y.txt"}) test::MakeFile(dir / f);
    {
        test::TStepRecorder context;
        TTempFoldersStep(dir / "temp").Preview(context);
        // One folder is handed over per subfolder.
        EXPECT_EQ(context.Folders.size(), 2u);
        EXPECT_TRUE(test::Exists(dir / "temp\\a\\x.txt"));  // the context moves, not the step
    }
    {
        test::TStepRecorder context;
        context.StopToken.Request(TStopKind::Walks);  // a stop leaves this step alone
        TTempFoldersStep(dir / "temp").Clean(context);
        EXPECT_EQ(context.Folders.size(), 2u);
        context.Folders.clear();
        // Stopping walks still let both folders through; stopping everything lets none through.
        context.StopToken.Request(TStopKind::Everything);
        TTempFoldersStep(dir / "temp").Clean(context);
        EXPECT_TRUE(context.Folders.empty());
    }
    {
        test::TStepRecorder context;
        // The keep list holds the temp folder's path on one line, ending with CRLF.
        test::WriteAll(dir / "garder.txt", dir / "temp" + "\r\n");
        std::string error;
        // Load reports its failure in error, which is printed if the assertion fails.
        ASSERT_TRUE(context.Keep.Load(dir / "garder.txt", &error)) << error;
        TTempFoldersStep(dir / "temp").Clean(context);
        EXPECT_TRUE(context.Folders.empty());
    }
}

// A store that holds nothing adds no line to a preview; one that cannot say
// what it holds adds one that says so.
TEST(Steps, AnEmptyStoreAddsNoPreviewLine) {
    TIECache cache;
    // The filter options are set before the cache step reads the cache.
    cache.SetFilterOptions(kDefaultFilterOptions);
    {
        test::TStepRecorder context;  // Wine's own cache lists nothing
        TUrlCacheStep(cache).Preview(context);
        EXPECT_TRUE(context.ClearedLines.empty());
    }
    {
        // While fake lives, the cache lists entries, so the preview gets exactly one line with a
        // positive count.
        test::FakeWinInet fake;
        test::TStepRecorder context;
        TUrlCacheStep(cache).Preview(context);
        ASSERT_EQ(context.ClearedLines.size(), 1u);
        EXPECT_GT(context.ClearedLines[0].Count, 0);
    }
    {
        THistoryStore store;
        // A store whose Create fails cannot count what it holds, so its line carries -1 as the
        // count.
        store.Create = [](IUrlHistoryStg2**) { return E_NOTIMPL; };
        test::TStepRecorder context;
        THistoryStoreStep(store).Preview(context);
        ASSERT_EQ(context.ClearedLines.size(), 1u);
        EXPECT_EQ(context.ClearedLines[0].Count, -1);
        EXPECT_EQ(context.ClearedLines[0].Text, L"toutes les adresses visitées");
    }
}
