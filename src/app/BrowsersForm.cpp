/*
 * Shows one row per browser section with the profiles found for it and that browser's cleaning
 * choice, and below them the list of sites to keep. ShowBrowsers reloads both files, rebuilds
 * rows_ and picks the first browser found. The box handlers edit only the choice in the current
 * row. OK writes each file only when it differs from what was read, while Annuler, Esc and the
 * close box just hide the window. The constructor hands ShowBrowsers out through bindShow_, and
 * the destructor takes it back before the window goes.
 */
#include "app/BrowsersForm.h"

#include "browsers/Lock.h"
#include "browsers/Profiles.h"
#include "options/WindowsChoices.h"
#include "win/App.h"
#include "win/Files.h"
#include "win/Graphics.h"
#include "win/Strings.h"
#include "win/Window.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

using browsers::TBrowserChoice;
using browsers::TItem;
using browsers::kItemCount;

// The caption of every message box the form raises.
const char TFormBrowsers::kTitle[] = "Navigateurs";

namespace {

// The client area, at 96 pixels per inch: the browsers' list on the left,
// the chosen one's boxes and profiles on the right, the sites below.
constexpr int kClientWidth = 560, kMargin = 12, kGap = 8;
constexpr int kListWidth = 170, kLabelHeight = 16, kBoxHeight = 20, kRowStep = 24;
constexpr int kButtonWidth = 90, kButtonHeight = 25, kEditHeight = 22;

// The items' boxes, in the order of TItem; each letter is the window's
// once.
constexpr const char* kItemCaptions[kItemCount] = {
    "&Cache",        "Coo&kies",         "&Historique",    "&Session (onglets)",
    "&Formulaires",  "&Données des sites", "&Mots de passe", "Com&pacter les bases",
};

// Strips spaces and tabs at both ends, so "  a b\t" gives "a b". A text of blanks only gives an
// empty string, which the Enter key handler treats as nothing typed.
std::string Trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// A text of the file (UTF-8) in the window's code page.
std::string FromUtf8(const std::string& utf8) { return win::Narrow(win::WidenUtf8(utf8)); }

// Lowers the case in place with CharLowerBuffW, so comparisons ignore case, and returns the copy;
// an empty string is returned untouched.
std::wstring LowerWide(std::wstring s) {
    if (!s.empty()) ::CharLowerBuffW(&s[0], static_cast<DWORD>(s.size()));
    return s;
}

}  // namespace

// The image name must match whole. When PathHolds is set, the lowered path must also contain it:
// chrome.exe under "...\Chromium\Application" matches the Chromium entry but not the Chrome one.
// An empty Path never contains a non-empty PathHolds, so such a process is refused.
bool IsBrowserProcess(const TBrowserProgram& program, const win::TProcessInfo& process) {
    if (LowerWide(process.Image) != LowerWide(program.Image)) return false;
    return program.PathHolds.empty() ||
           LowerWide(process.Path).find(LowerWide(program.PathHolds)) != std::wstring::npos;
}

// Section must equal the table's section names, because ButtonFermerClick matches programs to rows
// by that string. The Chrome entry has no trailing backslash, so folders whose names only start
// with "Chrome" also match.
std::vector<TBrowserProgram> BrowserPrograms() {
    return {
        {"Firefox", L"firefox.exe", L""},
        // Chrome, its Beta, Dev and Canary ("Chrome SxS") all under Google.
        {"Chrome", L"chrome.exe", L"\\Google\\Chrome"},
        {"Edge", L"msedge.exe", L""},
        {"Chromium", L"chrome.exe", L"\\Chromium\\"},
        {"Brave", L"brave.exe", L""},
        {"Vivaldi", L"vivaldi.exe", L""},
        {"Opera", L"opera.exe", L""},
    };
}

