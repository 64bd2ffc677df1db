#include "app/Unit2.h"

#include "app/HelpForm.h"
#include "options/OptionsFile.h"
#include "options/UserPatterns.h"
#include "win/App.h"
#include "win/Registry.h"
#include "win/Strings.h"

#include <utility>

const char kShellFoldersKey[] = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

namespace {

// Designed size, at 96 pixels per inch.
constexpr int kWidth = 482, kHeight = 346;

const char kDocFindLine[] =
    "DocFind=\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Doc Find Spec MRU";
const char kTypedUrlLine[] = "TypedURL=\\Software\\Microsoft\\Internet Explorer\\TypedURLs";
const char* const kFixedPatternLines[9] = {
    "xt1=*.tmp", "xt2=*.bak", "xt3=*.gid", "xt4=*.chk", "xt5=*.log",
    "xt6=*.old", "xt7=*.---", "xt8=*.~*", "xt9=*.$*",
};

std::string WindowsFolder() {
    char buf[255] = {};
    const UINT n = ::GetWindowsDirectoryA(buf, sizeof buf);
    return n < sizeof buf ? std::string(buf, n) : std::string();
}

}  // namespace

TFormOptions::TFormOptions(TOptionsWindowLinks links)
    : TForm(0, 0, kWidth, kHeight),
      Image1(*this, 0, 0, kWidth, kHeight),
      CheckBox1(*this, 216, 76, 12, 16),
      CheckBox2(*this, 216, 156, 14, 17),
      CheckBox3(*this, 216, 171, 14, 17),
      CheckBox4(*this, 216, 187, 14, 17),
      CheckBox5(*this, 216, 203, 14, 17),
      CheckBox6(*this, 216, 219, 14, 17),
      CheckBox7(*this, 216, 235, 14, 17),
      CheckBox8(*this, 216, 251, 14, 17),
      CheckBox9(*this, 29, 79, 15, 17),
      CheckBox10(*this, 29, 102, 15, 17),
      CheckBox11(*this, 29, 124, 15, 17),
      CheckBox12(*this, 29, 146, 15, 17),
      CheckBox13(*this, 29, 167, 15, 17),
      CheckBox14(*this, 118, 79, 15, 17),
      CheckBox15(*this, 118, 102, 15, 17),
      CheckBox16(*this, 118, 124, 15, 17),
      CheckBox17(*this, 118, 146, 15, 17),
      EditEffacer(*this, 24, 245, 150, 21),
      MemoOptions(0, 0, 17, 17),
      CheckBoxNetscape(*this, 216, 91, 14, 17),
      CheckBoxOpera(*this, 216, 106, 14, 17),
      ImgBtn1(*this, 11, 293, 81, 49),
      ImgBtn2(*this, 125, 292, 78, 49),
      ImgBtn3(*this, 411, 5, 37, 32),
      ImgBtn4(*this, 447, 35, 33, 33),
      Links(std::move(links)),
      OptionsPath(Links.OptionsPath),
      PatternBoxes{&CheckBox9,  &CheckBox10, &CheckBox11, &CheckBox12, &CheckBox13,
                   &CheckBox14, &CheckBox15, &CheckBox16, &CheckBox17},
      FPictures{&Image1, {&ImgBtn1, &ImgBtn2, &ImgBtn3, &ImgBtn4}, this} {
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
                 CheckBoxNetscape.Handle(), CheckBoxOpera.Handle(), CheckBox2.Handle(),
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
    const int ppi = win::ScreenPixelsPerInch();
    if (ppi != win::kDesignedPixelsPerInch) StraightenLayout(ppi);
    SetRegion(win::UniqueRegion(::CreateRoundRectRgn(1, 1, Width(), Height(), 65, 65)));
    MemoOptions.Lines.clear();

    // From here on a change of skin reloads this window too.
    if (Links.PicturesCreated) Links.PicturesCreated(FPictures);

    // A picture that fails ends the creation here with its error: the boxes
    // keep their designed states, and the run still reads the file itself.
    LoadSkinPart(Links.ProgramFolder, CurrentSkin.FondOpt, CurrentSkin.OptionButtons.data(),
                 FPictures, SkinColour(CurrentSkin.Couleur));

    ReadOptionsFile(CleanOptions, OptionsPath);
    SetBoxesFrom(CleanOptions);
}

