// The advanced options window, driven through its controls' own messages on
// a main window of its own program folder. Its actions reach Wine's real
// registry and shell: the start-up values and the shortcut folder values
// (the current user's, and the default user's that must not be used) are
// kept and put back around every test, the folders pointed at throwaway
// ones.
#include "app/Unit6.h"

#include "app/Unit2.h"
#include "app/WindowLinks.h"
#include "support/TestSupport.h"
#include "support/WindowTest.h"
#include "support/SavedRegistryValue.h"
#include "support/ScratchRoot.h"
#include "support/UserShellFolder.h"
#include "win/App.h"
#include "win/Handle.h"
#include "win/Strings.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

const char kShellFolders[] =
    ".DEFAULT\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char kMapGroups[] = ".DEFAULT\\Software\\Microsoft\\Windows\\CurrentVersion\\GrpConv\\MapGroups";
const char kQuickLaunch[] = "Microsoft\\Internet Explorer\\Quick Launch";
const std::string kLinkName = "Balayo 2001.lnk";
const std::string kDone = "C'est fait\xA0: Balayo sera lancé au démarrage.";
const std::string kRemoved = "C'est fait\xA0: Balayo ne sera plus lancé au démarrage.";

std::optional<std::string> ReadText(HKEY root, const std::string& key, const std::string& name) {
    win::UniqueKey h;
    if (::RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, h.put()) != ERROR_SUCCESS)
        return std::nullopt;
    char buf[2048] = "";
    DWORD size = sizeof buf - 1;
    if (::RegQueryValueExA(h.get(), name.c_str(), nullptr, nullptr,
                           reinterpret_cast<BYTE*>(buf), &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::string(buf);
}

// Copies a folder and everything in it.
void CopyTree(const std::string& from, const std::string& to) {
    ::CreateDirectoryA(to.c_str(), nullptr);
    WIN32_FIND_DATAA fd;
    win::UniqueFind find(::FindFirstFileA((from + "\\*").c_str(), &fd));
    if (!find) return;
    do {
        std::string name = fd.cFileName;
        if (name == "." || name == "..") continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            CopyTree(from + "\\" + name, to + "\\" + name);
        else
            ::CopyFileA((from + "\\" + name).c_str(), (to + "\\" + name).c_str(), FALSE);
    } while (::FindNextFileA(find.get(), &fd));
}

// The skins that the build draws beside the program (scripts/make-skins.sh);
// the test programs live one folder below it.
std::string ShippedSkins() {
    return win::ProgramFolder() + "..\\skin";
}

class ConfigWindowTest : public test::WindowTest {
protected:
    void TearDown() override {
        config.reset();
        options.reset();
        main.reset();
        WindowTest::TearDown();
    }

    // The shipped skins in this test's program folder.
    void CopyShippedSkins() {
        ASSERT_TRUE(test::Exists(ShippedSkins() + "\\skin.ini"))
            << "no skins in " << ShippedSkins() << ": build the skins target";
        CopyTree(ShippedSkins(), dir / "skin");
    }

    std::string Defaut() const {
        char buf[64] = "";
        ::GetPrivateProfileStringA("Skin", "Defaut", "(none)", buf, sizeof buf,
                                   (dir / "skin\\skin.ini").c_str());
        return buf;
    }
    void SetDefaut(const char* value) const {
        ::WritePrivateProfileStringA("Skin", "Defaut", value, (dir / "skin\\skin.ini").c_str());
    }

    // The main window as the program makes it (its creation loads the
    // remembered skin and shows it), the options window when asked for, then
    // the advanced options window.
    TFormConfig& Create(bool withOptionsWindow = false) {
        main = std::make_unique<TForm1>(folder);
        main->CleaningRun.OptionsPath = dir / "options.ini";
        // The tray icon talks to no shell here.
        main->TrayIcon1.ShellNotify = [](DWORD, TNotifyIconData*) { return TRUE; };
        win::Application().CreateForm(*main);
        if (withOptionsWindow) {
            options = std::make_unique<TFormOptions>(OptionsWindowLinks(*main));
            win::Application().CreateForm(*options);
        }
        config = std::make_unique<TFormConfig>(ConfigWindowLinks(*main));
        win::Application().CreateForm(*config);
        return *config;
    }

    std::vector<std::string> Boxes() const {
        std::vector<std::string> v;
        for (const auto& b : test::ShownBoxes()) v.push_back(b.text);
        return v;
    }

    // The user's gestures, through the controls' own windows.
    void Choose(int item) { ::SendMessageA(config->RadioGroup1.ButtonOf(item), BM_CLICK, 0, 0); }
    void PressOk() { ::SendMessageA(config->Button2.Handle(), BM_CLICK, 0, 0); }
    void PressFermer() { ::SendMessageA(config->Button1.Handle(), BM_CLICK, 0, 0); }
    // With the list closed, the arrow keys pick the next (VK_DOWN) or the
    // previous (VK_UP) item.
    void Pick(UINT arrow) { ::SendMessageA(config->ComboBox1.Handle(), WM_KEYDOWN, arrow, 0); }
    void PickNext() { Pick(VK_DOWN); }
    void Type(char c) {
        COMBOBOXINFO info = {};
        info.cbSize = sizeof info;
        ASSERT_TRUE(::GetComboBoxInfo(config->ComboBox1.Handle(), &info));
        ::SendMessageA(info.hwndItem, WM_CHAR, static_cast<unsigned char>(c), 0);
    }

    // Which file each place shows, relative to the program folder, in the
    // skin's loading order: the background, then each button's normal,
    // mouse-over, mouse-down and displayed pictures.
    std::vector<std::string> Shows(const TSkinTargets& t) const {
        auto shows = [&](const win::TPicture& p) -> std::string {
            if (p.Empty()) return "none";
            const std::string& f = p.Graphic()->FileName();
            return f.compare(0, folder.size(), folder) == 0 ? f.substr(folder.size()) : f;
        };
        std::vector<std::string> v{shows(t.Background->Picture)};
        for (const TImgBtn* b : t.Buttons)
            for (const win::TPicture* p : {&b->Pic(), &b->PicUp(), &b->PicDown(), &b->Picture})
                v.push_back(shows(*p));
        return v;
    }
    // How many places show a file of the skin folder `sub`.
    size_t CountFrom(const TSkinTargets& t, const std::string& sub) const {
        size_t n = 0;
        for (const std::string& s : Shows(t)) n += s.rfind("skin\\" + sub + "\\", 0) == 0;
        return n;
    }

    std::unique_ptr<TForm1> main;
    std::unique_ptr<TFormOptions> options;
    std::unique_ptr<TFormConfig> config;
};

bool SameRegion(HWND hwnd, HRGN expected) {
    win::UniqueRegion now(::CreateRectRgn(0, 0, 0, 0));
    if (::GetWindowRgn(hwnd, now.get()) == ERROR) return false;
    win::UniqueRegion diff(::CreateRectRgn(0, 0, 0, 0));
    return ::CombineRgn(diff.get(), now.get(), expected, RGN_XOR) == NULLREGION;
}

// The colours that the form hands out for a control's window.
struct Colours {
    COLORREF text, back;
};
Colours ColoursOf(win::TForm& form, UINT msg, HWND child) {
    win::UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
    form.Perform(msg, reinterpret_cast<WPARAM>(dc.get()), reinterpret_cast<LPARAM>(child));
    return {::GetTextColor(dc.get()), ::GetBkColor(dc.get())};
}

// The height of a line of text in the font that a control was given.
int LineHeightOf(HWND control) {
    auto font = reinterpret_cast<HGDIOBJ>(::SendMessageA(control, WM_GETFONT, 0, 0));
    win::UniqueWindowDc dc = win::GetDcOf(control);
    win::UniqueSelection chosen = win::SelectInto(dc.get(), font);
    TEXTMETRICA tm = {};
    ::GetTextMetricsA(dc.get(), &tm);
    return tm.tmHeight;
}

std::string TextOf(HWND hwnd) {
    char buf[256] = "";
    ::GetWindowTextA(hwnd, buf, sizeof buf);
    return buf;
}

}  // namespace