// Every control is created at a 10 by 10 placeholder and placed by Layout later. The 480 pixel
// height is only a starting size that Layout replaces. Both paths are derived from the options
// path: ChoicesPath through BrowserChoicesPathBeside, and SitesPath from the options file's
// folder.
TFormBrowsers::TFormBrowsers(TBrowsersLinks links)
    : TForm(win::CenteredStart(win::ScreenWidth(), kClientWidth),
            win::CenteredStart(win::ScreenHeight(), 480), kClientWidth, 480,
            WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, WS_EX_APPWINDOW),
      LabelBrowsers(*this, 0, 0, 10, 10, "&Navigateurs\xA0:"),
      ListBrowsers(*this, 0, 0, 10, 10),
      CheckActive(*this, 0, 0, 10, 10, "&Actif\xA0: nettoyer ce navigateur"),
      CheckItems{{*this, 0, 0, 10, 10, kItemCaptions[0]}, {*this, 0, 0, 10, 10, kItemCaptions[1]},
                 {*this, 0, 0, 10, 10, kItemCaptions[2]}, {*this, 0, 0, 10, 10, kItemCaptions[3]},
                 {*this, 0, 0, 10, 10, kItemCaptions[4]}, {*this, 0, 0, 10, 10, kItemCaptions[5]},
                 {*this, 0, 0, 10, 10, kItemCaptions[6]}, {*this, 0, 0, 10, 10, kItemCaptions[7]}},
      ButtonFermer(*this, 0, 0, 10, 10, "Fermer &le navigateur"),
      LabelProfiles(*this, 0, 0, 10, 10, "Prof&ils trouvés\xA0:"),
      TextProfiles(*this, 0, 0, 10, 10),
      LabelSites(*this, 0, 0, 10, 10,
                 "Sites à &garder (leurs cookies et leurs données restent)\xA0:"),
      ListSites(*this, 0, 0, 10, 10),
      LabelNewSite(*this, 0, 0, 10, 10, "Nou&veau site (example.com, 192.168.1.10, intranet:8080)\xA0:"),
      EditSite(*this, 0, 0, 10, 10),
      ButtonAjouter(*this, 0, 0, kButtonWidth, kButtonHeight, "A&jouter"),
      ButtonRetirer(*this, 0, 0, kButtonWidth, kButtonHeight, "&Retirer"),
      NoteSites(*this, 0, 0, 10, 10, std::string(), true),
      ButtonOK(*this, 0, 0, kButtonWidth, kButtonHeight, "&OK"),
      ButtonAnnuler(*this, 0, 0, kButtonWidth, kButtonHeight, "Ann&uler"),
      ChoicesPath(BrowserChoicesPathBeside(links.OptionsPath)),
      SitesPath(win::Narrow(browsers::TKeptSites::PathIn(win::Widen(win::ExtractFilePath(links.OptionsPath))))),
      Roots(browsers::TBrowserRoots::FromShell),
      Programs(BrowserPrograms()),
      bindShow_(std::move(links.BindShow)) {
    ::SetWindowTextA(Handle(), "Navigateurs - Balayo 2001");
    // The icon comes from the executable's own resource; when the resource is missing, the window
    // keeps the default icon.
    HINSTANCE module = ::GetModuleHandleA(nullptr);
    if (HICON icon = ::LoadIconA(module, "MAINICON"))
        ::SendMessageA(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));

    // One message font for every control; the item boxes are an array and get it in the next loop.
    const win::TFontSpec font = win::MessageFont();
    for (win::TWinControl* c : std::initializer_list<win::TWinControl*>{
             &LabelBrowsers, &ListBrowsers, &CheckActive, &LabelProfiles, &ButtonFermer, &TextProfiles, &LabelSites,
             &ListSites, &LabelNewSite, &EditSite, &ButtonAjouter, &ButtonRetirer, &NoteSites,
             &ButtonOK, &ButtonAnnuler})
        c->SetFont(font);
    for (win::TCheckBox& c : CheckItems) c.SetFont(font);
    ::SendMessageA(EditSite.Handle(), EM_LIMITTEXT, 260, 0);

    ListBrowsers.OnChange = [this] { SelectBrowser(ListBrowsers.ItemIndex()); };
    CheckActive.OnClick = [this] { CheckActiveClick(); };
    // Each item box's lambda keeps its own index i, turned back into a TItem, so one handler
    // serves all eight boxes.
    for (size_t i = 0; i < kItemCount; ++i)
        CheckItems[i].OnClick = [this, i] { CheckItemClick(static_cast<TItem>(i)); };
    ButtonAjouter.OnClick = [this] { ButtonAjouterClick(); };
    ButtonRetirer.OnClick = [this] { ButtonRetirerClick(); };
    ButtonFermer.OnClick = [this] { ButtonFermerClick(); };
    ButtonOK.OnClick = [this] { ButtonOKClick(); };
    ButtonAnnuler.OnClick = [this] { ButtonAnnulerClick(); };
    // Enter is "OK" (drawn as the default button), but in the site box with
    // a site typed it adds the site: what the user typed is not dropped.
    ButtonOK.SetDefault(true);
    // The browsers' list gets the first focus.
    SetActiveControl(ListBrowsers.Handle());
    // Because of Trimmed, a site box holding only blanks counts as empty, and Enter then means OK.
    OnEnterKey = [this] {
        if (EditSite.HasFocus() && !Trimmed(EditSite.Text()).empty())
            ButtonAjouterClick();
        else
            ButtonOKClick();
    };
    OnEscapeKey = [this] { ButtonAnnulerClick(); };

    // Layout runs before the showing is bound, so the window already has its final size when it is
    // first shown.
    Layout();
    // Binding happens only when a BindShow was given.
    if (bindShow_) bindShow_([this] { ShowBrowsers(); });
}

