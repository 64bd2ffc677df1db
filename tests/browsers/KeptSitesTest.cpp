/*
 * Tests TKeptSites, the list of sites whose cookies and site data are kept. They cover how one
 * line becomes an entry with a kind and a key, how a whole text splits into entries and lines not
 * understood, and how cookie hosts and site-data folder names are matched against the entries.
 * They also cover how the list is loaded from its file and saved back into it. Each test builds
 * its own TKeptSites, and the file tests work in a fresh TempDir. Load comes before Add, Remove
 * and Save, and Save merges the changes into the file as it is at that moment.
 */
#include "browsers/KeptSites.h"

#include "support/Planted.h"
#include "support/TestSupport.h"
#include "win/Files.h"
#include "win/Handle.h"

#include <gtest/gtest.h>

#include <string>

using browsers::TKeptSites;

namespace {

// Turns a kind into the word the case tables use, so each table can give the expected kind as
// text; "?" only comes back for a value outside the three named kinds.
const char* KindName(TKeptSites::TKind kind) {
    switch (kind) {
    case TKeptSites::TKind::Domain: return "domaine";
    case TKeptSites::TKind::Address: return "adresse";
    case TKeptSites::TKind::Host: return "hôte";
    }
    return "?";
}

// The list that the matching tests keep.
TKeptSites Kept() {
    TKeptSites sites;
    sites.Parse(
        "# Sites dont les cookies restent\n"
        "example.com\n"
        "192.168.1.10\n"
        "[::1]\n"
        "intranet:8080\n"
        "www.kept.org\n"
        "xn--bcher-kva.de\n"
        "[2001:db8::7]:8443\n");
    // Checks that every line was read as a site, so a failing matching test points at matching
    // rather than at reading.
    EXPECT_TRUE(sites.NotUnderstood().empty());
    return sites;
}

}  // namespace

TEST(KeptSites, EachKindOfLine) {
    // A first label of 64 letters, one more than a DNS label may hold, which must be refused.
    const std::string longLabel = std::string(64, 'a') + ".com";
    // The expected keys show how lines are normalised. A domain is lowercased and loses a leading
    // "." or "*.". An IPv4 address becomes "4:" and its dotted form. An IPv6 address becomes "6:"
    // and 32 hex digits, so "[2001:DB8::7]" gives 6:20010db8000000000000000000000007. A host with
    // a port keeps only its host in the key.
    const struct {
        const char* line;
        const char* kind;  // null: not understood
        const char* key;
    } cases[] = {
        {"example.com", "domaine", "example.com"},
        {"  Example.COM\t", "domaine", "example.com"},
        {".example.com", "domaine", "example.com"},
        {"*.example.com", "domaine", "example.com"},
        {"localhost", "domaine", "localhost"},
        {"xn--bcher-kva.de", "domaine", "xn--bcher-kva.de"},
        {"my_host.example.com", "domaine", "my_host.example.com"},
        {"a-b.c0m", "domaine", "a-b.c0m"},
        {"192.168.1.10", "adresse", "4:192.168.1.10"},
        {"0.0.0.0", "adresse", "4:0.0.0.0"},
        {"::1", "adresse", "6:00000000000000000000000000000001"},
        {"[::1]", "adresse", "6:00000000000000000000000000000001"},
        {"0:0:0:0:0:0:0:1", "adresse", "6:00000000000000000000000000000001"},
        {"[2001:DB8::7]", "adresse", "6:20010db8000000000000000000000007"},
        {"::ffff:1.2.3.4", "adresse", "6:00000000000000000000ffff01020304"},
        {"1::", "adresse", "6:00010000000000000000000000000000"},
        {"intranet:8080", "hôte", "intranet"},
        {"127.0.0.1:3000", "hôte", "4:127.0.0.1"},
        {"[::1]:8080", "hôte", "6:00000000000000000000000000000001"},
        {"Example.com:443", "hôte", "example.com"},
        // Not a site.
        {"https://example.com/", nullptr, nullptr},
        {"example.com/path", nullptr, nullptr},
        {"exa mple.com", nullptr, nullptr},
        {"b\xC3\xBC" "cher.de", nullptr, nullptr},
        {"-bad.com", nullptr, nullptr},
        {"bad-.com", nullptr, nullptr},
        {"a..b", nullptr, nullptr},
        {"example.com.", nullptr, nullptr},
        {"*", nullptr, nullptr},
        {"*.", nullptr, nullptr},
        {".", nullptr, nullptr},
        {"1.2.3", nullptr, nullptr},
        {"256.1.1.1", nullptr, nullptr},
        {"01.2.3.4", nullptr, nullptr},
        {"1.2.3.4.5", nullptr, nullptr},
        {"example.com:0", nullptr, nullptr},
        {"example.com:65536", nullptr, nullptr},
        {"example.com:", nullptr, nullptr},
        {"example.com:http", nullptr, nullptr},
        {"[::1", nullptr, nullptr},
        {"[::1]:", nullptr, nullptr},
        {"[example.com]:80", nullptr, nullptr},
        {"fe80::1%eth0", nullptr, nullptr},
        {":::", nullptr, nullptr},
        {"1:2:3:4:5:6:7:8:9", nullptr, nullptr},
        {"1::2::3", nullptr, nullptr},
        {"12345::", nullptr, nullptr},
        {"1.2.3.4::", nullptr, nullptr},
        {"*.*.com", nullptr, nullptr},
        {longLabel.c_str(), nullptr, nullptr},
    };
    // ParseSiteLine fills e and says whether the line was a site; kind and key are compared only
    // when the line was understood and a kind was expected.
    for (const auto& c : cases) {
        TKeptSites::TEntry e;
        const bool understood = browsers::ParseSiteLine(c.line, e);
        EXPECT_EQ(understood, c.kind != nullptr) << c.line;
        if (understood && c.kind) {
            EXPECT_STREQ(KindName(e.Kind), c.kind) << c.line;
            EXPECT_EQ(e.Key, c.key) << c.line;
        }
    }
}