TEST_F(ConfigWindowTest, CreationPlacesShapesAndFillsTheWindowAndLeavesItHidden) {
    CopyShippedSkins();
    SetDefaut("1");
    TFormConfig& w = Create();
    test::ShownBoxes().clear();

    EXPECT_FALSE(w.Visible());
    EXPECT_EQ(FormConfig, &w);
    RECT client;
    ::GetClientRect(w.Handle(), &client);
    EXPECT_EQ(client.right, 312);
    EXPECT_EQ(client.bottom, 225);
    EXPECT_EQ(w.Left(), win::CenteredStart(win::ScreenWidth(), 312));
    EXPECT_EQ(w.Top(), win::CenteredStart(win::ScreenHeight(), 225));
    win::UniqueRegion rounded(::CreateRoundRectRgn(1, 1, 312, 225, 40, 40));
    EXPECT_TRUE(SameRegion(w.Handle(), rounded.get()));
    EXPECT_EQ(w.Color(), RGB(0, 0, 0));
    EXPECT_EQ(TextOf(w.Handle()), "Configuration avancée");
    LONG style = ::GetWindowLongA(w.Handle(), GWL_STYLE);
    EXPECT_EQ(style & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU), 0);

    // Label1, drawn by the form.
    EXPECT_EQ(w.Label1.Caption(), "Options avancées");
    RECT label = w.Label1.BoundsRect(), labelDesigned = {40, 8, 278, 41};
    EXPECT_TRUE(::EqualRect(&label, &labelDesigned));
    EXPECT_EQ(w.Label1.Font().Name, "Tahoma");
    EXPECT_EQ(w.Label1.Font().Height, -27);
    EXPECT_TRUE(w.Label1.Font().Bold);
    EXPECT_EQ(w.Label1.Font().Color, RGB(0, 128, 255));
    EXPECT_FALSE(w.Label1.Transparent());
    EXPECT_EQ(w.Label1.Color(), RGB(0, 0, 0));

    // The system's controls, in tab order (the order of the form's children):
    // the screen's.
    struct {
        const win::TWinControl& control;
        RECT bounds;
        std::string text, font;
        int height;
        bool bold;
        COLORREF colour;
    } controls[] = {
        {w.RadioGroup1, {8, 40, 305, 177}, "Je veux ...", "MS Sans Serif", -13, false,
         RGB(255, 128, 0)},
        {w.ComboBox1, {56, 178, 241, 199}, "Ardoise", "MS Sans Serif", -11, true,
         RGB(255, 255, 255)},
        {w.Button2, {56, 202, 137, 223}, "OK", "MS Sans Serif", -11, false, RGB(0, 0, 0)},
        {w.Button1, {160, 202, 241, 223}, "&Fermer", "MS Sans Serif", -11, false, RGB(0, 0, 0)},
    };
    HWND child = ::GetWindow(w.Handle(), GW_CHILD);
    for (const auto& c : controls) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(child, c.control.Handle());
        child = ::GetWindow(child, GW_HWNDNEXT);
        EXPECT_EQ(c.control.Left(), c.bounds.left);
        EXPECT_EQ(c.control.Top(), c.bounds.top);
        EXPECT_EQ(c.control.Width(), c.bounds.right - c.bounds.left);
        if (&c.control != &w.ComboBox1) {  // the system sizes the box's edit field
            EXPECT_EQ(c.control.Height(), c.bounds.bottom - c.bounds.top);
        }
        EXPECT_EQ(TextOf(c.control.Handle()), c.text);
        EXPECT_EQ(c.control.Font().Name, c.font);
        EXPECT_EQ(c.control.Font().Height, c.height);
        EXPECT_EQ(c.control.Font().Bold, c.bold);
        EXPECT_EQ(c.control.Font().Color, c.colour);
    }

    EXPECT_EQ(w.RadioGroup1.Items(), (std::vector<std::string>{
                                         "exécuter Balayo au démarrage",
                                         "supprimer Balayo au démarrage",
                                         "créer un raccourci sur le bureau",
                                         "créer un raccourci dans le menu Démarrer",
                                         "créer un raccourci dans la barre de lancement rapide",
                                     }));
    EXPECT_EQ(w.RadioGroup1.ItemIndex(), -1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(::SendMessageA(w.RadioGroup1.ButtonOf(i), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    for (HWND h : {w.RadioGroup1.Handle(), w.RadioGroup1.ButtonOf(4)}) {
        Colours c = ColoursOf(w, WM_CTLCOLORSTATIC, h);
        EXPECT_EQ(c.text, RGB(255, 128, 0));
        EXPECT_EQ(c.back, RGB(0, 0, 0));
    }

    // The skin box lists the skins and shows the one in use, selected;
    // nothing was loaded for it.
    EXPECT_EQ(w.ComboBox1.Items(), (std::vector<std::string>{"Bleu nuit", "Ardoise"}));
    EXPECT_EQ(w.ComboBox1.ItemIndex(), 1);
    EXPECT_EQ(w.ComboBox1.Text(), "Ardoise");
    // Its rows are 13 pixels high as designed: the height of a line of its
    // font (MS Sans Serif, 8 points). Wine sizes a box's rows by its font
    // whatever it is told, so the rows are compared with what the font in
    // use measures, not with the designed pixels.
    EXPECT_EQ(::SendMessageA(w.ComboBox1.Handle(), CB_GETITEMHEIGHT, 0, 0),
              LineHeightOf(w.ComboBox1.Handle()));
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(::GetComboBoxInfo(w.ComboBox1.Handle(), &info));
    Colours edit = ColoursOf(w, WM_CTLCOLOREDIT, info.hwndItem);
    EXPECT_EQ(edit.text, RGB(255, 255, 255));
    EXPECT_EQ(edit.back, RGB(0, 128, 192));
    EXPECT_EQ(Defaut(), "1");
    EXPECT_TRUE(Boxes().empty());

    // Every control lies whole inside the rounded outline.
    for (const win::TWinControl* c : {static_cast<const win::TWinControl*>(&w.Button1),
                                      static_cast<const win::TWinControl*>(&w.Button2),
                                      static_cast<const win::TWinControl*>(&w.RadioGroup1),
                                      static_cast<const win::TWinControl*>(&w.ComboBox1)}) {
        win::UniqueRegion outline(::CreateRectRgn(0, 0, 0, 0));
        ASSERT_NE(::GetWindowRgn(w.Handle(), outline.get()), ERROR);
        win::UniqueRegion control(::CreateRectRgn(c->Left(), c->Top(), c->Left() + c->Width(),
                                                  c->Top() + c->Height()));
        win::UniqueRegion outside(::CreateRectRgn(0, 0, 0, 0));
        EXPECT_EQ(::CombineRgn(outside.get(), control.get(), outline.get(), RGN_DIFF), NULLREGION)
            << TextOf(c->Handle());
    }
    for (const std::string& item : w.RadioGroup1.Items())
        EXPECT_TRUE(test::PlainSpacesAtSigns(item).empty()) << item;

    // No caption to drag it by, and no handler that drags.
    std::vector<UINT> syscommands;
    w.WindowProcHook = [&](UINT msg, WPARAM wp, LPARAM, LRESULT&) {
        if (msg == WM_SYSCOMMAND) syscommands.push_back(static_cast<UINT>(wp));
        return false;
    };
    for (UINT down : {WM_LBUTTONDOWN, WM_RBUTTONDOWN}) {
        w.Perform(down, 0, MAKELPARAM(150, 190));
        w.Perform(down + 1, 0, MAKELPARAM(150, 190));
    }
    EXPECT_TRUE(syscommands.empty());
    EXPECT_EQ(w.Perform(WM_NCHITTEST, 0, MAKELPARAM(w.Left() + 150, w.Top() + 20)), HTCLIENT);

    // The tray menu's "Options avancées..." shows it and returns at once.
    main->ConfigurerClick();
    EXPECT_TRUE(w.Visible());
    EXPECT_TRUE(main->Visible());
}

// The radio group's frame and items are drawn in the colour of its font,
// as the window shows them (not only as the form hands the colour out): the
// visual styles of the common controls would draw them in the style's own
// dark colour, unreadable on black. The window is read back from the
// screen: its caption strip and every item must show orange pixels.
TEST_F(ConfigWindowTest, TheRadioGroupDrawsItsTextInTheColourOfItsFont) {
    TFormConfig& w = Create();
    main->Hide();
    w.Show();
    ::SetWindowPos(w.Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::RedrawWindow(w.Handle(), nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    win::Application().ProcessMessages();

    // Orange (255, 128, 0), give or take the smoothing of the letters' edges.
    auto orangeIn = [](HWND control, RECT r) {
        win::UniqueWindowDc dc = win::GetDcOf(control);
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                COLORREF c = ::GetPixel(dc.get(), x, y);
                n += GetRValue(c) > 200 && GetGValue(c) > 90 && GetGValue(c) < 170 &&
                     GetBValue(c) < 60;
            }
        return n;
    };
    RECT caption = {0, 0, w.RadioGroup1.Width(), 12};
    EXPECT_GT(orangeIn(w.RadioGroup1.Handle(), caption), 20) << "the caption \"Je veux ...\"";
    for (int i = 0; i < 5; ++i) {
        RECT item;
        ::GetClientRect(w.RadioGroup1.ButtonOf(i), &item);
        EXPECT_GT(orangeIn(w.RadioGroup1.ButtonOf(i), item), 20) << "item " << i;
    }
}

TEST_F(ConfigWindowTest, TheTitleAndEveryChoiceAreDrawnWhole) {
    TFormConfig& w = Create();
    const win::TFontSpec& title = w.Label1.DrawnFont();
    EXPECT_LE(win::TextWidth(title, "Options avancées"), w.Label1.Width());
    EXPECT_GT(-title.Height, win::MinimumTextHeight());
    // Each radio button draws its text after its round box, in the font it
    // was given: the group's own, or a smaller one for a text too long.
    const int room = w.RadioGroup1.Width() - 12 - ::GetSystemMetrics(SM_CXMENUCHECK) - 8;
    for (int i = 0; i < 5; ++i) {
        const std::string text = w.RadioGroup1.Items()[i];
        SCOPED_TRACE(text);
        HWND button = w.RadioGroup1.ButtonOf(i);
        auto font = reinterpret_cast<HFONT>(::SendMessageA(button, WM_GETFONT, 0, 0));
        ASSERT_NE(font, nullptr);
        LOGFONTA lf = {};
        ::GetObjectA(font, sizeof lf, &lf);
        win::TFontSpec spec = w.RadioGroup1.Font();
        EXPECT_EQ(lf.lfFaceName, spec.Name);
        spec.Height = lf.lfHeight;
        EXPECT_LE(win::TextWidth(spec, text), room);
        EXPECT_GE(-spec.Height, win::MinimumTextHeight());
        RECT r;
        ::GetWindowRect(button, &r);
        EXPECT_EQ(r.right - r.left, w.RadioGroup1.Width() - 12);
    }
}

TEST_F(ConfigWindowTest, WithoutSkinListTheBoxIsEmptyAndEachKeyTypedReloadsTheRememberedSkin) {
    TFormConfig& w = Create();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"ERREUR DE SKIN"});  // the main window's
    EXPECT_TRUE(w.ComboBox1.Items().empty());
    EXPECT_EQ(w.ComboBox1.Text(), "");
    test::ShownBoxes().clear();

    Type('a');
    Type('b');

    // ChangeSkin(-1) twice: the remembered skin is still missing.
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"ERREUR DE SKIN", "ERREUR DE SKIN"}));
    EXPECT_EQ(w.ComboBox1.Text(), "ab");
    EXPECT_FALSE(test::Exists(dir / "skin\\skin.ini"));
}

