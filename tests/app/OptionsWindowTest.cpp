#include "app/MainForm.h"
#include "app/Unit2.h"
#include "app/WindowLinks.h"
#include "support/PictureFiles.h"
#include "support/SkinFixture.h"
#include "support/Steps.h"
#include "support/TestSupport.h"
#include "support/WindowTest.h"
#include "support/SavedRegistryValue.h"
#include "win/App.h"
#include "win/Errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// The centre of each of the options window's buttons.
const POINT kValidate = {51, 317}, kCancel = {164, 316}, kClose = {429, 21}, kHelp = {463, 51};
// The main window's options and start buttons.
const POINT kMainOptions = {197, 121}, kMainStart = {101, 121};

const char kWarning[] = "Attention\xA0: vous allez effacer les sauvegardes de la base de registre.";

std::string WindowsFolder() {
    char buf[MAX_PATH] = {};
    ::GetWindowsDirectoryA(buf, sizeof buf);
    return buf;
}

// A program folder of its own with a skin (two of them, in two picture
// folders), a main window made on it whose tray icon talks to no shell, and
// the options window made after it, as the program makes them. The options
// file lies in the folder; HKEY_CURRENT_USER's shell folders are put back
// after each test.
class OptionsWindowTest : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        optionsPath = dir / "options.ini";
    }
    void TearDown() override {
        options.reset();
        main.reset();
        WindowTest::TearDown();
    }

    void MakeSkins(const std::string& leaveOut = "") { test::MakeSkinFolder(dir.Path(), 2, leaveOut); }

    void Create() {
        main = std::make_unique<TForm1>(folder);
        main->CleaningRun.OptionsPath = optionsPath;
        main->CleaningRun.SweepRoot = dir / "sweep";
        test::OnlyWalkSteps(main->CleaningRun);
        main->TrayIcon1.ShellNotify = [](DWORD, TNotifyIconData*) { return TRUE; };
        main->Arguments.clear();
        win::Application().CreateForm(*main);
        options = std::make_unique<TFormOptions>(OptionsWindowLinks(*main));
        win::Application().CreateForm(*options);
    }

    TFormOptions& O() { return *options; }

    // The nineteen boxes with the option that each one switches.
    struct Box {
        const char* option;
        win::TCheckBox* box;
    };
    std::vector<Box> Boxes() {
        TFormOptions& o = O();
        return {
            {"Cache", &o.CheckBox1},     {"Netscape", &o.CheckBoxNetscape},
            {"Opera", &o.CheckBoxOpera}, {"History", &o.CheckBox2},
            {"TypedURL", &o.CheckBox3},  {"Recent", &o.CheckBox4},
            {"Cookies", &o.CheckBox5},   {"Temp", &o.CheckBox6},
            {"Sbdr", &o.CheckBox7},      {"DocFind", &o.CheckBox8},
            {"xt1", &o.CheckBox9},       {"xt2", &o.CheckBox10},
            {"xt3", &o.CheckBox11},      {"xt4", &o.CheckBox12},
            {"xt5", &o.CheckBox13},      {"xt6", &o.CheckBox14},
            {"xt7", &o.CheckBox15},      {"xt8", &o.CheckBox16},
            {"xt9", &o.CheckBox17},
        };
    }
    // The ticked boxes, named by their options.
    std::string Ticked() {
        std::string s;
        for (const Box& b : Boxes())
            if (b.box->Checked()) s += std::string(s.empty() ? "" : " ") + b.option;
        return s;
    }

    // What a user does: clicks a box, types into the edit box, presses a
    // picture button.
    static void Click(win::TCheckBox& box) { ::SendMessageA(box.Handle(), BM_CLICK, 0, 0); }
    void Type(const std::string& text) {
        for (char c : text)
            ::SendMessageA(O().EditEffacer.Handle(), WM_CHAR, static_cast<unsigned char>(c), 0);
    }
    void Press(POINT p) {
        O().Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        O().Perform(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    }
    void PressMain(POINT p) {
        main->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        main->Perform(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    }

    std::vector<std::string> Shown() const {
        std::vector<std::string> v;
        for (const auto& b : test::ShownBoxes()) v.push_back(b.text);
        return v;
    }

    std::string optionsPath;
    std::unique_ptr<TForm1> main;
    std::unique_ptr<TFormOptions> options;
};

// The shell folders that validation reads, pointed at known paths for a test
// and put back afterwards.
struct ShellFolders {
    test::SavedRegistryValue cache{HKEY_CURRENT_USER, kShellFoldersKey + 1, "Cache"};
    test::SavedRegistryValue history{HKEY_CURRENT_USER, kShellFoldersKey + 1, "History"};
    test::SavedRegistryValue recent{HKEY_CURRENT_USER, kShellFoldersKey + 1, "Recent"};
    test::SavedRegistryValue cookies{HKEY_CURRENT_USER, kShellFoldersKey + 1, "Cookies"};
    ShellFolders() {
        cache.Set("C:\\WINDOWS\\Temporary Internet Files");
        history.Set("C:\\WINDOWS\\History");
        recent.Set("C:\\WINDOWS\\Recent");
        cookies.Set("C:\\WINDOWS\\Cookies");
    }
};

}  // namespace

