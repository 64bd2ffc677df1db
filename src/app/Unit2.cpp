#include "app/Unit2.h"

#include "app/HelpForm.h"
#include "options/OptionsFile.h"
#include "options/UserPatterns.h"
#include "win/App.h"
#include "win/Graphics.h"
#include "win/Registry.h"
#include "win/Strings.h"

#include <algorithm>
#include <utility>

const char kShellFoldersKey[] = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

namespace {

// Designed size, at 96 pixels per inch.
constexpr int kWidth = 482, kHeight = 346;
// The "Navigateurs..." button, in the background's empty corner of the
// browsers' group: right of the Netscape and Opera labels (which end at 288),
// under the Internet Explorer line (down to 91), above the traces' heading.
constexpr RECT kBrowsersButton = {306, 96, 430, 121};
// The side of the box that the system draws in a check box, at 96 pixels
// per inch.
constexpr int kCheckGlyph = 13;

const char kDocFindLine[] =
    "DocFind=\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Doc Find Spec MRU";
const char kTypedUrlLine[] = "TypedURL=\\Software\\Microsoft\\Internet Explorer\\TypedURLs";
const char* const kFixedPatternLines[9] = {
    "xt1=*.tmp", "xt2=*.bak", "xt3=*.gid", "xt4=*.chk", "xt5=*.log",
    "xt6=*.old", "xt7=*.---", "xt8=*.~*", "xt9=*.$*",
};

// The text of the registry-backup warning.
const char kBackupWarning[] =
    "Attention\xA0: vous allez effacer les sauvegardes de la base de registre.";

std::string WindowsFolder() {
    char buf[255] = {};
    const UINT n = ::GetWindowsDirectoryA(buf, sizeof buf);
    return n < sizeof buf ? std::string(buf, n) : std::string();
}

}  // namespace

