#include "cleaning/CleaningRun.h"
#include "cleaning/steps/Steps.h"
#include "cleaning/steps/TodayBrowsers.h"
#include "support/Steps.h"
#include "support/TestSupport.h"
#include "win/Files.h"
#include "win/Handle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

using browsers::TDbReport;
using browsers::TEngine;
using browsers::TItem;

namespace {

// Every file under a folder, by its path relative to it, with its bytes.
void Snapshot(const std::string& folder, const std::string& relative,
              std::map<std::string, std::string>& files) {
    WIN32_FIND_DATAA d;
    const std::string base = relative.empty() ? folder : folder + "\\" + relative;
    HANDLE h = ::FindFirstFileA((base + "\\*").c_str(), &d);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = d.cFileName;
        if (name == "." || name == "..") continue;
        const std::string rel = relative.empty() ? name : relative + "\\" + name;
        if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            Snapshot(folder, rel, files);
        else
            files[rel] = test::ReadAll(folder + "\\" + rel);
    } while (::FindNextFileA(h, &d));
    ::FindClose(h);
}

std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> files;
    Snapshot(folder, "", files);
    return files;
}

constexpr const char* kFirefox = "roaming\\Mozilla\\Firefox\\Profiles\\abcd.default-release";
constexpr const char* kFirefoxLocal = "local\\Mozilla\\Firefox\\Profiles\\abcd.default-release";
constexpr const char* kChrome = "local\\Google\\Chrome\\User Data";

// What a profile holds, and whether a run with every file item chosen takes
// it: the caches, the sessions, the sites' data (but the kept site's and an
// extension's) and Firefox's saved passwords go; the settings, the
// bookmarks, the databases and the rest stay.
const std::vector<std::pair<std::string, bool>> kFirefoxFiles = {
    {std::string(kFirefox) + "\\prefs.js", false},
    {std::string(kFirefox) + "\\places.sqlite", false},
    {std::string(kFirefox) + "\\cookies.sqlite", false},
    {std::string(kFirefox) + "\\key4.db", false},
    {std::string(kFirefox) + "\\webappsstore.sqlite", false},
    {std::string(kFirefox) + "\\parent.lock", false},
    {std::string(kFirefox) + "\\bookmarkbackups\\bookmarks-2026-12-01.jsonlz4", false},
    {std::string(kFirefox) + "\\sessionstore.jsonlz4", true},
    {std::string(kFirefox) + "\\sessionstore-backups\\recovery.jsonlz4", true},
    {std::string(kFirefox) + "\\sessionstore-backups\\previous.jsonlz4", true},
    {std::string(kFirefox) + "\\storage\\default\\https+++www.example.com\\ls\\data.sqlite", true},
    {std::string(kFirefox) + "\\storage\\default\\https+++www.kept.org\\idb\\1.sqlite", false},
    {std::string(kFirefox) + "\\storage\\default\\moz-extension+++0a1b\\idb\\2.sqlite", false},
    {std::string(kFirefox) + "\\storage\\permanent\\chrome\\idb\\3.sqlite", false},
    {std::string(kFirefox) + "\\logins.json", true},
    {std::string(kFirefox) + "\\logins-backup.json", true},
    {std::string(kFirefoxLocal) + "\\cache2\\entries\\0A1B2C", true},
    {std::string(kFirefoxLocal) + "\\cache2\\index", true},
    {std::string(kFirefoxLocal) + "\\startupCache\\startupCache.8.little", true},
    {std::string(kFirefoxLocal) + "\\safebrowsing\\google4\\x.vlpset", false},
};

std::vector<std::pair<std::string, bool>> ChromeProfileFiles(const std::string& profile) {
    const std::string p = std::string(kChrome) + "\\" + profile;
    return {
        {p + "\\Preferences", false},
        {p + "\\Bookmarks", false},
        {p + "\\History", false},
        {p + "\\Login Data", false},
        {p + "\\Web Data", false},
        {p + "\\Network\\Cookies", false},
        {p + "\\Extensions\\abc\\1.0\\manifest.json", false},
        {p + "\\Cache\\Cache_Data\\f_000001", true},
        {p + "\\Cache\\Cache_Data\\index", true},
        {p + "\\Code Cache\\js\\0a1b", true},
        {p + "\\GPUCache\\data_0", true},
        {p + "\\DawnWebGPUCache\\data_1", true},
        {p + "\\Sessions\\Session_13300000000000000", true},
        {p + "\\Sessions\\Tabs_13300000000000000", true},
        {p + "\\Sessions_Encrypted\\Session_13300000000000001", true},
        {p + "\\Visited Links", true},
        {p + "\\Current Session", true},
        {p + "\\Last Tabs", true},
        {p + "\\Local Storage\\leveldb\\000003.log", true},
        {p + "\\Session Storage\\000004.log", true},
        {p + "\\IndexedDB\\https_www.example.com_0.indexeddb.leveldb\\000005.log", true},
        {p + "\\IndexedDB\\https_www.kept.org_0.indexeddb.leveldb\\000006.log", false},
        {p + "\\IndexedDB\\chrome-extension_abc_0.indexeddb.leveldb\\000007.log", false},
        {p + "\\Service Worker\\CacheStorage\\0a1b\\index", true},
        {p + "\\Service Worker\\ScriptCache\\index", true},
        {p + "\\Service Worker\\Database\\000008.log", false},
    };
}