TEST_F(OptionsWindowTest, CreationPlacesShapesAndSkinsTheHiddenWindow) {
    ASSERT_EQ(win::ScreenPixelsPerInch(), 96);
    MakeSkins();
    Create();

    EXPECT_TRUE(Shown().empty());
    EXPECT_FALSE(O().Visible());
    EXPECT_EQ(O().Width(), 482);
    EXPECT_EQ(O().Height(), 346);
    EXPECT_EQ(O().Left(), win::CenteredStart(win::ScreenWidth(), 482));
    EXPECT_EQ(O().Top(), win::CenteredStart(win::ScreenHeight(), 346));
    {
        win::UniqueRegion now(::CreateRectRgn(0, 0, 0, 0));
        ASSERT_NE(::GetWindowRgn(O().Handle(), now.get()), ERROR);
        win::UniqueRegion rounded(::CreateRoundRectRgn(1, 1, 482, 346, 65, 65));
        win::UniqueRegion diff(::CreateRectRgn(0, 0, 0, 0));
        EXPECT_EQ(::CombineRgn(diff.get(), now.get(), rounded.get(), RGN_XOR), NULLREGION);
    }

    // Tied to the main window: a change of skin reaches this window too.
    EXPECT_TRUE(main->OptionsWindowCreated);
    EXPECT_EQ(main->OptionsWindowPictures, &O().Pictures());
    struct {
        const char* name;
        const win::TPicture& picture;
        const char* key;
    } pictures[] = {
        {"Image1", O().Image1.Picture, "fondopt"},
        {"ImgBtn1", O().ImgBtn1.Pic(), "valider_normal"},
        {"ImgBtn1 up", O().ImgBtn1.PicUp(), "valider_mouseover"},
        {"ImgBtn1 down", O().ImgBtn1.PicDown(), "valider_mousedown"},
        {"ImgBtn1 shown", O().ImgBtn1.Picture, "valider_normal"},
        {"ImgBtn2", O().ImgBtn2.Pic(), "annuler_normal"},
        {"ImgBtn2 up", O().ImgBtn2.PicUp(), "annuler_mouseover"},
        {"ImgBtn2 down", O().ImgBtn2.PicDown(), "annuler_mousedown"},
        {"ImgBtn3", O().ImgBtn3.Pic(), "OQCroix_normal"},
        {"ImgBtn3 up", O().ImgBtn3.PicUp(), "OQCroix_mouseover"},
        {"ImgBtn3 down", O().ImgBtn3.PicDown(), "OQCroix_mousedown"},
        {"ImgBtn4", O().ImgBtn4.Pic(), "OHelp_normal"},
        {"ImgBtn4 up", O().ImgBtn4.PicUp(), "OHelp_mouseover"},
        {"ImgBtn4 down", O().ImgBtn4.PicDown(), "OHelp_mousedown"},
        {"ImgBtn4 shown", O().ImgBtn4.Picture, "OHelp_normal"},
    };
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.name);
        ASSERT_FALSE(p.picture.Empty());
        EXPECT_EQ(p.picture.Graphic()->FileName(), folder + "s0\\" + p.key + ".bmp");
    }
    main->ChangeSkin(1);
    EXPECT_EQ(O().Image1.Picture.Graphic()->FileName(), folder + "s1\\fondopt.bmp");
    EXPECT_EQ(O().ImgBtn4.PicDown().Graphic()->FileName(), folder + "s1\\OHelp_mousedown.bmp");

    struct {
        const char* name;
        RECT bounds;
        RECT actual;
    } places[] = {
        {"Image1", {0, 0, 482, 346}, O().Image1.BoundsRect()},
        {"ImgBtn1", {11, 293, 92, 342}, O().ImgBtn1.BoundsRect()},
        {"ImgBtn2", {125, 292, 203, 341}, O().ImgBtn2.BoundsRect()},
        {"ImgBtn3", {411, 5, 448, 37}, O().ImgBtn3.BoundsRect()},
        {"ImgBtn4", {447, 35, 480, 68}, O().ImgBtn4.BoundsRect()},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.name);
        EXPECT_TRUE(::EqualRect(&p.actual, &p.bounds));
    }
    struct {
        const win::TWinControl& control;
        int left, top, width, height;
    } windowed[] = {
        // The right-hand column's rows are 15 pixels apart: its boxes are
        // no higher, so that none covers the next.
        {O().CheckBox1, 216, 76, 14, 15},       {O().CheckBoxNetscape, 216, 91, 14, 15},
        {O().CheckBoxOpera, 216, 106, 14, 15},  {O().CheckBox2, 216, 156, 14, 15},
        {O().CheckBox3, 216, 171, 14, 16},      {O().CheckBox4, 216, 187, 14, 16},
        {O().CheckBox5, 216, 203, 14, 16},      {O().CheckBox6, 216, 219, 14, 16},
        {O().CheckBox7, 216, 235, 14, 16},      {O().CheckBox8, 216, 251, 14, 16},
        {O().CheckBox9, 29, 79, 15, 17},        {O().CheckBox10, 29, 102, 15, 17},
        {O().CheckBox11, 29, 124, 15, 17},      {O().CheckBox12, 29, 146, 15, 17},
        {O().CheckBox13, 29, 167, 15, 17},      {O().CheckBox14, 118, 79, 15, 17},
        {O().CheckBox15, 118, 102, 15, 17},     {O().CheckBox16, 118, 124, 15, 17},
        {O().CheckBox17, 118, 146, 15, 17},     {O().EditEffacer, 24, 245, 150, 21},
    };
    for (const auto& w : windowed) {
        SCOPED_TRACE(w.left * 1000 + w.top);
        EXPECT_EQ(w.control.Left(), w.left);
        EXPECT_EQ(w.control.Top(), w.top);
        EXPECT_EQ(w.control.Width(), w.width);
        EXPECT_EQ(w.control.Height(), w.height);
    }
    EXPECT_FALSE(O().MemoOptions.Visible);
    EXPECT_EQ(O().MemoOptions.Width, 17);
    EXPECT_TRUE(O().MemoOptions.Lines.empty());
    EXPECT_EQ(O().EditEffacer.Text(), "");
    EXPECT_EQ(O().EditEffacer.Font().Name, "MS Sans Serif");
    EXPECT_EQ(O().EditEffacer.Font().Height, -11);
    // The boxes have no text of their own: their labels are in the picture.
    char text[8] = "?";
    ::GetWindowTextA(O().CheckBox7.Handle(), text, sizeof text);
    EXPECT_STREQ(text, "");
}

