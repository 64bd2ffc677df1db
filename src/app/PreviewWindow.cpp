#include "app/PreviewWindow.h"

#include "app/HelpForm.h"
#include "app/SavedList.h"
#include "win/App.h"
#include "win/Dialogs.h"
#include "win/Errors.h"
#include "win/Files.h"
#include "win/Handle.h"
#include "win/OwnFile.h"
#include "win/Profile.h"
#include "win/Strings.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <new>
#include <utility>

TFormApercu* FormApercu = nullptr;

namespace {

// The window's size at first, and the smallest that its controls fit in.
constexpr int kWidth = 780, kHeight = 540;
constexpr int kMinWidth = 640, kMinHeight = 360;
// Margins, button height, and the width of the keep-list's column of
// buttons.
constexpr int kMargin = 8, kButtonHeight = 25, kSideWidth = 160;
constexpr int kLabelHeight = 18;

const char kSettingsSection[] = "Apercu";

// The font of the system's dialog boxes.
win::TFontSpec MessageFont() {
    win::TFontSpec f;
    f.Name = "Tahoma";
    f.Height = -11;
    NONCLIENTMETRICSA m = {};
    m.cbSize = sizeof m;
    if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0)) {
        f.Name = m.lfMessageFont.lfFaceName;
        if (m.lfMessageFont.lfHeight != 0) f.Height = m.lfMessageFont.lfHeight;
        f.Charset = m.lfMessageFont.lfCharSet;
    }
    return f;
}

std::string FilesText(size_t n) {
    return std::to_string(n) + (n > 1 ? " fichiers" : " fichier");
}

std::string FoundText(const TPreviewList::TTotals& t) {
    return FilesText(t.Files) + " (" + PreviewSizeText(t.Bytes) + ")";
}

// What a trace line would clear: values of a registry list, entries of a
// store.
std::wstring TraceCountText(const TPreviewLine& line) {
    if (line.Size < 0) return L"?";
    const bool values = line.Trace == TTraceStep::TypedUrls || line.Trace == TTraceStep::FindHistory;
    const bool many = line.Size > 1;
    return std::to_wstring(line.Size) +
           (values ? (many ? L" valeurs" : L" valeur") : (many ? L" entrées" : L" entrée"));
}

bool Exists(const std::wstring& path) {
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Why an operation stopped, for the error box.
std::string WhyText(const std::exception& e) {
    return dynamic_cast<const std::bad_alloc*>(&e) ? win::kOutOfMemoryText : e.what();
}

}  // namespace