TEST(KeptSites, CommentsBlankLinesAndLinesNotUnderstood) {
    TKeptSites sites;
    // The text mixes a byte order mark, CR LF, a lone CR and a lone LF as line ends, a comment
    // after a site, a line of spaces and a tab, and a last line without an end. The same
    // unreadable site appears three times, with different line ends and trailing spaces.
    sites.Parse("\xEF\xBB\xBF# Mes sites\r\n\r\nexample.com   # ma banque\r\n  \t\r\nhttps://x.org/\n"
                "https://x.org/\rexample.org\r# fin\nhttps://x.org/  \npas un site");
    std::string listed;
    for (const auto& e : sites.Entries()) listed += e.Text + ";";
    // Each entry's Text is the site alone, without its trailing comment or spaces, and entries
    // keep the order of the text.
    EXPECT_EQ(listed, "example.com;example.org;");
    EXPECT_EQ(sites.NotUnderstood(), (std::vector<std::string>{"https://x.org/", "pas un site"}));
}

// A domain entry keeps the host itself and every subdomain, with or without a leading dot and in
// any case, but not a name that merely ends with the same letters. An address is kept only when it
// matches exactly, though an IPv6 address may be written in any form. A host entry such as
// intranet:8080 keeps intranet and .intranet but no subdomain of it.
TEST(KeptSites, CookieHosts) {
    const TKeptSites sites = Kept();
    const struct {
        const char* host;
        bool kept;
    } cases[] = {
        {"example.com", true},
        {".example.com", true},
        {"www.example.com", true},
        {".www.example.com", true},
        {"a.b.example.com", true},
        {"EXAMPLE.com", true},
        {"notexample.com", false},
        {".notexample.com", false},
        {"example.com.evil.net", false},
        {"example.co", false},
        {"xample.com", false},
        {"192.168.1.10", true},
        {"192.168.1.100", false},
        {"1.192.168.1.10", false},
        {"[::1]", true},
        {"::1", true},
        {"0:0:0:0:0:0:0:1", true},
        {"::2", false},
        {"2001:db8::7", true},
        {"intranet", true},
        {".intranet", true},
        {"www.intranet", false},
        {"www.kept.org", true},
        // Sent to www.kept.org with its own: kept with it.
        {".kept.org", true},
        // Host-only cookies of other hosts of the domain.
        {"kept.org", false},
        {"other.kept.org", false},
        {".other.kept.org", false},
        {"xn--bcher-kva.de", true},
        {"www.xn--bcher-kva.de", true},
        {"b\xC3\xBC" "cher.de", false},
        {"", false},
        {".", false},
    };
    // The host is passed as the cookie stores it, a leading dot meaning a cookie for a whole
    // domain.
    for (const auto& c : cases) EXPECT_EQ(sites.KeepsCookieHost(c.host), c.kept) << c.host;
    // An empty list keeps nothing, whatever the host.
    EXPECT_FALSE(TKeptSites().KeepsCookieHost(".example.com"));
}