const std::vector<std::pair<std::string, bool>> kChromeRootFiles = {
    {std::string(kChrome) + "\\Local State", false},
    {std::string(kChrome) + "\\lockfile", false},
    {std::string(kChrome) + "\\GrShaderCache\\data_0", true},
    {std::string(kChrome) + "\\ShaderCache\\data_1", true},
    {std::string(kChrome) + "\\First Run", false},
};

const char kEveryItem[] =
    "Cache=1\r\nCookies=1\r\nHistorique=1\r\nSession=1\r\nFormulaires=1\r\nDonneesDesSites=1\r\n"
    "MotsDePasse=1\r\nCompacter=0\r\n";

// A call of the databases' cleaning.
struct TDbCall {
    TEngine Engine;
    std::wstring Profile;
    TItem Item;
    bool Preview;
    bool Compact;
    bool KeepsKeptOrg;  // the list of kept sites handed over keeps kept.org
    bool KeepsPlaces;   // the user keeps the profile's places.sqlite
};

struct TodayBrowsersTest : ::testing::Test {
    test::TempDir dir{"navigateurs"};
    TCleaningRun run;
    std::vector<TDbCall> calls;
    // What the databases answer, for a profile whose folder ends so.
    std::map<std::string, std::vector<TDbReport>> answers;

    void SetUp() override {
        CleanOptions = TCleanOptions();
        CleanOptions.OptionsConfirmed = true;
        run.OptionsPath = dir / "options.ini";
        test::WriteAll(dir / "options.ini", "[Dossiers]\r\n");
        run.SweepRoot = dir / "drive\\";
        test::MakeFolder(dir / "drive");
        run.BrowserRoots = browsers::TBrowserRoots{win::Widen(dir / "roaming"), win::Widen(dir / "local")};
        run.JournalPath = dir / "balayo.log";
        // The browser steps alone: the system's lists and stores are not
        // this test's.
        test::DropSteps(run, [](const TStep& s) {
            return !dynamic_cast<const TBrowserProfileStep*>(&s) && s.Name() != kStepBrowsers;
        });
        run.CleanBrowserDatabases = [this](TEngine engine, const std::wstring& profile, TItem item,
                                           const browsers::TKeptSites& kept, const browsers::TDbMode& mode) {
            calls.push_back({engine, profile, item, mode.Preview, mode.Compact,
                             kept.KeepsCookieHost("www.kept.org"),
                             mode.Kept && mode.Kept(profile + L"\\places.sqlite")});
            std::vector<TDbReport> reports;
            for (const auto& [end, r] : answers)
                if (win::Narrow(profile).size() >= end.size() &&
                    win::Narrow(profile).compare(win::Narrow(profile).size() - end.size(), end.size(), end) == 0)
                    for (const TDbReport& one : r)
                        if (item == TItem::History) reports.push_back(one);
            return reports;
        };

        test::WriteAll(dir / "roaming\\Mozilla\\Firefox\\profiles.ini",
                       "[General]\r\nStartWithLastProfile=1\r\n\r\n[Profile0]\r\nName=default-release\r\n"
                       "IsRelative=1\r\nPath=Profiles/abcd.default-release\r\nDefault=1\r\n");
        test::WriteAll(dir / (std::string(kChrome) + "\\Local State"),
                       R"({"profile":{"info_cache":{"Default":{"name":"Personne 1"},"Profile 1":{"name":"Travail"}}}})");
        int n = 0;
        for (const auto& [file, removed] : AllFiles())
            if (file.find("Local State") == std::string::npos)
                test::WriteAll(dir / file, "contenu " + std::to_string(++n) + " " + file);
        test::WriteAll(dir / "sites-gardes.txt", "# sites\r\nkept.org\r\nce n'est pas un site\r\n");
    }
    void TearDown() override { CleanOptions = TCleanOptions(); }