TFormApercu::TFormApercu(TPreviewWindowLinks links)
    : TForm(win::CenteredStart(win::ScreenWidth(), kWidth),
            win::CenteredStart(win::ScreenHeight(), kHeight), kWidth, kHeight,
            WS_OVERLAPPEDWINDOW, WS_EX_APPWINDOW),
      Onglets(*this, kMargin, kMargin, kWidth - 2 * kMargin, 24),
      LabelEtape(*this, 0, 0, 10, kLabelHeight),
      LabelProgression(*this, 0, 0, 10, kLabelHeight),
      ButtonArreter(*this, 0, 0, 90, kButtonHeight, "&Arrêter"),
      ListeApercu(*this, 0, 0, 100, 100),
      ButtonNettoyer(*this, 0, 0, 160, kButtonHeight, "&Nettoyer la sélection"),
      ButtonGarder(*this, 0, 0, 130, kButtonHeight, "&Toujours garder"),
      ButtonEnregistrer(*this, 0, 0, 150, kButtonHeight, "&Enregistrer la liste..."),
      LabelGarder(*this, 0, 0, 10, kLabelHeight),
      LabelIgnorees(*this, 0, 0, 10, kLabelHeight),
      ListeGarder(*this, 0, 0, 100, 100),
      ButtonAjouterDossier(*this, 0, 0, kSideWidth, kButtonHeight, "Ajouter un &dossier..."),
      ButtonAjouterFichier(*this, 0, 0, kSideWidth, kButtonHeight, "Ajouter un f&ichier..."),
      ButtonRetirer(*this, 0, 0, kSideWidth, kButtonHeight, "&Retirer"),
      EditMotif(*this, 0, 0, 200, 23),
      ButtonAjouterMotif(*this, 0, 0, 130, kButtonHeight, "Ajouter un &motif"),
      ButtonFermer(*this, 0, 0, 90, kButtonHeight, "&Fermer"),
      Run(links.Run),
      bindShow_(std::move(links.BindShow)) {
    if (!FormApercu) FormApercu = this;
    ::SetWindowTextA(Handle(), "Aperçu du nettoyage - Balayo 2001");
    // The class's icon is the program's; the small one is asked for too, so
    // that the caption and the task bar show it at their own size.
    HINSTANCE module = ::GetModuleHandleA(nullptr);
    if (HICON icon = ::LoadIconA(module, "MAINICON"))
        ::SendMessageA(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    if (HANDLE smallIcon =
            ::LoadImageA(module, "MAINICON", IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                         ::GetSystemMetrics(SM_CYSMICON), LR_SHARED))
        ::SendMessageA(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));

    const win::TFontSpec font = MessageFont();
    for (win::TWinControl* c : std::initializer_list<win::TWinControl*>{
             &Onglets, &ButtonArreter, &ListeApercu, &ButtonNettoyer, &ButtonGarder,
             &ButtonEnregistrer, &ListeGarder, &ButtonAjouterDossier, &ButtonAjouterFichier,
             &ButtonRetirer, &EditMotif, &ButtonAjouterMotif, &ButtonFermer})
        c->SetFont(font);
    for (win::TLabel* l : {&LabelEtape, &LabelProgression, &LabelGarder, &LabelIgnorees}) {
        l->SetFont(font);
    }

    Onglets.AddTab(L"A&perçu");
    Onglets.AddTab(L"Toujours &garder");
    Onglets.OnChange = [this] { OngletsChange(); };

    ListeApercu.AddColumn(L"Étape", 250);
    ListeApercu.AddColumn(L"Fichier", 420);
    ListeApercu.AddColumn(L"Taille", 90, true);
    ListeApercu.EnableCheckBoxes();
    ListeApercu.OnCellText = [this](int row, int column) { return Cell(row, column); };
    ListeApercu.OnCheckState = [this](int row) {
        if (!rows_.IsLine(row)) return win::TListView::TCheck::None;
        return List.Lines[rows_.Index(row)].Checked
                   ? win::TListView::TCheck::Ticked
                   : win::TListView::TCheck::Cleared;
    };
    ListeApercu.OnRowBold = [this](int row) {
        return row >= 0 && row < RowCount() && !rows_.IsLine(row);
    };
    ListeApercu.OnToggle = [this](const std::vector<int>& rows) { ToggleRows(rows); };
    ListeApercu.OnColumnClick = [this](int column) { HeaderClick(column); };

    ListeGarder.AddColumn(L"Genre", 90);
    ListeGarder.AddColumn(L"Élément", 480);
    ListeGarder.OnCellText = [this](int row, int column) -> const wchar_t* {
        if (row < 0 || static_cast<size_t>(row) >= keepTexts_.size()) return L"";
        return (column == 0 ? keepKinds_ : keepTexts_)[static_cast<size_t>(row)].c_str();
    };

    ButtonArreter.OnClick = [this] { ButtonArreterClick(); };
    ButtonNettoyer.OnClick = [this] { ButtonNettoyerClick(); };
    ButtonGarder.OnClick = [this] { ButtonGarderClick(); };
    ButtonEnregistrer.OnClick = [this] { ButtonEnregistrerClick(); };
    ButtonFermer.OnClick = [this] { ButtonFermerClick(); };
    ButtonAjouterDossier.OnClick = [this] { ButtonAjouterDossierClick(); };
    ButtonAjouterFichier.OnClick = [this] { ButtonAjouterFichierClick(); };
    ButtonAjouterMotif.OnClick = [this] { ButtonAjouterMotifClick(); };
    ButtonRetirer.OnClick = [this] { ButtonRetirerClick(); };

    // The keyboard: the controls are made in screen order, which is the tab
    // order. Enter is each tab's main button ("Nettoyer la sélection", "Ajouter
    // un motif", drawn as the default), Esc is "Fermer"; Ctrl+Tab and the
    // tabs' letters turn the tabs.
    ButtonNettoyer.SetDefault(true);
    ButtonAjouterMotif.SetDefault(true);
    SetActiveControl(ListeApercu.Handle());
    OnEnterKey = [this] {
        if (Onglets.TabIndex() == kTabGarder)
            ButtonAjouterMotifClick();
        else if (ButtonNettoyer.Enabled())
            ButtonNettoyerClick();
    };
    OnEscapeKey = [this] { ButtonFermerClick(); };
    OnHelpKey = [] { ShowHelpAt(kHelpPreview); };

    AskSaveFile = [this](std::wstring& file) {
        win::TFileDialogTexts texts;
        texts.Title = L"Enregistrer la liste";
        texts.Filter = L"Texte (*.txt)\0*.txt\0Tous les fichiers (*.*)\0*.*\0";
        texts.DefaultExtension = L"txt";
        return win::AskSaveFileName(Handle(), texts, file);
    };
    AskFile = [this](std::wstring& file) {
        win::TFileDialogTexts texts;
        texts.Title = L"Fichier à toujours garder";
        texts.Filter = L"Tous les fichiers (*.*)\0*.*\0";
        return win::AskOpenFileName(Handle(), texts, file);
    };
    AskFolder = [this](std::wstring& folder) {
        return win::AskFolderName(
            Handle(), L"Dossier à toujours garder, avec tout ce qu'il contient :", folder);
    };

    SettingsPath = win::ExtractFilePath(Run.OptionsPath) + "apercu.ini";
    if (bindShow_) bindShow_([this] { ShowPreview(); });

    Layout();
    ShowTab(kTabApercu);
    LabelEtape.SetCaption("Aucun aperçu pour l'instant.");
    UpdateButtons();
}