// Unbinding comes first, so nothing can call ShowBrowsers on a form being destroyed.
TFormBrowsers::~TFormBrowsers() {
    if (bindShow_) bindShow_(nullptr);
    // The window goes first, while every control is still there.
    DestroyHandle();
}

// Worked numbers: right = 12 + 170 + 16 = 198, rightWidth = 560 - 12 - 198 = 350, and each column
// is 175 wide, with boxes 167 wide.
void TFormBrowsers::Layout() {
    const int right = kMargin + kListWidth + 2 * kGap;
    const int rightWidth = kClientWidth - kMargin - right;
    int top = kMargin;
    LabelBrowsers.SetBounds(kMargin, top, kListWidth, kLabelHeight);
    top += kLabelHeight + 2;
    CheckActive.SetBounds(right, top, rightWidth, kBoxHeight);
    // The label row ends at 30, so itemsTop = 30 + 24 + 4 = 58.
    const int itemsTop = top + kRowStep + 4;
    const int column = rightWidth / 2;
    // Item i goes in column i % 2 and row i / 2, so the eight items fill two columns of four rows.
    for (size_t i = 0; i < kItemCount; ++i)
        CheckItems[i].SetBounds(right + static_cast<int>(i % 2) * column,
                                itemsTop + static_cast<int>(i / 2) * kRowStep, column - kGap,
                                kBoxHeight);
    // Four rows below itemsTop, profilesTop = 58 + 96 + 4 = 158.
    const int profilesTop = itemsTop + 4 * kRowStep + 4;
    constexpr int kCloseWidth = 150;
    // The close button sits on the right of the profiles' label row; the label gets the rest, 350
    // - 150 - 8 = 192 pixels.
    ButtonFermer.SetBounds(right + rightWidth - kCloseWidth, profilesTop, kCloseWidth, kButtonHeight - 1);
    LabelProfiles.SetBounds(right, profilesTop + 6, rightWidth - kCloseWidth - kGap, kLabelHeight);
    TextProfiles.SetBounds(right, profilesTop + kButtonHeight + 4, rightWidth, 56);
    // The profiles' text runs from 187 down to 243; the browsers' list is stretched to end there
    // too, 213 high.
    const int upperBottom = TextProfiles.Top() + TextProfiles.Height();
    ListBrowsers.SetBounds(kMargin, top, kListWidth, upperBottom - top);

    // The lower part starts at 243 + 16 = 259. The site list begins at 277, and the side column
    // starts at 12 + 220 + 16 = 248 with a width of 300.
    top = upperBottom + 2 * kGap;
    const int width = kClientWidth - 2 * kMargin;
    LabelSites.SetBounds(kMargin, top, width, kLabelHeight);
    top += kLabelHeight + 2;
    const int sitesWidth = 220;
    const int side = kMargin + sitesWidth + 2 * kGap, sideWidth = kClientWidth - kMargin - side;
    ListSites.SetBounds(kMargin, top, sitesWidth, 112);
    // The new-site caption is long, so its label is given two lines.
    LabelNewSite.SetBounds(side, top, sideWidth, 2 * kLabelHeight);
    EditSite.SetBounds(side, top + 2 * kLabelHeight + 4, sideWidth, kEditHeight);
    ButtonAjouter.SetBounds(side, EditSite.Top() + kEditHeight + kGap, kButtonWidth, kButtonHeight);
    ButtonRetirer.SetBounds(side + kButtonWidth + kGap, ButtonAjouter.Top(), kButtonWidth,
                            kButtonHeight);
    // Below the 112 pixel list the note starts at 397. The buttons then land at 453, and the
    // client height becomes 453 + 25 + 12 = 490.
    top += ListSites.Height() + kGap;
    NoteSites.SetBounds(kMargin, top, width, 3 * kLabelHeight);
    top += NoteSites.Height() + kGap;
    ButtonAnnuler.SetBounds(kClientWidth - kMargin - kButtonWidth, top, kButtonWidth, kButtonHeight);
    // OK sits left of Annuler: Annuler at 458, OK at 360.
    ButtonOK.SetBounds(ButtonAnnuler.Left() - kGap - kButtonWidth, top, kButtonWidth, kButtonHeight);
    SetClientSizeCentered(kClientWidth, top + kButtonHeight + kMargin);
}