// The three shortcut places: the current user's folders as the shell names
// them (a quick-launch folder in the application data), and the default
// user's values pointed at decoys, each a throwaway folder.
class ShortcutPlaces {
public:
    ShortcutPlaces() {
        for (int i = 0; i < 3; ++i) {
            user_[i].PointAt(userDirs_[i].Path());
            defaultUser_[i].Set(decoys_[i].Path());
        }
        test::MakeFolder(Folder(2));
    }
    // Where the shortcut of place i goes.
    std::string Folder(int i) const {
        return i == 2 ? userDirs_[i] / kQuickLaunch : userDirs_[i].Path();
    }
    // Whether place i's shortcut was made, and only where it should be.
    bool MadeIn(int i) const {
        EXPECT_FALSE(test::Exists(decoys_[i] / kLinkName)) << "place " << i;
        return test::Exists(Folder(i) + "\\" + kLinkName);
    }

private:
    test::UserShellFolder user_[3] = {test::UserShellFolder("Desktop"),
                                      test::UserShellFolder("Start Menu"),
                                      test::UserShellFolder("AppData")};
    test::SavedRegistryValue defaultUser_[3] = {{HKEY_USERS, kShellFolders, "DeskTop"},
                                                {HKEY_USERS, kShellFolders, "Start Menu"},
                                                {HKEY_USERS, kMapGroups, "Quick Launch"}};
    test::TempDir userDirs_[3] = {test::TempDir("desktop"), test::TempDir("startmenu"),
                                  test::TempDir("appdata")};
    test::TempDir decoys_[3] = {test::TempDir("decoy"), test::TempDir("decoy"),
                                test::TempDir("decoy")};
};

