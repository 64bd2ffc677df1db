#pragma once
// The options window: nineteen check boxes and an edit box over a skinned
// background, with four picture buttons (validate, cancel, close, help).
// Validating writes the options file and reads it back into CleanOptions.
//
// Made once at start-up, hidden, right after the main window, and kept until
// the end. It knows nothing of the main window: it is given what it uses
// (TOptionsWindowLinks, made by whoever makes the windows). While it lives,
// the way to show it is lent through BindShow (the options button, the tray
// menu and a run that needs confirmed options show it); at its creation its
// pictures are registered, so that a change of skin reloads them too.
#include "components/ImgBtn.h"
#include "options/OptionsFile.h"
#include "skins/Skin.h"
#include "win/Controls.h"

#include <functional>
#include <string>
#include <vector>

// What the options window uses of the rest of the program.
struct TOptionsWindowLinks {
    // Where skin\ and the skin's pictures are found; ends with "\".
    std::string ProgramFolder;
    // The options file that the window reads and writes.
    std::string OptionsPath;
    // Called with the way to show the window when it is made, and with
    // nullptr when it goes.
    std::function<void(std::function<void()> show)> BindShow;
    // Called with the window's pictures at its creation (from then on a
    // change of skin reloads them too), and when it goes.
    std::function<void(const TSkinTargets& pictures)> PicturesCreated;
    std::function<void(const TSkinTargets& pictures)> PicturesGone;
    // Shows the window "Navigateurs" (today's browsers and the sites to
    // keep), for the button under the browsers' boxes.
    std::function<void()> ShowBrowsers;
};

class TFormOptions : public win::TForm {
public:
    explicit TFormOptions(TOptionsWindowLinks links);
    ~TFormOptions() override;

    // Controls. Tab follows the screen (the constructor sets the order);
    // the picture buttons are reached through their stand-ins.
    win::TImage Image1;
    win::TCheckBox CheckBox1;  // Cache (Internet Explorer cache)
    win::TCheckBox CheckBox2;  // History
    win::TCheckBox CheckBox3;  // TypedURL
    win::TCheckBox CheckBox4;  // Recent
    win::TCheckBox CheckBox5;  // Cookies
    win::TCheckBox CheckBox6;  // Temp
    win::TCheckBox CheckBox7;  // Sbdr (registry backups)
    win::TCheckBox CheckBox8;  // DocFind
    win::TCheckBox CheckBox9;  // xt1 to xt9, the fixed patterns
    win::TCheckBox CheckBox10;
    win::TCheckBox CheckBox11;
    win::TCheckBox CheckBox12;
    win::TCheckBox CheckBox13;
    win::TCheckBox CheckBox14;
    win::TCheckBox CheckBox15;
    win::TCheckBox CheckBox16;
    win::TCheckBox CheckBox17;
    win::TEdit EditEffacer;  // the user's patterns, separated by ";"
    win::TMemo MemoOptions;  // the file's lines as validation gathers them
    win::TCheckBox CheckBoxNetscape;
    win::TCheckBox CheckBoxOpera;
    // "Navigateurs...": today's browsers, in their own window. A button of
    // the system's, in the browsers' group beside Netscape and Opera.
    win::TButton ButtonNavigateurs;
    TImgBtn ImgBtn1;  // validate
    TImgBtn ImgBtn2;  // cancel
    TImgBtn ImgBtn3;  // close cross
    TImgBtn ImgBtn4;  // help

    const TOptionsWindowLinks Links;
    // The options file that the window reads and writes: the links' own,
    // unless a test points elsewhere.
    std::string OptionsPath;

    // Creation: centring, layout, shape, pictures, options into the boxes.
    void FormCreate() override;
    // Places the controls for a screen of that resolution: over the
    // background's labels, which the system does not scale, each box as
    // large as the system's drawing of it needs within its row.
    void StraightenLayout(int pixelsPerInch);
    // Ticks or clears the boxes from the options; the edit box is left alone.
    void SetBoxesFrom(const TCleanOptions& options);
    // The boxes and the edit box as the options say.
    void ShowSaved(const TCleanOptions& options);
    // The boxes and the edit box as the options file says.
    void RestoreSaved();
    // "Annuler" and the close cross: the controls go back to what is saved,
    // then the window hides.
    void Cancel();

    // Each box with its place at 96 pixels per inch and the area of its
    // label in the background, in the window's coordinates.
    struct TBoxPlace {
        win::TCheckBox* control;
        RECT box;
        RECT label;
    };
    std::vector<TBoxPlace> BoxPlaces();
    // The box whose label lies under that point of the window, or null.
    win::TCheckBox* BoxOfLabelAt(int x, int y);

    // Handlers.
    void ImgBtn1MouseDown(win::TWMMouse& Msg);
    void ImgBtn2MouseDown(win::TWMMouse& Msg);
    void ImgBtn3MouseDown(win::TWMMouse& Msg);
    void ImgBtn4MouseDown(win::TWMMouse& Msg);
    void CheckBox7Click();
    void ButtonNavigateursClick();

    // The window's pictures, in the skin's loading order.
    const TSkinTargets& Pictures() const { return FPictures; }

private:
    // The nine fixed patterns' boxes, in the order of their keys.
    win::TCheckBox* PatternBoxes[9];
    TSkinTargets FPictures;
    // The box whose label the left button went down on.
    win::TCheckBox* pressedLabel_ = nullptr;
};

// The registry key under HKEY_CURRENT_USER whose values name the folders that
// the options point at.
extern const char kShellFoldersKey[];