TFormApercu::~TFormApercu() {
    if (Visible()) RememberSize();
    if (previewing_) Run.OnPreviewProgress = nullptr;
    if (bindShow_) bindShow_(nullptr);
    // The window goes first, while every control is still there.
    DestroyHandle();
    if (FormApercu == this) FormApercu = nullptr;
}

std::string TFormApercu::KeepListPath() const {
    const TCleaningRun& run = Run;
    return run.KeepListPath.empty() ? TKeepList::PathBeside(run.OptionsPath) : run.KeepListPath;
}

void TFormApercu::FormCreate() {
    // The size that the user left, within what the screen holds.
    win::IniFile settings(SettingsPath);
    int width = std::atoi(settings.ReadString(kSettingsSection, "Largeur", "0").c_str());
    int height = std::atoi(settings.ReadString(kSettingsSection, "Hauteur", "0").c_str());
    if (width <= 0 || height <= 0) {
        width = kWidth;
        height = kHeight;
    }
    width = std::min(std::max(width, kMinWidth), std::max(win::ScreenWidth(), kMinWidth));
    height = std::min(std::max(height, kMinHeight), std::max(win::ScreenHeight(), kMinHeight));
    SetBounds(Left(), Top(), width, height);
    CenterOnScreen();
    Layout();
}

// ---------------------------------------------------------------------------
// Layout and tabs