    static std::vector<std::pair<std::string, bool>> AllFiles() {
        std::vector<std::pair<std::string, bool>> all = kFirefoxFiles;
        for (const char* p : {"Default", "Profile 1"})
            for (const auto& f : ChromeProfileFiles(p)) all.push_back(f);
        for (const auto& f : kChromeRootFiles) all.push_back(f);
        return all;
    }
    void Choices(const std::string& body) { test::WriteAll(dir / "navigateurs.ini", body); }
    void EveryItem() {
        Choices(std::string("[Firefox]\r\n") + kEveryItem + "[Chrome]\r\n" + kEveryItem);
    }
    std::map<std::string, std::string> Browsers() {
        std::map<std::string, std::string> all;
        for (const char* root : {"roaming", "local"})
            for (const auto& [f, bytes] : Snapshot(dir / root)) all[std::string(root) + "\\" + f] = bytes;
        return all;
    }
    std::vector<std::string> JournalLinesWith(const std::string& text) {
        const std::string utf8 = win::NarrowUtf8(win::Widen(text));
        std::vector<std::string> found;
        for (const std::string& l : test::Lines(test::ReadAll(dir / "balayo.log")))
            if (l.find(utf8) != std::string::npos) found.push_back(l);
        return found;
    }
    // The items asked of the databases, for the profile whose folder ends so.
    std::vector<TItem> ItemsAsked(const std::string& end) {
        std::vector<TItem> items;
        for (const TDbCall& c : calls) {
            const std::string p = win::Narrow(c.Profile);
            if (p.size() >= end.size() && p.compare(p.size() - end.size(), end.size(), end) == 0)
                items.push_back(c.Item);
        }
        return items;
    }
};

const std::vector<TItem> kDatabaseItems = {TItem::History, TItem::Cookies, TItem::Forms, TItem::Passwords};

}  // namespace

TEST(BrowserTexts, OpenBrowsersAndCountsInFrench) {
    EXPECT_EQ(LeftOpenText(std::string("Chrome (Travail)")), "Chrome (Travail) est ouvert\xA0: il n'a pas été nettoyé");
    const struct {
        std::vector<std::string> browsers;
        std::string text;
    } open[] = {
        {{}, ""},
        {{"Firefox"}, "Firefox est ouvert\xA0: il n'a pas été nettoyé"},
        {{"Chrome (Travail)", "Firefox"}, "Chrome (Travail) et Firefox sont ouverts\xA0: ils n'ont pas été nettoyés"},
        {{"Chrome (Travail)", "Chrome (Personne 1)", "Edge"},
         "Chrome (Travail), Chrome (Personne 1) et Edge sont ouverts\xA0: ils n'ont pas été nettoyés"},
    };
    for (const auto& c : open) EXPECT_EQ(LeftOpenText(c.browsers), c.text);

    browsers::TDbCounts counts;
    counts.Pages = 1243;
    counts.Visits = 3980;
    counts.Cookies = 212;
    counts.CookieSites = 41;
    counts.KeptSites = 7;
    counts.FormEntries = 1;
    counts.Downloads = 2;
    browsers::TBrowserChoice historyAndCookies;
    historyAndCookies.Set(TItem::Cookies, true);
    browsers::TBrowserChoice all = historyAndCookies;
    all.Set(TItem::Forms, true);
    all.Set(TItem::Passwords, true);
    browsers::TBrowserChoice none;
    none.Set(TItem::History, false);
    const struct {
        browsers::TBrowserChoice choice;
        std::string text;
    } cases[] = {
        {historyAndCookies,
         "Firefox (default-release)\xA0: 1\xA0" "243 pages, 3\xA0" "980 visites, 2 téléchargements, "
         "212 cookies de 41 sites, 7 sites gardés"},
        {all,
         "Firefox (default-release)\xA0: 1\xA0" "243 pages, 3\xA0" "980 visites, 2 téléchargements, "
         "212 cookies de 41 sites, 7 sites gardés, 1 entrée de formulaire, 0 mot de passe"},
        {none, "Firefox (default-release)\xA0:"},
    };
    for (const auto& c : cases) EXPECT_EQ(DatabaseCountsText("Firefox (default-release)", counts, c.choice), c.text);
    for (const auto& c : cases) EXPECT_TRUE(test::PlainSpacesAtSigns(c.text).empty()) << c.text;
}

