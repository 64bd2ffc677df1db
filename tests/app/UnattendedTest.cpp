#include "app/Unattended.h"
#include "support/TestSupport.h"
#include "win/Files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "auto" and "apercu" on folders of the test, their messages recorded, the
// tray kept away from the shell.
struct Fixture {
    test::TempDir dir{"unattended"};
    TUnattended run;
    TTrayIcon tray;
    std::vector<std::string> told;
    std::vector<std::string> tips;

    Fixture() {
        run.OptionsPath = dir / "options.ini";
        run.Tell = [this](const std::string& m) { told.push_back(m); };
        tray.ShellNotify = [this](DWORD message, TNotifyIconData* data) {
            if (message == NIM_ADD) tips.push_back(data->szTip);
            return TRUE;
        };
        run.Tray = &tray;
        test::MakeFile(dir / "cache\\a.htm", 100);
        test::MakeFile(dir / "cache\\b.htm", 200);
    }
    void Options() {
        test::WriteAll(dir / "options.ini", "[Dossiers]\r\nCache=" + (dir / "cache") + "\r\n");
    }
};

}  // namespace

TEST(Unattended, TheWordsThatAskForIt) {
    struct {
        std::vector<std::string> args;
        bool unattended;
    } cases[] = {
        {{"auto"}, true},         {{"apercu", "x.txt"}, true}, {{"apercu"}, false},
        {{"inv"}, false},         {{}, false},                 {{"Auto"}, false},
        {{"auto", "extra"}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(IsUnattended(c.args), c.unattended) << c.args.size();
}

TEST(Unattended, AutoCleansWithTheSavedOptionsAndSaysHowItWent) {
    {
        Fixture f;  // never validated: nothing saved
        EXPECT_EQ(f.run.Auto(), kExitNotStarted);
        ASSERT_EQ(f.told.size(), 1u);
        EXPECT_NE(f.told[0].find("options"), std::string::npos);
        EXPECT_TRUE(test::Exists(f.dir / "cache\\a.htm"));
    }
    {
        Fixture f;
        f.Options();
        EXPECT_EQ(f.run.Auto(), kExitDone);
        EXPECT_TRUE(f.told.empty());
        EXPECT_FALSE(test::Exists(f.dir / "cache\\a.htm"));
        EXPECT_EQ(f.tips, std::vector<std::string>{"Nettoyage en cours..."});
        EXPECT_FALSE(f.tray.Active());
        EXPECT_NE(test::ReadAll(f.dir / "balayo.log").find("\tligne de commande"), std::string::npos);
    }
    {
        Fixture f;  // a file in use
        f.Options();
        HANDLE lock = ::CreateFileA((f.dir / "cache\\b.htm").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_EQ(f.run.Auto(), kExitNotAllRemoved);
        ::CloseHandle(lock);
        EXPECT_FALSE(test::Exists(f.dir / "cache\\a.htm"));
        ASSERT_EQ(f.told.size(), 1u);
    }
    {
        Fixture f;  // a keep-list that cannot be read
        f.Options();
        test::WriteAll(f.dir / "garder.txt", "caf\xE9\r\n");
        EXPECT_EQ(f.run.Auto(), kExitNotStarted);
        EXPECT_TRUE(test::Exists(f.dir / "cache\\a.htm"));
        ASSERT_EQ(f.told.size(), 1u);
        EXPECT_NE(f.told[0].find("garder.txt"), std::string::npos);
    }
}

TEST(Unattended, ApercuWritesTheListAndRemovesNothing) {
    Fixture f;
    EXPECT_EQ(f.run.Apercu(f.dir / "list.txt"), kExitNotStarted);
    f.Options();
    EXPECT_EQ(f.run.Apercu(f.dir / "list.txt"), kExitDone);
    EXPECT_TRUE(test::Exists(f.dir / "cache\\a.htm"));
    EXPECT_TRUE(test::Exists(f.dir / "cache\\b.htm"));
    const std::string text = test::ReadAll(f.dir / "list.txt");
    const std::string cache = test::Resolved(f.dir / "cache");
    EXPECT_NE(text.find("Suppression du cache Internet Explorer\t" + cache + "\\a.htm\t100\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\t" + cache + "\\b.htm\t200\r\n"), std::string::npos);
    // A file that cannot be written.
    EXPECT_EQ(f.run.Apercu(f.dir / "missing\\list.txt"), kExitNotStarted);
    EXPECT_FALSE(test::Exists(f.dir / "balayo.log"));
}