void TFormApercu::Layout() {
    RECT client = {};
    ::GetClientRect(Handle(), &client);
    const int w = std::max<int>(client.right, kMinWidth - 16);
    const int h = std::max<int>(client.bottom, kMinHeight - 40);
    const int m = kMargin;
    Onglets.SetBounds(m, m, w - 2 * m, Onglets.StripHeight());
    const int top = m + Onglets.Height() + 6;
    const int bottom = h - m - kButtonHeight;  // the row of buttons
    ButtonFermer.SetBounds(w - m - 90, bottom, 90, kButtonHeight);

    // "Aperçu"
    const int textWidth = w - 3 * m - 90;
    LabelEtape.SetBounds(m, top, textWidth, kLabelHeight);
    LabelProgression.SetBounds(m, top + kLabelHeight + 2, textWidth, kLabelHeight);
    ButtonArreter.SetBounds(w - m - 90, top + 5, 90, kButtonHeight);
    const int listTop = top + 2 * kLabelHeight + 10;
    ListeApercu.SetBounds(m, listTop, w - 2 * m, bottom - m - listTop);
    ButtonNettoyer.SetBounds(m, bottom, 160, kButtonHeight);
    ButtonGarder.SetBounds(m + 168, bottom, 130, kButtonHeight);
    ButtonEnregistrer.SetBounds(m + 306, bottom, 150, kButtonHeight);
    // The paths take what the other columns leave.
    const int paths = ListeApercu.Width() - ListeApercu.ColumnWidth(kColumnEtape) -
                      ListeApercu.ColumnWidth(kColumnTaille) -
                      ::GetSystemMetrics(SM_CXVSCROLL) - 6;
    ListeApercu.SetColumnWidth(kColumnFichier, std::max(paths, 150));

    // "Toujours garder"
    LabelGarder.SetBounds(m, top, w - 2 * m, kLabelHeight);
    LabelIgnorees.SetBounds(m, top + kLabelHeight + 2, w - 2 * m, kLabelHeight);
    const int side = w - m - kSideWidth;
    ListeGarder.SetBounds(m, listTop, side - 2 * m, bottom - m - listTop);
    ButtonAjouterDossier.SetBounds(side, listTop, kSideWidth, kButtonHeight);
    ButtonAjouterFichier.SetBounds(side, listTop + kButtonHeight + 6, kSideWidth, kButtonHeight);
    ButtonRetirer.SetBounds(side, listTop + 2 * (kButtonHeight + 6) + 12, kSideWidth,
                            kButtonHeight);
    EditMotif.SetBounds(m, bottom + 1, 200, kButtonHeight - 2);
    ButtonAjouterMotif.SetBounds(m + 208, bottom, 130, kButtonHeight);
    ListeGarder.SetColumnWidth(1, std::max(ListeGarder.Width() - ListeGarder.ColumnWidth(0) -
                                               ::GetSystemMetrics(SM_CXVSCROLL) - 6,
                                           150));
}

void TFormApercu::ShowTab(int tab) {
    const bool apercu = tab == kTabApercu;
    for (win::TLabel* l : {&LabelEtape, &LabelProgression}) l->SetVisible(apercu);
    for (win::TWinControl* c : std::initializer_list<win::TWinControl*>{
             &ButtonArreter, &ListeApercu, &ButtonNettoyer, &ButtonGarder, &ButtonEnregistrer})
        c->SetVisible(apercu);
    for (win::TLabel* l : {&LabelGarder, &LabelIgnorees}) l->SetVisible(!apercu);
    for (win::TWinControl* c : std::initializer_list<win::TWinControl*>{
             &ListeGarder, &ButtonAjouterDossier, &ButtonAjouterFichier, &ButtonRetirer,
             &EditMotif, &ButtonAjouterMotif})
        c->SetVisible(!apercu);
    if (Onglets.TabIndex() != tab) ::SendMessageW(Onglets.Handle(), TCM_SETCURSEL, tab, 0);
    UpdateButtons();
}

void TFormApercu::OngletsChange() {
    const int tab = Onglets.TabIndex();
    // The keep-list is read anew each time its tab comes up: it may have
    // been edited by hand meanwhile.
    if (tab == kTabGarder) ShowKeepList();
    ShowTab(tab);
}

void TFormApercu::UpdateButtons() {
    ButtonArreter.SetVisible(previewing_ && Onglets.TabIndex() == kTabApercu);
    const bool lines = !List.Lines.empty();
    ButtonNettoyer.SetEnabled(!previewing_ && lines);
    ButtonGarder.SetEnabled(!previewing_ && lines);
    ButtonEnregistrer.SetEnabled(!previewing_ && lines);
}

LRESULT TFormApercu::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_SIZE:
        if (wp != SIZE_MINIMIZED) Layout();
        break;
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lp);
        info->ptMinTrackSize = {kMinWidth, kMinHeight};
        return 0;
    }
    case WM_CLOSE:
        ButtonFermerClick();
        return 0;
    }
    return TForm::HandleMessage(msg, wp, lp);
}