TEST_F(OptionsWindowTest, TabMovesTheFocusInScreenOrderThroughThePictureButtonsToo) {
    MakeSkins();
    Create();
    TFormOptions& o = O();
    // The close cross and "?" at the top, the patterns by columns and their
    // edit box, the browsers and their "Navigateurs..." button, the traces,
    // then "Valider" and "Annuler".
    const HWND order[] = {
        o.ImgBtn3.StandIn(),    o.ImgBtn4.StandIn(),     o.CheckBox9.Handle(),
        o.CheckBox10.Handle(),  o.CheckBox11.Handle(),   o.CheckBox12.Handle(),
        o.CheckBox13.Handle(),  o.CheckBox14.Handle(),   o.CheckBox15.Handle(),
        o.CheckBox16.Handle(),  o.CheckBox17.Handle(),   o.EditEffacer.Handle(),
        o.CheckBox1.Handle(),   o.CheckBoxNetscape.Handle(), o.CheckBoxOpera.Handle(),
        o.ButtonNavigateurs.Handle(),                     o.CheckBox2.Handle(),   o.CheckBox3.Handle(),    o.CheckBox4.Handle(),
        o.CheckBox5.Handle(),   o.CheckBox6.Handle(),    o.CheckBox7.Handle(),
        o.CheckBox8.Handle(),   o.ImgBtn1.StandIn(),     o.ImgBtn2.StandIn(),
    };
    const size_t n = std::size(order);
    o.Show();
    test::Activate(o.Handle());
    // The first pattern's box has the focus first.
    ASSERT_EQ(test::FocusedControl(o.Handle()), o.CheckBox9.Handle());
    // Tab goes round once, back to it; Shift+Tab the other way.
    std::vector<HWND> forward, backward;
    for (size_t i = 1; i <= n; ++i) forward.push_back(order[(2 + i) % n]);
    for (size_t i = 1; i <= n; ++i) backward.push_back(order[(2 + n - i) % n]);
    EXPECT_EQ(test::TabWalk(o.Handle(), n), forward);
    EXPECT_EQ(test::TabWalk(o.Handle(), n, true), backward);
    EXPECT_TRUE(Shown().empty());  // passing by CheckBox7 does not tick it
    EXPECT_TRUE(o.Visible());

    // Tab into the edit box selects its text, to be typed over.
    o.EditEffacer.SetText("*.wbk;*.dmp");
    ::SetFocus(o.CheckBox17.Handle());
    test::PressKey(VK_TAB);
    DWORD from = 1, to = 0;
    ::SendMessageA(o.EditEffacer.Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                   reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, 11u);

    // A box that is hidden (or disabled) while it has the focus hands it on.
    ::SetFocus(o.CheckBox17.Handle());
    o.CheckBox17.SetEnabled(false);
    EXPECT_EQ(test::FocusedControl(o.Handle()), o.EditEffacer.Handle());
    o.CheckBox17.SetEnabled(true);
    ::SetFocus(o.CheckBox8.Handle());
    o.CheckBox8.SetVisible(false);
    EXPECT_EQ(test::FocusedControl(o.Handle()), o.ImgBtn1.StandIn());
    o.CheckBox8.SetVisible(true);
}

