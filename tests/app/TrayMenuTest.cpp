#include "app/CommandLine.h"
#include "app/MainForm.h"
#include "support/PictureFiles.h"
#include "support/SkinFixture.h"
#include "support/Steps.h"
#include "support/TestSupport.h"
#include "support/WindowTest.h"
#include "win/App.h"
#include "win/Errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// A main window on a program folder of its own, with a skin, an options file
// and the folders that a run cleans. Its tray icon talks to a recorder
// instead of the shell; the run's trace steps are replaced by a hook.
class TrayMenuTest : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        test::MakeSkinFolder(dir.Path());
        test::WriteAll(dir / "options.ini", "[Dossiers]\r\nTemp=" + (dir / "junk") +
                                                "\r\n[Fichiers]\r\nxt1=*.tmp\r\n");
        MakeJunk();
    }
    void TearDown() override {
        form.reset();
        ::ShowWindow(win::Application().Handle, SW_SHOW);
        WindowTest::TearDown();
    }

    // Two files for the folder target, one for the pattern sweep.
    void MakeJunk() {
        test::MakeFile(dir / "junk\\a.txt", 2048);
        test::MakeFile(dir / "junk\\index.dat", 10);
        test::MakeFile(dir / "sweep\\x.tmp", 1024);
        test::MakeFile(dir / "sweep\\keep.txt", 5);
    }
    bool JunkGone() const {
        return !test::Exists(dir / "junk\\a.txt") && !test::Exists(dir / "sweep\\x.tmp") &&
               test::Exists(dir / "junk\\index.dat") && test::Exists(dir / "sweep\\keep.txt");
    }

    TForm1& Make(std::vector<std::string> arguments) {
        form = std::make_unique<TForm1>(folder);
        TCleaningRun& run = form->CleaningRun;
        run.OptionsPath = dir / "options.ini";
        run.SweepRoot = dir / "sweep";
        test::OnlyWalkSteps(run, [this] {
            log.push_back("run");
            // A copy runs: the hook may let go of itself while it runs.
            if (auto during = DuringRun) during();
        });
        form->ShowOptionsWindow = [this] { log.push_back("options"); };
        form->TrayIcon1.ShellNotify = [this](DWORD message, TNotifyIconData* data) {
            shell.push_back(message == NIM_ADD      ? std::string("add ") + data->szTip
                            : message == NIM_DELETE ? "delete"
                                                    : "modify");
            return TRUE;
        };
        form->OnShow = [this] { log.push_back("shown"); };
        form->Arguments = std::move(arguments);
        return *form;
    }
    TForm1& Create(std::vector<std::string> arguments = {}) {
        Make(std::move(arguments));
        win::Application().CreateForm(*form);
        return *form;
    }

    // What the shell reports to the icon's window.
    void Tray(LPARAM mouseMessage) {
        ::SendMessageA(form->TrayIcon1.WindowHandle(), 1025, 0, mouseMessage);
    }

    std::string Labels() const {
        return form->LabelEnCours.Caption() + "|" + form->LabelNbFichiers.Caption() + "|" +
               form->LabelTaille.Caption();
    }
    static bool TaskButtonShown() { return ::IsWindowVisible(win::Application().Handle) != FALSE; }
    int CentredLeft() const { return win::CenteredStart(win::ScreenWidth(), 395); }

    std::unique_ptr<TForm1> form;
    std::vector<std::string> log, shell;
    std::function<void()> DuringRun;
};

std::vector<std::string> Captions(const win::TPopupMenu& menu) {
    std::vector<std::string> v;
    for (const auto& item : menu.Items) v.push_back(item.Caption);
    return v;
}

