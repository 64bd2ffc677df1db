#include "app/PreviewWindow.h"

#include "app/HelpForm.h"
#include "app/SavedList.h"
#include "win/App.h"
#include "win/Dialogs.h"
#include "win/Errors.h"
#include "win/Files.h"
#include "win/Handle.h"
#include "win/Numbers.h"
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
// The preview list's columns but the folder's, which takes what is left.
constexpr int kNameWidth = 220, kSizeWidth = 80, kPatternWidth = 70;
// The label before the pattern's box.
constexpr int kMotifLabelWidth = 140;

const char kSettingsSection[] = "Apercu";


// "3 fichiers", "1 dossier", "3 fichiers et 1 dossier"; "0 fichier" for
// nothing.
std::string ItemsText(size_t files, size_t folders) {
    const std::string f = win::CountText(static_cast<int64_t>(files), "fichier", "fichiers");
    const std::string d = win::CountText(static_cast<int64_t>(folders), "dossier", "dossiers");
    if (folders == 0) return f;
    return files == 0 ? d : f + " et " + d;
}

// The same, with a participle that agrees: "1 fichier coché", "2 fichiers
// et 1 dossier cochés".
std::string ItemsText(size_t files, size_t folders, const char* singular, const char* plural) {
    return ItemsText(files, folders) + " " + (files + folders > 1 ? plural : singular);
}

std::string ItemsText(const TPreviewRows::TTotals& t, const char* singular, const char* plural) {
    return ItemsText(t.Files, t.Folders, singular, plural);
}

// What a trace line would clear: values of a registry list, entries of a
// store.
std::string TraceCountText(const TPreviewLine& line) {
    if (line.Size < 0) return "?";
    switch (line.Trace) {
    case TTraceStep::TypedUrls:
    case TTraceStep::FindHistory:
    case TTraceStep::RunMru:
    case TTraceStep::TypedPaths:
    case TTraceStep::WordWheelQuery:
    case TTraceStep::OpenSaveMru:
    case TTraceStep::LastVisitedMru:
    case TTraceStep::RecentDocs:
        return win::CountText(line.Size, "valeur", "valeurs");
    case TTraceStep::RecycleBin:
        return win::CountText(line.Size, "élément", "éléments");
    case TTraceStep::Clipboard:
        return win::CountText(line.Size, "contenu", "contenus");
    default:
        return win::CountText(line.Size, "entrée", "entrées");
    }
}