// Where a browser's profile may be: under the user's application-data
// folders (hidden on Windows, but not protected), or a full path that
// Firefox's index gives; never a folder that no run may walk.
TEST(BrowserTargets, ProfileFoldersAreWalkedUnlessProtected) {
    test::TempDir dir("profilepath");
    test::MakeFolder(dir / "AppData\\Roaming\\Mozilla\\Firefox\\Profiles\\x.default", FILE_ATTRIBUTE_NORMAL);
    ::SetFileAttributesA((dir / "AppData").c_str(), FILE_ATTRIBUTE_HIDDEN);
    const TProtectedFolders p;
    const browsers::TBrowserRoots shell = browsers::TBrowserRoots::FromShell();
    ASSERT_FALSE(shell.AppData.empty());
    ASSERT_FALSE(shell.LocalAppData.empty());
    const std::wstring inside = win::Widen(dir / "AppData\\Roaming\\Mozilla\\Firefox\\Profiles\\x.default");
    wchar_t windows[MAX_PATH];
    ::GetWindowsDirectoryW(windows, MAX_PATH);
    const struct {
        std::wstring path;
        TTargetState state;
    } cases[] = {
        {inside, TTargetState::Ready},
        {win::WithLongPrefix(inside), TTargetState::Ready},
        {shell.AppData, TTargetState::Ready},
        {shell.LocalAppData, TTargetState::Ready},
        {windows, TTargetState::Refused},
        {win::WithLongPrefix(windows), TTargetState::Refused},
        {std::wstring(windows) + L"\\System32", TTargetState::Refused},
        {L"C:\\", TTargetState::Refused},
        {L"\\\\?\\UNC\\serveur\\partage", TTargetState::Refused},
        {L"\\\\serveur\\partage", TTargetState::Refused},
        {L"Mozilla\\Firefox", TTargetState::Refused},
        {inside + L"\\absent", TTargetState::Missing},
    };
    for (const auto& c : cases) EXPECT_EQ(ResolveFolderPath(c.path, p).State, c.state) << win::Narrow(c.path);
    // The user's profile root, above them, is refused.
    const std::wstring appData = shell.AppData;
    const std::wstring profileRoot = appData.substr(0, appData.find(L"\\AppData"));
    ASSERT_NE(profileRoot, appData);
    EXPECT_EQ(ResolveFolderPath(profileRoot, p).State, TTargetState::Refused) << win::Narrow(profileRoot);
}

// A run with every item chosen: the caches, the sessions, the sites' data
// and Firefox's password files go, every other file of the profiles stays
// as it was; the kept site's folders and an extension's storage stay; each
// database item is asked once per profile, with the kept sites.
TEST_F(TodayBrowsersTest, ARunRemovesTheItemsFilesAndNothingElse) {
    EveryItem();
    const auto before = Browsers();
    run.RunCleaning();
    const auto after = Browsers();
    for (const auto& [file, removed] : AllFiles()) {
        EXPECT_EQ(after.count(file) == 0, removed) << file;
        if (!removed && after.count(file)) {
            EXPECT_EQ(after.at(file), before.at(file)) << file;
        }
    }
    const auto all = AllFiles();
    EXPECT_EQ(after.size(), before.size() - std::count_if(all.begin(), all.end(),
                                                          [](const auto& f) { return f.second; }));
    for (const char* profile : {"abcd.default-release", "User Data\\Default", "User Data\\Profile 1"})
        EXPECT_EQ(ItemsAsked(profile), kDatabaseItems) << profile;
    for (const TDbCall& c : calls) {
        EXPECT_FALSE(c.Preview);
        EXPECT_TRUE(c.KeepsKeptOrg);
        EXPECT_EQ(c.Engine, win::Narrow(c.Profile).find("Firefox") != std::string::npos ? TEngine::Gecko
                                                                                       : TEngine::Chromium);
    }
    EXPECT_TRUE(run.OpenBrowsers.empty());
    EXPECT_EQ(run.StepText(), "Fichiers effacés !");
    // The line not understood of the kept sites, once.
    EXPECT_EQ(JournalLinesWith("ce n'est pas un site").size(), 1u);
    // Each profile is its own step of the journal, by the name the user knows.
    for (const char* step : {"\tFirefox \x97 default-release\t", "\tChrome \x97 Travail\t", "\tChrome \x97 Personne 1\t"})
        EXPECT_FALSE(JournalLinesWith(step).empty()) << step;
}

