/*
 * Shows and edits the choices of the Windows steps, kept in the file beside the options file.
 * Controls start at a size of 10 and are placed by Layout, which sizes each check box from its
 * caption's measured width and then sets the client height to what the stack needs. Values go from
 * ReadWindowsChoices through ShowValues into the controls; Entered reads them back and checks the
 * days, and ButtonValiderClick writes them. Cancelling and the close box reread the file, so edits
 * not validated are dropped. The show function is lent in the constructor and taken back first in
 * the destructor.
 */
#include "app/WindowsChoicesForm.h"

#include "win/App.h"
#include "win/Numbers.h"
#include "win/Window.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

const char TFormWindowsChoices::kTitle[] = "Traces de Windows";

namespace {

// The client area's width, the margins, the buttons and the days' box.
constexpr int kClientWidth = 640, kMargin = 12, kGap = 8;
constexpr int kButtonWidth = 90, kButtonHeight = 25, kEditWidth = 60, kEditHeight = 22;
// What a check box's square and its gap take before its text.
constexpr int kBoxWidth = 24;

const char kWarning[] =
    "Les listes de saut des programmes seront effacées, avec les éléments que vous y avez "
    "épinglés\xA0: ils ne reviendront pas. L'accès rapide de l'Explorateur est toujours gardé.";


// The height of a check box whose caption wraps in `width`, with room for
// the words that do not fill a line to its end.
int CheckBoxHeight(const win::TFontSpec& font, const std::string& caption, int width) {
    const int line = std::abs(font.Height) + 5;
    const int text = win::TextWidth(font, caption);
    const int lines = std::max(1, (text + text / 8 + width - 1) / width);
    return lines * line + 6;
}

}  // namespace

TFormWindowsChoices::TFormWindowsChoices(TWindowsChoicesLinks links)
    : TForm(win::CenteredStart(win::ScreenWidth(), kClientWidth),
            win::CenteredStart(win::ScreenHeight(), 300), kClientWidth, 300,
            WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, WS_EX_APPWINDOW),
      CheckCorbeille(*this, 0, 0, 10, 10, "&Corbeille\xA0: vide la corbeille de Windows."),
      CheckListesDeSaut(*this, 0, 0, 10, 10,
                        "&Listes de saut\xA0: efface les listes de saut des programmes\xA0; les "
                        "éléments épinglés dans ces listes partent aussi. L'accès rapide de "
                        "l'Explorateur est toujours gardé."),
      CheckExplorateur(*this, 0, 0, 10, 10,
                       "&Explorateur\xA0: efface les listes de l'Explorateur (Exécuter, barre "
                       "d'adresse, recherches, dialogues Ouvrir et Enregistrer, documents "
                       "récents)."),
      CheckPressePapiers(*this, 0, 0, 10, 10, "&Presse-papiers\xA0: vide le presse-papiers."),
      LabelTempAge(*this, 0, 0, 10, 10,
                   "Fichiers temporaires\xA0: garder ceux de moins de N jours (0\xA0: tous, sauf "
                   "ceux en usage)."),
      EditTempAge(*this, 0, 0, kEditWidth, kEditHeight),
      ButtonValider(*this, 0, 0, kButtonWidth, kButtonHeight, "&Valider"),
      ButtonAnnuler(*this, 0, 0, kButtonWidth, kButtonHeight, "Annuler"),
      ChoicesPath(BrowserChoicesPathBeside(links.OptionsPath)),
      bindShow_(std::move(links.BindShow)) {
    ::SetWindowTextA(Handle(), "Traces de Windows - Balayo 2001");
    // When the module has no "MAINICON" resource the window keeps its default icon.
    HINSTANCE module = ::GetModuleHandleA(nullptr);
    if (HICON icon = ::LoadIconA(module, "MAINICON"))
        ::SendMessageA(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));

    // All four check boxes get this one font, which is why Layout can measure each of them with
    // CheckCorbeille's.
    const win::TFontSpec font = win::MessageFont();
    for (win::TCheckBox* c :
         {&CheckCorbeille, &CheckListesDeSaut, &CheckExplorateur, &CheckPressePapiers}) {
        // The long captions wrap under their first line.
        const HWND h = c->Handle();
        ::SetWindowLongA(h, GWL_STYLE, ::GetWindowLongA(h, GWL_STYLE) | BS_MULTILINE | BS_TOP);
        c->SetFont(font);
    }
    for (win::TWinControl* c : std::initializer_list<win::TWinControl*>{
             &EditTempAge, &ButtonValider, &ButtonAnnuler})
        c->SetFont(font);
    LabelTempAge.SetFont(font);
    ::SendMessageA(EditTempAge.Handle(), EM_LIMITTEXT, 6, 0);

    CheckListesDeSaut.OnClick = [this] { CheckListesDeSautClick(); };
    ButtonValider.OnClick = [this] { ButtonValiderClick(); };
    ButtonAnnuler.OnClick = [this] { ButtonAnnulerClick(); };
    // Enter validates (drawn as the default button), Esc cancels.
    ButtonValider.SetDefault(true);
    // Focus starts on the first check box.
    SetActiveControl(CheckCorbeille.Handle());
    OnEnterKey = [this] { ButtonValiderClick(); };
    OnEscapeKey = [this] { ButtonAnnulerClick(); };

    // After the fonts are set, since Layout measures the captions with them.
    Layout();
    ShowValues(ReadWindowsChoices(ChoicesPath));
    if (bindShow_) bindShow_([this] { ShowChoices(); });
}

