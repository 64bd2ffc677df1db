#include "BalayoVersion.h"
#include "app/HelpForm.h"
#include "app/MainForm.h"
#include "app/Unit2.h"
#include "app/WindowLinks.h"
#include "support/SkinFixture.h"
#include "support/TestSupport.h"
#include "support/WindowTest.h"
#include "win/App.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The "?" of each window, in its own coordinates.
const POINT kMainHelp = {233, 18}, kOptionsHelp = {463, 51};

LPARAM At(POINT p) {
    return MAKELPARAM(p.x, p.y);
}

// The program's windows on a program folder of their own with a skin, and
// the help window, whose calls to the help system are written down.
class HelpWindowTest : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        test::MakeSkinFolder(dir.Path());
        win::Application().HelpFile = "balayo.hlp";  // as the program starts
        main = std::make_unique<TForm1>(folder);
        main->CleaningRun.OptionsPath = dir / "options.ini";
        main->TrayIcon1.ShellNotify = [](DWORD, TNotifyIconData*) { return TRUE; };
        win::Application().CreateForm(*main);
        options = std::make_unique<TFormOptions>(OptionsWindowLinks(*main));
        win::Application().CreateForm(*options);
        help = std::make_unique<THelpForm>(folder);
        win::Application().CreateForm(*help);
        help->OpenHelpFile = [this](const std::string& file, UINT command, ULONG_PTR data) {
            opened.push_back(file + " " + std::to_string(command) + " " + std::to_string(data));
            return true;
        };
    }
    void TearDown() override {
        help.reset();
        options.reset();
        main.reset();
        win::Application().HelpFile.clear();
        WindowTest::TearDown();
    }

    static void Press(win::TForm& form, POINT p) {
        form.Perform(WM_LBUTTONDOWN, MK_LBUTTON, At(p));
        form.Perform(WM_LBUTTONUP, 0, At(p));
    }

    std::unique_ptr<TForm1> main;
    std::unique_ptr<TFormOptions> options;
    std::unique_ptr<THelpForm> help;
    std::vector<std::string> opened;
};

}  // namespace

TEST_F(HelpWindowTest, WithoutAHelpFileEachQuestionMarkShowsTheGuideInTheSkinsColours) {
    ASSERT_FALSE(help->Visible());
    struct {
        const char* name;
        win::TForm& form;
        POINT at;
    } cases[] = {{"main window", *main, kMainHelp}, {"options window", *options, kOptionsHelp}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Press(c.form, c.at);
        EXPECT_TRUE(help->Visible());
        EXPECT_TRUE(opened.empty());
        help->Close();
        EXPECT_FALSE(help->Visible());
    }
    EXPECT_TRUE(test::ShownBoxes().empty());
    // The skin's plain colour, and white text over that dark blue.
    EXPECT_EQ(help->Color(), RGB(10, 20, 30));
    EXPECT_EQ(help->Texte.Color(), RGB(10, 20, 30));
    EXPECT_EQ(help->Texte.Font().Color, RGB(255, 255, 255));
    EXPECT_EQ(help->Titre.Font().Color, RGB(255, 255, 255));
    EXPECT_LE(win::TextWidth(help->Titre.DrawnFont(), help->Titre.Caption()), help->Titre.Width());
}

TEST_F(HelpWindowTest, AHelpFileBesideTheProgramGoesToTheHelpSystemAsBefore) {
    test::WriteAll(dir / "balayo.hlp", "?");
    // The main window names the file with its folder; the options window
    // uses the name as the program set it.
    Press(*options, kOptionsHelp);
    Press(*main, kMainHelp);
    EXPECT_EQ(opened, (std::vector<std::string>{"balayo.hlp 3 0", folder + "balayo.hlp 3 0"}));
    EXPECT_FALSE(help->Visible());
}