void TFormOptions::StraightenLayout(int pixelsPerInch) {
    auto scaled = [pixelsPerInch](int designed) {
        return win::ScaleToResolution(designed, pixelsPerInch);
    };
    SetBounds(Left(), Top(), kWidth, kHeight);
    Image1.SetBounds(0, 0, kWidth, kHeight);
    // The boxes move; their size stays as the scaling made it.
    struct Place {
        win::TCheckBox& box;
        int left, top, width, height;
    };
    const Place places[] = {
        {CheckBox1, 212, 76, 12, 16},         {CheckBoxNetscape, 212, 90, 14, 17},
        {CheckBoxOpera, 212, 105, 14, 17},    {CheckBox2, 212, 154, 14, 17},
        {CheckBox3, 212, 171, 14, 17},        {CheckBox4, 212, 187, 14, 17},
        {CheckBox5, 212, 203, 14, 17},        {CheckBox6, 212, 219, 14, 17},
        {CheckBox7, 212, 233, 14, 17},        {CheckBox8, 212, 249, 14, 17},
        {CheckBox9, 27, 78, 15, 17},          {CheckBox10, 27, 100, 15, 17},
        {CheckBox11, 27, 122, 15, 17},        {CheckBox12, 27, 144, 15, 17},
        {CheckBox13, 27, 166, 15, 17},        {CheckBox14, 116, 78, 15, 17},
        {CheckBox15, 116, 100, 15, 17},       {CheckBox16, 116, 122, 15, 17},
        {CheckBox17, 116, 144, 15, 17},
    };
    for (const Place& p : places) p.box.SetBounds(p.left, p.top, scaled(p.width), scaled(p.height));
    EditEffacer.SetBounds(24, 242, 150, scaled(21));
    ImgBtn1.SetBounds(11, 293, 81, 49);
    ImgBtn2.SetBounds(125, 292, 78, 49);
    ImgBtn3.SetBounds(411, 5, 37, 32);
    ImgBtn4.SetBounds(447, 35, 33, 33);
}

void TFormOptions::SetBoxesFrom(const TCleanOptions& o) {
    const std::pair<win::TCheckBox*, const std::string*> boxes[] = {
        {&CheckBox1, &o.Cache},   {&CheckBox2, &o.History}, {&CheckBox3, &o.TypedURL},
        {&CheckBox4, &o.Recent},  {&CheckBox5, &o.Cookies}, {&CheckBox6, &o.Temp},
        {&CheckBox7, &o.Sbdr},    {&CheckBox8, &o.DocFind},
    };
    for (const auto& [box, value] : boxes) box->SetChecked(!value->empty());
    // The browsers' boxes are only ever ticked here.
    if (!o.Opera.empty()) CheckBoxOpera.SetChecked(true);
    if (!o.Netscape.empty()) CheckBoxNetscape.SetChecked(true);
    for (int n = 1; n <= 9; ++n) PatternBoxes[n - 1]->SetChecked(!o.Patterns[n].empty());
}

void TFormOptions::ImgBtn1MouseDown(win::TWMMouse&) {
    // The user's patterns are looked at first, so that a refused one leaves
    // everything as it was, the registry included.
    const std::vector<std::string> patterns = SplitUserPatterns(EditEffacer.Text());
    for (const std::string& pattern : patterns) {
        if (!IsAcceptedUserPattern(pattern)) {
            win::ShowMessage("Le motif « " + pattern +
                             " » est refusé : un motif ne peut contenir ni \\, ni /, ni :, "
                             "ni .., ni être fait seulement de *, ? et . (il désignerait "
                             "tous les fichiers du disque).");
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
    Hide();
}

void TFormOptions::ImgBtn3MouseDown(win::TWMMouse&) {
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
    if (CheckBox7.Checked()) win::ShowMessage("ATTENTION!^vous effacez les sauvegardes de la bdr.");
}