// Withdrawn first, so the main window cannot call ShowChoices on a window being destroyed.
TFormWindowsChoices::~TFormWindowsChoices() {
    if (bindShow_) bindShow_(nullptr);
    // The window goes first, while every control is still there.
    DestroyHandle();
}

void TFormWindowsChoices::Layout() {
    const win::TFontSpec& font = CheckCorbeille.Font();
    const int width = kClientWidth - 2 * kMargin;
    int top = kMargin;
    for (win::TCheckBox* c :
         {&CheckCorbeille, &CheckListesDeSaut, &CheckExplorateur, &CheckPressePapiers}) {
        char caption[512] = {};
        ::GetWindowTextA(c->Handle(), caption, sizeof caption);
        const int h = CheckBoxHeight(font, caption, width - kBoxWidth);
        c->SetBounds(kMargin, top, width, h);
        top += h + kGap;
    }
    // An extra gap sets the days' row apart from the check boxes.
    top += kGap;
    // Label as wide as its text plus 4, capped at 616 - 60 - 8 = 548 so the box still fits on the
    // same row.
    const int labelWidth = std::min(width - kEditWidth - kGap,
                                    win::TextWidth(LabelTempAge.Font(), LabelTempAge.Caption()) + 4);
    // Three pixels lower and four shorter than the box, so the label's text sits level with the
    // box's text.
    LabelTempAge.SetBounds(kMargin, top + 3, labelWidth, kEditHeight - 4);
    EditTempAge.SetBounds(kMargin + labelWidth + kGap, top, kEditWidth, kEditHeight);
    top += kEditHeight + 2 * kGap;
    // Annuler ends at the right margin (x = 640 - 12 - 90 = 538); Valider sits a gap to its left
    // (x = 440).
    ButtonAnnuler.SetBounds(kClientWidth - kMargin - kButtonWidth, top, kButtonWidth,
                            kButtonHeight);
    ButtonValider.SetBounds(ButtonAnnuler.Left() - kGap - kButtonWidth, top, kButtonWidth,
                            kButtonHeight);
    // The window's height follows from the stack: the buttons' top plus their height and the
    // bottom margin.
    SetClientSizeCentered(kClientWidth, top + kButtonHeight + kMargin);
}

// Rereads the file at each showing, so the window shows what is saved, not what was left
// unvalidated.
void TFormWindowsChoices::ShowChoices() {
    ShowValues(ReadWindowsChoices(ChoicesPath));
    Show();
    ::SetForegroundWindow(Handle());
}

void TFormWindowsChoices::ShowValues(const TWindowsChoices& c) {
    CheckCorbeille.SetChecked(c.RecycleBin);
    CheckListesDeSaut.SetChecked(c.JumpLists);
    CheckExplorateur.SetChecked(c.ExplorerLists);
    CheckPressePapiers.SetChecked(c.Clipboard);
    EditTempAge.SetText(std::to_string(c.TempAge));
}

bool TFormWindowsChoices::Entered(TWindowsChoices& c, std::string& why) const {
    c.RecycleBin = CheckCorbeille.Checked();
    c.JumpLists = CheckListesDeSaut.Checked();
    c.ExplorerLists = CheckExplorateur.Checked();
    c.Clipboard = CheckPressePapiers.Checked();
    // Digits only, as the file takes them, blanks around allowed.
    std::string days = EditTempAge.Text();
    // All blanks: find_first_not_of gives npos and the whole string goes; on the next line npos +
    // 1 wraps to 0, so an empty string stays empty. "  30 " becomes "30".
    days.erase(0, days.find_first_not_of(" \t"));
    days.erase(days.find_last_not_of(" \t") + 1);
    // At most six digits, the edit's own limit, so stoi cannot overflow; an empty or signed entry
    // fails.
    const bool number = !days.empty() && days.size() <= 6 &&
                        days.find_first_not_of("0123456789") == std::string::npos;
    if (!number || std::stoi(days) > TWindowsChoices::kMaxTempAge) {
        why = "Le nombre de jours des fichiers temporaires doit être un nombre entier de 0 à " +
              win::IntegerText(TWindowsChoices::kMaxTempAge) + ".";
        return false;
    }
    c.TempAge = std::stoi(days);
    return true;
}

void TFormWindowsChoices::ButtonValiderClick() {
    TWindowsChoices c;
    std::string why;
    if (!Entered(c, why)) {
        win::Application().MessageBox(why, kTitle, MB_OK | MB_ICONWARNING);
        // The days are the only thing Entered can refuse, so focus goes back to their box.
        FocusControl(EditTempAge.Handle());
        return;
    }
    // On a failed write the window stays open with the user's entries, and why carries the reason.
    if (!WriteWindowsChoices(ChoicesPath, c, &why)) {
        win::Application().MessageBox(why, kTitle, MB_OK | MB_ICONERROR);
        return;
    }
    Hide();
}

// Puts the saved values back before hiding.
void TFormWindowsChoices::ButtonAnnulerClick() {
    ShowValues(ReadWindowsChoices(ChoicesPath));
    Hide();
}

// Warns only on ticking; unticking says nothing.
void TFormWindowsChoices::CheckListesDeSautClick() {
    if (CheckListesDeSaut.Checked())
        win::Application().MessageBox(kWarning, kTitle, MB_OK | MB_ICONWARNING);
}

// WM_CLOSE is handled here and answered with 0 without reaching TForm, so the close box only
// cancels and hides, as Annuler does.
LRESULT TFormWindowsChoices::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    // The caption's close box is "Annuler".
    if (msg == WM_CLOSE) {
        win::Guarded([this] { ButtonAnnulerClick(); });
        return 0;
    }
    return TForm::HandleMessage(msg, wp, lp);
}
