/*
 * Tests how profiles are found for each kind of browser. ParseProfilesIni and ParseLocalState turn
 * index text into entries of name, path and relative flag, or reject it and leave no entries.
 * FindProfiles and FindBrowsers resolve those entries against each browser's root under the two
 * application-data folders. They keep only profiles that exist inside the root, or that a full
 * local path names. When the index is missing or unusable, they scan the browser's folders instead
 * and, for an unusable index, leave a note. The BrowserRootsTest fixture builds those folders in a
 * temporary directory, and Listed renders what was found relative to it so whole results compare
 * as strings.
 */
#include "browsers/Profiles.h"

#include "support/TestSupport.h"
#include "support/UserShellFolder.h"
#include "win/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using browsers::FindBrowsers;
using browsers::FindProfiles;
using browsers::TBrowserFound;
using browsers::TBrowserKind;
using browsers::TBrowserRoots;
using browsers::TIndexEntry;
using browsers::TProfile;

namespace {

// Flattens entries to "name|path|rel or abs;" so a whole parse result is checked with one
// comparison.
std::string Entries(const std::vector<TIndexEntry>& entries) {
    std::string out;
    for (const TIndexEntry& e : entries)
        out += e.Name + "|" + e.Path + "|" + (e.Relative ? "rel" : "abs") + ";";
    return out;
}

// Finds a kind by its Name in the browser table; a name the table lacks throws and fails the test.
const TBrowserKind& Kind(const std::string& name) {
    for (const TBrowserKind& k : browsers::BrowserKinds())
        if (name == k.Name) return k;
    throw std::runtime_error("no browser " + name);
}

// Two application-data folders of the test's own, and what the browsers
// would have put there.
class BrowserRootsTest : public ::testing::Test {
protected:
    // Both roots exist before any test writes into them, and roots_ makes the search look here
    // rather than in the user's own folders.
    BrowserRootsTest() {
        test::MakeFolder(dir_ / "Roaming");
        test::MakeFolder(dir_ / "Local");
        roots_.AppData = win::Widen(dir_ / "Roaming");
        roots_.LocalAppData = win::Widen(dir_ / "Local");
    }
    std::string Path(const std::string& relative) const { return dir_ / relative; }
    void Write(const std::string& relative, const std::string& text) const {
        test::MakeFile(Path(relative), 0);
        test::WriteAll(Path(relative), text);
    }
    void Folder(const std::string& relative) const { test::MakeFolder(Path(relative)); }
    // A Firefox profile folder and its settings file.
    void FirefoxProfile(const std::string& relative) const { Write(relative + "\\prefs.js", "// prefs"); }
    // A folder counts as a Chromium profile when it holds a Preferences file.
    void ChromiumProfile(const std::string& relative) const { Write(relative + "\\Preferences", "{}"); }

    // Each profile as "name=folder" (the folder relative to the test's
    // folder, "cache" its caches' folder the same way).
    std::string Listed(const TBrowserFound& found) const {
        // Resolved gives the test folder's real path, so the prefix test matches found paths once
        // BarePath has stripped their long-path form (LockFile starts with "\\?\", as checked
        // below).
        const std::wstring base = win::Widen(test::Resolved(dir_.Path()));
        const auto rel = [&](const std::wstring& path) -> std::string {
            // An empty path, as for a profile without a cache folder, prints as "-".
            if (path.empty()) return "-";
            const std::wstring bare = win::BarePath(path);
            // A path outside the test folder is printed whole after OUTSIDE:, so an escape shows
            // in the failing string.
            if (!win::IsAtOrUnder(bare, base)) return "OUTSIDE:" + win::Narrow(bare);
            // Drops the base and its separating backslash; with base "C:\t" (4 characters),
            // "C:\t\Roaming" gives "Roaming", and std::min keeps substr in range when the path is
            // the base itself.
            return win::Narrow(bare.substr(std::min(bare.size(), base.size() + 1)));
        };
        std::string out;
        // The cache is printed only when it differs from the profile folder, and " (vu)" marks a
        // profile found by scanning rather than from the index.
        for (const TProfile& p : found.Profiles)
            out += win::NarrowUtf8(p.Name) + "=" + rel(p.Folder) + (p.CacheFolder == p.Folder ? "" : " cache=" + rel(p.CacheFolder)) +
                   (p.FromIndex ? "" : " (vu)") + ";";
        return out;
    }