// Closes the menu that the tray opens, from a timer that fires while it is
// open: chooses an item by its underlined letter, or closes it with EndMenu
// after writing down what it shows.
struct MenuCloser {
    static char& Letter() {
        static char letter = 0;
        return letter;
    }
    // Each item as the menu shows it: its text ("-" for a separator), then
    // "default" and "grey" as they apply.
    static std::vector<std::string>& Seen() {
        static std::vector<std::string> seen;
        return seen;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
        HWND window = ::FindWindowA("#32768", nullptr);
        if (!window || !::IsWindowVisible(window)) return;
        ::KillTimer(nullptr, id);
        Seen().clear();
        HMENU menu = reinterpret_cast<HMENU>(::SendMessageA(window, MN_GETHMENU, 0, 0));
        const UINT byDefault = ::GetMenuDefaultItem(menu, TRUE, GMDI_USEDISABLED);
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
            char text[64] = {};
            MENUITEMINFOA info = {};
            info.cbSize = sizeof info;
            info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_STRING;
            info.dwTypeData = text;
            info.cch = sizeof text;
            ::GetMenuItemInfoA(menu, i, TRUE, &info);
            if (info.fType & MFT_SEPARATOR) {
                Seen().push_back("-");
                continue;
            }
            std::string item = text;
            if (static_cast<UINT>(i) == byDefault) item += " default";
            if (info.fState & MFS_GRAYED) item += " grey";
            Seen().push_back(item);
        }
        HWND target = ::GetFocus() ? ::GetFocus() : win::Application().Handle;
        if (Letter() == 0)
            ::EndMenu();
        else
            ::PostMessageA(target, WM_CHAR, static_cast<unsigned char>(Letter()), 0);
    }
    static void Arm(char letter) {
        Letter() = letter;
        ::SetTimer(nullptr, 0, 50, Tick);
    }
};

}  // namespace

TEST_F(TrayMenuTest, TheIconIsInTheTrayFromTheFirstShowingWithItsTipAndMenu) {
    Create();
    EXPECT_EQ(shell, std::vector<std::string>{"add Balayo 2001"});
    EXPECT_TRUE(form->TrayIcon1.Active());
    EXPECT_EQ(form->TrayIcon1.ToolTip(), "Balayo 2001");
    EXPECT_EQ(form->TrayIcon1.PopupMenu, &form->PopupMenu1);
    EXPECT_EQ(Captions(form->PopupMenu1),
              (std::vector<std::string>{"&Afficher Balayo", "&Cacher Balayo", "-", "A&perçu...",
                                        "&Nettoyer", "&Journal...", "-", "&Options...",
                                        "Options a&vancées...", "&Traces de Windows...",
                                        "Navi&gateurs...", "-", "&Quitter"}));
    // No start-up run without "inv".
    EXPECT_EQ(log, std::vector<std::string>{"shown"});
    EXPECT_FALSE(CleanOptions.OptionsConfirmed);
}

TEST_F(TrayMenuTest, TheShellsMessagesReachTheirHandlers) {
    Create();
    ::SetCursorPos(200, 200);
    // Right button: the menu opens; "Cacher Balayo" is chosen by its letter.
    MenuCloser::Arm('c');
    Tray(WM_RBUTTONUP);
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(TaskButtonShown());

    log.clear();
    Tray(WM_RBUTTONDOWN);
    Tray(WM_MOUSEMOVE);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(form->Visible());

    // Left button: the window comes back; the task-bar button does not.
    Tray(WM_LBUTTONUP);
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(log, std::vector<std::string>{"shown"});
    EXPECT_FALSE(TaskButtonShown());

    // The double click does the menu's default item, "Afficher Balayo".
    form->Cacher1Click();
    log.clear();
    Tray(WM_LBUTTONDBLCLK);
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(log, std::vector<std::string>{"shown"});

    // The menu closed without a choice does nothing.
    log.clear();
    MenuCloser::Arm(0);
    Tray(WM_RBUTTONUP);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(form->Visible());
}