TEST_F(OptionsWindowTest, EnterValidatesEscCancelsAndF1OpensTheHelpAtTheOptions) {
    MakeSkins();
    ShellFolders folders;
    const std::string file = "[Dossiers]\r\nTemp=t\r\n[Fichiers]\r\nxt1=*.tmp\r\n";
    std::vector<std::string> asked;
    win::Application().OnHelp = [&](UINT command, ULONG_PTR data, bool& callHelp) {
        asked.push_back(std::to_string(command) + " " + std::to_string(data));
        callHelp = false;
        return true;
    };
    struct {
        const char* what;
        std::function<void(TFormOptions&)> focus;
        std::function<void()> keys;
        bool saved;
    } cases[] = {
        {"Enter on a box", [](TFormOptions& o) { ::SetFocus(o.CheckBox10.Handle()); },
         [] { test::PressKey(VK_RETURN); }, true},
        {"Enter in the edit box", [](TFormOptions& o) { ::SetFocus(o.EditEffacer.Handle()); },
         [] { test::PressKey(VK_RETURN); }, true},
        {"Enter on Valider", [](TFormOptions& o) { ::SetFocus(o.ImgBtn1.StandIn()); },
         [] { test::PressKey(VK_RETURN); }, true},
        {"Space on Valider", [](TFormOptions& o) { ::SetFocus(o.ImgBtn1.StandIn()); },
         [] { test::PressKey(VK_SPACE); }, true},
        {"Alt+V", [](TFormOptions& o) { ::SetFocus(o.CheckBox1.Handle()); },
         [] { test::PressAlt('v'); }, true},
        {"Esc", [](TFormOptions& o) { ::SetFocus(o.EditEffacer.Handle()); },
         [] { test::PressKey(VK_ESCAPE); }, false},
        {"Enter on Annuler", [](TFormOptions& o) { ::SetFocus(o.ImgBtn2.StandIn()); },
         [] { test::PressKey(VK_RETURN); }, false},
        {"Alt+A", [](TFormOptions& o) { ::SetFocus(o.CheckBox1.Handle()); },
         [] { test::PressAlt('a'); }, false},
        {"Space on the cross", [](TFormOptions& o) { ::SetFocus(o.ImgBtn3.StandIn()); },
         [] { test::PressKey(VK_SPACE); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::WriteAll(optionsPath, file);
        CleanOptions = TCleanOptions();
        Create();
        O().Show();
        test::Activate(O().Handle());
        Click(O().CheckBox10);
        ::SetFocus(O().EditEffacer.Handle());
        Type("*.wbk");
        c.focus(O());
        asked.clear();
        test::PressKey(VK_F1);
        EXPECT_EQ(asked, std::vector<std::string>{"1 4"});  // HELP_CONTEXT, the options' part
        EXPECT_TRUE(O().Visible());

        c.keys();

        EXPECT_FALSE(O().Visible());
        EXPECT_EQ(CleanOptions.OptionsConfirmed, c.saved);
        EXPECT_EQ(CleanOptions.Patterns[2], c.saved ? "*.bak" : "");
        EXPECT_EQ(test::ReadAll(optionsPath).find("xt11=*.wbk") != std::string::npos, c.saved);
        options.reset();
        main.reset();
    }
    EXPECT_TRUE(Shown().empty());
}

TEST_F(OptionsWindowTest, AfterAMessageBoxTheFocusIsBackOnTheControlThatHadIt) {
    MakeSkins();
    Create();
    O().Show();
    test::Activate(O().Handle());
    // A real message box, closed by its OK button once it is up.
    struct Closer {
        static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
            HWND box = ::FindWindowA("#32770", nullptr);
            if (!box) return;
            ::KillTimer(nullptr, id);
            ::PostMessageA(box, WM_COMMAND, IDOK, 0);
        }
    };
    auto recorder = win::Application().MessageBoxHook;
    std::vector<std::string> boxes;
    win::Application().MessageBoxHook = [&](const std::string& text, const std::string& caption,
                                            UINT flags) {
        boxes.push_back(text);
        ::SetTimer(nullptr, 0, 100, Closer::Tick);
        return ::MessageBoxA(::GetActiveWindow(), text.c_str(), caption.c_str(), flags);
    };
    // A refused pattern, and Enter in the edit box: the box says why, and
    // the edit box has the focus again to mend it.
    ::SetFocus(O().EditEffacer.Handle());
    Type("*.*");
    test::PressKey(VK_RETURN);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(::GetActiveWindow(), O().Handle());
    EXPECT_EQ(test::FocusedControl(O().Handle()), O().EditEffacer.Handle());
    // Ticking the registry backups' box with Space warns.
    ASSERT_FALSE(O().CheckBox7.Checked());
    ::SetFocus(O().CheckBox7.Handle());
    test::PressKey(VK_SPACE);
    win::Application().MessageBoxHook = recorder;
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(O().Visible());
    EXPECT_EQ(::GetActiveWindow(), O().Handle());
    EXPECT_EQ(test::FocusedControl(O().Handle()), O().CheckBox7.Handle());
    EXPECT_TRUE(O().CheckBox7.Checked());
}

TEST_F(OptionsWindowTest, WithoutOptionsFileEveryBoxIsClear) {
    MakeSkins();
    Create();
    EXPECT_EQ(Ticked(), "");
    EXPECT_FALSE(CleanOptions.OptionsConfirmed);
}

TEST_F(OptionsWindowTest, TheBoxesFollowTheFileWithoutAnyWarning) {
    MakeSkins();
    struct {
        const char* file;
        const char* ticked;
        const char* patterns;  // the edit box: the saved slots xt11 to xt20
    } cases[] = {
        {"[Dossiers]\r\nSbdr=C:\\windows\\SYSBCKUP\r\nOpera=OK\r\n[Fichiers]\r\nxt2=*.bak\r\n"
         "xt9=*.$*\r\nxt11=*.wbk\r\n",
         "Opera Sbdr xt2 xt9", "*.wbk"},
        {"[Dossiers]\r\nCache=C:\\c\r\nnetscape=OK\r\nHistory=\r\nTypedURL=x\r\nDocFind=y\r\n"
         "[Fichiers]\r\nxt1=Erreur\r\nxt5=*.log\r\nxt10=*.zz\r\n",
         "Cache Netscape TypedURL DocFind xt5", ""},
        {"[Fichiers]\r\nxt1=*.tmp\r\nxt3=*.gid\r\nxt4=*.chk\r\nxt6=*.old\r\nxt7=*.---\r\n"
         "xt8=*.~*\r\n[Dossiers]\r\nRecent=r\r\nCookies=k\r\nTemp=t\r\n",
         "Recent Cookies Temp xt1 xt3 xt4 xt6 xt7 xt8", ""},
        {"[Fichiers]\r\nxt12=*.dmp\r\nxt14= \"*.a\" \r\nxt15=\r\nxt21=*.zz\r\n",
         "", ";*.dmp;;*.a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        test::WriteAll(optionsPath, c.file);
        Create();
        EXPECT_EQ(Ticked(), c.ticked);
        EXPECT_TRUE(Shown().empty());
        EXPECT_EQ(O().EditEffacer.Text(), c.patterns);
        options.reset();
        main.reset();
    }
}

TEST_F(OptionsWindowTest, ASkinPictureThatFailsLeavesPlainButtonsAndTheSavedOptions) {
    MakeSkins("annuler_mouseover");
    test::WriteAll(optionsPath, "[Fichiers]\r\nxt1=*.tmp\r\n");
    Create();
    EXPECT_EQ(Shown(), std::vector<std::string>{"Impossible d'ouvrir le fichier " + folder +
                                                "s0\\annuler_mouseover.bmp."});
    EXPECT_TRUE(main->OptionsWindowCreated);
    EXPECT_FALSE(O().ImgBtn1.PicDown().Empty());  // loaded before the failing one
    // Cancel has its normal picture for every state; the buttons after it
    // show plain faces of their size, the picture of no file.
    EXPECT_EQ(O().ImgBtn2.PicUp().Graphic(), O().ImgBtn2.Pic().Graphic());
    EXPECT_EQ(O().ImgBtn2.Picture.Graphic(), O().ImgBtn2.Pic().Graphic());
    for (const TImgBtn* b : {&O().ImgBtn3, &O().ImgBtn4}) {
        for (const win::TPicture* p : {&b->Pic(), &b->PicUp(), &b->PicDown(), &b->Picture}) {
            ASSERT_FALSE(p->Empty());
            EXPECT_EQ(p->Graphic()->FileName(), "");
            EXPECT_EQ(p->Width(), b->Width());
            EXPECT_EQ(p->Height(), b->Height());
        }
    }
    // The options were read before the pictures.
    EXPECT_EQ(Ticked(), "xt1");
    EXPECT_EQ(CleanOptions.Patterns[1], "*.tmp");
    // The plain close cross works as the skin's would.
    O().Show();
    Press(kClose);
    EXPECT_FALSE(O().Visible());
    // The window is still there, shaped and centred.
    EXPECT_EQ(O().Left(), win::CenteredStart(win::ScreenWidth(), 482));
}

TEST_F(OptionsWindowTest, ValidatingEveryOptionWritesTheWholeFile) {
    MakeSkins();
    ShellFolders shellFolders;
    Create();
    PressMain(kMainOptions);
    ASSERT_TRUE(O().Visible());
    for (const Box& b : Boxes()) Click(*b.box);
    Type("*.wbk;*.dmp");
    EXPECT_EQ(Shown(), std::vector<std::string>{kWarning});  // ticking CheckBox7

    Press(kValidate);

    const std::string windows = WindowsFolder();
    EXPECT_EQ(test::ReadAll(optionsPath),
              "[Dossiers]\r\n"
              "Cache=C:\\WINDOWS\\Temporary Internet Files\r\n"
              "History=C:\\WINDOWS\\History\r\n"
              "Recent=C:\\WINDOWS\\Recent\r\n"
              "Cookies=C:\\WINDOWS\\Cookies\r\n"
              "DocFind=\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Doc Find Spec MRU\r\n"
              "Temp=" + windows + "\\TEMP\r\n"
              "Sbdr=" + windows + "\\SYSBCKUP\r\n"
              "TypedURL=\\Software\\Microsoft\\Internet Explorer\\TypedURLs\r\n"
              "Netscape=OK\r\n"
              "Opera=OK\r\n"
              "[Fichiers]\r\n"
              "xt1=*.tmp\r\n"
              "xt2=*.bak\r\n"
              "xt3=*.gid\r\n"
              "xt4=*.chk\r\n"
              "xt5=*.log\r\n"
              "xt6=*.old\r\n"
              "xt7=*.---\r\n"
              "xt8=*.~*\r\n"
              "xt9=*.$*\r\n"
              "xt11=*.wbk\r\n"
              "xt12=*.dmp\r\n"
              "[config]\r\n"
              "param=\r\n");
    EXPECT_FALSE(O().Visible());
    EXPECT_TRUE(CleanOptions.OptionsConfirmed);
    // Read back from the file.
    EXPECT_EQ(CleanOptions.Cache, "C:\\WINDOWS\\Temporary Internet Files");
    EXPECT_EQ(CleanOptions.Sbdr, windows + "\\SYSBCKUP");
    EXPECT_EQ(CleanOptions.Netscape, "OK");
    EXPECT_EQ(CleanOptions.Patterns[9], "*.$*");
    EXPECT_EQ(CleanOptions.Patterns[12], "*.dmp");
    EXPECT_EQ(Shown().size(), 1u);
    // The controls are left as they were.
    EXPECT_EQ(O().EditEffacer.Text(), "*.wbk;*.dmp");
    EXPECT_EQ(Ticked(), "Cache Netscape Opera History TypedURL Recent Cookies Temp Sbdr DocFind "
                        "xt1 xt2 xt3 xt4 xt5 xt6 xt7 xt8 xt9");

    // Validating again with the same controls writes the same bytes.
    const std::string first = test::ReadAll(optionsPath);
    O().Show();
    Press(kValidate);
    EXPECT_EQ(test::ReadAll(optionsPath), first);
}

TEST_F(OptionsWindowTest, ValidatingWithEveryOptionOffWritesFourLines) {
    MakeSkins();
    test::WriteAll(optionsPath,
                   "[Dossiers]\r\nCache=a\r\nHistory=b\r\nRecent=c\r\nCookies=d\r\nDocFind=e\r\n"
                   "Temp=f\r\nSbdr=g\r\nTypedURL=h\r\nNetscape=OK\r\nOpera=OK\r\n[Fichiers]\r\n"
                   "xt1=1\r\nxt2=2\r\nxt3=3\r\nxt4=4\r\nxt5=5\r\nxt6=6\r\nxt7=7\r\nxt8=8\r\n"
                   "xt9=9\r\nxt11=*.wbk\r\n");
    Create();
    O().Show();
    for (const Box& b : Boxes()) {
        ASSERT_TRUE(b.box->Checked()) << b.option;
        Click(*b.box);
    }
    EXPECT_TRUE(Shown().empty());  // clearing CheckBox7 warns of nothing
    // The saved pattern is shown; emptying the box drops it.
    ASSERT_EQ(O().EditEffacer.Text(), "*.wbk");
    O().EditEffacer.SetText("");

    Press(kValidate);

    EXPECT_EQ(test::ReadAll(optionsPath), "[Dossiers]\r\n[Fichiers]\r\n[config]\r\nparam=\r\n");
    EXPECT_TRUE(CleanOptions.OptionsConfirmed);
    EXPECT_EQ(CleanOptions.Netscape, "");
    EXPECT_EQ(CleanOptions.Patterns[11], "");  // the user's patterns are gone too
    EXPECT_FALSE(O().Visible());
}

TEST_F(OptionsWindowTest, TheEditBoxIsSplitOnSemicolonsIntoNumberedKeys) {
    MakeSkins();
    Create();
    struct {
        const char* typed;
        const char* lines;  // between [Fichiers] and [config]
    } cases[] = {
        {"*.wbk", "xt11=*.wbk\r\n"},
        {"*.wbk;*.dmp", "xt11=*.wbk\r\nxt12=*.dmp\r\n"},
        {"*.a;;*.c", "xt11=*.a\r\nxt12=\r\nxt13=*.c\r\n"},
        {";*.a", "xt11=\r\nxt12=*.a\r\n"},
        {"*.a;", "xt11=*.a\r\n"},
        {" *.a ; b?.c", "xt11= *.a \r\nxt12= b?.c\r\n"},
        {"", ""},
        {"1;2;3;4;5;6;7;8;9;10;11;12",
         "xt11=1\r\nxt12=2\r\nxt13=3\r\nxt14=4\r\nxt15=5\r\nxt16=6\r\nxt17=7\r\nxt18=8\r\n"
         "xt19=9\r\nxt20=10\r\nxt21=11\r\nxt22=12\r\n"},
    };
    // The window stays hidden here: its showing and hiding are tested apart.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        O().EditEffacer.SetText("");
        Type(c.typed);
        Press(kValidate);
        EXPECT_EQ(test::ReadAll(optionsPath),
                  std::string("[Dossiers]\r\n[Fichiers]\r\n") + c.lines + "[config]\r\nparam=\r\n");
    }
    // Only xt1 to xt20 are read: the last two of twelve have no effect.
    EXPECT_EQ(CleanOptions.Patterns[20], "10");
}

TEST_F(OptionsWindowTest, APatternThatWouldReachBeyondFileNamesIsRefused) {
    MakeSkins();
    test::WriteAll(optionsPath, "[Fichiers]\r\nxt1=*.tmp\r\n");
    Create();
    const char* refused[] = {"..\\*.tmp", "*.*", "*", "?.?", "c:*.tmp", "a/b.txt",
                             "x\\y",      "..", "*.* ", "\"*\"", "'*.?'"};
    for (const char* pattern : refused) {
        SCOPED_TRACE(pattern);
        test::ShownBoxes().clear();
        O().Show();
        O().EditEffacer.SetText(std::string("*.wbk;;") + pattern + ";*.dmp");
        Press(kValidate);
        ASSERT_EQ(Shown().size(), 1u);
        EXPECT_NE(Shown()[0].find(std::string("«\xA0") + pattern + "\xA0»"), std::string::npos)
            << Shown()[0];
        EXPECT_EQ(test::ReadAll(optionsPath), "[Fichiers]\r\nxt1=*.tmp\r\n");
        EXPECT_TRUE(O().Visible());
        EXPECT_FALSE(CleanOptions.OptionsConfirmed);
        EXPECT_EQ(CleanOptions.Patterns[1], "*.tmp");
    }
    // Empty parts and blanks alone are empty slots, not patterns.
    test::ShownBoxes().clear();
    O().EditEffacer.SetText(";; ;*.wbk");
    Press(kValidate);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(test::ReadAll(optionsPath), "[Dossiers]\r\n[Fichiers]\r\nxt1=*.tmp\r\nxt11=\r\n"
                                          "xt12=\r\nxt13= \r\nxt14=*.wbk\r\n[config]\r\nparam=\r\n");
}

TEST_F(OptionsWindowTest, AFileThatCannotBeWrittenChangesNothingAndKeepsTheWindowOpen) {
    MakeSkins();
    test::WriteAll(optionsPath, "[Fichiers]\r\nxt1=*.tmp\r\n");
    Create();
    O().Show();
    Click(O().CheckBoxNetscape);
    Click(O().CheckBoxOpera);
    // The file's folder is gone from under it.
    O().OptionsPath = dir / "gone\\options.ini";

    Press(kValidate);

    ASSERT_EQ(Shown().size(), 1u);
    // The system's own words for the failure.
    EXPECT_EQ(Shown()[0].find("Impossible d'enregistrer " + dir / "gone\\options.ini" + "\xA0: " +
                              win::SysErrorMessage(ERROR_PATH_NOT_FOUND)),
              0u)
        << Shown()[0];
    EXPECT_EQ(test::ShownBoxes()[0].flags & MB_ICONSTOP, UINT(MB_ICONSTOP));
    EXPECT_TRUE(O().Visible());
    EXPECT_FALSE(CleanOptions.OptionsConfirmed);
    EXPECT_EQ(CleanOptions.Netscape, "");
    EXPECT_EQ(CleanOptions.Opera, "");
    EXPECT_EQ(CleanOptions.Patterns[1], "*.tmp");
    EXPECT_FALSE(test::Exists(dir / "gone"));
}

TEST_F(OptionsWindowTest, AShellFolderThatIsNotTextStopsTheValidationBeforeWriting) {
    MakeSkins();
    ShellFolders shellFolders;
    Create();
    {
        HKEY key = nullptr;
        ASSERT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, kShellFoldersKey + 1, 0, KEY_SET_VALUE, &key),
                  ERROR_SUCCESS);
        const DWORD number = 7;
        ::RegSetValueExA(key, "Recent", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                         sizeof number);
        ::RegCloseKey(key);
    }
    O().Show();
    Click(O().CheckBox4);  // Recent
    Click(O().CheckBoxOpera);

    Press(kValidate);

    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(test::ShownBoxes()[0].flags & MB_ICONSTOP, UINT(MB_ICONSTOP));
    EXPECT_FALSE(test::Exists(optionsPath));
    EXPECT_TRUE(O().Visible());
    EXPECT_FALSE(CleanOptions.OptionsConfirmed);
    EXPECT_EQ(CleanOptions.Opera, "");
}