// Items 0 and 1 change the "Balayo" start-up values; items 2 to 4 make the
// program's shortcut in the current user's folder for each. One window goes
// through all the cases, as a user would: "no item" comes first, since a
// chosen item cannot be unchosen.
TEST_F(ConfigWindowTest, OkCarriesOutTheChosenItemAndKeepsTheWindowAsItIs) {
    test::SavedRegistryValue machine(HKEY_LOCAL_MACHINE, kRunKey, "Balayo");
    test::SavedRegistryValue user(HKEY_CURRENT_USER, kRunKey, "Balayo");

    enum Entry { None, Old, Written };
    struct {
        const char* name;
        int item;  // -1: none chosen
        Entry before;
        Entry after;
        std::vector<std::string> boxes;
        int linkIn;  // the place, -1: no shortcut anywhere
    } cases[] = {
        {"no item", -1, Old, Old, {"Choisissez d'abord ce que vous voulez faire, puis OK."}, -1},
        {"start-up entry", 0, None, Written, {kDone}, -1},
        {"start-up entry over an old one", 0, Old, Written, {kDone}, -1},
        {"removal", 1, Old, None, {kRemoved}, -1},
        {"removal of no entry", 1, None, None, {kRemoved}, -1},
        {"desktop", 2, None, None, {"Raccourci créé sur le bureau."}, 0},
        {"start menu", 3, None, None, {"Raccourci créé dans le menu Démarrer."}, 1},
        {"quick launch", 4, None, None, {"Raccourci créé dans la barre de lancement rapide."}, 2},
    };
    Create();
    config->Show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShortcutPlaces places;
        machine.Remove();
        user.Remove();
        if (c.before == Old) machine.Set("old.exe");
        if (c.item >= 0) Choose(c.item);
        test::ShownBoxes().clear();

        PressOk();

        EXPECT_EQ(Boxes(), c.boxes);
        for (const std::string& text : Boxes())
            EXPECT_TRUE(test::PlainSpacesAtSigns(text).empty()) << text;
        std::optional<std::string> entry = ReadText(HKEY_LOCAL_MACHINE, kRunKey, "Balayo");
        switch (c.after) {
        case None: EXPECT_FALSE(entry); break;
        case Old: EXPECT_EQ(entry, std::optional<std::string>("old.exe")); break;
        case Written: EXPECT_EQ(entry, std::optional<std::string>(StartupCommandLine())); break;
        }
        for (int i = 0; i < 3; ++i) EXPECT_EQ(places.MadeIn(i), i == c.linkIn) << "place " << i;
        EXPECT_TRUE(config->Visible());
        EXPECT_EQ(config->RadioGroup1.ItemIndex(), c.item);
    }
}