void TFormBrowsers::ShowBrowsers() {
    // Everything is read anew: what a former showing left unsaved is gone.
    saved_ = browsers::TBrowserChoices();
    std::string choicesError;
    // A failed read is only remembered here; the warning comes after the window is shown, over it.
    const bool choicesRead = saved_.Load(win::Widen(ChoicesPath), &choicesError);

    // Roots lets a caller give its own folders; when it is empty, the shell's folders are used.
    const std::vector<browsers::TBrowserFound> found =
        browsers::FindBrowsers(Roots ? Roots() : browsers::TBrowserRoots::FromShell());
    rows_.clear();
    std::vector<std::string> lines;
    int first = -1;
    // Rows follow BrowserSections, found or not. Several found entries can share a section, and
    // their profiles and notes are then appended together.
    for (const std::string& section : browsers::BrowserSections()) {
        TRow row;
        row.Section = section;
        row.Choice = saved_.For(section);
        std::string profiles, notes;
        for (const browsers::TBrowserFound& b : found) {
            if (b.Kind->Section != section) continue;
            row.Found = true;
            for (const browsers::TProfile& p : b.Profiles) {
                profiles += win::Narrow(p.DisplayName()) + "\r\n";
                // A lock file shared by profiles is kept once, so stillOpen checks it once.
                if (std::find(row.Locks.begin(), row.Locks.end(), p.LockFile) == row.Locks.end())
                    row.Locks.push_back(p.LockFile);
            }
            if (!b.IndexNote.empty()) notes += b.IndexNote + "\r\n";
        }
        // Three texts: the browser is absent, it was found without a profile (the index notes
        // still follow), or its profiles and notes.
        if (!row.Found) row.Profiles = "Ce navigateur n'est pas sur cet ordinateur.";
        else if (profiles.empty()) row.Profiles = "Aucun profil trouvé.\r\n" + notes;
        else row.Profiles = profiles + notes;
        // The first section actually found is selected. When none is found, row 0 is selected, and
        // with no rows at all SelectBrowser ignores it.
        if (row.Found && first < 0) first = static_cast<int>(rows_.size());
        lines.push_back(row.Found ? section : section + " (absent)");
        rows_.push_back(std::move(row));
    }
    ListBrowsers.SetItems(lines);
    SelectBrowser(first < 0 ? 0 : first);

    // The list is reset before loading. The read error goes to sitesError_, and ShowSites greys
    // the list through Unreadable, not through Load's result.
    sites_ = browsers::TKeptSites();
    sitesError_.clear();
    sites_.Load(win::Widen(SitesPath), &sitesError_);
    EditSite.SetText(std::string());
    ShowSites();

    Show();
    ::SetForegroundWindow(Handle());
    if (!choicesRead) win::Application().MessageBox(choicesError, kTitle, MB_OK | MB_ICONWARNING);
}

void TFormBrowsers::SelectBrowser(int index) {
    // An index out of range (the list gives -1 when nothing is selected) changes nothing. current_
    // thus stays -1 when there are no rows, and every handler checks for that.
    if (index < 0 || index >= static_cast<int>(rows_.size())) return;
    current_ = index;
    ListBrowsers.SetItemIndex(index);
    ShowChoice();
}

void TFormBrowsers::ShowChoice() {
    // Requires a valid current_, which only SelectBrowser sets.
    const TRow& row = rows_[static_cast<size_t>(current_)];
    CheckActive.SetChecked(row.Choice.Active);
    for (size_t i = 0; i < kItemCount; ++i) {
        CheckItems[i].SetChecked(row.Choice.Items[i]);
        // A browser left alone has nothing cleaned: its items wait, greyed.
        CheckItems[i].SetEnabled(row.Choice.Active);
    }
    TextProfiles.SetText(row.Profiles);
    // Closing is offered only for a browser found on this machine.
    ButtonFermer.SetEnabled(row.Found);
}

