#include "browsers/KeptSites.h"

#include "support/Planted.h"
#include "support/TestSupport.h"
#include "win/Files.h"
#include "win/Handle.h"

#include <gtest/gtest.h>

#include <string>

using browsers::TKeptSites;

namespace {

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
    EXPECT_TRUE(sites.NotUnderstood().empty());
    return sites;
}

}  // namespace

TEST(KeptSites, EachKindOfLine) {
    const std::string longLabel = std::string(64, 'a') + ".com";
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
    sites.Parse("\xEF\xBB\xBF# Mes sites\r\n\r\nexample.com   # ma banque\r\n  \t\r\nhttps://x.org/\n"
                "https://x.org/\rexample.org\r# fin\nhttps://x.org/  \npas un site");
    std::string listed;
    for (const auto& e : sites.Entries()) listed += e.Text + ";";
    EXPECT_EQ(listed, "example.com;example.org;");
    EXPECT_EQ(sites.NotUnderstood(), (std::vector<std::string>{"https://x.org/", "pas un site"}));
}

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
    for (const auto& c : cases) EXPECT_EQ(sites.KeepsCookieHost(c.host), c.kept) << c.host;
    EXPECT_FALSE(TKeptSites().KeepsCookieHost(".example.com"));
}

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
    for (const auto& c : firefox) {
        EXPECT_EQ(browsers::FirefoxStorageHost(c.folder), c.host) << win::Narrow(c.folder);
        EXPECT_EQ(sites.KeepsFirefoxStorage(c.folder), c.kept) << win::Narrow(c.folder);
    }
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
    const std::wstring path = TKeptSites::PathIn(win::Widen(dir.Path()));
    EXPECT_EQ(win::Narrow(path), dir / "sites-gardes.txt");
    TKeptSites sites;
    std::string error;
    // None: nothing is kept, and nothing is wrong.
    EXPECT_TRUE(sites.Load(path, &error));
    EXPECT_TRUE(sites.Entries().empty());
    EXPECT_TRUE(error.empty());
    test::WriteAll(dir / "sites-gardes.txt", "\xEF\xBB\xBF" "example.com\r\n# x\r\n[::1]:8080\r\nmauvais site\r\n");
    ASSERT_TRUE(sites.Load(path, &error));
    EXPECT_EQ(sites.Entries().size(), 2u);
    EXPECT_EQ(sites.NotUnderstood(), std::vector<std::string>{"mauvais site"});
    EXPECT_TRUE(sites.KeepsCookieHost(".example.com"));
}

TEST(KeptSites, AListThatCannotBeReadKeepsNothingAndSaysSo) {
    test::TempDir dir("sites");
    const std::string file = dir / "sites-gardes.txt";
    const std::wstring path = win::Widen(file);
    const std::string good = "example.com\r\n";
    const auto expectUnreadable = [&](const char* what, const std::string& why) {
        TKeptSites sites;
        sites.Parse(good);
        std::string error;
        EXPECT_FALSE(sites.Load(path, &error)) << what;
        EXPECT_EQ(error, "La liste des sites à garder " + file + " ne peut pas être lue (" + why +
                             ")\xA0: aucun cookie et aucune donnée de site ne sont effacés. "
                             "Corrigez-la ou retirez-la.")
            << what;
        EXPECT_TRUE(test::PlainSpacesAtSigns(error).empty()) << error;
        EXPECT_TRUE(sites.Entries().empty()) << what;
    };
    test::WriteAll(file, good);
    {
        win::UniqueFile held(::CreateFileA(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held);
        expectUnreadable("tenu", "Le fichier est utilisé par un autre programme");
    }
    test::WriteAll(file, good + std::string(TKeptSites::kMaxBytes, '#'));
    expectUnreadable("trop grand", "il dépasse 1,0 Mo");
    test::WriteAll(file, good + std::string(1, '\0') + "\r\n");
    expectUnreadable("NUL", "il contient un caractère nul");
    test::WriteAll(file, good + "caf\xE9.fr\r\n");
    expectUnreadable("pas UTF-8", "ce n'est pas du texte UTF-8");
    test::WriteAll(file, std::string("\xFF\xFE" "e\0x\0", 6));
    expectUnreadable("UTF-16", "il contient un caractère nul");
    ::DeleteFileA(file.c_str());
    ASSERT_TRUE(test::Plant(test::Planted::Folder, file));
    expectUnreadable("dossier", "c'est un dossier");
    test::RemoveTree(file);
    ASSERT_TRUE(test::Plant(test::Planted::DanglingLink, file, dir / "nulle-part.txt"));
    expectUnreadable("lien", "c'est un lien qui ne mène nulle part");
    ASSERT_TRUE(test::RunUnixScript("rm '" + test::UnixPathOf(file) + "'\n"));
    ASSERT_TRUE(test::Plant(test::Planted::Fifo, file));
    expectUnreadable("tube", "ce n'est pas un fichier");
}