// A site's folder is named after the site: once emptied it goes too, and
// the kept site's stays. A browser's folder that is a link to elsewhere is
// not followed, whether a cache, a store of sites or one site's folder.
TEST_F(TodayBrowsersTest, ASitesFolderGoesWholeAndNoLinkIsFollowed) {
    EveryItem();
    test::WriteAll(dir / "ailleurs\\document.txt", "à garder");
    test::WriteAll(dir / "ailleurs\\https+++autre.fr\\photo.txt", "à garder aussi");
    const std::string elsewhere = dir / "ailleurs";
    const std::string p1 = std::string(kChrome) + "\\Profile 1";
    const std::string links[] = {
        std::string(kFirefoxLocal) + "\\thumbnails",
        std::string(kFirefox) + "\\storage\\temporary",
        std::string(kChrome) + "\\Default\\IndexedDB\\https_www.autre.com_0.indexeddb.leveldb",
        p1 + "\\GPUCache\\sous-dossier",
    };
    for (const std::string& l : links) ASSERT_TRUE(test::MakeUnixLink(dir / l, elsewhere)) << l;
    run.RunCleaning();
    EXPECT_EQ(test::ReadAll(dir / "ailleurs\\document.txt"), "à garder");
    EXPECT_EQ(test::ReadAll(dir / "ailleurs\\https+++autre.fr\\photo.txt"), "à garder aussi");
    for (const char* gone : {"\\storage\\default\\https+++www.example.com"})
        EXPECT_FALSE(test::Exists(dir / (std::string(kFirefox) + gone))) << gone;
    for (const char* profile : {"\\Default", "\\Profile 1"})
        EXPECT_FALSE(test::Exists(dir / (std::string(kChrome) + profile +
                                         "\\IndexedDB\\https_www.example.com_0.indexeddb.leveldb")))
            << profile;
    EXPECT_TRUE(test::Exists(dir / (std::string(kFirefox) + "\\storage\\default\\https+++www.kept.org\\idb")));
    EXPECT_TRUE(test::Exists(dir / (p1 + "\\IndexedDB\\https_www.kept.org_0.indexeddb.leveldb")));
}

// A damaged list of profiles is told in the journal, once, and the profiles
// found in the folders are cleaned all the same.
TEST_F(TodayBrowsersTest, ADamagedListOfProfilesIsToldAndTheFoldersServe) {
    EveryItem();
    test::WriteAll(dir / (std::string(kChrome) + "\\Local State"), "{\"profile\": {\"info_cache\": ");
    run.RunCleaning();
    EXPECT_EQ(JournalLinesWith("n'a pas pu servir").size(), 1u);
    for (const char* profile : {"User Data\\Default", "User Data\\Profile 1"})
        EXPECT_EQ(ItemsAsked(profile), kDatabaseItems) << profile;
    EXPECT_FALSE(test::Exists(dir / (std::string(kChrome) + "\\Profile 1\\Current Session")));
}

// A profile folder on the user's keep-list is left whole: its files stay,
// and its databases are handed over as kept, which leaves them unopened.
TEST_F(TodayBrowsersTest, AProfileOnTheKeepListIsLeftWhole) {
    EveryItem();
    test::WriteAll(dir / "garder.txt", dir / (std::string(kFirefox) + "\r\n"));
    run.KeepListPath = dir / "garder.txt";
    const auto before = Browsers();
    run.RunCleaning();
    const auto after = Browsers();
    for (const auto& [file, bytes] : before)
        if (file.find("Firefox\\Profiles") != std::string::npos && file.find("roaming") == 0) {
            EXPECT_EQ(after.count(file), 1u) << file;
        }
    ASSERT_FALSE(calls.empty());
    for (const TDbCall& c : calls)
        EXPECT_EQ(c.KeepsPlaces, c.Engine == TEngine::Gecko) << win::Narrow(c.Profile);
}

// A profile at a full path of Firefox's index is cleaned where it is.
TEST_F(TodayBrowsersTest, AFirefoxProfileAtAFullPath) {
    EveryItem();
    const std::string elsewhere = dir / "ailleurs\\wxyz.travail";
    test::WriteAll(dir / "roaming\\Mozilla\\Firefox\\profiles.ini",
                   "[Profile0]\r\nName=default-release\r\nIsRelative=1\r\nPath=Profiles/abcd.default-release\r\n"
                   "[Profile1]\r\nName=travail\r\nIsRelative=0\r\nPath=" + elsewhere + "\r\n");
    for (const char* f : {"prefs.js", "places.sqlite", "sessionstore.jsonlz4", "cache2\\entries\\01", "logins.json"})
        test::WriteAll(elsewhere + "\\" + f, f);
    run.RunCleaning();
    EXPECT_TRUE(test::Exists(elsewhere + "\\prefs.js"));
    EXPECT_TRUE(test::Exists(elsewhere + "\\places.sqlite"));
    EXPECT_FALSE(test::Exists(elsewhere + "\\sessionstore.jsonlz4"));
    EXPECT_FALSE(test::Exists(elsewhere + "\\cache2\\entries\\01"));
    EXPECT_FALSE(test::Exists(elsewhere + "\\logins.json"));
    EXPECT_EQ(ItemsAsked("wxyz.travail"), kDatabaseItems);
    EXPECT_FALSE(JournalLinesWith("Firefox \x97 travail").empty());
}

