#pragma once
// The main window: borderless, 395 x 392, in the shape of an ellipse, drawn
// from the skin, with five picture buttons (start, options, stop, quit, help)
// and three labels that report on the cleaning run that it owns.
//
// It knows the other windows only by what they lend it (ShowOptionsWindow,
// ShowAdvancedOptions, ShowPreview, ShowWindowsChoices, ShowBrowsers, the
// options window's pictures); app/WindowLinks.h ties them together.
#include "cleaning/CleaningRun.h"
#include "components/ImgBtn.h"
#include "components/TrayIcon.h"
#include "skins/Skin.h"
#include "win/Controls.h"
#include "win/Strings.h"

#include <functional>
#include <string>
#include <vector>

class TForm1 : public win::TForm {
public:
    // programFolder: where skin\skin.ini, the skin's pictures and the help
    // file are found; the program file's folder, unless a test points
    // elsewhere. It ends with "\".
    explicit TForm1(std::string programFolder = win::ProgramFolder());
    ~TForm1() override;

    // Controls, from back to front.
    win::TImage Image1;
    TImgBtn ImgBtn4;  // quit (the close cross)
    TImgBtn ImgBtn5;  // help
    TImgBtn ImgBtn2;  // options
    TImgBtn ImgBtn1;  // start a cleaning run
    TImgBtn ImgBtn3;  // stop the run
    win::TLabel LabelEnCours;
    win::TLabel LabelNbFichiers;
    win::TLabel LabelTaille;

    // The cleaning run, with its folder walker and its state.
    TCleaningRun CleaningRun;

    // The icon in the notification area and its menu. The icon is active
    // from the first showing on, except during a start-up run. A click or a
    // double click shows the window; the menu's default item (in bold) says
    // so.
    TTrayIcon TrayIcon1;
    win::TPopupMenu PopupMenu1;

    // The program's command-line arguments after its name; a first one that
    // is exactly "inv" makes a cleaning run at every showing of the window
    // (the start-up run). Tests put their own.
    std::vector<std::string> Arguments;

    const std::string ProgramFolder;

    // Yes once the options window exists; the skin loader reloads the options
    // window's pictures only then.
    bool OptionsWindowCreated = false;
    // The options window's picture controls, registered by that window when
    // it is created; null until then.
    const TSkinTargets* OptionsWindowPictures = nullptr;
    // Shows the options window without blocking the others (lent by the
    // options window while it lives).
    std::function<void()> ShowOptionsWindow;
    // Shows the advanced options window without blocking the others (lent
    // by that window; the tray menu's "Options avancées..." calls it).
    std::function<void()> ShowAdvancedOptions;
    // Shows the preview window and makes a preview (lent by that window;
    // the tray menu's "Aperçu..." calls it).
    std::function<void()> ShowPreview;
    // Shows the window "Traces de Windows" (lent by that window; the tray
    // menu's "Traces de Windows..." calls it).
    std::function<void()> ShowWindowsChoices;
    // Shows the window "Navigateurs" (lent by that window; the tray menu's
    // "Navigateurs..." and the options window's button call it).
    std::function<void()> ShowBrowsers;
    // Opens a text file with the system's program for text files; tests put
    // their own. False, with the system's error code, when it could not.
    std::function<bool(const std::string& path, DWORD& error)> OpenTextFile;
    // The journal's file: the run's, or balayo.log beside its options file.
    std::string JournalPath() const;

    // Creation: straightening, skin, centring, shape, showing.
    void FormCreate() override;
    // The window's showing: runs every time the window becomes visible, at
    // its creation first. Makes the start-up run when the program was started
    // with "inv", then makes sure that the tray icon is there.
    void FormShow();
    // Reads a skin and loads its pictures: -1 the remembered one, otherwise
    // the skin at that list position, remembered first.
    void ChangeSkin(int Index);
    // Puts the layout back where it was designed, for a screen that is not
    // at 96 pixels per inch (the platform scaled it).
    void StraightenLayout(int pixelsPerInch);
    // Makes a cleaning run, started as `startedBy` says (for the journal);
    // an error that ends it goes on to the error box, saying that the run
    // stopped; a journal that could not be written is told after the run.
    void Clean(const char* startedBy);
    // The quit command, also the tray menu's "Quitter": a run under way ends
    // its walks and returns; then the program ends.
    void Quit();

    // Handlers.
    void Image1MouseDown(win::TMouseButton Button);
    void ImgBtn1MouseDown(win::TWMMouse& Msg);
    void ImgBtn2MouseDown(win::TWMMouse& Msg);
    void ImgBtn3MouseDown(win::TWMMouse& Msg);
    void ImgBtn4MouseDown(win::TWMMouse& Msg);
    void ImgBtn5MouseDown(win::TWMMouse& Msg);
    // The tray icon's left click and the tray menu's items.
    void Afficherlafiche1Click();  // "Afficher Balayo"
    void Ouvrirlesoptions1Click(); // "Options..."
    void Cacher1Click();           // "Cacher Balayo"
    void Apercu1Click();           // "Aperçu..."
    void Executer1Click();         // "Nettoyer"
    void Journal1Click();          // "Journal..."
    void ConfigurerClick();        // "Options avancées..."
    void Traces1Click();           // "Traces de Windows..."
    void Navigateurs1Click();      // "Navigateurs..."
    void Quitter2Click();          // "Quitter"

    // The main window's pictures, in the skin's loading order.
    TSkinTargets MainPictures();

    // The tray menu, as it opens: "Afficher Balayo" greyed while the window
    // is shown, "Cacher Balayo" while it is hidden.
    void TrayMenuFollowsTheWindow();

protected:
    void DoShow() override;

private:
    void ShowRunTexts();
};

// The program's main window, once it exists.
extern TForm1* Form1;