TFormOptions::TFormOptions(TOptionsWindowLinks links)
    : TForm(0, 0, kWidth, kHeight),
      Image1(*this, 0, 0, kWidth, kHeight),
      CheckBox1(*this, 0, 0, 0, 0),
      CheckBox2(*this, 0, 0, 0, 0),
      CheckBox3(*this, 0, 0, 0, 0),
      CheckBox4(*this, 0, 0, 0, 0),
      CheckBox5(*this, 0, 0, 0, 0),
      CheckBox6(*this, 0, 0, 0, 0),
      CheckBox7(*this, 0, 0, 0, 0),
      CheckBox8(*this, 0, 0, 0, 0),
      CheckBox9(*this, 0, 0, 0, 0),
      CheckBox10(*this, 0, 0, 0, 0),
      CheckBox11(*this, 0, 0, 0, 0),
      CheckBox12(*this, 0, 0, 0, 0),
      CheckBox13(*this, 0, 0, 0, 0),
      CheckBox14(*this, 0, 0, 0, 0),
      CheckBox15(*this, 0, 0, 0, 0),
      CheckBox16(*this, 0, 0, 0, 0),
      CheckBox17(*this, 0, 0, 0, 0),
      EditEffacer(*this, 24, 245, 150, 21),
      MemoOptions(0, 0, 17, 17),
      CheckBoxNetscape(*this, 0, 0, 0, 0),
      CheckBoxOpera(*this, 0, 0, 0, 0),
      ButtonNavigateurs(*this, 0, 0, 0, 0, "Navi&gateurs..."),
      ImgBtn1(*this, 11, 293, 81, 49),
      ImgBtn2(*this, 125, 292, 78, 49),
      ImgBtn3(*this, 411, 5, 37, 32),
      ImgBtn4(*this, 447, 35, 33, 33),
      Links(std::move(links)),
      OptionsPath(Links.OptionsPath),
      PatternBoxes{&CheckBox9,  &CheckBox10, &CheckBox11, &CheckBox12, &CheckBox13,
                   &CheckBox14, &CheckBox15, &CheckBox16, &CheckBox17},
      FPictures{&Image1,
                {&ImgBtn1, &ImgBtn2, &ImgBtn3, &ImgBtn4},
                this,
                {"Valider", "Annuler", "\xD7", "?"}} {
    // As designed: the browser and trace boxes ticked, the patterns clear.
    // The creation sets them all from the options file.
    for (win::TCheckBox* box : {&CheckBox1, &CheckBox2, &CheckBox3, &CheckBox4, &CheckBox5,
                                &CheckBox6, &CheckBox7, &CheckBox8})
        box->SetChecked(true);

    ImgBtn1.OnMouseDown = [this](win::TWMMouse& m) { ImgBtn1MouseDown(m); };
    ImgBtn2.OnMouseDown = [this](win::TWMMouse& m) { ImgBtn2MouseDown(m); };
    ImgBtn3.OnMouseDown = [this](win::TWMMouse& m) { ImgBtn3MouseDown(m); };
    ImgBtn4.OnMouseDown = [this](win::TWMMouse& m) { ImgBtn4MouseDown(m); };
    CheckBox7.OnClick = [this] { CheckBox7Click(); };
    ButtonNavigateurs.SetFont(win::MessageFont());
    ButtonNavigateurs.OnClick = [this] { ButtonNavigateursClick(); };
    // A label is part of the background: a press and a release on the same
    // label click its box, as a click on the text of a check box does.
    Image1.OnMouseDown = [this](win::TControl&, win::TMouseButton b, WPARAM, int x, int y) {
        pressedLabel_ = b == win::TMouseButton::Left ? BoxOfLabelAt(x, y) : nullptr;
    };
    Image1.OnMouseUp = [this](win::TControl&, win::TMouseButton b, WPARAM, int x, int y) {
        win::TCheckBox* box = pressedLabel_;
        pressedLabel_ = nullptr;
        if (b == win::TMouseButton::Left && box && box == BoxOfLabelAt(x, y))
            ::SendMessageA(box->Handle(), BM_CLICK, 0, 0);
    };
    StraightenLayout(win::kDesignedPixelsPerInch);

    // The keyboard, in screen order: the close cross and "?" at the top, then
    // the patterns by columns and their edit box, the browsers and the traces,
    // then "Valider" and "Annuler", whose letters the skin's words give.
    ImgBtn3.SetTabStop("Fermer");
    ImgBtn4.SetTabStop("Aide");
    ImgBtn1.SetTabStop("&Valider");
    ImgBtn2.SetTabStop("&Annuler");
    SetTabOrder({ImgBtn3.StandIn(), ImgBtn4.StandIn(), CheckBox9.Handle(), CheckBox10.Handle(),
                 CheckBox11.Handle(), CheckBox12.Handle(), CheckBox13.Handle(),
                 CheckBox14.Handle(), CheckBox15.Handle(), CheckBox16.Handle(),
                 CheckBox17.Handle(), EditEffacer.Handle(), CheckBox1.Handle(),
                 CheckBoxNetscape.Handle(), CheckBoxOpera.Handle(), ButtonNavigateurs.Handle(),
                 CheckBox2.Handle(),
                 CheckBox3.Handle(), CheckBox4.Handle(), CheckBox5.Handle(), CheckBox6.Handle(),
                 CheckBox7.Handle(), CheckBox8.Handle(), ImgBtn1.StandIn(), ImgBtn2.StandIn()});
    SetActiveControl(CheckBox9.Handle());
    OnEnterKey = [this] { ImgBtn1.KeyPress(); };
    OnEscapeKey = [this] { ImgBtn2.KeyPress(); };
    OnHelpKey = [] { ShowHelpAt(kHelpOptions); };

    // Shown without blocking the other windows.
    if (Links.BindShow) Links.BindShow([this] { Show(); });
}

TFormOptions::~TFormOptions() {
    DestroyHandle();
    if (Links.BindShow) Links.BindShow(nullptr);
    if (Links.PicturesGone) Links.PicturesGone(FPictures);
}

void TFormOptions::FormCreate() {
    CenterOnScreen();
    StraightenLayout(win::ScreenPixelsPerInch());
    SetRegion(win::UniqueRegion(::CreateRoundRectRgn(1, 1, Width(), Height(), 65, 65)));
    MemoOptions.Lines.clear();

    // The saved options first: a picture that fails below must not leave
    // controls that a "Valider" would write over what is saved.
    ReadOptionsFile(CleanOptions, OptionsPath);
    ShowSaved(CleanOptions);

    // From here on a change of skin reloads this window too.
    if (Links.PicturesCreated) Links.PicturesCreated(FPictures);

    // A picture that fails ends the creation here with its error; the
    // buttons that it leaves without a picture show a plain face.
    LoadSkinPart(Links.ProgramFolder, CurrentSkin.FondOpt, CurrentSkin.OptionButtons.data(),
                 FPictures, SkinColour(CurrentSkin.Couleur));
}