TEST_F(OptionsWindowTest, CancelAndCloseHideTheWindowAndPutBackWhatIsSaved) {
    MakeSkins();
    const std::string file = "[Dossiers]\r\nTemp=t\r\n[Fichiers]\r\nxt1=*.tmp\r\n";
    for (POINT button : {kCancel, kClose}) {
        SCOPED_TRACE(button.x);
        test::WriteAll(optionsPath, file);
        Create();
        O().Show();
        Click(O().CheckBox6);
        Click(O().CheckBox10);
        Type("*.wbk");

        Press(button);

        EXPECT_FALSE(O().Visible());
        EXPECT_EQ(test::ReadAll(optionsPath), file);
        EXPECT_FALSE(CleanOptions.OptionsConfirmed);
        EXPECT_EQ(CleanOptions.Temp, "t");
        EXPECT_EQ(CleanOptions.Patterns[2], "");
        // Shown again, it presents what is saved, and validating it writes
        // the same options.
        PressMain(kMainOptions);
        EXPECT_TRUE(O().Visible());
        EXPECT_EQ(Ticked(), "Temp xt1");
        EXPECT_EQ(O().EditEffacer.Text(), "");
        Press(kValidate);
        EXPECT_EQ(CleanOptions.Temp, WindowsFolder() + "\\TEMP");
        EXPECT_EQ(CleanOptions.Patterns[1], "*.tmp");
        EXPECT_EQ(CleanOptions.Patterns[2], "");
        EXPECT_EQ(CleanOptions.Patterns[11], "");
        options.reset();
        main.reset();
        CleanOptions = TCleanOptions();
    }
}