// Refusals that Wine's own registry never gives, through keys of the test's
// own: the message says where the entry went, or that it went nowhere.
TEST_F(ConfigWindowTest, OkOnTheStartUpItemSaysWhereTheEntryWent) {
    struct {
        const char* name;
        bool machineRefuses, userRefuses;
        std::string box;
        bool inMachine, inUser;
    } cases[] = {
        {"for every user", false, false, kDone, true, false},
        {"machine-wide list refused", true, false,
         kDone + "\n\nBalayo démarrera avec votre session seulement\xA0: l'inscription pour tous "
                 "les utilisateurs a été refusée.",
         false, true},
        {"both refused", true, true,
         "Balayo n'a pas pu être inscrit au démarrage\xA0: la base de registre a refusé "
         "l'écriture.",
         false, false},
    };
    Create();
    config->Show();
    Choose(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchRoot machineRoot("config-machine", c.machineRefuses);
        test::ScratchRoot userRoot("config-user", c.userRefuses);
        config->StartupMachineRoot = machineRoot.get();
        config->StartupUserRoot = userRoot.get();
        test::ShownBoxes().clear();

        PressOk();

        EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
        EXPECT_EQ(ReadText(machineRoot.get(), kRunKey, "Balayo").has_value(), c.inMachine);
        EXPECT_EQ(ReadText(userRoot.get(), kRunKey, "Balayo"),
                  c.inUser ? std::optional<std::string>(StartupCommandLine()) : std::nullopt);
        config->StartupMachineRoot = HKEY_LOCAL_MACHINE;
        config->StartupUserRoot = HKEY_CURRENT_USER;
    }
}