std::vector<TFormOptions::TBoxPlace> TFormOptions::BoxPlaces() {
    // Where the background draws each box's label: the boxes of a column
    // stand one row apart, the label's text from `text` to `textRight`, on
    // the row of its box. The right-hand column's rows are 15 pixels apart
    // (two rows from 91 to 106), the left-hand ones' about 22.
    struct Row {
        win::TCheckBox* box;
        int left, top, width, room, text, textRight;
    };
    const Row rows[] = {
        {&CheckBox1, 216, 76, 14, 15, 235, 381},        {&CheckBoxNetscape, 216, 91, 14, 15, 235, 288},
        {&CheckBoxOpera, 216, 106, 14, 15, 235, 271},   {&CheckBox2, 216, 156, 14, 15, 235, 343},
        {&CheckBox3, 216, 171, 14, 16, 235, 330},       {&CheckBox4, 216, 187, 14, 16, 235, 345},
        {&CheckBox5, 216, 203, 14, 16, 235, 280},       {&CheckBox6, 216, 219, 14, 16, 235, 352},
        {&CheckBox7, 216, 235, 14, 16, 235, 376},       {&CheckBox8, 216, 251, 14, 16, 235, 372},
        {&CheckBox9, 29, 79, 15, 22, 48, 81},           {&CheckBox10, 29, 102, 15, 22, 48, 79},
        {&CheckBox11, 29, 124, 15, 22, 48, 76},         {&CheckBox12, 29, 146, 15, 21, 48, 78},
        {&CheckBox13, 29, 167, 15, 21, 48, 76},         {&CheckBox14, 118, 79, 15, 22, 137, 165},
        {&CheckBox15, 118, 102, 15, 22, 137, 160},      {&CheckBox16, 118, 124, 15, 22, 137, 163},
        {&CheckBox17, 118, 146, 15, 21, 137, 161},
    };
    std::vector<TBoxPlace> places;
    for (const Row& r : rows) {
        // The box is as high as its row allows, never into the next one.
        const int height = std::min(r.room, 17);
        places.push_back({r.box, RECT{r.left, r.top, r.left + r.width, r.top + height},
                          RECT{r.left, r.top, r.textRight + 3, r.top + r.room}});
    }
    return places;
}

void TFormOptions::StraightenLayout(int pixelsPerInch) {
    // The background is drawn at its own size whatever the screen: the
    // boxes stay over its labels. Only the box that the system draws grows
    // with the resolution; the control takes its width, never more than the
    // room before the label, and never more than its row's height.
    SetBounds(Left(), Top(), kWidth, kHeight);
    Image1.SetBounds(0, 0, kWidth, kHeight);
    const int glyph = win::ScaleToResolution(kCheckGlyph, pixelsPerInch) + 1;
    for (const TBoxPlace& p : BoxPlaces()) {
        const int width = std::max<int>(p.box.right - p.box.left, glyph);
        p.control->SetBounds(p.box.left, p.box.top, width, p.box.bottom - p.box.top);
    }
    EditEffacer.SetBounds(24, 245, 150, 21);
    // Right of the Netscape and Opera labels, above the traces' heading.
    ButtonNavigateurs.SetBounds(kBrowsersButton.left, kBrowsersButton.top,
                                kBrowsersButton.right - kBrowsersButton.left,
                                kBrowsersButton.bottom - kBrowsersButton.top);
    ImgBtn1.SetBounds(11, 293, 81, 49);
    ImgBtn2.SetBounds(125, 292, 78, 49);
    ImgBtn3.SetBounds(411, 5, 37, 32);
    ImgBtn4.SetBounds(447, 35, 33, 33);
}

win::TCheckBox* TFormOptions::BoxOfLabelAt(int x, int y) {
    const POINT pt = {x, y};
    for (const TBoxPlace& p : BoxPlaces())
        if (::PtInRect(&p.label, pt)) return p.control;
    return nullptr;
}

void TFormOptions::ShowSaved(const TCleanOptions& options) {
    SetBoxesFrom(options);
    EditEffacer.SetText(UserPatternsText(options.Patterns));
}

void TFormOptions::RestoreSaved() {
    TCleanOptions saved;
    ReadOptionsFile(saved, OptionsPath);
    ShowSaved(saved);
}

void TFormOptions::SetBoxesFrom(const TCleanOptions& o) {
    const std::pair<win::TCheckBox*, const std::string*> boxes[] = {
        {&CheckBox1, &o.Cache},   {&CheckBox2, &o.History}, {&CheckBox3, &o.TypedURL},
        {&CheckBox4, &o.Recent},  {&CheckBox5, &o.Cookies}, {&CheckBox6, &o.Temp},
        {&CheckBox7, &o.Sbdr},    {&CheckBox8, &o.DocFind},
    };
    for (const auto& [box, value] : boxes) box->SetChecked(!value->empty());
    CheckBoxOpera.SetChecked(!o.Opera.empty());
    CheckBoxNetscape.SetChecked(!o.Netscape.empty());
    for (int n = 1; n <= 9; ++n) PatternBoxes[n - 1]->SetChecked(!o.Patterns[n].empty());
}