// FirefoxStorageHost reads a name of the form scheme, "+++", host, then an optional "+port".
// Inside brackets, "+" stands for ":", and anything from "^" on is ignored. An empty host means
// the name is no web origin, has a port that is not digits, is unclosed or holds a non-ASCII
// letter.
TEST(KeptSites, SiteDataFolders) {
    const TKeptSites sites = Kept();
    const struct {
        const wchar_t* folder;
        const char* host;  // as read from the name
        bool kept;
    } firefox[] = {
        {L"https+++www.example.com", "www.example.com", true},
        {L"https+++example.com^userContextId=1", "example.com", true},
        {L"https+++www.example.com^partitionKey=%28https%2Cother.org%29", "www.example.com", true},
        {L"http+++example.com+8080", "example.com", true},
        {L"https+++notexample.com", "notexample.com", false},
        {L"https+++kept.org", "kept.org", false},
        {L"HTTP+++192.168.1.10", "192.168.1.10", true},
        {L"http+++[++1]+8080", "::1", true},
        {L"https+++[2001+db8++7]", "2001:db8::7", true},
        {L"http+++intranet+9000", "intranet", true},
        {L"moz-extension+++0a1b2c^userContextId=4294967295", "", false},
        {L"file++++C++Users+x+index.html", "", false},
        {L"https+++example.com+abc", "", false},
        {L"https+++[++1", "", false},
        {L"https+++ex\u00e9mple.com", "", false},
        {L"example.com", "", false},
    };
    // Both the host read from the name and the answer of the list are checked, so a wrong reading
    // can be told from a wrong match.
    for (const auto& c : firefox) {
        EXPECT_EQ(browsers::FirefoxStorageHost(c.folder), c.host) << win::Narrow(c.folder);
        EXPECT_EQ(sites.KeepsFirefoxStorage(c.folder), c.kept) << win::Narrow(c.folder);
    }
    // ChromiumIndexedDbHost reads scheme_host_port followed by ".indexeddb.leveldb" or
    // ".indexeddb.blob". Inside brackets, "_" stands for ":", but an underscore in a plain host
    // name such as my_host stays. A missing suffix, a port that is not digits or an empty host
    // gives "".
    const struct {
        const wchar_t* folder;
        const char* host;
        bool kept;
    } chromium[] = {
        {L"https_www.example.com_0.indexeddb.leveldb", "www.example.com", true},
        {L"https_www.example.com_0.indexeddb.blob", "www.example.com", true},
        {L"https_notexample.com_0.indexeddb.leveldb", "notexample.com", false},
        {L"http_192.168.1.10_8080.indexeddb.leveldb", "192.168.1.10", true},
        {L"http_[__1]_8080.indexeddb.leveldb", "::1", true},
        {L"http_my_host.example.com_80.indexeddb.leveldb", "my_host.example.com", true},
        {L"https_kept.org_0.indexeddb.leveldb", "kept.org", false},
        {L"chrome-extension_abcdef_0.indexeddb.leveldb", "", false},
        {L"https_www.example.com_0", "", false},
        {L"https_www.example.com_x.indexeddb.leveldb", "", false},
        {L"https__0.indexeddb.leveldb", "", false},
        {L".indexeddb.leveldb", "", false},
    };
    for (const auto& c : chromium) {
        EXPECT_EQ(browsers::ChromiumIndexedDbHost(c.folder), c.host) << win::Narrow(c.folder);
        EXPECT_EQ(sites.KeepsChromiumIndexedDb(c.folder), c.kept) << win::Narrow(c.folder);
    }
}