void TFormApercu::RememberSize() {
    WINDOWPLACEMENT place = {};
    place.length = sizeof place;
    if (!::GetWindowPlacement(Handle(), &place)) return;
    const RECT& r = place.rcNormalPosition;
    // The file holds only this: written whole, as itself (the profile
    // functions would write through a link put in its place). A size that
    // cannot be kept is not worth a message: the window opens at its first
    // size next time.
    win::WriteOwnFile(win::Widen(SettingsPath),
                      std::string("[") + kSettingsSection + "]\r\nLargeur=" +
                          std::to_string(r.right - r.left) + "\r\nHauteur=" +
                          std::to_string(r.bottom - r.top) + "\r\n");
}

// ---------------------------------------------------------------------------
// The preview

void TFormApercu::ShowPreview() {
    ShowTab(kTabApercu);
    Show();
    ::SetForegroundWindow(Handle());
    ::SetFocus(ListeApercu.Handle());
    TCleaningRun& run = Run;
    if (previewing_) return;
    if (run.Running()) {
        LabelEtape.SetCaption("Un nettoyage est en cours : l'aperçu pourra se faire ensuite.");
        return;
    }
    RunPreview();
}

void TFormApercu::RunPreview() {
    TCleaningRun& run = Run;
    if (previewing_ || run.Running() || run.Previewing()) return;
    List.Clear();
    // The list fills in the run's order; a sort comes once it is whole.
    rows_.Start();
    stepNames_.clear();
    ListeApercu.SetSortArrow(-1, true);
    ListeApercu.ClearSelection();
    ListeApercu.SetRowCount(0);
    ListeApercu.Redraw();
    LabelEtape.SetCaption("Aperçu en cours : rien n'est effacé.");
    LabelProgression.SetCaption(FilesText(0) + " trouvé");
    previewing_ = true;
    UpdateButtons();

    auto before = run.OnPreviewProgress;
    run.OnPreviewProgress = [this] { PreviewProgress(); };
    // As the tray's "Nettoyer": the saved options are taken as they are.
    run.Options.OptionsConfirmed = true;
    auto done = win::MakeScopeExit([&] {
        run.OnPreviewProgress = before;
        previewing_ = false;
        ShowList();
        UpdateButtons();
    });
    try {
        run.RunPreview(List);
    } catch (const std::exception& e) {
        LabelEtape.SetCaption("L'aperçu s'est arrêté sur une erreur.");
        throw win::Exception("L'aperçu s'est arrêté : " + WhyText(e));
    }
    LabelEtape.SetCaption(run.QuitRequested() || run.StopRequested()
                              ? "Aperçu arrêté : la liste est incomplète."
                              : "Aperçu terminé : voici ce qu'un nettoyage effacerait.");
}

void TFormApercu::StepNamesUpToDate() {
    while (stepNames_.size() < List.Steps.size())
        stepNames_.push_back(win::Widen(List.Steps[stepNames_.size()]));
}

void TFormApercu::PreviewProgress() {
    const unsigned long now = ::GetTickCount();
    if (rows_.Followed() > 0 && now - lastFill_ < FillIntervalMs) return;
    lastFill_ = now;
    rows_.Follow(List);
    StepNamesUpToDate();
    ListeApercu.SetRowCount(RowCount());
    LabelEtape.SetCaption(Run.StepText());
    const TPreviewList::TTotals& total = rows_.Total();
    LabelProgression.SetCaption(FilesText(total.Files) + " trouvé" + (total.Files > 1 ? "s" : "") +
                                " (" + PreviewSizeText(total.Bytes) + ")");
}

void TFormApercu::ShowList() {
    // The list may hold other steps than the last one shown.
    stepNames_.clear();
    StepNamesUpToDate();
    rows_.Build(List);
    ListeApercu.ClearSelection();
    ListeApercu.SetRowCount(RowCount());
    ListeApercu.SetSortArrow(rows_.SortColumn(), rows_.SortAscending());
    ListeApercu.Redraw();
    ShowFigures();
    UpdateButtons();
}

void TFormApercu::ShowFigures() {
    TPreviewList::TTotals ticked;
    for (const TPreviewLine& line : List.Lines) {
        if (line.Kind == TPreviewKind::Trace || !line.Checked) continue;
        ++ticked.Files;
        ticked.Bytes += line.Size;
    }
    if (List.Lines.empty()) {
        LabelProgression.SetCaption("Rien à effacer.");
        return;
    }
    LabelProgression.SetCaption("En tout " + FoundText(rows_.Total()) + ", dont " + FoundText(ticked) +
                                (ticked.Files > 1 ? " cochés." : " coché."));
}