void TFormBrowsers::ShowSites() {
    std::vector<std::string> items;
    // Entries are kept in UTF-8 and converted to the window's code page for display.
    for (const auto& e : sites_.Entries()) items.push_back(FromUtf8(e.Text));
    ListSites.SetItems(items);
    // A list that could not be read is not known: nothing of it may change.
    const bool usable = !sites_.Unreadable();
    for (win::TWinControl* c : std::initializer_list<win::TWinControl*>{
             &LabelSites, &ListSites, &LabelNewSite, &EditSite, &ButtonAjouter, &ButtonRetirer})
        c->SetEnabled(usable);
    // The note shows the read error, which is empty after a good read. A readable list with lines
    // not understood shows those lines instead, separated by commas.
    std::string note = sitesError_;
    if (usable && !sites_.NotUnderstood().empty()) {
        note = "Lignes qui ne sont pas des sites, laissées telles quelles dans le fichier\xA0: ";
        for (size_t i = 0; i < sites_.NotUnderstood().size(); ++i)
            note += (i ? ", " : "") + FromUtf8(sites_.NotUnderstood()[i]);
        note += ".";
    }
    NoteSites.SetCaption(note);
}

// Searches the rows in turn; a section with no row gives a default-constructed choice.
TBrowserChoice TFormBrowsers::Shown(const std::string& section) const {
    for (const TRow& row : rows_)
        if (row.Section == section) return row.Choice;
    return TBrowserChoice();
}

void TFormBrowsers::CheckActiveClick() {
    if (current_ < 0) return;
    // This repeats what ShowChoice does: the choice is stored, and the item boxes are greyed or
    // enabled with it.
    rows_[static_cast<size_t>(current_)].Choice.Active = CheckActive.Checked();
    for (win::TCheckBox& c : CheckItems) c.SetEnabled(CheckActive.Checked());
}