// The preview changes nothing; it lists the files a run would remove, under
// each profile's step, and one line of numbers per profile that names it.
TEST_F(TodayBrowsersTest, ThePreviewListsAndChangesNothing) {
    EveryItem();
    TDbReport places;
    places.File = L"places.sqlite";
    places.Counts.Pages = 1243;
    places.Counts.Visits = 3980;
    answers["abcd.default-release"] = {places};
    const auto before = Browsers();
    TPreviewList list;
    run.RunPreview(list);
    EXPECT_EQ(Browsers(), before);
    for (const TDbCall& c : calls) EXPECT_TRUE(c.Preview);

    std::set<std::string> listed;
    for (const TPreviewLine& l : list.Lines)
        if (l.Kind == TPreviewKind::File) listed.insert(win::Narrow(l.Text));
    for (const auto& [file, removed] : AllFiles())
        EXPECT_EQ(listed.count(test::Resolved(dir / file.substr(0, file.rfind('\\'))) +
                               file.substr(file.rfind('\\'))),
                  removed ? 1u : 0u)
            << file;
    const auto numbers = std::find_if(list.Lines.begin(), list.Lines.end(), [](const TPreviewLine& l) {
        return l.Trace == TTraceStep::BrowserDatabases;
    });
    ASSERT_NE(numbers, list.Lines.end());
    EXPECT_EQ(win::Narrow(numbers->Text),
              "Firefox\xA0: 1\xA0" "243 pages, 3\xA0" "980 visites, 0 cookie de 0 site, 0 entrée de formulaire, "
              "0 mot de passe");
    EXPECT_EQ(numbers->Size, 1243 + 3980);
    EXPECT_TRUE(win::SamePath(numbers->Path, win::Widen(dir / kFirefox)));
    EXPECT_EQ(list.Steps[numbers->Step], "Firefox \x97 default-release");
}

// A list of kept sites that cannot be read: no cookie is asked for and no
// site's data is touched, in any profile; the caches, sessions and history
// go on; one message says so.
TEST_F(TodayBrowsersTest, AnUnreadableKeptSitesListStopsCookiesAndSiteData) {
    EveryItem();
    ::DeleteFileA((dir / "sites-gardes.txt").c_str());
    test::MakeFolder(dir / "sites-gardes.txt");  // there, and not a list
    const auto before = Browsers();
    run.RunCleaning();
    const auto after = Browsers();
    for (const auto& [file, removed] : AllFiles()) {
        const bool siteData = file.find("storage\\") != std::string::npos ||
                              file.find("Storage\\") != std::string::npos ||
                              file.find("IndexedDB") != std::string::npos ||
                              file.find("Service Worker") != std::string::npos;
        EXPECT_EQ(after.count(file) == 0, removed && !siteData) << file;
        if (siteData && after.count(file)) {
            EXPECT_EQ(after.at(file), before.at(file)) << file;
        }
    }
    for (const char* profile : {"abcd.default-release", "User Data\\Default", "User Data\\Profile 1"})
        EXPECT_EQ(ItemsAsked(profile), (std::vector<TItem>{TItem::History, TItem::Forms, TItem::Passwords}))
            << profile;
    EXPECT_EQ(JournalLinesWith("aucun cookie et aucune donnée de site").size(), 1u);
}