// The user's documents folder, where "Ajouter un fichier..." opens; empty
// when the shell names none.
std::wstring DocumentsFolder() {
    wchar_t path[MAX_PATH] = {};
    if (::SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK)
        return std::wstring();
    return path;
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
      LabelMotif(*this, 0, 0, kMotifLabelWidth, kLabelHeight, "Motif de nom de fichier\xA0:"),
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

    const win::TFontSpec font = win::MessageFont();
    for (win::TWinControl* c : std::initializer_list<win::TWinControl*>{
             &Onglets, &ButtonArreter, &ListeApercu, &ButtonNettoyer, &ButtonGarder,
             &ButtonEnregistrer, &ListeGarder, &ButtonAjouterDossier, &ButtonAjouterFichier,
             &ButtonRetirer, &EditMotif, &ButtonAjouterMotif, &ButtonFermer})
        c->SetFont(font);
    for (win::TLabel* l :
         {&LabelEtape, &LabelProgression, &LabelGarder, &LabelIgnorees, &LabelMotif}) {
        l->SetFont(font);
    }

    Onglets.AddTab(L"A&perçu");
    Onglets.AddTab(L"Toujours &garder");
    Onglets.OnChange = [this] { OngletsChange(); };

    // The name whole in its own column; the folder takes what is left.
    ListeApercu.AddColumn(L"Nom", kNameWidth);
    ListeApercu.AddColumn(L"Dossier", 300);
    ListeApercu.AddColumn(L"Taille", kSizeWidth, true);
    ListeApercu.AddColumn(L"Motif", kPatternWidth);
    ListeApercu.EnableCheckBoxes();
    ListeApercu.OnCellText = [this](int row, int column) { return Cell(row, column); };
    ListeApercu.OnCheckState = [this](int row) {
        if (!rows_.IsLine(row)) return win::TListView::TCheck::None;
        return List.Lines[rows_.Index(row)].Checked
                   ? win::TListView::TCheck::Ticked
                   : win::TListView::TCheck::Cleared;
    };
    // Step headings and totals, their words over the columns left empty:
    // a heading's over the whole row, a total's up to its size.
    ListeApercu.OnRowBold = [this](int row) {
        return row >= 0 && row < RowCount() && !rows_.IsLine(row);
    };
    ListeApercu.OnRowSpan = [this](int row) {
        if (row < 0 || row >= RowCount() || rows_.IsLine(row)) return 0;
        return rows_.Kind(row) == TPreviewRows::TKind::Heading ? static_cast<int>(TPreviewRows::kColumns)
                                                               : static_cast<int>(kColumnTaille);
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
    AskFile = [this](const std::wstring& folder, std::wstring& file) {
        win::TFileDialogTexts texts;
        texts.Title = L"Fichier à toujours garder";
        texts.Filter = L"Tous les fichiers (*.*)\0*.*\0";
        texts.InitialFolder = folder.empty() ? nullptr : folder.c_str();
        return win::AskOpenFileName(Handle(), texts, file);
    };
    AskFolder = [this](std::wstring& folder) {
        return win::AskFolderName(
            Handle(), L"Dossier à toujours garder, avec tout ce qu'il contient\u00A0:", folder);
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
    // The folders take what the other columns leave.
    const int folders = ListeApercu.Width() - ListeApercu.ColumnWidth(kColumnNom) -
                        ListeApercu.ColumnWidth(kColumnTaille) -
                        ListeApercu.ColumnWidth(kColumnMotif) -
                        ::GetSystemMetrics(SM_CXVSCROLL) - 6;
    ListeApercu.SetColumnWidth(kColumnDossier, std::max(folders, 150));

    // "Toujours garder"
    LabelGarder.SetBounds(m, top, w - 2 * m, kLabelHeight);
    LabelIgnorees.SetBounds(m, top + kLabelHeight + 2, w - 2 * m, kLabelHeight);
    const int side = w - m - kSideWidth;
    ListeGarder.SetBounds(m, listTop, side - 2 * m, bottom - m - listTop);
    ButtonAjouterDossier.SetBounds(side, listTop, kSideWidth, kButtonHeight);
    ButtonAjouterFichier.SetBounds(side, listTop + kButtonHeight + 6, kSideWidth, kButtonHeight);
    ButtonRetirer.SetBounds(side, listTop + 2 * (kButtonHeight + 6) + 12, kSideWidth,
                            kButtonHeight);
    LabelMotif.SetBounds(m, bottom + (kButtonHeight - kLabelHeight) / 2, kMotifLabelWidth,
                         kLabelHeight);
    const int motif = m + kMotifLabelWidth + 4;
    EditMotif.SetBounds(motif, bottom + 1, 200, kButtonHeight - 2);
    ButtonAjouterMotif.SetBounds(motif + 208, bottom, 130, kButtonHeight);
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
    for (win::TLabel* l : {&LabelGarder, &LabelIgnorees, &LabelMotif}) l->SetVisible(!apercu);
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
    const bool busy = previewing_ || cleaning_;
    ButtonArreter.SetVisible(busy && Onglets.TabIndex() == kTabApercu);
    const bool lines = RowCount() > 0;
    ButtonNettoyer.SetEnabled(!busy && lines);
    ButtonGarder.SetEnabled(!busy && lines);
    ButtonEnregistrer.SetEnabled(!busy && lines);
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
    if (previewing_ || cleaning_) return;
    if (run.Running()) {
        LabelEtape.SetCaption("Un nettoyage est en cours\xA0: l'aperçu pourra se faire ensuite.");
        return;
    }
    RunPreview();
}

void TFormApercu::RunPreview() {
    TCleaningRun& run = Run;
    if (previewing_ || cleaning_ || run.Running() || run.Previewing()) return;
    List.Clear();
    // The list fills in the run's order; a sort comes once it is whole.
    rows_.Start();
    stepNames_.clear();
    ListeApercu.SetSortArrow(-1, true);
    ListeApercu.ClearSelection();
    ListeApercu.SetRowCount(0);
    ListeApercu.Redraw();
    LabelEtape.SetCaption("Aperçu en cours\xA0: rien n'est effacé.");
    LabelProgression.SetCaption(ItemsText(0, 0, "trouvé", "trouvés"));
    previewing_ = true;
    UpdateButtons();

    auto before = run.OnPreviewProgress;
    run.OnPreviewProgress = [this] { PreviewProgress(); };
    {
        // The list is shown whole first: whether anything is to be removed
        // is known from its rows.
        auto done = win::MakeScopeExit([&] {
            run.OnPreviewProgress = before;
            previewing_ = false;
            ShowList();
            UpdateButtons();
        });
        try {
            run.RunPreview(List);
        } catch (const ENoOptions&) {
            // Nothing to preview yet: the user is told what to do.
            LabelEtape.SetCaption("Aucune option enregistrée\xA0: rien à prévoir.");
            throw;
        } catch (const std::exception& e) {
            LabelEtape.SetCaption("L'aperçu s'est arrêté sur une erreur.");
            throw win::Exception("L'aperçu s'est arrêté\xA0: " + WhyText(e));
        }
    }
    const bool stopped = run.QuitRequested() || run.StopRequested();
    if (stopped) {
        LabelEtape.SetCaption("Aperçu arrêté\xA0: la liste est incomplète.");
        if (RowCount() == 0) LabelProgression.SetCaption("Rien de trouvé avant l'arrêt.");
    } else {
        LabelEtape.SetCaption(RowCount() == 0
                                  ? "Aperçu terminé\xA0: rien à effacer."
                                  : "Aperçu terminé\xA0: voici ce qu'un nettoyage effacerait.");
    }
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
    LabelEtape.SetCaption(Run.PreviewStepText());
    const TPreviewRows::TTotals& found = rows_.Found();
    LabelProgression.SetCaption(ItemsText(found, "trouvé", "trouvés") + " (" +
                                win::SizeText(found.Bytes) + ")");
}

void TFormApercu::ShowList() {
    // A trace line that would clear nothing is no line at all: it is not
    // shown, saved or cleaned.
    List.Lines.erase(std::remove_if(List.Lines.begin(), List.Lines.end(),
                                    [](const TPreviewLine& l) { return !TPreviewRows::Shown(l); }),
                     List.Lines.end());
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
    if (RowCount() == 0) {
        LabelProgression.SetCaption("Rien à effacer.");
        return;
    }
    const TPreviewRows::TTotals& ticked = rows_.Total();
    const TPreviewRows::TTotals& found = rows_.Found();
    LabelProgression.SetCaption(ItemsText(ticked, "coché", "cochés") + " (" +
                                win::SizeText(ticked.Bytes) + ") sur " +
                                ItemsText(found, "trouvé", "trouvés") + " (" +
                                win::SizeText(found.Bytes) + ").");
}

void TFormApercu::SortBy(int column, bool ascending) {
    if (previewing_ || cleaning_) return;
    rows_.SortBy(column, ascending);
    ShowList();
}

void TFormApercu::HeaderClick(int column) {
    // The list is sorted once the preview is over; until then a click on a
    // header would reorder what is still coming in.
    if (previewing_ || cleaning_) return;
    rows_.NextOrder(column);
    ShowList();
}

const wchar_t* TFormApercu::Cell(int row, int column) {
    // The list asks for each cell it draws: the names and step names are
    // lent as they are kept; the folders, sizes and totals are made, in one
    // buffer that lives until the next question.
    if (row < 0 || row >= RowCount()) return L"";
    switch (rows_.Kind(row)) {
    case TPreviewRows::TKind::Heading: {
        const size_t step = rows_.Index(row);
        return column == kColumnNom && step < stepNames_.size() ? stepNames_[step].c_str() : L"";
    }
    case TPreviewRows::TKind::Line: {
        const TPreviewLine& line = List.Lines[rows_.Index(row)];
        switch (column) {
        case kColumnNom:
            if (line.Kind != TPreviewKind::Folder) {
                // The name ends the text: lent as it is.
                const std::wstring_view name = TPreviewRows::NameOf(line);
                return line.Text.c_str() + (line.Text.size() - name.size());
            }
            cell_ = std::wstring(TPreviewRows::NameOf(line)) + L" (dossier)";
            return cell_.c_str();
        case kColumnDossier:
            cell_ = TPreviewRows::FolderOf(line);
            return cell_.c_str();
        case kColumnTaille:
            cell_ = win::Widen(line.Kind == TPreviewKind::Trace ? TraceCountText(line)
                                                                : win::SizeText(line.Size));
            return cell_.c_str();
        case kColumnMotif:
            cell_ = win::Widen(line.Pattern);
            return cell_.c_str();
        }
        return L"";
    }
    case TPreviewRows::TKind::StepTotal:
    case TPreviewRows::TKind::Total: {
        const bool whole = rows_.Kind(row) == TPreviewRows::TKind::Total;
        const size_t step = rows_.Index(row);
        if (!whole && step >= rows_.StepTotals().size()) return L"";
        const TPreviewRows::TTotals& t = whole ? rows_.Total() : rows_.StepTotals()[step];
        switch (column) {
        case kColumnNom:
            cell_ = win::Widen((whole ? "Total général\xA0: " : "Total\xA0: ") +
                               ItemsText(t, "coché", "cochés"));
            return cell_.c_str();
        case kColumnTaille:
            cell_ = win::Widen(win::SizeText(t.Bytes));
            return cell_.c_str();
        }
        return L"";
    }
    }
    return L"";
}

void TFormApercu::ToggleRows(const std::vector<int>& rows) {
    // While the selection is cleaned, the ticks are what it works from.
    if (cleaning_) return;
    std::vector<size_t> lines;
    for (int row : rows)
        if (rows_.IsLine(row)) lines.push_back(rows_.Index(row));
    if (lines.empty()) return;
    const bool tick = !List.Lines[lines.front()].Checked;
    for (size_t i : lines) List.Lines[i].Checked = tick;
    rows_.Recount(List);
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
    if (previewing_ || cleaning_) Run.RequestStop(TStopKind::Walks);
}

void TFormApercu::SelectionProgress() {
    const TCleaningRun& run = Run;
    LabelEtape.SetCaption("Nettoyage de la sélection\xA0: " + run.StepText());
    LabelProgression.SetCaption(win::CountText(run.FileCount, "fichier effacé", "fichiers effacés") +
                                " (" + win::SizeText(run.TotalSize) + ") sur " +
                                win::CountText(static_cast<int64_t>(cleaningLines_),
                                               "ligne cochée", "lignes cochées"));
}

void TFormApercu::ButtonNettoyerClick() {
    TCleaningRun& run = Run;
    if (previewing_ || cleaning_ || run.Running() || run.Previewing()) return;
    size_t ticked = 0;
    for (const TPreviewLine& line : List.Lines) ticked += line.Checked ? 1 : 0;
    if (ticked == 0) {
        win::ShowMessage("Aucune ligne n'est cochée\xA0: il n'y a rien à nettoyer.");
        return;
    }
    // The run lets messages through as it goes: its figures are shown, and
    // "Arrêter" ends it; the owner of its texts is still told.
    cleaning_ = true;
    cleaningLines_ = ticked;
    // The button pressed is disabled while it works: its focus goes to
    // "Arrêter", and comes back when it is over.
    const bool focused = ::GetFocus() == ButtonNettoyer.Handle();
    UpdateButtons();
    if (focused) ::SetFocus(ButtonArreter.Handle());
    auto before = run.OnTextsChanged;
    run.OnTextsChanged = [this, before] {
        if (before) before();
        SelectionProgress();
    };
    std::string failure;
    {
        auto done = win::MakeScopeExit([&] {
            run.OnTextsChanged = before;
            cleaning_ = false;
        });
        SelectionProgress();
        ::UpdateWindow(Handle());
        try {
            run.CleanSelection(List);
        } catch (const std::exception& e) {
            failure = WhyText(e);
        }
    }
    const bool stopped = run.StopRequested() || run.QuitRequested();
    // What is gone leaves the list; what is still there (in use, changed
    // since the preview, kept, not ticked, or not reached before a stop)
    // stays, as it was. The steps that clear lists of values are done when
    // they were ticked and the run went to its end.
    std::vector<bool> out(List.Lines.size(), false);
    TPreviewRows::TTotals gone, left;
    for (size_t i = 0; i < List.Lines.size(); ++i) {
        const TPreviewLine& line = List.Lines[i];
        if (!line.Checked) continue;
        if (line.Kind == TPreviewKind::Trace) {
            out[i] = failure.empty() && !stopped;
            continue;
        }
        const bool folder = line.Kind == TPreviewKind::Folder;
        if (Exists(line.Path)) {
            ++(folder ? left.Folders : left.Files);
            continue;
        }
        out[i] = true;
        ++(folder ? gone.Folders : gone.Files);
        gone.Bytes += line.Size;
    }
    RemoveLines(out);
    if (focused || ::GetFocus() == ButtonArreter.Handle())
        ::SetFocus(ButtonNettoyer.Enabled() ? ButtonNettoyer.Handle() : ListeApercu.Handle());
    LabelEtape.SetCaption(!failure.empty() ? "Le nettoyage s'est arrêté sur une erreur."
                          : stopped        ? "Nettoyage arrêté\xA0: le reste de la sélection est "
                                             "toujours sur la liste."
                                           : "Sélection nettoyée.");
    std::string figures;
    if (gone.Files > 0 || gone.Folders == 0)
        figures = win::CountText(static_cast<int64_t>(gone.Files), "fichier effacé",
                                 "fichiers effacés");
    if (gone.Folders > 0)
        figures += (figures.empty() ? "" : ", ") +
                   win::CountText(static_cast<int64_t>(gone.Folders), "dossier mis à la corbeille",
                                  "dossiers mis à la corbeille");
    figures += " (" + win::SizeText(gone.Bytes) + ")";
    if (left.Files + left.Folders > 0)
        figures += "\xA0; " + ItemsText(left, "laissé en place", "laissés en place") +
                   (stopped ? "" : " (en usage, modifié depuis l'aperçu ou gardé)");
    LabelProgression.SetCaption(figures + ".");
    UpdateButtons();
    if (!failure.empty()) throw win::Exception("Le nettoyage s'est arrêté\xA0: " + failure);
    // The files went all the same; that nothing says so is told once.
    if (!run.JournalError.empty()) win::ShowMessage(run.JournalError);
}

void TFormApercu::ButtonGarderClick() {
    if (previewing_ || cleaning_) return;
    std::vector<bool> out(List.Lines.size(), false);
    std::vector<size_t> chosen;
    size_t files = 0, folders = 0;
    for (int row : ListeApercu.SelectedRows()) {
        if (!rows_.IsLine(row)) continue;
        const size_t i = rows_.Index(row);
        if (List.Lines[i].Kind == TPreviewKind::Trace) continue;
        chosen.push_back(i);
        ++(List.Lines[i].Kind == TPreviewKind::Folder ? folders : files);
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
        nullptr);
    if (!saved) return;
    RemoveLines(out);
    LabelEtape.SetCaption(ItemsText(files, folders, "ajouté", "ajoutés") +
                          " à la liste «\xA0" "Toujours garder\xA0»\xA0: plus aucun nettoyage n'y "
                          "touchera.");
}

void TFormApercu::ButtonEnregistrerClick() {
    if (previewing_ || cleaning_ || !AskSaveFile) return;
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
    // A preview or a cleaning under way ends: the window shows nothing more.
    if (previewing_ || cleaning_) Run.RequestStop(TStopKind::Walks);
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
        LabelGarder.SetCaption("Jamais effacés ni déplacés (liste gardée dans " + path + ")\xA0:");
        std::string ignored;
        for (const std::string& line : keep_.Ignored())
            ignored += (ignored.empty() ? "" : "\xA0; ") + win::Narrow(win::WidenUtf8(line));
        LabelIgnorees.SetCaption(ignored.empty() ? std::string()
                                                 : "Lignes non comprises, ignorées\xA0: " + ignored);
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
                                 const std::function<std::string()>& refused) {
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
        if (refused) win::ShowMessage(refused());
        return false;
    }
    if (!keep.Save(path, &error)) {
        win::ShowMessage(error);
        return false;
    }
    ShowKeepList();
    return true;
}

// The keep-list says only that it refused an entry; what it refuses on an
// empty list it does not understand, anything else is already on it.
void TFormApercu::ButtonAjouterDossierClick() {
    std::wstring folder;
    if (!AskFolder || !AskFolder(folder) || folder.empty()) return;
    ChangeKeepList([&](TKeepList& keep) { return keep.AddFolder(folder); },
                   [&] {
                       const std::string named = "Le dossier " + win::Narrow(folder);
                       if (TKeepList().AddFolder(folder)) return named + " est déjà dans la liste.";
                       return named + " ne peut pas être gardé\xA0: la liste ne prend que des "
                                      "dossiers d'un disque de cet ordinateur (X:\\...).";
                   });
}

void TFormApercu::ButtonAjouterFichierClick() {
    std::wstring file;
    if (!AskFile || !AskFile(DocumentsFolder(), file) || file.empty()) return;
    ChangeKeepList([&](TKeepList& keep) { return keep.AddFile(file); },
                   [&] {
                       const std::string named = "Le fichier " + win::Narrow(file);
                       if (TKeepList().AddFile(file)) return named + " est déjà dans la liste.";
                       return named + " ne peut pas être gardé\xA0: la liste ne prend que des "
                                      "fichiers d'un disque de cet ordinateur (X:\\...).";
                   });
}

void TFormApercu::ButtonAjouterMotifClick() {
    const std::string pattern = EditMotif.Text();
    const size_t first = pattern.find_first_not_of(" \t");
    if (first == std::string::npos) {
        win::ShowMessage("Tapez d'abord un motif de nom de fichier, par exemple *.doc ou "
                         "important.txt, puis «\xA0" "Ajouter un motif\xA0».");
        return;
    }
    if (ChangeKeepList([&](TKeepList& keep) { return keep.AddPattern(pattern); },
                       [&] {
                           const std::string named =
                               "Le motif «\xA0" +
                               pattern.substr(first, pattern.find_last_not_of(" \t") + 1 - first) +
                               "\xA0»";
                           if (TKeepList().AddPattern(pattern))
                               return named + " est déjà dans la liste.";
                           if (pattern[first] == '#')
                               return named + " commence par #, qui marque une remarque dans la "
                                              "liste\xA0: il serait ignoré.";
                           return named + " n'est pas un nom de fichier\xA0: un motif ne contient "
                                          "ni \\, ni /, ni\xA0:.";
                       }))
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
        nullptr);
}