    test::TempDir dir_{"browsers"};
    TBrowserRoots roots_;
};

// Profile sections out of numeric order among Install and General sections, with CRLF ends; the
// expected entries keep file order and skip the other sections.
const char kFirefoxIni[] =
    "[Install308046B0AF4A39CB]\r\n"
    "Default=Profiles/x.default-release\r\n"
    "Locked=1\r\n"
    "\r\n"
    "[Profile1]\r\n"
    "Name=default\r\n"
    "IsRelative=1\r\n"
    "Path=Profiles/abc.default\r\n"
    "\r\n"
    "[Profile0]\r\n"
    "Name=default-release\r\n"
    "IsRelative=1\r\n"
    "Path=Profiles/def.default-release\r\n"
    "Default=1\r\n"
    "\r\n"
    "[Profile2]\r\n"
    "Name=Travail\r\n"
    "IsRelative=0\r\n"
    "Path=D:\\Profils\\travail\r\n"
    "\r\n"
    "[General]\r\n"
    "StartWithLastProfile=1\r\n"
    "Version=2\r\n";

}  // namespace

TEST(ProfilesIni, ReadsEveryProfileSection) {
    const struct {
        std::string text, entries;
    } cases[] = {
        {kFirefoxIni,
         "default|Profiles/abc.default|rel;default-release|Profiles/def.default-release|rel;"
         "Travail|D:\\Profils\\travail|abs;"},
        // Names and keys without regard to case, blanks around them, LF
        // line ends, a byte order mark, comments.
        {"\xEF\xBB\xBF; made by hand\n[profile0]\n  name = Zo\xC3\xA9 \npath= Profiles/z \nisrelative=1\n",
         "Zo\xC3\xA9|Profiles/z|rel;"},
        // The first value of a key counts; a section without a name is still
        // a profile; IsRelative missing reads as relative.
        {"[Profile0]\nPath=a\nPath=b\n[Profile1]\nPath=c\n", "|a|rel;|c|rel;"},
        // Sections that only look like profiles', a profile without a path.
        {"[ProfileX]\nPath=x\n[BackgroundTasksProfiles]\nabc=def\n[Profile]\nPath=y\n"
         "[Profile3]\nName=sans chemin\n[Profile4]\nPath=\n[Profile5]\nName=ok\nPath=ok\n",
         "ok|ok|rel;"},
    };
    // Each case must parse and yield exactly the expected entries, in the order of the text.
    for (const auto& c : cases) {
        std::vector<TIndexEntry> entries;
        EXPECT_TRUE(browsers::ParseProfilesIni(c.text, entries)) << c.text;
        EXPECT_EQ(Entries(entries), c.entries) << c.text;
    }
}

// Each text must be refused: none names a profile with a path, or it is not UTF-8 text free of
// NUL.
TEST(ProfilesIni, DamagedOrEmptyIsNotAnIndex) {
    const std::string cases[] = {
        "",
        "[General]\nVersion=2\n",
        "[Install1]\nDefault=Profiles/a\n",
        "[Profile0]\nName=a\n",
        // Not text: UTF-16, a NUL, bytes that are not UTF-8.
        std::string("\xFF\xFE[\0P\0r\0", 8),
        std::string("[Profile0]\nPath=a\0b\n", 20),
        "[Profile0]\nName=Zo\xE9\nPath=a\n",
    };
    for (const std::string& text : cases) {
        // Starts non-empty so the test also shows that a refused text clears what the caller
        // passed in.
        std::vector<TIndexEntry> entries{{"x", "y", true}};
        EXPECT_FALSE(browsers::ParseProfilesIni(text, entries)) << text;
        EXPECT_TRUE(entries.empty());
    }
}