// A browser that runs: its lock held by another handle that shares
// nothing. Everything of its profiles stays as it was, byte for byte; the
// journal and the closing text say so; the other browser is cleaned.
TEST_F(TodayBrowsersTest, ARunningBrowserIsLeftAsItWas) {
    EveryItem();
    const struct {
        const char* lock;
        std::vector<std::string> open;
        const char* leftUnder;   // every file under it stays
        const char* cleanedFile; // a file of the other browser, removed
        const char* closing;
    } cases[] = {
        {"roaming\\Mozilla\\Firefox\\Profiles\\abcd.default-release\\parent.lock", {"Firefox"},
         "Firefox", "Default\\Current Session", "Firefox est ouvert\xA0: il n'a pas été nettoyé"},
        {"local\\Google\\Chrome\\User Data\\lockfile", {"Chrome (Personne 1)", "Chrome (Travail)"},
         "Chrome", "abcd.default-release\\sessionstore.jsonlz4",
         "Chrome (Personne 1) et Chrome (Travail) sont ouverts\xA0: ils n'ont pas été nettoyés"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lock);
        calls.clear();
        int n = 0;
        for (const auto& [file, removed] : AllFiles())
            if (file.find("Local State") == std::string::npos)
                test::WriteAll(dir / file, "contenu " + std::to_string(++n) + " " + file);
        ::DeleteFileA((dir / "balayo.log").c_str());
        const auto before = Browsers();
        {
            win::UniqueFile held(::CreateFileA((dir / c.lock).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                               nullptr, OPEN_EXISTING, 0, nullptr));
            ASSERT_TRUE(held);
            run.RunCleaning();
        }
        const auto after = Browsers();
        for (const auto& [file, bytes] : before)
            if (file.find(c.leftUnder) != std::string::npos) {
                ASSERT_EQ(after.count(file), 1u) << file;
                EXPECT_EQ(after.at(file), bytes) << file;
            }
        bool otherCleaned = true;
        for (const auto& [file, bytes] : after)
            if (file.find(c.cleanedFile) != std::string::npos) otherCleaned = false;
        EXPECT_TRUE(otherCleaned) << c.cleanedFile;
        for (const TDbCall& call : calls)
            EXPECT_EQ(win::Narrow(call.Profile).find(c.leftUnder), std::string::npos);
        EXPECT_EQ(run.OpenBrowsers, c.open);
        EXPECT_EQ(run.StepText(), c.closing);
        for (const std::string& b : c.open)
            EXPECT_EQ(JournalLinesWith(b + " est ouvert\xA0: il n'a pas été nettoyé").size(), 1u) << b;
    }
}

// A database that answers that it is held, though the lock is free: the
// profile's other databases are not asked, and its files stay. A damaged
// one is told and the rest goes on.
TEST_F(TodayBrowsersTest, ABusyDatabaseLeavesTheProfileADamagedOneIsTold) {
    EveryItem();
    TDbReport busy;
    busy.File = L"History";
    busy.Result.Kind = win::TSqliteKind::Busy;
    answers["User Data\\Profile 1"] = {busy};
    TDbReport damaged;
    damaged.File = L"C:\\x\\places.sqlite";
    damaged.Result.Kind = win::TSqliteKind::Damaged;
    damaged.Result.Message = "database disk image is malformed";
    answers["abcd.default-release"] = {damaged};
    const auto before = Browsers();
    run.RunCleaning();
    const auto after = Browsers();
    for (const auto& [file, removed] : AllFiles()) {
        if (file.find("Profile 1\\") != std::string::npos) {
            ASSERT_EQ(after.count(file), 1u) << file;
            EXPECT_EQ(after.at(file), before.at(file)) << file;
        } else {
            EXPECT_EQ(after.count(file) == 0, removed) << file;
        }
    }
    EXPECT_EQ(ItemsAsked("User Data\\Profile 1"), std::vector<TItem>{TItem::History});
    EXPECT_EQ(ItemsAsked("abcd.default-release"), kDatabaseItems);
    EXPECT_EQ(run.OpenBrowsers, std::vector<std::string>{"Chrome (Travail)"});
    EXPECT_EQ(JournalLinesWith("C:\\x\\places.sqlite\xA0: base endommagée (database disk image is malformed), "
                               "laissée telle quelle").size(),
              1u);
}

// Actif=0: nothing of that browser is looked at; a browser without a
// section has its cache and history only.
TEST_F(TodayBrowsersTest, ABrowserLeftAloneAndTheDefaults) {
    Choices("[Firefox]\r\nActif=0\r\nCache=1\r\nSession=1\r\n");
    const auto before = Browsers();
    run.RunCleaning();
    const auto after = Browsers();
    for (const auto& [file, removed] : AllFiles()) {
        const bool cache = file.find("Cache") != std::string::npos &&
                           file.find("Service Worker") == std::string::npos;
        // The older Chromium's file of links visited goes with the history.
        const bool history = file.find("Visited Links") != std::string::npos;
        const bool firefox = file.find("Firefox") != std::string::npos;
        EXPECT_EQ(after.count(file) == 0, removed && (cache || history) && !firefox) << file;
    }
    EXPECT_TRUE(ItemsAsked("abcd.default-release").empty());
    EXPECT_EQ(ItemsAsked("User Data\\Default"), std::vector<TItem>{TItem::History});
    EXPECT_EQ(before.size() - after.size(), 14u);
}