void TFormApercu::SortBy(int column, bool ascending) {
    if (previewing_) return;
    rows_.SortBy(column, ascending);
    ShowList();
}

void TFormApercu::HeaderClick(int column) {
    // The list is sorted once the preview is over; until then a click on a
    // header would reorder what is still coming in.
    if (previewing_) return;
    SortBy(column, column == rows_.SortColumn() ? !rows_.SortAscending() : true);
}

const wchar_t* TFormApercu::Cell(int row, int column) {
    // The list asks for each cell it draws: the paths and step names are
    // lent as they are kept; only the sizes and totals are made, in one
    // buffer that lives until the next question.
    if (row < 0 || row >= RowCount()) return L"";
    const TPreviewRows::TKind kind = rows_.Kind(row);
    if (kind == TPreviewRows::TKind::Line) {
        const TPreviewLine& line = List.Lines[rows_.Index(row)];
        switch (column) {
        case kColumnEtape:
            return line.Step < stepNames_.size() ? stepNames_[line.Step].c_str() : L"";
        case kColumnFichier:
            return line.Text.c_str();
        case kColumnTaille:
            cell_ = line.Kind == TPreviewKind::Trace ? TraceCountText(line)
                                                      : win::Widen(PreviewSizeText(line.Size));
            return cell_.c_str();
        }
        return L"";
    }
    const bool whole = kind == TPreviewRows::TKind::Total;
    const size_t step = whole ? 0 : rows_.Index(row);
    if (!whole && step >= rows_.StepTotals().size()) return L"";
    const TPreviewList::TTotals& t = whole ? rows_.Total() : rows_.StepTotals()[step];
    switch (column) {
    case kColumnEtape:
        if (whole) return L"Toutes les étapes";
        return step < stepNames_.size() ? stepNames_[step].c_str() : L"";
    case kColumnFichier:
        cell_ = L"Total : " + win::Widen(FilesText(t.Files));
        return cell_.c_str();
    case kColumnTaille:
        cell_ = win::Widen(PreviewSizeText(t.Bytes));
        return cell_.c_str();
    }
    return L"";
}

void TFormApercu::ToggleRows(const std::vector<int>& rows) {
    std::vector<size_t> lines;
    for (int row : rows)
        if (rows_.IsLine(row)) lines.push_back(rows_.Index(row));
    if (lines.empty()) return;
    const bool tick = !List.Lines[lines.front()].Checked;
    for (size_t i : lines) List.Lines[i].Checked = tick;
    ListeApercu.Redraw();
    ShowFigures();
}

void TFormApercu::RemoveLines(const std::vector<bool>& out) {
    size_t kept = 0;
    for (size_t i = 0; i < List.Lines.size(); ++i) {
        if (out[i]) continue;
        // A line that stays where it is is not moved onto itself (which
        // would empty its strings).
        if (kept != i) List.Lines[kept] = std::move(List.Lines[i]);
        ++kept;
    }
    List.Lines.resize(kept);
    ShowList();
}

// ---------------------------------------------------------------------------
// The tab "Aperçu"'s buttons

void TFormApercu::ButtonArreterClick() {
    if (previewing_) Run.RequestStop(TStopKind::Walks);
}