TEST_F(OptionsWindowTest, HelpOpensTheHelpFileAtItsContentsAndLeavesTheWindowOpen) {
    MakeSkins();
    Create();
    std::vector<std::string> asked;
    win::Application().OnHelp = [&](UINT command, ULONG_PTR data, bool& callHelp) {
        asked.push_back(win::Application().HelpFile + " " + std::to_string(command) + " " +
                        std::to_string(data));
        callHelp = false;
        return true;
    };
    O().Show();
    const std::string before = win::Application().HelpFile;
    struct {
        std::string helpFile, opened;
    } cases[] = {
        {"balayo.hlp", "balayo.hlp"},
        {"", win::ChangeFileExt(win::ProgramFileName(), ".hlp")},
    };
    for (const auto& c : cases) {
        win::Application().HelpFile = c.helpFile;
        asked.clear();
        Press(kHelp);
        EXPECT_EQ(asked, std::vector<std::string>{c.opened + " 3 0"});
        EXPECT_TRUE(O().Visible());
    }
    win::Application().HelpFile = before;
}

TEST_F(OptionsWindowTest, TheMainWindowShowsItFromItsButtonAndFromARunThatNeedsOptions) {
    MakeSkins();
    Create();
    // The options button, as a user presses it.
    PressMain(kMainOptions);
    EXPECT_TRUE(O().Visible());
    EXPECT_TRUE(main->Visible());  // nothing waits for the options window
    O().Hide();

    // Start before the options were ever validated.
    PressMain(kMainStart);
    EXPECT_TRUE(O().Visible());
    EXPECT_EQ(main->LabelEnCours.Caption(), "Choisir d'abord les options...");

    // Once validated, start cleans.
    Press(kValidate);
    EXPECT_FALSE(O().Visible());
    PressMain(kMainStart);
    EXPECT_FALSE(O().Visible());
    EXPECT_EQ(main->LabelEnCours.Caption(), "Fichiers effacés !");

    // Going away, the window unties itself from the main window.
    options.reset();
    EXPECT_FALSE(main->OptionsWindowCreated);
    EXPECT_EQ(main->OptionsWindowPictures, nullptr);
    EXPECT_FALSE(main->ShowOptionsWindow);
}

