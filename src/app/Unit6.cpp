#include "app/Unit6.h"

#include "app/HelpForm.h"
#include "skins/Skin.h"
#include "system/Links.h"
#include "win/App.h"

#include <uxtheme.h>

#include <utility>
#include <vector>

TFormConfig* FormConfig = nullptr;

namespace {

constexpr int kWidth = 312, kHeight = 225;
// The corners of the window's outline: round enough to soften it, small
// enough that the buttons along its bottom edge stay whole.
constexpr int kCornerSize = 40;

win::TFontSpec Font(const char* name, int height, bool bold, COLORREF color) {
    win::TFontSpec f;
    f.Name = name;
    f.Height = height;
    f.Bold = bold;
    f.Color = color;
    return f;
}

// The radio group's frame and items draw their text in the colour that the
// form hands them. Under the visual styles of the common controls 6 they
// would take the style's own colour instead (dark on this black window, so
// unreadable); a control given a style name that matches nothing draws as a
// classic control. (An empty name would do on Windows, but Wine reads it as
// "the default style".)
void DrawWithoutVisualStyle(HWND control) {
    ::SetWindowTheme(control, L" ", L" ");
}

}  // namespace

TFormConfig::TFormConfig(TConfigWindowLinks links)
    : TForm(win::CenteredStart(win::ScreenWidth(), kWidth),
            win::CenteredStart(win::ScreenHeight(), kHeight), kWidth, kHeight),
      Label1(*this, 40, 8, 238, 33, "Options avancées"),
      Button1(*this, 160, 202, 81, 21, "&Fermer"),
      Button2(*this, 56, 202, 81, 21, "OK"),
      RadioGroup1(*this, 8, 40, 297, 137, "Je veux ..."),
      ComboBox1(*this, 56, 178, 185, 21),
      links_(std::move(links)) {
    if (!FormConfig) FormConfig = this;

    // The caption is never shown (no title bar); it names the window for
    // the system and for tools that list windows.
    ::SetWindowTextA(Handle(), "Configuration avancée");
    SetColor(RGB(0, 0, 0));

    Label1.SetFont(Font("Tahoma", -27, true, RGB(0, 128, 255)));
    Label1.SetColor(RGB(0, 0, 0));

    // Both buttons in one font.
    for (win::TButton* b : {&Button1, &Button2})
        b->SetFont(Font("MS Sans Serif", -11, false, RGB(0, 0, 0)));

    RadioGroup1.SetColor(RGB(0, 0, 0));
    RadioGroup1.SetFont(Font("MS Sans Serif", -13, false, RGB(255, 128, 0)));
    RadioGroup1.SetItems({
        "exécuter Balayo au démarrage",
        "supprimer Balayo au démarrage",
        "créer un raccourci sur le bureau",
        "créer un raccourci dans le menu Démarrer",
        "créer un raccourci dans la barre de lancement rapide",
    });

    DrawWithoutVisualStyle(RadioGroup1.Handle());
    for (int i = 0; i < static_cast<int>(RadioGroup1.Items().size()); ++i)
        DrawWithoutVisualStyle(RadioGroup1.ButtonOf(i));

    ComboBox1.SetColor(RGB(0, 128, 192));
    ComboBox1.SetFont(Font("MS Sans Serif", -11, true, RGB(255, 255, 255)));
    ComboBox1.SetItemHeight(13);

    // The keyboard, in screen order: the choices (at the one chosen, the
    // first one at first), the skins, "OK" (the default button, Enter) and
    // "Fermer" (Esc).
    SetTabOrder({RadioGroup1.Handle(), ComboBox1.Handle(), Button2.Handle(), Button1.Handle()});
    Button2.SetDefault(true);
    OnEnterKey = [this] { Button2Click(); };
    OnEscapeKey = [this] { Button1Click(); };
    OnHelpKey = [] { ShowHelpAt(kHelpAdvanced); };

    // Bound last: setting the box's text above is not a change by the user.
    Button1.OnClick = [this] { Button1Click(); };
    Button2.OnClick = [this] { Button2Click(); };
    ComboBox1.OnChange = [this] { ComboBox1Change(); };
}

TFormConfig::~TFormConfig() {
    // The window goes first, while every control is still there; the tray
    // menu no longer reaches it.
    DestroyHandle();
    if (links_.BindShow) links_.BindShow(nullptr);
    if (FormConfig == this) FormConfig = nullptr;
}

void TFormConfig::FormCreate() {
    CenterOnScreen();
    SetRegion(win::UniqueRegion(::CreateRoundRectRgn(1, 1, Width(), Height(), kCornerSize,
                                                     kCornerSize)));
    // The skins are listed once: a skin added to the list file later is
    // offered at the next start. The box shows the skin in use, selected
    // without counting as a pick.
    const std::vector<std::string> titles = ReadSkinTitles(links_.ProgramFolder);
    for (const std::string& title : titles) ComboBox1.AddItem(title);
    const int current = SkinInUse(links_.ProgramFolder, titles);
    if (current >= 0) ComboBox1.SetItemIndex(current);
    if (links_.BindShow) links_.BindShow([this] { Show(); });
}

void TFormConfig::Button1Click() {
    // A secondary window is only hidden: its choices stay for next time.
    Close();
}

void TFormConfig::Button2Click() {
    // Each action answers: what was done, or why nothing was. The shortcut
    // operations show their own refusals; an error of the shell's link
    // object goes on to the error box.
    auto shortcut = [](TLinkOutcome outcome, const char* where) {
        if (outcome == TLinkOutcome::Made)
            win::ShowMessage(std::string("Raccourci créé ") + where + ".");
        else if (outcome == TLinkOutcome::NotSaved)
            win::ShowMessage(std::string("Raccourci non créé ") + where +
                             "\xA0: le système a refusé d'écrire le fichier.");
    };
    switch (RadioGroup1.ItemIndex()) {
    case 0:
        win::ShowMessage(StartupMessage(RunOnStartup("Balayo", StartupCommandLine())));
        break;
    case 1:
        RemoveFromStartupUnder(StartupMachineRoot, StartupUserRoot);
        win::ShowMessage(RemovedFromStartupMessage());
        break;
    case 2:
        shortcut(DesktopShortcut(), "sur le bureau");
        break;
    case 3:
        shortcut(StartMenuShortcut(), "dans le menu Démarrer");
        break;
    case 4:
        shortcut(QuickLaunchShortcut(), "dans la barre de lancement rapide");
        break;
    default:
        win::ShowMessage("Choisissez d'abord ce que vous voulez faire, puis OK.");
        break;
    }
}

void TFormConfig::ComboBox1Change() {
    // Typing with the list closed leaves no item selected: -1 reloads the
    // remembered skin and writes nothing.
    if (links_.ChangeSkin) links_.ChangeSkin(ComboBox1.ItemIndex());
}

TStartupOutcome TFormConfig::RunOnStartup(const std::string& title,
                                          const std::string& commandLine) {
    return RunOnStartupUnder(StartupMachineRoot, StartupUserRoot, title, commandLine);
}
