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

const char kWarning[] = "ATTENTION!^vous effacez les sauvegardes de la bdr.";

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
        {O().CheckBox1, 216, 76, 12, 16},       {O().CheckBoxNetscape, 216, 91, 14, 17},
        {O().CheckBoxOpera, 216, 106, 14, 17},  {O().CheckBox2, 216, 156, 14, 17},
        {O().CheckBox3, 216, 171, 14, 17},      {O().CheckBox4, 216, 187, 14, 17},
        {O().CheckBox5, 216, 203, 14, 17},      {O().CheckBox6, 216, 219, 14, 17},
        {O().CheckBox7, 216, 235, 14, 17},      {O().CheckBox8, 216, 251, 14, 17},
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
    // edit box, the browsers, the traces, then "Valider" and "Annuler".
    const HWND order[] = {
        o.ImgBtn3.StandIn(),    o.ImgBtn4.StandIn(),     o.CheckBox9.Handle(),
        o.CheckBox10.Handle(),  o.CheckBox11.Handle(),   o.CheckBox12.Handle(),
        o.CheckBox13.Handle(),  o.CheckBox14.Handle(),   o.CheckBox15.Handle(),
        o.CheckBox16.Handle(),  o.CheckBox17.Handle(),   o.EditEffacer.Handle(),
        o.CheckBox1.Handle(),   o.CheckBoxNetscape.Handle(), o.CheckBoxOpera.Handle(),
        o.CheckBox2.Handle(),   o.CheckBox3.Handle(),    o.CheckBox4.Handle(),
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
    } cases[] = {
        {"[Dossiers]\r\nSbdr=C:\\windows\\SYSBCKUP\r\nOpera=OK\r\n[Fichiers]\r\nxt2=*.bak\r\n"
         "xt9=*.$*\r\nxt11=*.wbk\r\n",
         "Opera Sbdr xt2 xt9"},
        {"[Dossiers]\r\nCache=C:\\c\r\nnetscape=OK\r\nHistory=\r\nTypedURL=x\r\nDocFind=y\r\n"
         "[Fichiers]\r\nxt1=Erreur\r\nxt5=*.log\r\nxt10=*.zz\r\n",
         "Cache Netscape TypedURL DocFind xt5"},
        {"[Fichiers]\r\nxt1=*.tmp\r\nxt3=*.gid\r\nxt4=*.chk\r\nxt6=*.old\r\nxt7=*.---\r\n"
         "xt8=*.~*\r\n[Dossiers]\r\nRecent=r\r\nCookies=k\r\nTemp=t\r\n",
         "Recent Cookies Temp xt1 xt3 xt4 xt6 xt7 xt8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        test::WriteAll(optionsPath, c.file);
        Create();
        EXPECT_EQ(Ticked(), c.ticked);
        EXPECT_TRUE(Shown().empty());
        EXPECT_EQ(O().EditEffacer.Text(), "");  // the user's patterns are not shown
        options.reset();
        main.reset();
    }
}

TEST_F(OptionsWindowTest, ASkinPictureThatFailsEndsTheCreationWithTheDesignedBoxes) {
    MakeSkins("annuler_mouseover");
    test::WriteAll(optionsPath, "[Fichiers]\r\nxt1=*.tmp\r\n");
    Create();
    EXPECT_EQ(Shown(), std::vector<std::string>{"Impossible d'ouvrir le fichier " + folder +
                                                "s0\\annuler_mouseover.bmp."});
    EXPECT_TRUE(main->OptionsWindowCreated);
    EXPECT_FALSE(O().ImgBtn1.PicDown().Empty());  // loaded before the failing one
    EXPECT_TRUE(O().ImgBtn3.Pic().Empty());
    EXPECT_EQ(Ticked(), "Cache History TypedURL Recent Cookies Temp Sbdr DocFind");
    EXPECT_TRUE(CleanOptions.Patterns[1].empty());  // the file was not read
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
        EXPECT_NE(Shown()[0].find(std::string("« ") + pattern + " »"), std::string::npos)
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
    EXPECT_EQ(Shown()[0].find("Impossible d'enregistrer " + dir / "gone\\options.ini" + " : " +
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

TEST_F(OptionsWindowTest, CancelAndCloseOnlyHideTheWindow) {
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
        // Shown again, it presents the unsaved choices.
        PressMain(kMainOptions);
        EXPECT_TRUE(O().Visible());
        EXPECT_EQ(Ticked(), "xt1 xt2");
        EXPECT_EQ(O().EditEffacer.Text(), "*.wbk");
        options.reset();
        main.reset();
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

TEST_F(OptionsWindowTest, AtAnotherResolutionTheControlsTakeTheirOtherPlaces) {
    MakeSkins();
    Create();
    const int ppi = 120;
    O().SetBounds(O().Left(), O().Top(), 603, 433);  // as the platform would have scaled it
    O().StraightenLayout(ppi);

    EXPECT_EQ(O().Width(), 482);
    EXPECT_EQ(O().Height(), 346);
    auto s = [](int designed) { return win::ScaleToResolution(designed, 120); };
    struct {
        const win::TWinControl& control;
        int left, top, width, height;
    } windowed[] = {
        {O().CheckBox1, 212, 76, s(12), s(16)},       {O().CheckBoxNetscape, 212, 90, s(14), s(17)},
        {O().CheckBoxOpera, 212, 105, s(14), s(17)},  {O().CheckBox2, 212, 154, s(14), s(17)},
        {O().CheckBox3, 212, 171, s(14), s(17)},      {O().CheckBox4, 212, 187, s(14), s(17)},
        {O().CheckBox5, 212, 203, s(14), s(17)},      {O().CheckBox6, 212, 219, s(14), s(17)},
        {O().CheckBox7, 212, 233, s(14), s(17)},      {O().CheckBox8, 212, 249, s(14), s(17)},
        {O().CheckBox9, 27, 78, s(15), s(17)},        {O().CheckBox10, 27, 100, s(15), s(17)},
        {O().CheckBox11, 27, 122, s(15), s(17)},      {O().CheckBox12, 27, 144, s(15), s(17)},
        {O().CheckBox13, 27, 166, s(15), s(17)},      {O().CheckBox14, 116, 78, s(15), s(17)},
        {O().CheckBox15, 116, 100, s(15), s(17)},     {O().CheckBox16, 116, 122, s(15), s(17)},
        {O().CheckBox17, 116, 144, s(15), s(17)},     {O().EditEffacer, 24, 242, 150, s(21)},
    };
    for (const auto& w : windowed) {
        SCOPED_TRACE(w.left * 1000 + w.top);
        EXPECT_EQ(w.control.Left(), w.left);
        EXPECT_EQ(w.control.Top(), w.top);
        EXPECT_EQ(w.control.Width(), w.width);
        EXPECT_EQ(w.control.Height(), w.height);
    }
    RECT image = O().Image1.BoundsRect(), btn = O().ImgBtn4.BoundsRect();
    RECT imageWanted = {0, 0, 482, 346}, btnWanted = {447, 35, 480, 68};
    EXPECT_TRUE(::EqualRect(&image, &imageWanted));
    EXPECT_TRUE(::EqualRect(&btn, &btnWanted));
}