void TFormBrowsers::CheckItemClick(TItem item) {
    if (current_ < 0) return;
    TRow& row = rows_[static_cast<size_t>(current_)];
    win::TCheckBox& box = CheckItems[static_cast<size_t>(item)];
    // Only the user's own tick asks: what the file says is shown as it is.
    if (item == TItem::Passwords && box.Checked()) {
        const std::string question =
            "Les mots de passe enregistrés dans " + row.Section +
            " seront effacés pour de bon\xA0: ni le navigateur ni Balayo ne pourront les "
            "retrouver, et il faudra les retaper sur chaque site. Les effacer à chaque "
            "nettoyage\xA0?";
        // MB_DEFBUTTON2 makes "No" the default. Any answer other than Yes unticks the box before
        // the choice is stored.
        if (win::Application().MessageBox(question, kTitle,
                                          MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
            box.SetChecked(false);
    }
    // The box's final state is stored, so a refused question leaves the item off.
    row.Choice.Set(item, box.Checked());
}

void TFormBrowsers::ButtonAjouterClick() {
    std::string why;
    // The typed text is converted from the window's code page to UTF-8 for the file. On refusal,
    // Add fills why, and the text stays in the box so it can be corrected.
    if (!sites_.Add(win::NarrowUtf8(win::Widen(EditSite.Text())), &why)) {
        win::Application().MessageBox(why, kTitle, MB_OK | MB_ICONWARNING);
        FocusControl(EditSite.Handle());
        return;
    }
    EditSite.SetText(std::string());
    ShowSites();
    // The last line of the list is selected, and focus goes back to the box for the next site.
    ListSites.SetItemIndex(static_cast<int>(sites_.Entries().size()) - 1);
    FocusControl(EditSite.Handle());
}

void TFormBrowsers::ButtonRetirerClick() {
    const int index = ListSites.ItemIndex();
    // There is no selection, or Remove refused the index: the user is told what to do first.
    if (index < 0 || !sites_.Remove(static_cast<size_t>(index))) {
        win::Application().MessageBox("Choisissez d'abord dans la liste le site à retirer.", kTitle,
                                      MB_OK | MB_ICONINFORMATION);
        FocusControl(ListSites.Handle());
        return;
    }
    ShowSites();
    const int left = static_cast<int>(sites_.Entries().size());
    if (left > 0) ListSites.SetItemIndex(std::min(index, left - 1));
    // Focus goes to the list while it has lines, otherwise to the site box.
    FocusControl(left > 0 ? ListSites.Handle() : EditSite.Handle());
}

void TFormBrowsers::ButtonFermerClick() {
    if (current_ < 0) return;
    const TRow& row = rows_[static_cast<size_t>(current_)];
    std::vector<DWORD> ids;
    // Collects every running process whose program belongs to the current row's section.
    for (const win::TProcessInfo& p : win::RunningProcesses())
        for (const TBrowserProgram& program : Programs)
            if (program.Section == row.Section && IsBrowserProcess(program, p)) ids.push_back(p.Id);
    // What "open" means for the cleaning: a profile's lock held; without a
    // profile, a process of it running.
    std::vector<win::UniqueFile> processes;
    for (DWORD id : ids)
        if (HANDLE h = ::OpenProcess(SYNCHRONIZE, FALSE, id)) processes.emplace_back(h);
    // Lock files, when known, decide alone. A zero timeout wait returns WAIT_TIMEOUT only while
    // the process still runs.
    auto stillOpen = [&] {
        for (const std::wstring& lock : row.Locks)
            if (browsers::InUse(browsers::LockStateOf(lock))) return true;
        if (!row.Locks.empty()) return false;
        for (const win::UniqueFile& p : processes)
            if (::WaitForSingleObject(p.get(), 0) == WAIT_TIMEOUT) return true;
        return false;
    };
    const std::string& name = row.Section;
    // No process was found, so nothing is asked to close; the user is only told whether a profile
    // still seems held.
    if (ids.empty()) {
        win::Application().MessageBox(
            stillOpen() ? name + " semble ouvert (un de ses profils est tenu), mais aucune de ses "
                                 "fenêtres n'a été trouvée\xA0: fermez-le vous-même."
                        : name + " n'est pas ouvert.",
            kTitle, MB_OK | MB_ICONINFORMATION);
        return;
    }
    win::AskWindowsToClose(ids);
    // A browser may take a few seconds to write what it keeps; the wait is
    // bounded, and the window waits with it.
    const DWORD start = ::GetTickCount();
    while (stillOpen() && ::GetTickCount() - start < CloseWaitMs) ::Sleep(100);
    if (stillOpen())
        win::Application().MessageBox(
            name + " est encore ouvert\xA0: il attend peut-être une réponse dans une de ses "
                   "fenêtres. Tant qu'il est ouvert, il n'est pas nettoyé.",
            kTitle, MB_OK | MB_ICONWARNING);
    else
        win::Application().MessageBox(name + " est fermé\xA0: il peut être nettoyé.", kTitle,
                                      MB_OK | MB_ICONINFORMATION);
}

void TFormBrowsers::ButtonOKClick() {
    // Only what changed is written: a window opened and closed with "OK"
    // leaves both files as they were.
    browsers::TBrowserChoices choices = saved_;
    bool changed = false;
    for (const TRow& row : rows_) {
        // Rows equal to the file's value are skipped, so with no change the choices file is not
        // touched.
        if (row.Choice == saved_.For(row.Section)) continue;
        choices.Set(row.Section, row.Choice);
        changed = true;
    }
    std::string error;
    // A failed write keeps the window open and skips the sites file.
    if (changed && !choices.Save(win::Widen(ChoicesPath), &error)) {
        win::Application().MessageBox(error, kTitle, MB_OK | MB_ICONERROR);
        return;
    }
    // saved_ takes the written choices first, so after a later sites failure a second OK does not
    // rewrite the choices.
    saved_ = choices;
    // A list that could not be read takes no change, and Save refuses it.
    if (sites_.Changed() && !sites_.Save(win::Widen(SitesPath), &error)) {
        win::Application().MessageBox(error, kTitle, MB_OK | MB_ICONERROR);
        return;
    }
    // The window is hidden only after both files were handled without error.
    Hide();
}

void TFormBrowsers::ButtonAnnulerClick() {
    // Nothing is written; the next showing reads the files anew.
    Hide();
}

// WM_CLOSE is answered with 0 and never reaches TForm, so the window is hidden rather than
// destroyed.
LRESULT TFormBrowsers::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    // The caption's close box is "Annuler".
    if (msg == WM_CLOSE) {
        win::Guarded([this] { ButtonAnnulerClick(); });
        return 0;
    }
    return TForm::HandleMessage(msg, wp, lp);
}