void TFormApercu::ButtonNettoyerClick() {
    TCleaningRun& run = Run;
    if (previewing_ || run.Running() || run.Previewing()) return;
    size_t ticked = 0;
    for (const TPreviewLine& line : List.Lines) ticked += line.Checked ? 1 : 0;
    if (ticked == 0) {
        win::ShowMessage("Aucune ligne n'est cochée : il n'y a rien à nettoyer.");
        return;
    }
    LabelEtape.SetCaption("Nettoyage de la sélection...");
    ::UpdateWindow(Handle());
    std::string failure;
    try {
        run.CleanSelection(List);
    } catch (const std::exception& e) {
        failure = WhyText(e);
    }
    // What is gone leaves the list; what is still there (in use, changed
    // since the preview, kept, or not ticked) stays, as it was. The steps
    // that clear lists of values are done when they were ticked.
    std::vector<bool> out(List.Lines.size(), false);
    TPreviewList::TTotals gone;
    size_t left = 0;
    for (size_t i = 0; i < List.Lines.size(); ++i) {
        const TPreviewLine& line = List.Lines[i];
        if (!line.Checked) continue;
        if (line.Kind == TPreviewKind::Trace) {
            out[i] = failure.empty();
            continue;
        }
        if (Exists(line.Path)) {
            ++left;
            continue;
        }
        out[i] = true;
        ++gone.Files;
        gone.Bytes += line.Size;
    }
    RemoveLines(out);
    LabelEtape.SetCaption(failure.empty() ? "Sélection nettoyée." : "Le nettoyage s'est arrêté.");
    std::string figures = FoundText(gone) + (gone.Files > 1 ? " effacés" : " effacé");
    if (left > 0)
        figures += ", " + FilesText(left) + " laissé" + (left > 1 ? "s" : "") +
                   " en place (en usage, modifié depuis l'aperçu ou gardé)";
    LabelProgression.SetCaption(figures + ".");
    if (!failure.empty()) throw win::Exception("Le nettoyage s'est arrêté : " + failure);
    // The files went all the same; that nothing says so is told once.
    if (!run.JournalError.empty()) win::ShowMessage(run.JournalError);
}

void TFormApercu::ButtonGarderClick() {
    if (previewing_) return;
    std::vector<bool> out(List.Lines.size(), false);
    std::vector<size_t> chosen;
    for (int row : ListeApercu.SelectedRows()) {
        if (!rows_.IsLine(row)) continue;
        const size_t i = rows_.Index(row);
        if (List.Lines[i].Kind != TPreviewKind::Trace) chosen.push_back(i);
    }
    if (chosen.empty()) {
        win::ShowMessage(
            "Choisissez d'abord dans la liste les fichiers à toujours garder (les lignes des "
            "étapes qui vident des listes ou des historiques ne peuvent pas être gardées).");
        return;
    }
    const bool saved = ChangeKeepList(
        [&](TKeepList& keep) {
            for (size_t i : chosen) {
                const TPreviewLine& line = List.Lines[i];
                // Already on the list counts as kept all the same.
                if (line.Kind == TPreviewKind::Folder)
                    keep.AddFolder(line.Path);
                else
                    keep.AddFile(line.Path);
                out[i] = true;
            }
            return true;
        },
        std::string());
    if (!saved) return;
    RemoveLines(out);
    LabelEtape.SetCaption(FilesText(chosen.size()) + (chosen.size() > 1 ? " ajoutés" : " ajouté") +
                          " à la liste « Toujours garder » : plus aucun nettoyage n'y touchera.");
}

void TFormApercu::ButtonEnregistrerClick() {
    if (previewing_ || !AskSaveFile) return;
    std::wstring file = L"apercu.txt";
    if (!AskSaveFile(file) || file.empty()) return;
    // The save dialog's question about replacing a file says nothing of what
    // that file is: only an earlier list is replaced, and never one of the
    // program's own files.
    const TCleaningRun& run = Run;
    std::vector<std::wstring> own = ProgramOwnFiles(run.OptionsPath);
    own.push_back(win::Widen(KeepListPath()));
    own.push_back(win::Widen(SettingsPath));
    if (!run.JournalPath.empty()) own.push_back(win::Widen(run.JournalPath));
    const TSavedList saved = SaveListFile(file, PreviewListText(List), own, false);
    if (!saved.Ok)
        win::ShowMessage(saved.NotAList ? saved.Message + " Choisissez un autre nom de fichier."
                                        : saved.Message);
}

void TFormApercu::ButtonFermerClick() {
    // A preview under way ends: the window shows nothing more.
    if (previewing_) Run.RequestStop(TStopKind::Walks);
    if (Visible()) RememberSize();
    Hide();
}

// ---------------------------------------------------------------------------
// The tab "Toujours garder"

