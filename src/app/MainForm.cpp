#include "app/MainForm.h"

#include "app/CommandLine.h"
#include "app/HelpForm.h"
#include "win/App.h"
#include "win/Errors.h"
#include "win/Files.h"

#include <shlwapi.h>

#include <new>
#include <utility>

TForm1* Form1 = nullptr;

namespace {

// Designed bounds, at 96 pixels per inch.
constexpr int kWidth = 395, kHeight = 392;
// Where the window stands before its creation centres it.
constexpr int kDesignedLeft = 411, kDesignedTop = 307;

// A run label's place, centred on its white box of the background, and the
// height of its font in pixels. The background is drawn at its own size on
// every screen, so the labels keep these whatever the resolution; a text
// too wide for its label is drawn smaller (TLabel's fitting).
struct LabelPlace {
    int left, top, width, height, fontHeight;
};
constexpr LabelPlace kStepPlace = {56, 208, 281, 17, -15};
constexpr LabelPlace kCountPlace = {136, 268, 129, 19, -16};
constexpr LabelPlace kSizePlace = {136, 326, 129, 18, -16};

win::TFontSpec LabelFont(int height, COLORREF color) {
    win::TFontSpec f;
    f.Name = "Century Gothic";
    f.Height = height;
    f.Bold = true;
    f.Color = color;
    f.Charset = ANSI_CHARSET;
    return f;
}

void SetUpLabel(win::TLabel& label, const win::TFontSpec& font) {
    label.SetAlignment(win::TAlignment::Center);
    label.SetTransparent(true);
    label.SetFont(font);
}

// The system's program for the file's type; for a type that has none (the
// journal's ".log" on some systems), the program for ".txt" files, and at
// worst the system's Notepad.
bool OpenWithTextProgram(const std::string& path, DWORD& error) {
    const std::wstring file = win::Widen(path);
    auto result = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (result > 32) return true;
    if (result != SE_ERR_NOASSOC && result != SE_ERR_ASSOCINCOMPLETE) {
        error = result == SE_ERR_ACCESSDENIED ? ERROR_ACCESS_DENIED
                : result == SE_ERR_OOM        ? ERROR_NOT_ENOUGH_MEMORY
                                              : ERROR_FILE_NOT_FOUND;
        return false;
    }
    wchar_t program[MAX_PATH * 2] = L"notepad.exe";
    DWORD size = MAX_PATH * 2;
    if (FAILED(::AssocQueryStringW(ASSOCF_NOTRUNCATE, ASSOCSTR_EXECUTABLE, L".txt", L"open", program,
                                   &size)))
        ::lstrcpyW(program, L"notepad.exe");
    const std::wstring quoted = L"\"" + file + L"\"";
    result = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(nullptr, L"open", program, quoted.c_str(), nullptr, SW_SHOWNORMAL));
    if (result > 32) return true;
    error = ERROR_NO_ASSOCIATION;
    return false;
}

}  // namespace