void TFormOptions::ImgBtn1MouseDown(win::TWMMouse&) {
    // The user's patterns are looked at first, so that a refused one leaves
    // everything as it was, the registry included.
    const std::vector<std::string> patterns = SplitUserPatterns(EditEffacer.Text());
    for (const std::string& pattern : patterns) {
        if (!IsAcceptedUserPattern(pattern)) {
            win::ShowMessage("Le motif «\xA0" + pattern +
                             "\xA0» est refusé\xA0: un motif ne peut contenir ni \\, ni /, "
                             "ni\xA0:, ni .., ni être fait seulement de *,\xA0? et . (il "
                             "désignerait tous les fichiers du disque).");
            return;
        }
    }

    std::vector<std::string>& lines = MemoOptions.Lines;
    lines.clear();
    lines.push_back("[Dossiers]");
    {
        // A value that is not text raises here, before anything is written.
        win::Registry reg(HKEY_CURRENT_USER);
        if (reg.OpenKey(kShellFoldersKey, true)) {
            if (CheckBox1.Checked()) lines.push_back("Cache=" + reg.ReadString("Cache"));
            if (CheckBox2.Checked()) lines.push_back("History=" + reg.ReadString("History"));
            if (CheckBox4.Checked()) lines.push_back("Recent=" + reg.ReadString("Recent"));
            if (CheckBox5.Checked()) lines.push_back("Cookies=" + reg.ReadString("Cookies"));
            if (CheckBox8.Checked()) lines.push_back(kDocFindLine);
        }
    }
    const std::string windows = WindowsFolder();
    if (CheckBox6.Checked()) lines.push_back("Temp=" + windows + "\\TEMP");
    if (CheckBox7.Checked()) lines.push_back("Sbdr=" + windows + "\\SYSBCKUP");
    if (CheckBox3.Checked()) lines.push_back(kTypedUrlLine);
    const bool netscape = CheckBoxNetscape.Checked();
    const bool opera = CheckBoxOpera.Checked();
    if (netscape) lines.push_back("Netscape=OK");
    if (opera) lines.push_back("Opera=OK");

    lines.push_back("[Fichiers]");
    for (int i = 0; i < 9; ++i)
        if (PatternBoxes[i]->Checked()) lines.push_back(kFixedPatternLines[i]);
    int key = 10;  // xt10 is never written: the user's patterns start at xt11
    for (const std::string& pattern : patterns)
        lines.push_back("xt" + win::IntToStr(++key) + "=" + pattern);
    lines.push_back("[config]");
    lines.push_back("param=");

    // A failure raises with the system's message: the window stays open and
    // the options stay as they were.
    WriteOptionsFile(lines, OptionsPath);

    if (netscape) CleanOptions.Netscape = "OK";
    if (opera) CleanOptions.Opera = "OK";
    CleanOptions.OptionsConfirmed = true;
    ReadOptionsFile(CleanOptions, OptionsPath);
    Hide();
}

void TFormOptions::ImgBtn2MouseDown(win::TWMMouse&) {
    Cancel();
}

void TFormOptions::ImgBtn3MouseDown(win::TWMMouse&) {
    Cancel();
}

void TFormOptions::Cancel() {
    // What was changed since the last validation is dropped: the next
    // showing, and a later "Valider", start from what is saved.
    RestoreSaved();
    Hide();
}

void TFormOptions::ImgBtn4MouseDown(win::TWMMouse&) {
    win::TApplication& app = win::Application();
    if (app.HelpFile.empty()) app.HelpFile = win::ChangeFileExt(win::ProgramFileName(), ".hlp");
    app.HelpCommand(HELP_CONTENTS, 0);
}

void TFormOptions::CheckBox7Click() {
    // Only the user's own tick warns: setting the box from the file does not
    // count as a click.
    if (CheckBox7.Checked())
        win::Application().MessageBox(kBackupWarning, win::Application().Title,
                                      MB_OK | MB_ICONWARNING);
}

void TFormOptions::ButtonNavigateursClick() {
    if (Links.ShowBrowsers) Links.ShowBrowsers();
}