// Entries follow the order of the info_cache members; the member key becomes the path, always
// relative, and its "name" the name.
TEST(LocalState, ReadsTheProfilesOfItsInfoCache) {
    const struct {
        std::string text, entries;
    } cases[] = {
        {R"({"profile":{"info_cache":{"Default":{"name":"Personne 1"},"Profile 1":{"name":"Travail \u00e9"}},)"
         R"("last_used":"Profile 1"},"browser":{}})",
         "Personne 1|Default|rel;Travail \xC3\xA9|Profile 1|rel;"},
        // A profile without a name, or whose name is no text, is named after
        // its folder; a member that is not an object is no profile.
        {R"({"profile":{"info_cache":{"Default":{},"Profile 2":{"name":7},"x":3,"y":"z","Profile 3":{"name":""}}}})",
         "Default|Default|rel;Profile 2|Profile 2|rel;Profile 3|Profile 3|rel;"},
    };
    for (const auto& c : cases) {
        std::vector<TIndexEntry> entries;
        std::string error;
        EXPECT_TRUE(browsers::ParseLocalState(c.text, entries, &error)) << c.text << error;
        EXPECT_EQ(Entries(entries), c.entries);
    }
    // Each must fail with a message and no entries: no or empty info_cache, wrong types, text
    // after the object, a trailing comma, a lone surrogate escape, UTF-16 bytes.
    const std::string damaged[] = {
        "",
        "{}",
        R"({"profile":{}})",
        R"({"profile":{"info_cache":{}}})",
        R"({"profile":{"info_cache":[]}})",
        R"({"profile":{"info_cache":{"Default":1}}})",
        R"({"profile":"x"})",
        R"([{"profile":{"info_cache":{"Default":{}}}}])",
        R"({"profile":{"info_cache":{"Default":{"name":"a"}}}})" "garbage",
        R"({"profile":{"info_cache":{"Default":{"name":"a",}}}})",
        R"({"profile":{"info_cache":{"Default":{"name":"\ud800"}}}})",
        "\xFF\xFE{\0}\0",
    };
    for (const std::string& text : damaged) {
        std::vector<TIndexEntry> entries;
        std::string error;
        EXPECT_FALSE(browsers::ParseLocalState(text, entries, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_TRUE(entries.empty()) << text;
    }
}

// The table's order and places are fixed; the Chrome channels share one "Chrome" section, and
// BrowserSections lists each section once, in table order.
TEST(BrowserTable, EachBrowserHasItsSectionAndItsPlace) {
    std::string listed;
    for (const TBrowserKind& k : browsers::BrowserKinds())
        listed += std::string(k.Name) + "[" + k.Section + "]" +
                  (k.Base == browsers::TRootBase::AppData ? "%APPDATA%\\" : "%LOCALAPPDATA%\\") +
                  win::Narrow(k.Root) + ";";
    EXPECT_EQ(listed,
              "Firefox[Firefox]%APPDATA%\\Mozilla\\Firefox;"
              "Chrome[Chrome]%LOCALAPPDATA%\\Google\\Chrome\\User Data;"
              "Chrome Beta[Chrome]%LOCALAPPDATA%\\Google\\Chrome Beta\\User Data;"
              "Chrome Dev[Chrome]%LOCALAPPDATA%\\Google\\Chrome Dev\\User Data;"
              "Chrome Canary[Chrome]%LOCALAPPDATA%\\Google\\Chrome SxS\\User Data;"
              "Edge[Edge]%LOCALAPPDATA%\\Microsoft\\Edge\\User Data;"
              "Chromium[Chromium]%LOCALAPPDATA%\\Chromium\\User Data;"
              "Brave[Brave]%LOCALAPPDATA%\\BraveSoftware\\Brave-Browser\\User Data;"
              "Vivaldi[Vivaldi]%LOCALAPPDATA%\\Vivaldi\\User Data;"
              "Opera[Opera]%APPDATA%\\Opera Software\\Opera Stable;");
    const std::vector<std::string> sections = browsers::BrowserSections();
    EXPECT_EQ(sections, (std::vector<std::string>{"Firefox", "Chrome", "Edge", "Chromium", "Brave",
                                                  "Vivaldi", "Opera"}));
}

// FromShell must return the folders the two UserShellFolder objects point at, and the search must
// follow them: the Vivaldi profile under the moved Local folder is the only browser found.
TEST(BrowserTable, RootsComeFromTheShell) {
    // The user's folders moved elsewhere, as an administrator may move them:
    // the browsers are looked for there.
    test::TempDir dir("shell");
    test::MakeFolder(dir / "Itinerant");
    test::MakeFolder(dir / "Local");
    test::UserShellFolder appData("AppData"), local("Local AppData");
    appData.PointAt(dir / "Itinerant");
    local.PointAt(dir / "Local");
    const TBrowserRoots roots = TBrowserRoots::FromShell();
    EXPECT_TRUE(win::SamePath(roots.AppData, win::Widen(dir / "Itinerant"))) << win::Narrow(roots.AppData);
    EXPECT_TRUE(win::SamePath(roots.LocalAppData, win::Widen(dir / "Local")))
        << win::Narrow(roots.LocalAppData);
    test::MakeFolder(dir / "Local\\Vivaldi\\User Data\\Default");
    test::WriteAll(dir / "Local\\Vivaldi\\User Data\\Default\\Preferences", "{}");
    const std::vector<TBrowserFound> found = FindBrowsers(roots);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_STREQ(found[0].Kind->Name, "Vivaldi");
}

// Neither empty roots nor a Chrome folder without User Data yields a browser.
TEST_F(BrowserRootsTest, NoBrowserNoProfile) {
    EXPECT_TRUE(FindBrowsers(roots_).empty());
    EXPECT_TRUE(FindBrowsers(TBrowserRoots()).empty());
    Folder("Local\\Google\\Chrome");  // no "User Data"
    EXPECT_TRUE(FindBrowsers(roots_).empty());
}

// With a usable index, only indexed profiles count: not-listed is never reported even though it
// holds prefs.js.
TEST_F(BrowserRootsTest, FirefoxProfilesFromProfilesIni) {
    const std::string root = "Roaming\\Mozilla\\Firefox";
    FirefoxProfile(root + "\\Profiles\\abc.default");
    FirefoxProfile(root + "\\Profiles\\def.default-release");
    FirefoxProfile(root + "\\Profiles\\not-listed");
    FirefoxProfile("Ailleurs\\perso");
    Folder("Local\\Mozilla\\Firefox\\Profiles\\def.default-release\\cache2");
    std::string ini = kFirefoxIni;
    // Replaces the 18-character absolute path of Travail with a profile that exists in the test
    // folder.
    ini.replace(ini.find("D:\\Profils\\travail"), 18, Path("Ailleurs\\perso"));
    // Profiles/gone has no folder and is dropped; doublon names abc.default with a different case
    // and is not listed a second time.
    Write(root + "\\profiles.ini", ini +
                                       // Not there, and the same folder a second time.
                                       "[Profile3]\nName=parti\nPath=Profiles/gone\n"
                                       "[Profile4]\nName=doublon\nPath=profiles/ABC.default\n");
    const TBrowserFound found = FindProfiles(Kind("Firefox"), roots_);
    EXPECT_TRUE(found.IndexNote.empty()) << found.IndexNote;
    // Only def.default-release has a matching folder under Local, so only it gets a cache there;
    // the profile outside the root keeps its own folder as cache.
    EXPECT_EQ(Listed(found),
              "default=Roaming\\Mozilla\\Firefox\\Profiles\\abc.default cache=-;"
              "default-release=Roaming\\Mozilla\\Firefox\\Profiles\\def.default-release "
              "cache=Local\\Mozilla\\Firefox\\Profiles\\def.default-release;"
              "Travail=Ailleurs\\perso;");
    ASSERT_EQ(found.Profiles.size(), 3u);
    EXPECT_EQ(found.Profiles[1].DisplayName(), L"Firefox \u2014 default-release");
    // The lock is parent.lock inside the resolved profile folder, given in the "\\?\" long-path
    // form.
    EXPECT_TRUE(win::SamePath(found.Profiles[2].LockFile, win::Widen(test::Resolved(Path("Ailleurs\\perso")) +
                                                                     "\\parent.lock")));
    EXPECT_EQ(found.Profiles[2].LockFile.rfind(L"\\\\?\\", 0), 0u);
}

// Only "ok" is listed: paths leaving the root by "..", through a link, naming the root itself, or
// given as a partial, network or "\\?\" path are all dropped.
TEST_F(BrowserRootsTest, AProfilePathLeavesTheRootOnlyAsAFullLocalPath) {
    const std::string root = "Roaming\\Mozilla\\Firefox";
    FirefoxProfile(root + "\\Profiles\\ok");
    FirefoxProfile("Dehors");
    FirefoxProfile("Relatif");
    ASSERT_TRUE(test::MakeUnixLink(Path(root + "\\Profiles\\lien"), Path("Dehors")));
    // Relatif exists in the current folder, so its absence from the result shows it is not read
    // against the current folder.
    const test::CurrentFolder current(dir_.Path());
    Write(root + "\\profiles.ini",
          "[Profile0]\nName=ok\nPath=Profiles/ok\n"
          // Out of the root by "..", or through a link.
          "[Profile1]\nName=monte\nPath=../../../Dehors\n"
          "[Profile2]\nName=lien\nPath=Profiles/lien\n"
          // The root itself.
          "[Profile3]\nName=racine\nPath=.\n"
          "[Profile4]\nName=racine2\nPath=Profiles/..\n"
          // Called absolute, but no full path: it would be read against the
          // current folder.
          "[Profile5]\nName=relatif\nIsRelative=0\nPath=Relatif\n"
          "[Profile6]\nName=reseau\nIsRelative=0\nPath=\\\\serveur\\partage\\p\n"
          // A "\\?\" form, which may as well name a share or a device.
          "[Profile7]\nName=long\nIsRelative=0\nPath=\\\\?\\" + Path("Dehors") + "\n");
    EXPECT_EQ(Listed(FindProfiles(Kind("Firefox"), roots_)), "ok=Roaming\\Mozilla\\Firefox\\Profiles\\ok cache=-;");

    // Written as a full path, the same places are taken: the user's index
    // says so.
    Write(root + "\\profiles.ini", "[Profile0]\nName=dehors\nIsRelative=0\nPath=" + Path("Dehors") +
                                       "\n[Profile1]\nName=lien\nIsRelative=0\nPath=" +
                                       Path(root + "\\Profiles\\lien") + "\n");
    // The plain full path to Dehors is listed; the full path through the link yields nothing.
    EXPECT_EQ(Listed(FindProfiles(Kind("Firefox"), roots_)), "dehors=Dehors;");
}

// Without a usable index, subfolders of Profiles that hold a prefs.js file are listed by name; an
// empty folder, a prefs.js that is a folder, and folders outside Profiles are not.
TEST_F(BrowserRootsTest, FirefoxWithoutAUsableIndexLooksInItsProfilesFolder) {
    const std::string root = "Roaming\\Mozilla\\Firefox";
    FirefoxProfile(root + "\\Profiles\\b.second");
    FirefoxProfile(root + "\\Profiles\\a.first");
    Folder(root + "\\Profiles\\empty");
    Write(root + "\\Profiles\\stray\\prefs.js\\x", "a folder named prefs.js");
    FirefoxProfile(root + "\\NotProfiles\\c");
    Folder("Local\\Mozilla\\Firefox\\Profiles\\a.first");
    const std::string seen =
        "a.first=Roaming\\Mozilla\\Firefox\\Profiles\\a.first cache=Local\\Mozilla\\Firefox\\Profiles\\a.first (vu);"
        "b.second=Roaming\\Mozilla\\Firefox\\Profiles\\b.second cache=- (vu);";
    // No index.
    TBrowserFound found = FindProfiles(Kind("Firefox"), roots_);
    EXPECT_EQ(Listed(found), seen);
    // A missing index is normal and leaves no note.
    EXPECT_TRUE(found.IndexNote.empty());
    // An index that is damaged, names no profile, or none that is there.
    const std::string damaged[] = {
        std::string("[Profile0]\0Path=Profiles/a.first\n", 33),
        "[General]\nVersion=2\n",
        "[Profile0]\nPath=Profiles/gone\n",
    };
    // Each unusable index falls back to the same scan and leaves a note starting with fixed text.
    for (const std::string& text : damaged) {
        Write(root + "\\profiles.ini", text);
        found = FindProfiles(Kind("Firefox"), roots_);
        EXPECT_EQ(Listed(found), seen) << text;
        EXPECT_EQ(found.IndexNote.rfind("profiles.ini de Firefox n'a pas pu servir (", 0), 0u) << found.IndexNote;
    }
    // An index that cannot be read at all.
    ASSERT_TRUE(::DeleteFileA(Path(root + "\\profiles.ini").c_str()));
    // A folder in the index's place cannot be read; the note must say it is a folder.
    Folder(root + "\\profiles.ini");
    found = FindProfiles(Kind("Firefox"), roots_);
    EXPECT_EQ(Listed(found), seen);
    EXPECT_NE(found.IndexNote.find("c'est un dossier"), std::string::npos) << found.IndexNote;
}

// Indexed folders that exist are kept, including Profile 2 without Preferences; unlisted Profile
// 3, missing Profile 4 and names leading out of User Data or to it are not.
TEST_F(BrowserRootsTest, ChromiumProfilesFromLocalState) {
    const std::string root = "Local\\Google\\Chrome\\User Data";
    ChromiumProfile(root + "\\Default");
    ChromiumProfile(root + "\\Profile 1");
    ChromiumProfile(root + "\\Profile 3");  // not listed: the index tells
    Folder(root + "\\Profile 2");           // listed, never opened yet
    ChromiumProfile("Dehors");
    ASSERT_TRUE(test::MakeUnixLink(Path(root + "\\Profile 9"), Path("Dehors")));
    Write(root + "\\Local State",
          R"({"profile":{"info_cache":{"Default":{"name":"Personne 1"},"Profile 1":{"name":"Travail"},)"
          R"("Profile 2":{"name":"Z\u00e9ro \ud83d\ude00"},"Profile 4":{"name":"Parti"},)"
          // Names that would lead out of User Data, or to it.
          R"("..\\..\\..\\..\\Dehors":{"name":"monte"},"../../../../Dehors":{"name":"monte2"},)"
          R"("Profile 9":{"name":"lien"},"":{"name":"vide"},".":{"name":"point"},)"
          R"("C:\\":{"name":"disque"}}}})");
    const TBrowserFound found = FindProfiles(Kind("Chrome"), roots_);
    // The surrogate-pair escape in Profile 2's name comes out as one four-byte UTF-8 character.
    EXPECT_EQ(Listed(found),
              "Personne 1=Local\\Google\\Chrome\\User Data\\Default;"
              "Travail=Local\\Google\\Chrome\\User Data\\Profile 1;"
              "Z\xC3\xA9ro \xF0\x9F\x98\x80=Local\\Google\\Chrome\\User Data\\Profile 2;");
    ASSERT_EQ(found.Profiles.size(), 3u);
    EXPECT_EQ(found.Profiles[1].DisplayName(), L"Chrome \u2014 Travail");
    // One lock for them all, in User Data.
    for (const TProfile& p : found.Profiles)
        EXPECT_TRUE(win::SamePath(p.LockFile, win::Widen(test::Resolved(Path(root)) + "\\lockfile")))
            << win::Narrow(p.LockFile);
}

// Without a usable index, folders under User Data holding a Preferences file are listed; Crashpad,
// the Preferences file in User Data itself and the link leading outside are not.
TEST_F(BrowserRootsTest, ChromiumWithoutAUsableIndexLooksInItsFolders) {
    const std::string root = "Local\\Microsoft\\Edge\\User Data";
    ChromiumProfile(root + "\\Default");
    ChromiumProfile(root + "\\Profile 2");
    Folder(root + "\\Crashpad");
    Write(root + "\\Preferences", "not a profile");
    ChromiumProfile("Dehors");
    ASSERT_TRUE(test::MakeUnixLink(Path(root + "\\Profile 9"), Path("Dehors")));
    const std::string seen =
        "Default=Local\\Microsoft\\Edge\\User Data\\Default (vu);"
        "Profile 2=Local\\Microsoft\\Edge\\User Data\\Profile 2 (vu);";
    EXPECT_EQ(Listed(FindProfiles(Kind("Edge"), roots_)), seen);
    // Each Local State must be refused, including 100000 levels of nesting and a NUL in a name, or
    // name no existing profile; each falls back to the scan with a note.
    const std::string hostile[] = {
        "",
        "{\"profile\":{\"info_cache\":{}}}",
        "{\"profile\":{\"info_cache\":{\"Default\":{\"name\":\"x\"}",
        std::string(100000, '[') + std::string(100000, ']'),
        "{\"profile\":{\"info_cache\":{\"Profile 7\":{}}}}",
        "{\"profile\":{\"info_cache\":{\"Default\":{\"name\":\"a" + std::string(1, '\0') + "b\"}}}}",
    };
    for (const std::string& text : hostile) {
        Write(root + "\\Local State", text);
        const TBrowserFound found = FindProfiles(Kind("Edge"), roots_);
        EXPECT_EQ(Listed(found), seen) << text.substr(0, 60);
        EXPECT_EQ(found.IndexNote.rfind("Local State de Edge n'a pas pu servir (", 0), 0u) << found.IndexNote;
    }
}

// Opera's root is itself the one profile, with its cache under Local; FindBrowsers returns
// browsers in table order, so Chrome Canary comes first.
TEST_F(BrowserRootsTest, OperaIsItsOwnProfileWithItsCacheApart) {
    Write("Roaming\\Opera Software\\Opera Stable\\Preferences", "{}");
    Folder("Local\\Opera Software\\Opera Stable\\Cache");
    ChromiumProfile("Local\\Google\\Chrome SxS\\User Data\\Default");
    const std::vector<TBrowserFound> found = FindBrowsers(roots_);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_STREQ(found[0].Kind->Name, "Chrome Canary");
    EXPECT_STREQ(found[0].Kind->Section, "Chrome");
    EXPECT_EQ(Listed(found[0]), "Default=Local\\Google\\Chrome SxS\\User Data\\Default (vu);");
    EXPECT_STREQ(found[1].Kind->Name, "Opera");
    // The name before "=" is empty, so DisplayName is only the browser's name.
    EXPECT_EQ(Listed(found[1]), "=Roaming\\Opera Software\\Opera Stable cache=Local\\Opera Software\\Opera Stable;");
    ASSERT_EQ(found[1].Profiles.size(), 1u);
    EXPECT_EQ(found[1].Profiles[0].DisplayName(), L"Opera");
    // The lock is lockfile directly in Opera's root.
    EXPECT_TRUE(win::SamePath(found[1].Profiles[0].LockFile,
                              win::Widen(test::Resolved(Path("Roaming\\Opera Software\\Opera Stable")) + "\\lockfile")));
}