TForm1::TForm1(std::string programFolder)
    : TForm(kDesignedLeft, kDesignedTop, kWidth, kHeight),
      Image1(*this, 0, 0, kWidth, kHeight),
      ImgBtn4(*this, 147, 3, 32, 32),
      ImgBtn5(*this, 217, 3, 33, 31),
      ImgBtn2(*this, 153, 92, 88, 59),
      ImgBtn1(*this, 57, 92, 89, 58),
      ImgBtn3(*this, 252, 92, 93, 61),
      LabelEnCours(*this, kStepPlace.left, kStepPlace.top, kStepPlace.width, kStepPlace.height,
                   "Choisir d'abord les options..."),
      LabelNbFichiers(*this, kCountPlace.left, kCountPlace.top, kCountPlace.width,
                      kCountPlace.height, "0"),
      LabelTaille(*this, kSizePlace.left, kSizePlace.top, kSizePlace.width, kSizePlace.height,
                  "0 ko"),
      Arguments(CommandLineArguments()),
      ProgramFolder(std::move(programFolder)) {
    if (!Form1) Form1 = this;

    Image1.SetCenter(true);
    Image1.SetTransparent(true);
    SetUpLabel(LabelEnCours, LabelFont(kStepPlace.fontHeight, RGB(55, 84, 200)));
    SetUpLabel(LabelNbFichiers, LabelFont(kCountPlace.fontHeight, RGB(240, 64, 19)));
    SetUpLabel(LabelTaille, LabelFont(kSizePlace.fontHeight, RGB(240, 64, 19)));

    Image1.OnMouseDown = [this](win::TControl&, win::TMouseButton b, WPARAM, int, int) {
        Image1MouseDown(b);
    };
    ImgBtn1.OnMouseDown = [this](win::TWMMouse& m) { ImgBtn1MouseDown(m); };
    ImgBtn2.OnMouseDown = [this](win::TWMMouse& m) { ImgBtn2MouseDown(m); };
    ImgBtn3.OnMouseDown = [this](win::TWMMouse& m) { ImgBtn3MouseDown(m); };
    ImgBtn4.OnMouseDown = [this](win::TWMMouse& m) { ImgBtn4MouseDown(m); };
    ImgBtn5.OnMouseDown = [this](win::TWMMouse& m) { ImgBtn5MouseDown(m); };

    // The keyboard. The buttons in screen order (the cross and "?" above,
    // then the row of three), the start button first to have the focus;
    // their letters are those of the words that the skin draws on them.
    ImgBtn4.SetTabStop("&Quitter");
    ImgBtn5.SetTabStop("Aide");
    ImgBtn1.SetTabStop("&Nettoyer");
    ImgBtn2.SetTabStop("&Options");
    ImgBtn3.SetTabStop("&Arrêter");
    SetActiveControl(ImgBtn1.StandIn());
    OnEnterKey = [this] { ImgBtn1.KeyPress(); };
    OnEscapeKey = [this] { Cacher1Click(); };
    OnHelpKey = [] { ShowHelpAt(kHelpMainWindow); };

    // The program's own icon, from its resources (a test program has none).
    TrayIcon1.SetIcon(::LoadIconA(::GetModuleHandleA(nullptr), "MAINICON"));
    TrayIcon1.SetToolTip("Balayo 2001");
    TrayIcon1.OnClick = [this](TTrayIcon*) { Afficherlafiche1Click(); };
    // The double click does the menu's default item.
    TrayIcon1.OnDblClick = [this](TTrayIcon*) { Afficherlafiche1Click(); };
    TrayIcon1.PopupMenu = &PopupMenu1;
    PopupMenu1.Items = {
        {"&Afficher Balayo", [this] { Afficherlafiche1Click(); }},
        {"&Cacher Balayo", [this] { Cacher1Click(); }},
        {"-", nullptr},
        {"A&perçu...", [this] { Apercu1Click(); }},
        {"&Nettoyer", [this] { Executer1Click(); }},
        {"&Journal...", [this] { Journal1Click(); }},
        {"-", nullptr},
        {"&Options...", [this] { Ouvrirlesoptions1Click(); }},
        {"Options a&vancées...", [this] { ConfigurerClick(); }},
        {"&Traces de Windows...", [this] { Traces1Click(); }},
        {"Navi&gateurs...", [this] { Navigateurs1Click(); }},
        {"-", nullptr},
        {"&Quitter", [this] { Quitter2Click(); }},
    };
    PopupMenu1.Items[0].Default = true;
    PopupMenu1.OnPopup = [this] { TrayMenuFollowsTheWindow(); };

    OpenTextFile = OpenWithTextProgram;

    CleaningRun.OnTextsChanged = [this] { ShowRunTexts(); };
    CleaningRun.OnKeepListIgnored = [](const std::vector<std::string>& lines) {
        std::string text = "Ces lignes de la liste des fichiers à garder ne sont pas comprises\xA0; "
                           "elles sont ignorées\xA0:";
        for (const std::string& l : lines) text += "\n" + win::Narrow(win::WidenUtf8(l));
        win::ShowMessage(text);
    };
    CleaningRun.OnOptionsNeeded = [this] {
        if (ShowOptionsWindow) ShowOptionsWindow();
    };
}