// At 120 pixels per inch the background is drawn at its own size, so the
// boxes stay over its labels; the system draws their box larger (16 pixels
// and its edge), so the boxes are wider, yet none reaches into another.
TEST_F(OptionsWindowTest, At120PixelsPerInchTheBoxesStayOnTheirRowsWithoutOverlapping) {
    MakeSkins();
    Create();
    O().SetBounds(O().Left(), O().Top(), 603, 433);  // as the platform would have scaled it
    O().StraightenLayout(120);

    EXPECT_EQ(O().Width(), 482);
    EXPECT_EQ(O().Height(), 346);
    const std::vector<TFormOptions::TBoxPlace> places = O().BoxPlaces();
    ASSERT_EQ(places.size(), 19u);
    std::vector<RECT> boxes;
    for (const TFormOptions::TBoxPlace& p : places) {
        SCOPED_TRACE(p.box.left * 1000 + p.box.top);
        const win::TCheckBox& c = *p.control;
        EXPECT_EQ(c.Left(), p.box.left);
        EXPECT_EQ(c.Top(), p.box.top);
        EXPECT_EQ(c.Width(), std::max<int>(p.box.right - p.box.left, 17));
        EXPECT_EQ(c.Height(), p.box.bottom - p.box.top);
        // Left of its label's text, which begins 19 pixels right of the box.
        EXPECT_LE(c.Left() + c.Width(), p.box.left + 19);
        boxes.push_back({c.Left(), c.Top(), c.Left() + c.Width(), c.Top() + c.Height()});
    }
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            RECT common;
            EXPECT_FALSE(::IntersectRect(&common, &boxes[i], &boxes[j])) << i << " and " << j;
        }
    const RECT edit = {24, 245, 174, 266};
    RECT editNow = {O().EditEffacer.Left(), O().EditEffacer.Top(),
                    O().EditEffacer.Left() + O().EditEffacer.Width(),
                    O().EditEffacer.Top() + O().EditEffacer.Height()};
    EXPECT_TRUE(::EqualRect(&edit, &editNow));
    RECT image = O().Image1.BoundsRect(), btn = O().ImgBtn4.BoundsRect();
    RECT imageWanted = {0, 0, 482, 346}, btnWanted = {447, 35, 480, 68};
    EXPECT_TRUE(::EqualRect(&image, &imageWanted));
    EXPECT_TRUE(::EqualRect(&btn, &btnWanted));

    // A real click at the middle of each box's drawn square, row after row:
    // each ticks its own box and no other, so every box ends ticked once.
    O().Show();
    ::SetWindowPos(O().Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    win::Application().ProcessMessages();
    std::string clicks;
    for (const RECT& b : boxes) {
        POINT at = {b.left + 8, (b.top + b.bottom) / 2};
        ::ClientToScreen(O().Handle(), &at);
        clicks += "mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) +
                  " sleep 0.1 click 1 sleep 0.1 ";
    }
    ASSERT_TRUE(test::RealMouse(clicks));
    EXPECT_EQ(Ticked(), "Cache Netscape Opera History TypedURL Recent Cookies Temp Sbdr DocFind "
                        "xt1 xt2 xt3 xt4 xt5 xt6 xt7 xt8 xt9");
    EXPECT_EQ(Shown(), std::vector<std::string>{kWarning});
    test::RealMouse("mousemove 1023 767");
}