void TFormApercu::ShowKeepList() {
    const std::string path = KeepListPath();
    std::string error;
    keepKinds_.clear();
    keepTexts_.clear();
    if (!keep_.Load(path, &error)) {
        keep_ = TKeepList();
        LabelGarder.SetCaption(error);
        LabelIgnorees.SetCaption(std::string());
    } else {
        LabelGarder.SetCaption("Jamais effacés ni déplacés (liste gardée dans " + path + ") :");
        std::string ignored;
        for (const std::string& line : keep_.Ignored())
            ignored += (ignored.empty() ? "" : " ; ") + win::Narrow(win::WidenUtf8(line));
        LabelIgnorees.SetCaption(ignored.empty() ? std::string()
                                                 : "Lignes non comprises, ignorées : " + ignored);
        for (const TKeepList::TEntry& e : keep_.Entries()) {
            keepKinds_.push_back(e.Kind == TKeepList::TKind::Folder ? L"Dossier"
                                 : e.Kind == TKeepList::TKind::File ? L"Fichier"
                                                                    : L"Motif");
            keepTexts_.push_back(win::WidenUtf8(e.Text));
        }
    }
    ListeGarder.ClearSelection();
    ListeGarder.SetRowCount(static_cast<int>(keepTexts_.size()));
    ListeGarder.Redraw();
}

bool TFormApercu::ChangeKeepList(const std::function<bool(TKeepList&)>& change,
                                 const std::string& refused) {
    // Read anew first: the file may have been edited by hand since it was
    // shown, and a damaged one is never written over.
    const std::string path = KeepListPath();
    TKeepList keep;
    std::string error;
    if (!keep.Load(path, &error)) {
        win::ShowMessage(error);
        ShowKeepList();
        return false;
    }
    if (!change(keep)) {
        if (!refused.empty()) win::ShowMessage(refused);
        return false;
    }
    if (!keep.Save(path, &error)) {
        win::ShowMessage(error);
        return false;
    }
    ShowKeepList();
    return true;
}

void TFormApercu::ButtonAjouterDossierClick() {
    std::wstring folder;
    if (!AskFolder || !AskFolder(folder) || folder.empty()) return;
    ChangeKeepList([&](TKeepList& keep) { return keep.AddFolder(folder); },
                   "Le dossier " + win::Narrow(folder) +
                       " est déjà dans la liste, ou ce n'est pas un dossier d'un disque (X:\\...).");
}

void TFormApercu::ButtonAjouterFichierClick() {
    std::wstring file;
    if (!AskFile || !AskFile(file) || file.empty()) return;
    ChangeKeepList([&](TKeepList& keep) { return keep.AddFile(file); },
                   "Le fichier " + win::Narrow(file) +
                       " est déjà dans la liste, ou ce n'est pas un fichier d'un disque (X:\\...).");
}

void TFormApercu::ButtonAjouterMotifClick() {
    const std::string pattern = EditMotif.Text();
    if (pattern.find_first_not_of(" \t") == std::string::npos) {
        win::ShowMessage("Tapez d'abord un motif de nom de fichier, par exemple *.doc ou "
                         "important.txt, puis « Ajouter un motif ».");
        return;
    }
    if (ChangeKeepList([&](TKeepList& keep) { return keep.AddPattern(pattern); },
                       "Le motif « " + pattern +
                           " » est déjà dans la liste, ou ce n'est pas un nom de fichier : un "
                           "motif ne contient ni \\, ni /, ni :."))
        EditMotif.SetText(std::string());
}

void TFormApercu::ButtonRetirerClick() {
    // The entries chosen, as shown; found again by their text in the file
    // as it is now.
    std::vector<std::pair<TKeepList::TKind, std::string>> chosen;
    for (int row : ListeGarder.SelectedRows())
        if (static_cast<size_t>(row) < keep_.Entries().size())
            chosen.emplace_back(keep_.Entries()[static_cast<size_t>(row)].Kind,
                                keep_.Entries()[static_cast<size_t>(row)].Text);
    if (chosen.empty()) {
        win::ShowMessage("Choisissez d'abord dans la liste ce qu'il faut retirer.");
        return;
    }
    ChangeKeepList(
        [&](TKeepList& keep) {
            for (size_t i = keep.Entries().size(); i-- > 0;) {
                const TKeepList::TEntry& e = keep.Entries()[i];
                if (std::find(chosen.begin(), chosen.end(), std::make_pair(e.Kind, e.Text)) !=
                    chosen.end())
                    keep.Remove(i);
            }
            return true;
        },
        std::string());
}