TForm1::~TForm1() {
    // The window goes first, while every control is still there.
    DestroyHandle();
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::FormCreate() {
    const int ppi = win::ScreenPixelsPerInch();
    if (ppi != win::kDesignedPixelsPerInch) StraightenLayout(ppi);
    OptionsWindowCreated = false;
    // An error here ends the creation: the window keeps its designed place
    // and rectangular shape, and the message loop shows it.
    ChangeSkin(-1);
    CenterOnScreen();
    SetRegion(win::UniqueRegion(::CreateEllipticRgn(0, 0, Width(), Height())));
    Show();
}

void TForm1::StraightenLayout(int pixelsPerInch) {
    SetBounds(Left(), Top(), kWidth, kHeight);
    Image1.SetBounds(0, 0, kWidth, kHeight);
    ImgBtn4.SetBounds(147, 3, 32, 32);
    ImgBtn5.SetBounds(217, 3, 33, 31);
    ImgBtn2.SetBounds(153, 92, 88, 59);
    ImgBtn1.SetBounds(57, 92, 89, 58);
    ImgBtn3.SetBounds(252, 92, 93, 61);
    // The labels go back over their white boxes, in the background's own
    // pixels, as at 96 pixels per inch.
    (void)pixelsPerInch;
    const std::pair<win::TLabel*, LabelPlace> places[] = {
        {&LabelEnCours, kStepPlace}, {&LabelNbFichiers, kCountPlace}, {&LabelTaille, kSizePlace}};
    for (const auto& [label, p] : places) {
        label->SetBounds(p.left, p.top, p.width, p.height);
        win::TFontSpec font = label->Font();
        font.Height = p.fontHeight;
        label->SetFont(font);
    }
}

TSkinTargets TForm1::MainPictures() {
    return TSkinTargets{&Image1,
                        {&ImgBtn1, &ImgBtn2, &ImgBtn3, &ImgBtn4, &ImgBtn5},
                        this,
                        {"Nettoyer", "Options", "Arrêter", "\xD7", "?"}};
}

void TForm1::ChangeSkin(int Index) {
    LoadSkin(Index, ProgramFolder, MainPictures(),
             OptionsWindowCreated ? OptionsWindowPictures : nullptr);
}

void TForm1::DoShow() {
    FormShow();
    TForm::DoShow();
}

void TForm1::FormShow() {
    // A showing while a run is under way (the window hidden and shown again
    // from the tray during a run) starts nothing.
    if (!Arguments.empty() && Arguments[0] == "inv" && !CleaningRun.Running()) {
        CleaningRun.Options.OptionsConfirmed = true;
        const int left = Left();
        SetLeft(1);
        TrayIcon1.SetActive(false);
        // An error here leaves the rest undone: the icon stays away and the
        // window at the left edge until the next showing.
        Clean(TJournal::kByStartup);
        TrayIcon1.SetActive(true);
        SetLeft(left);
    }
    TrayIcon1.SetActive(true);
}

void TForm1::TrayMenuFollowsTheWindow() {
    // Both stay in their places; the one that would change nothing is greyed.
    // "Afficher Balayo" stays the default, in bold, as the double click still
    // does it: on a window already shown it brings it to the front.
    const bool shown = Visible();
    PopupMenu1.Items[0].Enabled = !shown;
    PopupMenu1.Items[1].Enabled = shown;
}

void TForm1::Afficherlafiche1Click() {
    Show();
}

void TForm1::Ouvrirlesoptions1Click() {
    if (ShowOptionsWindow) ShowOptionsWindow();
    ::ShowWindow(win::Application().Handle, SW_SHOW);
}

void TForm1::Cacher1Click() {
    Hide();
    // The task-bar button goes with the window, and stays away until
    // "Options..." brings it back.
    ::ShowWindow(win::Application().Handle, SW_HIDE);
}

void TForm1::Executer1Click() {
    CleaningRun.Options.OptionsConfirmed = true;
    Clean(TJournal::kByTray);
}

void TForm1::Apercu1Click() {
    if (ShowPreview) ShowPreview();
}

std::string TForm1::JournalPath() const {
    return CleaningRun.JournalPath.empty() ? TJournal::PathBeside(CleaningRun.OptionsPath)
                                           : CleaningRun.JournalPath;
}

void TForm1::Journal1Click() {
    const std::string path = JournalPath();
    if (::GetFileAttributesW(win::Widen(path).c_str()) == INVALID_FILE_ATTRIBUTES) {
        win::ShowMessage("Le journal " + path +
                         " n'existe pas encore\xA0: il commence au premier nettoyage.");
        return;
    }
    DWORD error = 0;
    if (OpenTextFile && !OpenTextFile(path, error))
        win::ShowMessage("Impossible d'ouvrir le journal " + path + "\xA0: " +
                         win::SysErrorMessage(error));
}

void TForm1::ConfigurerClick() {
    if (ShowAdvancedOptions) ShowAdvancedOptions();
}

void TForm1::Traces1Click() {
    if (ShowWindowsChoices) ShowWindowsChoices();
}

void TForm1::Navigateurs1Click() {
    if (ShowBrowsers) ShowBrowsers();
}

void TForm1::Quitter2Click() {
    Quit();
}

void TForm1::ShowRunTexts() {
    LabelEnCours.SetCaption(CleaningRun.StepText());
    LabelNbFichiers.SetCaption(CleaningRun.CountText());
    LabelTaille.SetCaption(CleaningRun.SizeText());
}

void TForm1::Image1MouseDown(win::TMouseButton Button) {
    // Any button drags the window as if by a caption it does not have, until
    // that same button is released.
    BeginMove(Button);
}

void TForm1::ImgBtn1MouseDown(win::TWMMouse&) {
    Clean(TJournal::kByButton);
}

void TForm1::Clean(const char* startedBy) {
    CleaningRun.StartedBy = startedBy;
    try {
        CleaningRun.RunCleaning();
        // A journal that could not be written is told once, at the end.
        if (!CleaningRun.JournalError.empty()) win::ShowMessage(CleaningRun.JournalError);
    } catch (const std::exception& e) {
        // The error box says that the run stopped before it says why.
        const std::string why =
            dynamic_cast<const std::bad_alloc*>(&e) ? win::kOutOfMemoryText : e.what();
        throw win::Exception("Le nettoyage s'est arrêté\xA0: " + why);
    }
}

void TForm1::ImgBtn2MouseDown(win::TWMMouse&) {
    if (ShowOptionsWindow) ShowOptionsWindow();
}

void TForm1::ImgBtn3MouseDown(win::TWMMouse&) {
    CleaningRun.RequestStop(TStopKind::Walks);
}

void TForm1::ImgBtn4MouseDown(win::TWMMouse&) {
    Quit();
}

void TForm1::Quit() {
    // A run under way ends its walks; the window is only asked to close,
    // which ends the message loop once the run has returned. It is destroyed
    // after that, never while the run's handler is still on the stack.
    CleaningRun.RequestStop(TStopKind::Everything);
    Close();
}

void TForm1::ImgBtn5MouseDown(win::TWMMouse&) {
    // The whole help, from its start; F1 opens it at this window's part.
    win::Application().HelpFile = ProgramFolder + "balayo.hlp";
    win::Application().HelpCommand(HELP_CONTENTS, 0);
}