// The labels are drawn in the background: a press and release on one clicks
// its box, as on a check box's own text; elsewhere nothing is ticked.
TEST_F(OptionsWindowTest, AClickOnALabelClicksItsBox) {
    MakeSkins();
    Create();
    O().Show();
    for (const TFormOptions::TBoxPlace& p : O().BoxPlaces()) {
        SCOPED_TRACE(p.label.right);
        test::ShownBoxes().clear();
        const bool was = p.control->Checked();
        // On the label's text, then past its end.
        Press({p.label.right - 6, (p.label.top + p.label.bottom) / 2});
        EXPECT_EQ(p.control->Checked(), !was);
        Press({p.label.right + 4, (p.label.top + p.label.bottom) / 2});
        EXPECT_EQ(p.control->Checked(), !was);
        // Only the registry backups warn, as a click on their box does.
        EXPECT_EQ(Shown().size(), p.control == &O().CheckBox7 ? 1u : 0u);
    }
    EXPECT_EQ(Ticked(), "Cache Netscape Opera History TypedURL Recent Cookies Temp Sbdr DocFind "
                        "xt1 xt2 xt3 xt4 xt5 xt6 xt7 xt8 xt9");
    // A press on one label released on another clicks neither.
    const std::vector<TFormOptions::TBoxPlace> places = O().BoxPlaces();
    O().Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(240, places[0].box.top + 7));
    O().Perform(WM_LBUTTONUP, 0, MAKELPARAM(240, places[1].box.top + 7));
    EXPECT_TRUE(places[0].control->Checked());
    EXPECT_TRUE(places[1].control->Checked());
}

TEST_F(OptionsWindowTest, TheSavedPatternsAreShownAfterARestartAndValidatingKeepsThem) {
    MakeSkins();
    Create();
    O().Show();
    Click(O().CheckBox10);
    Type("*.wbk;;*.dmp");
    Press(kValidate);
    const std::string saved = test::ReadAll(optionsPath);
    ASSERT_NE(saved.find("xt13=*.dmp"), std::string::npos) << saved;

    // The program starts again on the same options file.
    options.reset();
    main.reset();
    CleanOptions = TCleanOptions();
    Create();
    EXPECT_EQ(O().EditEffacer.Text(), "*.wbk;;*.dmp");
    EXPECT_EQ(Ticked(), "xt2");
    O().Show();
    Press(kValidate);
    EXPECT_EQ(test::ReadAll(optionsPath), saved);
    EXPECT_EQ(CleanOptions.Patterns[13], "*.dmp");
}

TEST_F(OptionsWindowTest, ABoxTickedThenCancelledIsNotSavedByALaterValidation) {
    MakeSkins();
    test::WriteAll(optionsPath, "[Fichiers]\r\nxt1=*.tmp\r\nxt11=*.wbk\r\n");
    for (POINT button : {kCancel, kClose}) {
        SCOPED_TRACE(button.x);
        Create();
        PressMain(kMainOptions);
        Click(O().CheckBox7);  // the registry backups, after their warning
        ASSERT_EQ(Shown(), std::vector<std::string>{kWarning});
        EXPECT_EQ(test::ShownBoxes()[0].flags & MB_ICONMASK, UINT(MB_ICONWARNING));
        Click(O().CheckBox9);
        O().EditEffacer.SetText("*.dmp");
        Press(button);
        test::ShownBoxes().clear();

        PressMain(kMainOptions);
        Press(kValidate);

        EXPECT_EQ(test::ReadAll(optionsPath),
                  "[Dossiers]\r\n[Fichiers]\r\nxt1=*.tmp\r\nxt11=*.wbk\r\n[config]\r\nparam=\r\n");
        EXPECT_EQ(CleanOptions.Sbdr, "");
        EXPECT_TRUE(Shown().empty());  // putting the box back warns of nothing
        options.reset();
        main.reset();
    }
}

// Every text that the window shows keeps its signs with their words.
TEST_F(OptionsWindowTest, ItsMessagesKeepEachSignWithItsWord) {
    MakeSkins();
    Create();
    O().Show();
    Click(O().CheckBox7);
    O().EditEffacer.SetText("*.*");
    Press(kValidate);
    ASSERT_EQ(Shown().size(), 2u);
    for (const std::string& text : Shown())
        EXPECT_TRUE(test::PlainSpacesAtSigns(text).empty()) << text;
    // The checker itself finds what it is for.
    EXPECT_EQ(test::PlainSpacesAtSigns("a : b ; c ! d ? \xAB e \xBB"),
              (std::vector<size_t>{1, 5, 9, 13, 17, 19}));
}