// A selection that empties a site's folder takes the folder too (its name
// is the site's); a site's folder that keeps a file unticked stays.
TEST_F(TodayBrowsersTest, ASelectionTakesTheSiteFoldersItEmpties) {
    EveryItem();
    const std::string ff = std::string(kFirefox) + "\\storage\\default\\https+++www.example.com";
    test::WriteAll(dir / (ff + "\\idb\\autre.sqlite"), "données");
    const std::string site = "\\IndexedDB\\https_www.example.com_0.indexeddb.leveldb";
    const std::string one = std::string(kChrome) + "\\Default" + site;
    const std::string two = std::string(kChrome) + "\\Profile 1" + site;
    test::WriteAll(dir / (two + "\\000009.log"), "données");
    TPreviewList list;
    run.RunPreview(list);
    for (TPreviewLine& l : list.Lines) {
        const std::string text = win::Narrow(l.Text);
        // Every file of Firefox's and Default's site; one of Travail's.
        l.Checked = l.Kind == TPreviewKind::File &&
                    (text.find(ff) != std::string::npos || text.find(one) != std::string::npos ||
                     text.find(two + "\\000005.log") != std::string::npos);
    }
    run.CleanSelection(list);
    EXPECT_FALSE(test::Exists(dir / ff));
    EXPECT_FALSE(test::Exists(dir / one));
    EXPECT_FALSE(test::Exists(dir / (two + "\\000005.log")));
    EXPECT_EQ(test::ReadAll(dir / (two + "\\000009.log")), "données");
    // The stores themselves stay.
    EXPECT_TRUE(test::Exists(dir / (std::string(kFirefox) + "\\storage\\default")));
    EXPECT_TRUE(test::Exists(dir / (std::string(kChrome) + "\\Default\\IndexedDB")));
}

// "Nettoyer la sélection": a profile's line of numbers cleans that
// profile's databases and nothing else; unticked files stay; a file ticked
// in a browser that has started since stays, and the run says so.
TEST_F(TodayBrowsersTest, TheSelectionCleansExactlyWhatIsTicked) {
    EveryItem();
    TDbReport places;
    places.File = L"History";
    places.Counts.Pages = 3;
    answers["User Data\\Profile 1"] = {places};
    answers["User Data\\Default"] = {places};
    TPreviewList list;
    run.RunPreview(list);
    calls.clear();
    const std::wstring travail = win::Widen(dir / (std::string(kChrome) + "\\Profile 1"));
    size_t numberLines = 0;
    for (TPreviewLine& l : list.Lines) {
        // Ticked: Travail's numbers, Default's caches; the rest not.
        if (l.Kind == TPreviewKind::Trace) {
            numberLines += l.Trace == TTraceStep::BrowserDatabases;
            l.Checked = l.Trace == TTraceStep::BrowserDatabases && win::SamePath(l.Path, travail);
        } else {
            l.Checked = l.Text.find(L"Default\\Cache\\") != std::wstring::npos;
        }
    }
    EXPECT_EQ(numberLines, 2u);
    const auto before = Browsers();
    run.CleanSelection(list);
    const auto after = Browsers();
    for (const auto& [file, bytes] : before) {
        const bool gone = file.find("Default\\Cache\\") != std::string::npos;
        EXPECT_EQ(after.count(file) == 0, gone) << file;
    }
    EXPECT_EQ(ItemsAsked("User Data\\Profile 1"), kDatabaseItems);
    EXPECT_EQ(calls.size(), kDatabaseItems.size());
    for (const TDbCall& c : calls) EXPECT_FALSE(c.Preview);

    // Chrome started since: its ticked files stay.
    for (TPreviewLine& l : list.Lines) l.Checked = l.Kind == TPreviewKind::File;
    calls.clear();
    const auto again = Browsers();
    {
        win::UniqueFile held(::CreateFileA((dir / (std::string(kChrome) + "\\lockfile")).c_str(),
                                           GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held);
        run.CleanSelection(list);
    }
    const auto last = Browsers();
    for (const auto& [file, bytes] : again)
        if (file.find("Chrome") != std::string::npos) {
            EXPECT_EQ(last.count(file), 1u) << file;
        }
    EXPECT_FALSE(test::Exists(dir / (std::string(kFirefox) + "\\sessionstore.jsonlz4")));
    EXPECT_EQ(run.OpenBrowsers.size(), 2u);
    EXPECT_FALSE(JournalLinesWith("Chrome (Travail) est ouvert").empty());
}