TEST_F(HelpWindowTest, TheGuideScrollsAndEscOrTheCrossCloseIt) {
    Press(*main, kMainHelp);
    ASSERT_TRUE(help->Visible());
    // Longer than its box: the page-down of its scroll bar moves it on.
    EXPECT_EQ(help->Texte.TopLine(), 0);
    ::SendMessageA(help->Texte.Handle(), WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_GT(help->Texte.TopLine(), 0);

    // Esc, typed while the text or the window itself has the focus, through
    // the message loop.
    for (HWND focus : {help->Texte.Handle(), help->Handle()}) {
        Press(*main, kMainHelp);
        ASSERT_TRUE(help->Visible());
        ::PostMessageA(focus, WM_KEYDOWN, VK_ESCAPE, 0);
        win::Application().ProcessMessages();
        EXPECT_FALSE(help->Visible()) << (focus == help->Handle() ? "window" : "text");
    }

    Press(*main, kMainHelp);
    ASSERT_TRUE(help->Visible());
    const RECT cross = help->Croix.BoundsRect();
    Press(*help, {(cross.left + cross.right) / 2, (cross.top + cross.bottom) / 2});
    EXPECT_FALSE(help->Visible());
    // The main window is still there, and so is the program.
    EXPECT_TRUE(main->Visible());
    EXPECT_FALSE(win::Application().Terminated);
}

TEST_F(HelpWindowTest, TheGuideTellsWhatEachButtonAndOptionDoesAndWhereTheOptionsLive) {
    const std::string guide = help->Texte.Text();
    for (const std::string& part : {
             std::string("Nettoyer"), std::string("Options"), std::string("Arrêter"),
             std::string("croix"), std::string("Cache d'Internet Explorer"),
             std::string("Netscape"), std::string("Opera"), std::string("Historique des URL"),
             std::string("Adresses tapées"), std::string("Documents récents"),
             std::string("Cookies"), std::string("Fichiers temporaires"),
             std::string("Sauvegardes du registre"), std::string("Historique de recherche"),
             std::string("Extensions à effacer"), std::string("Autres extensions"),
             std::string("«\xA0inv\xA0»"), std::string("exécuter Balayo au démarrage"),
             std::string("supprimer Balayo au démarrage"), std::string("Échap"),
             std::string("Aperçu..."), std::string("Nettoyer la sélection"),
             std::string("Toujours garder"), std::string("Journal..."),
             folder + "options.ini", folder + "garder.txt", folder + "balayo.log"})
        EXPECT_NE(guide.find(part), std::string::npos) << part;
    // The version, on the first line, is the one that the VERSION file gives.
    EXPECT_EQ(guide.rfind("Version " BALAYO_VERSION "\r\n", 0), 0u) << guide.substr(0, 40);
    // The system's multi-line box needs "\r\n" between lines.
    EXPECT_NE(guide.find("options.\r\n"), std::string::npos);
}

TEST_F(HelpWindowTest, F1InEachWindowOpensTheGuideAtThePartAboutIt) {
    // Every part begins with its heading, on a line of its own.
    for (ULONG_PTR part = kHelpMainWindow; part <= kHelpKeyboard; ++part) {
        SCOPED_TRACE(part);
        ASSERT_NE(help->PartStart(part), std::string::npos) << THelpForm::PartHeading(part);
    }
    auto lineOf = [this](ULONG_PTR part) {
        return static_cast<int>(::SendMessageA(help->Texte.Handle(), EM_LINEFROMCHAR,
                                               help->PartStart(part), 0));
    };
    struct {
        const char* name;
        win::TForm& form;
        ULONG_PTR part;
    } cases[] = {
        {"main window", *main, kHelpMainWindow},
        {"options window", *options, kHelpOptions},
        {"help window", *help, kHelpKeyboard},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.form.Show();
        test::Activate(c.form.Handle());
        test::PressKey(VK_F1);
        ASSERT_TRUE(help->Visible());
        EXPECT_EQ(::GetActiveWindow(), help->Handle());
        EXPECT_EQ(::GetFocus(), help->Texte.Handle());
        EXPECT_GT(lineOf(c.part), 0);
        EXPECT_EQ(help->Texte.TopLine(), lineOf(c.part));
        if (&c.form != help.get()) help->Close();
    }
    // The "?" still opens the whole guide, from its start.
    Press(*main, kMainHelp);
    EXPECT_EQ(help->Texte.TopLine(), 0);
    // With the help file there, F1 asks it for the window's part (the main
    // window's "?" named it with its folder).
    test::WriteAll(dir / "balayo.hlp", "?");
    help->Close();
    test::Activate(options->Handle());
    test::PressKey(VK_F1);
    EXPECT_EQ(opened, std::vector<std::string>{folder + "balayo.hlp 1 4"});
}

TEST_F(HelpWindowTest, TabReachesTheCrossAndEnterEscOrAltFCloseTheGuide) {
    struct {
        const char* what;
        std::function<void()> keys;
    } cases[] = {
        {"Enter", [] { test::PressKey(VK_RETURN); }},
        {"Esc", [] { test::PressKey(VK_ESCAPE); }},
        {"Alt+F", [] { test::PressAlt('f'); }},
        {"Tab to the cross, Space", [] { test::PressKey(VK_TAB); test::PressKey(VK_SPACE); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Press(*main, kMainHelp);
        ASSERT_TRUE(help->Visible());
        test::Activate(help->Handle());
        // The text first; the cross, before it on screen, is the other stop.
        EXPECT_EQ(test::FocusedControl(help->Handle()), help->Texte.Handle());
        EXPECT_EQ(test::TabWalk(help->Handle(), 2),
                  (std::vector<HWND>{help->Croix.StandIn(), help->Texte.Handle()}));
        c.keys();
        EXPECT_FALSE(help->Visible());
    }
    EXPECT_TRUE(main->Visible());
    EXPECT_FALSE(win::Application().Terminated);
}