TEST(KeptSites, ReadFromItsFile) {
    test::TempDir dir("sites");
    // PathIn gives sites-gardes.txt inside the folder passed to it.
    const std::wstring path = TKeptSites::PathIn(win::Widen(dir.Path()));
    EXPECT_EQ(win::Narrow(path), dir / "sites-gardes.txt");
    TKeptSites sites;
    std::string error;
    // None: nothing is kept, and nothing is wrong.
    EXPECT_TRUE(sites.Load(path, &error));
    EXPECT_TRUE(sites.Entries().empty());
    EXPECT_TRUE(error.empty());
    // A byte order mark, CR LF line ends, one comment, one host with a port and one line that is
    // not a site, so two entries and one line not understood are expected.
    test::WriteAll(dir / "sites-gardes.txt", "\xEF\xBB\xBF" "example.com\r\n# x\r\n[::1]:8080\r\nmauvais site\r\n");
    ASSERT_TRUE(sites.Load(path, &error));
    EXPECT_EQ(sites.Entries().size(), 2u);
    EXPECT_EQ(sites.NotUnderstood(), std::vector<std::string>{"mauvais site"});
    // The domain entry read from the file matches a domain cookie.
    EXPECT_TRUE(sites.KeepsCookieHost(".example.com"));
}

TEST(KeptSites, AListThatCannotBeReadKeepsNothingAndSaysSo) {
    test::TempDir dir("sites");
    const std::string file = dir / "sites-gardes.txt";
    const std::wstring path = win::Widen(file);
    const std::string good = "example.com\r\n";
    // Each unreadable form must make Load return false with a message that names the file and the
    // reason. It must also leave no entries, even though Parse had put one in the list just
    // before, so a failed load never leaves an older list in use.
    const auto expectUnreadable = [&](const char* what, const std::string& why) {
        TKeptSites sites;
        sites.Parse(good);
        std::string error;
        EXPECT_FALSE(sites.Load(path, &error)) << what;
        EXPECT_EQ(error, "La liste des sites à garder " + file + " ne peut pas être lue (" + why +
                             ")\xA0: aucun cookie et aucune donnée de site ne sont effacés. "
                             "Corrigez-la ou retirez-la.")
            << what;
        // PlainSpacesAtSigns must find nothing in the message.
        EXPECT_TRUE(test::PlainSpacesAtSigns(error).empty()) << error;
        EXPECT_TRUE(sites.Entries().empty()) << what;
    };
    test::WriteAll(file, good);
    {
        // Opening with a share mode of 0 holds the file so that no one else can open it, and Load
        // then fails; the handle closes at the end of the block, before the next case writes the
        // file.
        win::UniqueFile held(::CreateFileA(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held);
        expectUnreadable("tenu", "Le fichier est utilisé par un autre programme");
    }
    // The file is kMaxBytes of '#' plus the good line, so it is over the limit by the length of
    // that line.
    test::WriteAll(file, good + std::string(TKeptSites::kMaxBytes, '#'));
    expectUnreadable("trop grand", "il dépasse 1,0 Mo");
    test::WriteAll(file, good + std::string(1, '\0') + "\r\n");
    expectUnreadable("NUL", "il contient un caractère nul");
    // A lone 0xE9 byte followed by ASCII is not valid UTF-8.
    test::WriteAll(file, good + "caf\xE9.fr\r\n");
    expectUnreadable("pas UTF-8", "ce n'est pas du texte UTF-8");
    // Text with a UTF-16 mark is reported by its NUL bytes, not by its encoding.
    test::WriteAll(file, std::string("\xFF\xFE" "e\0x\0", 6));
    expectUnreadable("UTF-16", "il contient un caractère nul");
    ::DeleteFileA(file.c_str());
    ASSERT_TRUE(test::Plant(test::Planted::Folder, file));
    expectUnreadable("dossier", "c'est un dossier");
    test::RemoveTree(file);
    ASSERT_TRUE(test::Plant(test::Planted::DanglingLink, file, dir / "nulle-part.txt"));
    expectUnreadable("lien", "c'est un lien qui ne mène nulle part");
    // The dangling link is removed through a Unix script before a fifo is planted at the same
    // path.
    ASSERT_TRUE(test::RunUnixScript("rm '" + test::UnixPathOf(file) + "'\n"));
    ASSERT_TRUE(test::Plant(test::Planted::Fifo, file));
    expectUnreadable("tube", "ce n'est pas un fichier");
}

// An entry with the same key as one already listed is refused, and the message shows how it is
// already written. So "*.EXAMPLE.com" matches example.com, "intranet:9090" matches intranet:8080
// because the port is not part of the key, and the long form of ::1 matches [::1]. A comment after
// the site is allowed and does not become part of its text.
TEST(KeptSites, AddTakesASiteOnceAndSaysWhyItRefusesOne) {
    const struct {
        const char* line;
        const char* why;  // null: added
    } cases[] = {
        {"example.org", nullptr},
        {"  intranet:8080  # le serveur du bureau", nullptr},
        {"[::1]", nullptr},
        {"example.com", "«\xA0" "example.com\xA0» est déjà dans la liste."},
        {"*.EXAMPLE.com", "«\xA0*.EXAMPLE.com\xA0» est déjà dans la liste, écrit «\xA0" "example.com\xA0»."},
        {"intranet:9090", "«\xA0intranet:9090\xA0» est déjà dans la liste, écrit «\xA0intranet:8080\xA0»."},
        {"0:0:0:0:0:0:0:1", "«\xA0" "0:0:0:0:0:0:0:1\xA0» est déjà dans la liste, écrit «\xA0[::1]\xA0»."},
        {"https://x.org/", "«\xA0https://x.org/\xA0» n'est pas un site\xA0: écrivez un domaine (example.com), "
                           "une adresse IP (192.168.1.10) ou un hôte et son port (intranet:8080)."},
        {"b\xC3\xBC" "cher.de", "«\xA0" "b\xFC" "cher.de\xA0» n'est pas un site\xA0: écrivez un domaine "
                                "(example.com), une adresse IP (192.168.1.10) ou un hôte et son port "
                                "(intranet:8080)."},
        {"   ", "Écrivez le site à garder (par exemple example.com)."},
        {"# rien qu'un commentaire", "Écrivez le site à garder (par exemple example.com)."},
        {"example.net\r\nautre.org", "Un site s'écrit sur une seule ligne."},
        {"example.net#\nautre.org", "Un site s'écrit sur une seule ligne."},
        {"caf\xE9.fr", "Ce site n'est pas du texte UTF-8."},
    };
    TKeptSites sites;
    sites.Parse("# Mes sites\r\nexample.com\r\n");
    for (const auto& c : cases) {
        // The preset text is only compared when Add refuses, and each refusal must replace it.
        std::string why = "(rien)";
        const bool added = sites.Add(c.line, &why);
        EXPECT_EQ(added, c.why == nullptr) << c.line;
        if (c.why) {
            EXPECT_EQ(why, c.why) << c.line;
            EXPECT_TRUE(test::PlainSpacesAtSigns(why).empty()) << why;
        }
    }
    std::vector<std::string> texts;
    for (const auto& e : sites.Entries()) texts.push_back(e.Text);
    // Added sites follow the sites read, in the order added, with each refused line left out.
    EXPECT_EQ(texts, (std::vector<std::string>{"example.com", "example.org", "intranet:8080", "[::1]"}));
    EXPECT_TRUE(sites.KeepsCookieHost("intranet"));
    EXPECT_TRUE(sites.Changed());
    // Taking out an added site cancels its adding; a place past the end is
    // no entry.
    EXPECT_TRUE(sites.Remove(3));
    EXPECT_TRUE(sites.Remove(2));
    EXPECT_TRUE(sites.Remove(1));
    EXPECT_FALSE(sites.Remove(1));
    EXPECT_FALSE(sites.Changed());
}

// Save rewrites the file keeping every comment, blank line and line not understood, drops the
// lines of removed entries, and appends added sites at the end. New lines use the file's own line
// end, CR LF when there is no file or it is empty. A last line without an end gets one before the
// additions.
TEST(KeptSites, SaveChangesOnlyTheLinesAddedAndRemoved) {
    const struct {
        const char* name;
        const char* before;  // null: no file
        std::vector<size_t> remove;
        std::vector<const char*> add;
        const char* after;
    } cases[] = {
        {"CR LF, comments, blank lines and lines not understood",
         "\xEF\xBB\xBF# Mes sites\r\n\r\nexample.com   # ma banque\r\npas un site\r\n  \t\r\n"
         "[::1]:8080\r\nexample.org\r\n# fin\r\n",
         {0, 2},
         {"kept.net", "intranet:8080 # bureau"},
         "\xEF\xBB\xBF# Mes sites\r\n\r\npas un site\r\n  \t\r\n[::1]:8080\r\n# fin\r\n"
         "kept.net\r\nintranet:8080 # bureau\r\n"},
        {"LF, a last line without its end", "# \xC3\xA0 moi\nexample.com\nmauvais site\nexample.org",
         {}, {"kept.net"}, "# \xC3\xA0 moi\nexample.com\nmauvais site\nexample.org\nkept.net\n"},
        {"CR", "example.com\r# x\r", {0}, {}, "# x\r"},
        {"no file", nullptr, {}, {"example.com"}, "example.com\r\n"},
        {"an empty file", "", {}, {"example.com", "192.168.1.10"}, "example.com\r\n192.168.1.10\r\n"},
        {"the same line twice, one taken out", "a.org\r\nexample.com\r\na.org\r\n", {0}, {},
         "example.com\r\na.org\r\n"},
        {"taken out and added again", "a.org\r\nexample.com\r\n", {0}, {"a.org"},
         "example.com\r\na.org\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir("sites");
        const std::string file = dir / "sites-gardes.txt";
        const std::wstring path = win::Widen(file);
        if (c.before) test::WriteAll(file, c.before);
        TKeptSites sites;
        ASSERT_TRUE(sites.Load(path));
        // Removes run from the highest index down, so each one leaves the earlier indices in
        // place; for {0, 2}, Remove(2) runs before Remove(0).
        for (size_t i = c.remove.size(); i-- > 0;) EXPECT_TRUE(sites.Remove(c.remove[i]));
        for (const char* line : c.add) EXPECT_TRUE(sites.Add(line));
        std::string error;
        EXPECT_TRUE(sites.Save(path, &error)) << error;
        EXPECT_EQ(test::ReadAll(file), c.after);
        // The list is now the file's, with nothing left to save.
        EXPECT_FALSE(sites.Changed());
        // Loading the saved file again must give the same entries in the same order.
        TKeptSites read;
        ASSERT_TRUE(read.Load(path));
        ASSERT_EQ(read.Entries().size(), sites.Entries().size());
        for (size_t i = 0; i < read.Entries().size(); ++i)
            EXPECT_EQ(read.Entries()[i].Text, sites.Entries()[i].Text);
        // Nothing is left beside it.
        WIN32_FIND_DATAA found;
        // Listing the folder shows that Save leaves no other file beside the list; names starting
        // with '.' are skipped to leave out . and ..
        HANDLE h = ::FindFirstFileA((dir / "*").c_str(), &found);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        std::vector<std::string> names;
        do {
            if (found.cFileName[0] != '.') names.push_back(found.cFileName);
        } while (::FindNextFileA(h, &found));
        ::FindClose(h);
        EXPECT_EQ(names, std::vector<std::string>{"sites-gardes.txt"});
    }
}

// Save without changes must not touch the file, and Save with changes applies them to the file as
// it reads at that moment, not as it was when loaded.
TEST(KeptSites, SaveWritesIntoTheFileAsItIsNowAndNothingWithoutChanges) {
    test::TempDir dir("sites");
    const std::string file = dir / "sites-gardes.txt";
    const std::wstring path = win::Widen(file);
    test::WriteAll(file, "example.com\r\na.org\r\n");
    TKeptSites sites;
    ASSERT_TRUE(sites.Load(path));
    // Without changes the file is not written: not even its time changes.
    FILETIME old = {0x10000000, 0x01D00000};
    {
        win::UniqueFile f(::CreateFileA(file.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(f);
        ASSERT_TRUE(::SetFileTime(f.get(), nullptr, nullptr, &old));
    }
    EXPECT_TRUE(sites.Save(path));
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    ASSERT_TRUE(::GetFileAttributesExA(file.c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.ftLastWriteTime.dwLowDateTime, old.dwLowDateTime);
    EXPECT_EQ(data.ftLastWriteTime.dwHighDateTime, old.dwHighDateTime);
    // Another program's change since the reading stays.
    ASSERT_TRUE(sites.Remove(1));
    ASSERT_TRUE(sites.Add("b.org"));
    test::WriteAll(file, "# ajout\xC3\xA9 par un autre\r\nexample.com\r\na.org\r\nc.org\r\n");
    EXPECT_TRUE(sites.Save(path));
    EXPECT_EQ(test::ReadAll(file), "# ajout\xC3\xA9 par un autre\r\nexample.com\r\nc.org\r\nb.org\r\n");
    EXPECT_EQ(sites.Entries().size(), 3u);
}

TEST(KeptSites, AListThatCannotBeReadIsNeverWrittenOver) {
    test::TempDir dir("sites");
    const std::string file = dir / "sites-gardes.txt";
    const std::wstring path = win::Widen(file);
    const std::string name = "la liste des sites à garder " + file;
    // Read and changed, then spoilt before the saving: it stays as it now
    // is, and the changes are still to save.
    const struct {
        const char* name;
        std::string bytes;
        const char* why;
    } spoilt[] = {
        {"pas UTF-8", "example.com\r\ncaf\xE9.fr\r\n", "ce n'est pas du texte UTF-8"},
        {"NUL", std::string("example.com\r\n\0\r\n", 16), "il contient un caractère nul"},
        {"trop grand", "example.com\r\n" + std::string(TKeptSites::kMaxBytes, '#'), "il dépasse 1,0 Mo"},
    };
    // In each case the file is loaded and changed, then spoilt before Save. Save must refuse,
    // leave the spoilt bytes as they are and keep the change pending. Once the file is mended, the
    // same Save writes the pending addition.
    for (const auto& c : spoilt) {
        SCOPED_TRACE(c.name);
        test::WriteAll(file, "example.com\r\n");
        TKeptSites sites;
        ASSERT_TRUE(sites.Load(path));
        ASSERT_TRUE(sites.Add("a.org"));
        test::WriteAll(file, c.bytes);
        std::string error;
        EXPECT_FALSE(sites.Save(path, &error));
        EXPECT_EQ(error, "Impossible d'enregistrer " + name + "\xA0: elle ne peut pas être lue (" + c.why +
                             "), et elle n'est pas écrite par-dessus.");
        EXPECT_TRUE(test::PlainSpacesAtSigns(error).empty()) << error;
        EXPECT_EQ(test::ReadAll(file), c.bytes);
        EXPECT_TRUE(sites.Changed());
        // Mended, it takes the changes.
        test::WriteAll(file, "example.com\r\n");
        EXPECT_TRUE(sites.Save(path, &error)) << error;
        EXPECT_EQ(test::ReadAll(file), "example.com\r\na.org\r\n");
    }
    // A list that could not be read takes no change and is not saved, even
    // once it can be read again: what it held was never seen.
    const std::string unreadable = "example.com\r\ncaf\xE9.fr\r\n";
    test::WriteAll(file, unreadable);
    TKeptSites sites;
    // When the list could not be loaded, Unreadable stays true, Add is refused with its own
    // message, and Save refuses even after the file has been mended.
    ASSERT_FALSE(sites.Load(path));
    EXPECT_TRUE(sites.Unreadable());
    std::string why;
    EXPECT_FALSE(sites.Add("a.org", &why));
    EXPECT_EQ(why, "La liste des sites à garder n'a pas pu être lue\xA0: elle ne peut pas être changée "
                   "ici. Corrigez-la ou retirez-la d'abord.");
    test::WriteAll(file, "example.com\r\n");
    std::string error;
    EXPECT_FALSE(sites.Save(path, &error));
    EXPECT_EQ(error, "Impossible d'enregistrer " + name +
                         "\xA0: elle n'a pas pu être lue, et elle n'est pas écrite par-dessus.");
    EXPECT_EQ(test::ReadAll(file), "example.com\r\n");
}