TEST_F(TrayMenuTest, TheMenuGroupsItsItemsUnderlinesTheirLettersAndFollowsTheWindow) {
    Create();
    ::SetCursorPos(200, 200);
    // "Afficher Balayo" stays the default item, in bold, whatever the state:
    // the double click does it. Of it and "Cacher Balayo", the one that
    // would change nothing is greyed.
    const std::vector<std::string> rest = {"-", "A&perçu...", "&Nettoyer", "&Journal...", "-",
                                           "&Options...", "Options a&vancées...",
                                           "&Traces de Windows...", "Navi&gateurs...", "-",
                                           "&Quitter"};
    struct {
        const char* state;
        bool shown;
        std::vector<std::string> first;
    } cases[] = {
        {"shown", true, {"&Afficher Balayo default grey", "&Cacher Balayo"}},
        {"hidden", false, {"&Afficher Balayo default", "&Cacher Balayo grey"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        if (c.shown)
            form->Afficherlafiche1Click();
        else
            form->Cacher1Click();
        MenuCloser::Arm(0);
        Tray(WM_RBUTTONUP);
        std::vector<std::string> expected = c.first;
        expected.insert(expected.end(), rest.begin(), rest.end());
        EXPECT_EQ(MenuCloser::Seen(), expected);
    }
    // A greyed item's letter chooses nothing: the window stays hidden.
    log.clear();
    MenuCloser::Arm('c');
    Tray(WM_RBUTTONUP);
    EXPECT_FALSE(form->Visible());
    // Its letters choose the items: "Aperçu..." by its p.
    form->ShowPreview = [this] { log.push_back("preview"); };
    MenuCloser::Arm('p');
    Tray(WM_RBUTTONUP);
    EXPECT_EQ(log, std::vector<std::string>{"preview"});
    EXPECT_FALSE(form->Visible());
    // "Traces de Windows..." by its t.
    log.clear();
    form->ShowWindowsChoices = [this] { log.push_back("traces"); };
    MenuCloser::Arm('t');
    Tray(WM_RBUTTONUP);
    EXPECT_EQ(log, std::vector<std::string>{"traces"});
    // "Navigateurs..." by its g.
    log.clear();
    form->ShowBrowsers = [this] { log.push_back("browsers"); };
    MenuCloser::Arm('g');
    Tray(WM_RBUTTONUP);
    EXPECT_EQ(log, std::vector<std::string>{"browsers"});
    MenuCloser::Arm('a');
    Tray(WM_RBUTTONUP);
    EXPECT_TRUE(form->Visible());
}

TEST_F(TrayMenuTest, EachMenuItemDoesItsCommand) {
    Create();
    // By its caption without the "&" of its letter.
    auto choose = [&](const char* caption) {
        for (const auto& item : form->PopupMenu1.Items) {
            std::string plain = item.Caption;
            plain.erase(std::remove(plain.begin(), plain.end(), '&'), plain.end());
            if (plain == caption) return item.OnClick();
        }
        FAIL() << caption;
    };

    choose("Cacher Balayo");
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(TaskButtonShown());

    log.clear();
    choose("Afficher Balayo");
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(log, std::vector<std::string>{"shown"});
    EXPECT_FALSE(TaskButtonShown());
    choose("Afficher Balayo");  // already visible: no second showing
    EXPECT_EQ(log, std::vector<std::string>{"shown"});

    log.clear();
    choose("Options...");
    EXPECT_EQ(log, std::vector<std::string>{"options"});
    EXPECT_TRUE(TaskButtonShown());

    // Until the advanced options window binds it, its item does nothing.
    log.clear();
    choose("Options avancées...");
    form->ShowAdvancedOptions = [this] { log.push_back("advanced"); };
    choose("Options avancées...");
    EXPECT_EQ(log, std::vector<std::string>{"advanced"});

    // Until the window "Traces de Windows" binds it, its item does nothing.
    log.clear();
    choose("Traces de Windows...");
    form->ShowWindowsChoices = [this] { log.push_back("traces"); };
    choose("Traces de Windows...");
    EXPECT_EQ(log, std::vector<std::string>{"traces"});

    // Until the window "Navigateurs" binds it, its item does nothing.
    log.clear();
    choose("Navigateurs...");
    form->ShowBrowsers = [this] { log.push_back("browsers"); };
    choose("Navigateurs...");
    EXPECT_EQ(log, std::vector<std::string>{"browsers"});

    // Until the preview window binds it, "Aperçu..." does nothing.
    log.clear();
    choose("Aperçu...");
    form->ShowPreview = [this] { log.push_back("preview"); };
    choose("Aperçu...");
    EXPECT_EQ(log, std::vector<std::string>{"preview"});
    EXPECT_FALSE(CleanOptions.OptionsConfirmed);

    // Options never validated: "Nettoyer" confirms them and cleans, where
    // the start button would have asked for the options.
    log.clear();
    choose("Nettoyer");
    EXPECT_TRUE(CleanOptions.OptionsConfirmed);
    EXPECT_EQ(log, std::vector<std::string>{"run"});
    EXPECT_EQ(Labels(), "Fichiers effacés !|2|3 ko");
    EXPECT_TRUE(JunkGone());

    choose("Quitter");
    EXPECT_TRUE(::IsWindow(form->Handle()));
    win::Application().ProcessMessages();
    EXPECT_TRUE(win::Application().Terminated);
}

TEST_F(TrayMenuTest, JournalOpensTheRunsJournalWithTheProgramForTextFiles) {
    Create();
    std::vector<std::string> opened;
    DWORD failure = 0;
    form->OpenTextFile = [&](const std::string& path, DWORD& error) {
        opened.push_back(path);
        error = failure;
        return failure == 0;
    };
    auto journal = [&] {
        test::ShownBoxes().clear();
        for (const auto& item : form->PopupMenu1.Items)
            if (item.Caption == "&Journal...") item.OnClick();
    };
    // Beside the options file unless the run says where.
    const std::string beside = dir / "balayo.log";
    EXPECT_EQ(form->JournalPath(), beside);

    struct {
        const char* what;
        std::string runPath, file;  // the run's JournalPath, the file that is there
        DWORD failure;
        std::vector<std::string> opened;
        std::string box;
    } cases[] = {
        {"no journal yet", "", "", 0, {},
         "Le journal " + beside + " n'existe pas encore\xA0: il commence au premier nettoyage."},
        {"beside the options", "", beside, 0, {beside}, ""},
        {"where the run says", dir / "ailleurs.log", dir / "ailleurs.log", 0, {dir / "ailleurs.log"}, ""},
        {"no program to open it", "", beside, ERROR_NO_ASSOCIATION, {beside},
         "Impossible d'ouvrir le journal " + beside + "\xA0: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::DeleteFileA(beside.c_str());
        if (!c.file.empty()) test::WriteAll(c.file, "x\r\n");
        form->CleaningRun.JournalPath = c.runPath;
        failure = c.failure;
        opened.clear();
        journal();
        EXPECT_EQ(opened, c.opened);
        if (c.box.empty()) {
            EXPECT_TRUE(test::ShownBoxes().empty());
        } else {
            ASSERT_EQ(test::ShownBoxes().size(), 1u);
            EXPECT_EQ(test::ShownBoxes()[0].text.rfind(c.box, 0), 0u) << test::ShownBoxes()[0].text;
        }
    }
}

TEST_F(TrayMenuTest, WithInvEveryShowingCleansAtTheLeftEdgeWithoutTheIcon) {
    std::vector<std::string> during;
    DuringRun = [&] {
        during.push_back("left " + std::to_string(form->Left()) +
                         (form->TrayIcon1.Active() ? " icon" : " no icon") +
                         (form->Visible() ? " visible" : ""));
    };
    Create({"inv"});

    EXPECT_EQ(during, std::vector<std::string>{"left 1 no icon visible"});
    EXPECT_EQ(Labels(), "Fichiers effacés !|2|3 ko");
    EXPECT_TRUE(JunkGone());
    EXPECT_TRUE(CleanOptions.OptionsConfirmed);
    EXPECT_EQ(form->Left(), CentredLeft());
    EXPECT_TRUE(form->TrayIcon1.Active());
    EXPECT_EQ(shell, std::vector<std::string>{"add Balayo 2001"});

    // Hidden and shown again: another run.
    MakeJunk();
    form->Cacher1Click();
    form->Afficherlafiche1Click();
    EXPECT_EQ(during.size(), 2u);
    EXPECT_EQ(during.back(), "left 1 no icon visible");
    EXPECT_TRUE(JunkGone());
    EXPECT_EQ(form->Left(), CentredLeft());
    EXPECT_EQ(shell, (std::vector<std::string>{"add Balayo 2001", "delete", "add Balayo 2001"}));
}

TEST_F(TrayMenuTest, OnlyAFirstArgumentOfExactlyInvMakesTheStartUpRun) {
    Create();
    const std::vector<std::string> cases[] = {
        {}, {"Inv"}, {"INV"}, {"+inv"}, {"/inv"}, {"inv "}, {" inv"}, {"invx"}, {"in"}, {"x", "inv"},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments.empty() ? "none" : arguments[0]);
        log.clear();
        form->Arguments = arguments;
        form->FormShow();
        EXPECT_TRUE(log.empty());
        EXPECT_FALSE(CleanOptions.OptionsConfirmed);
        EXPECT_TRUE(form->TrayIcon1.Active());
    }
    EXPECT_EQ(Labels(), "Choisir d'abord les options...|0|0 ko");
    EXPECT_FALSE(JunkGone());
}

TEST_F(TrayMenuTest, AShowingDuringARunStartsNothing) {
    Create();
    form->Arguments = {"inv"};
    std::vector<std::string> during;
    DuringRun = [&] {
        DuringRun = nullptr;
        // Hidden and shown again from the tray while "Nettoyer" cleans.
        form->Cacher1Click();
        form->Afficherlafiche1Click();
        during.push_back("left " + std::to_string(form->Left()) +
                         (form->TrayIcon1.Active() ? " icon" : " no icon"));
    };
    form->Executer1Click();
    EXPECT_EQ(during, std::vector<std::string>{"left " + std::to_string(CentredLeft()) + " icon"});
    EXPECT_EQ(log, (std::vector<std::string>{"shown", "run", "shown"}));
    EXPECT_EQ(shell, std::vector<std::string>{"add Balayo 2001"});
}

TEST_F(TrayMenuTest, AnErrorInTheStartUpRunLeavesTheWindowAtTheEdgeWithoutTheIcon) {
    DuringRun = [] { throw win::Exception("Panne"); };
    Create({"inv"});
    EXPECT_EQ(test::ShownBoxes().size(), 1u);
    EXPECT_EQ(test::ShownBoxes()[0].text, "Le nettoyage s'est arrêté\xA0: Panne.");
    EXPECT_FALSE(form->TrayIcon1.Active());
    EXPECT_EQ(form->Left(), 1);
    EXPECT_TRUE(shell.empty());
}

TEST(CommandLine, SplitsAsTheRuntimeDoes) {
    struct {
        const char* line;
        std::vector<std::string> args;
    } cases[] = {
        {"balayo.exe", {"balayo.exe"}},
        {"balayo.exe inv", {"balayo.exe", "inv"}},
        {"C:\\Balayo\\balayo.exe  inv\t x", {"C:\\Balayo\\balayo.exe", "inv", "x"}},
        {"\"C:\\Program Files\\Balayo\\balayo.exe\" inv", {"C:\\Program Files\\Balayo\\balayo.exe", "inv"}},
        {"\"C:\\a b\\\"balayo.exe inv", {"C:\\a b\\balayo.exe", "inv"}},
        {"balayo.exe \"inv\"", {"balayo.exe", "inv"}},
        {"balayo.exe \"inv \"", {"balayo.exe", "inv "}},
        {"balayo.exe i\"n\"v", {"balayo.exe", "inv"}},
        {"balayo.exe \"\" inv", {"balayo.exe", "", "inv"}},
        {"balayo.exe a\\\\b \\\"c\\\" d\\\\\"e f\"", {"balayo.exe", "a\\\\b", "\"c\"", "d\\e f"}},
        {"balayo.exe inv ", {"balayo.exe", "inv"}},
        {"", {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(SplitCommandLine(c.line), c.args);
    }
}