// The user's application data has no quick-launch folder, as on a system
// whose task bar has none: no shortcut anywhere, and the user is told to pin
// the program instead.
TEST_F(ConfigWindowTest, OkOnTheQuickLaunchItemWithoutItsFolderMakesNothingAndSaysSo) {
    ShortcutPlaces places;
    test::RemoveTree(places.Folder(2));
    Create();
    config->Show();
    Choose(4);
    test::ShownBoxes().clear();

    PressOk();

    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("lancement rapide"), std::string::npos) << Boxes()[0];
    EXPECT_FALSE(test::Exists(places.Folder(2)));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(places.MadeIn(i)) << "place " << i;
    EXPECT_TRUE(config->Visible());
}

TEST_F(ConfigWindowTest, TheSkinBoxSwitchesBothWindowsBetweenTheShippedSkins) {
    CopyShippedSkins();
    SetDefaut("1");
    Create(true);
    const TSkinTargets mainPictures = main->MainPictures();
    // What both windows started with.
    ASSERT_EQ(CountFrom(mainPictures, "ardoise"), 21u);
    ASSERT_EQ(CountFrom(options->Pictures(), "ardoise"), 17u);

    struct {
        const char* gesture;
        UINT arrow;
        int index;
        std::string text, defaut, sub;
    } steps[] = {
        {"previous item", VK_UP, 0, "Bleu nuit", "0", "bleu"},
        {"next item", VK_DOWN, 1, "Ardoise", "1", "ardoise"},
        {"back", VK_UP, 0, "Bleu nuit", "0", "bleu"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.gesture);
        Pick(s.arrow);
        EXPECT_EQ(config->ComboBox1.ItemIndex(), s.index);
        EXPECT_EQ(config->ComboBox1.Text(), s.text);
        EXPECT_EQ(Defaut(), s.defaut);
        EXPECT_EQ(CountFrom(mainPictures, s.sub), 21u);
        EXPECT_EQ(CountFrom(options->Pictures(), s.sub), 17u);
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ConfigWindowTest, TypingWithTheListClosedReloadsTheRememberedSkinAndWritesNothing) {
    CopyShippedSkins();
    SetDefaut("1");
    Create();
    // Pictures that no skin has: the reload must replace them.
    main->Image1.Picture.Clear();
    main->ImgBtn3.PicDown().Clear();

    Type('x');

    EXPECT_EQ(config->ComboBox1.ItemIndex(), -1);
    EXPECT_NE(config->ComboBox1.Text().find('x'), std::string::npos);
    EXPECT_EQ(CountFrom(main->MainPictures(), "ardoise"), 21u);
    EXPECT_EQ(Defaut(), "1");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ConfigWindowTest, ASkinThatFailsToLoadGoesToTheErrorBoxAndTheWindowStaysAsPicked) {
    CopyShippedSkins();
    SetDefaut("0");
    const std::string missing = "skin\\ardoise\\options_mousedown.jpg";
    ASSERT_TRUE(::DeleteFileA((dir / missing).c_str()));
    Create();
    main->ConfigurerClick();
    ASSERT_EQ(config->ComboBox1.ItemIndex(), 0);  // the skin in use
    test::ShownBoxes().clear();

    PickNext();

    EXPECT_EQ(Boxes(), std::vector<std::string>{"Impossible d'ouvrir le fichier " + folder +
                                                missing + "."});
    EXPECT_TRUE(config->Visible());
    EXPECT_EQ(config->ComboBox1.ItemIndex(), 1);
    EXPECT_EQ(config->ComboBox1.Text(), "Ardoise");
    // Remembered before the loading, which stopped at the missing picture.
    EXPECT_EQ(Defaut(), "1");
    EXPECT_EQ(Shows(main->MainPictures())[0], "skin\\ardoise\\fondgen.jpg");
    // ImgBtn2: Pic and PicUp changed, PicDown and Picture kept the old skin's.
    std::vector<std::string> shows = Shows(main->MainPictures());
    EXPECT_EQ(std::vector<std::string>(shows.begin() + 5, shows.begin() + 9),
              (std::vector<std::string>{"skin\\ardoise\\options_normal.jpg",
                                        "skin\\ardoise\\options_mouseover.jpg",
                                        "skin\\bleu\\options_mousedown.bmp",
                                        "skin\\bleu\\options_normal.bmp"}));
}

TEST_F(ConfigWindowTest, FermerHidesTheWindowAndReopeningFindsTheChoicesAsLeft) {
    CopyShippedSkins();
    Create();
    main->ConfigurerClick();
    Choose(3);
    PickNext();
    PickNext();

    PressFermer();
    EXPECT_FALSE(config->Visible());
    EXPECT_TRUE(main->Visible());
    EXPECT_FALSE(win::Application().Terminated);

    main->ConfigurerClick();
    EXPECT_TRUE(config->Visible());
    EXPECT_EQ(config->RadioGroup1.ItemIndex(), 3);
    EXPECT_EQ(::SendMessageA(config->RadioGroup1.ButtonOf(3), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(config->ComboBox1.ItemIndex(), 1);
    EXPECT_EQ(config->ComboBox1.Text(), "Ardoise");
    EXPECT_TRUE(Boxes().empty());
}


TEST_F(ConfigWindowTest, TheKeyboardGoesRoundInScreenOrderEnterIsOkAndEscCloses) {
    ShortcutPlaces places;
    test::RemoveTree(places.Folder(2));
    Create();
    std::vector<std::string> asked;
    win::Application().OnHelp = [&](UINT command, ULONG_PTR data, bool& callHelp) {
        asked.push_back(std::to_string(command) + " " + std::to_string(data));
        callHelp = false;
        return true;
    };
    TFormConfig& w = *config;
    main->ConfigurerClick();
    test::Activate(w.Handle());
    EXPECT_TRUE(w.Button2.IsDefault());
    EXPECT_FALSE(w.Button1.IsDefault());

    // The choices (at the first one, none being chosen), the skins, "OK",
    // "Fermer", and round again.
    const HWND first = w.RadioGroup1.ButtonOf(0);
    EXPECT_EQ(test::FocusedControl(w.Handle()), first);
    EXPECT_EQ(test::TabWalk(w.Handle(), 4),
              (std::vector<HWND>{w.ComboBox1.Handle(), w.Button2.Handle(), w.Button1.Handle(), first}));
    EXPECT_EQ(test::TabWalk(w.Handle(), 1, true), std::vector<HWND>{w.Button1.Handle()});

    // Among the choices the arrows pick; Tab then comes back to the one picked.
    ::SetFocus(first);
    for (int i = 0; i < 4; ++i) test::PressKey(VK_DOWN);
    EXPECT_EQ(w.RadioGroup1.ItemIndex(), 4);
    EXPECT_EQ(test::TabWalk(w.Handle(), 4).back(), w.RadioGroup1.ButtonOf(4));

    // Enter, from the choices or the skins, is "OK" (the quick-launch
    // shortcut, whose folder is missing here: it says so).
    test::PressKey(VK_F1);
    EXPECT_EQ(asked, std::vector<std::string>{"1 5"});  // HELP_CONTEXT, this window's part
    for (HWND focus : {w.RadioGroup1.ButtonOf(4), w.ComboBox1.Handle(), w.Button2.Handle()}) {
        test::ShownBoxes().clear();
        ::SetFocus(focus);
        test::PressKey(VK_RETURN);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_NE(Boxes()[0].find("lancement rapide"), std::string::npos) << Boxes()[0];
    }
    EXPECT_TRUE(w.Visible());

    // With the skins' list open, Enter and Esc are the list's: Esc closes it,
    // and the window stays.
    ::SetFocus(w.ComboBox1.Handle());
    ::SendMessageA(w.ComboBox1.Handle(), CB_SHOWDROPDOWN, TRUE, 0);
    ASSERT_TRUE(::SendMessageA(w.ComboBox1.Handle(), CB_GETDROPPEDSTATE, 0, 0));
    test::PressKey(VK_ESCAPE);
    EXPECT_FALSE(::SendMessageA(w.ComboBox1.Handle(), CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_TRUE(w.Visible());

    // Enter on "Fermer", Alt+F and Esc close it, and nothing more.
    test::ShownBoxes().clear();
    struct {
        const char* what;
        std::function<void()> keys;
    } closes[] = {
        {"Enter on Fermer", [&] { ::SetFocus(w.Button1.Handle()); test::PressKey(VK_RETURN); }},
        {"Alt+F", [] { test::PressAlt('f'); }},
        {"Esc", [] { test::PressKey(VK_ESCAPE); }},
    };
    for (const auto& c : closes) {
        SCOPED_TRACE(c.what);
        main->ConfigurerClick();
        test::Activate(w.Handle());
        ::SetFocus(w.RadioGroup1.ButtonOf(4));
        c.keys();
        EXPECT_FALSE(w.Visible());
        EXPECT_TRUE(main->Visible());
    }
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(win::Application().Terminated);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(places.MadeIn(i)) << "place " << i;
}
