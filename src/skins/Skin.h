#pragma once
// The skins. skin\skin.ini beside the program lists them, one section per
// skin named by its list position ("0", "1", ...), and remembers the one in
// use in [Skin] Defaut. A skin is a title and 29 picture paths relative to
// the program's folder: the main window's background and five buttons, then
// the options window's background and four buttons. The file is read and
// written only through the system's profile functions, and only the key
// Defaut is ever written.
#include "components/ImgBtn.h"
#include "win/Controls.h"
#include "win/Strings.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// The three pictures of a picture button: normal, mouse over, mouse down.
struct TSkinButton {
    std::string Normal;
    std::string MouseOver;
    std::string MouseDown;
};

// A skin's 30 texts, in the order in which they are read, and its plain
// colour.
struct Tskin {
    std::string Titre;
    std::string FondGen;                      // main window's background
    std::array<TSkinButton, 5> MainButtons;   // start, options, stop, close, help
    std::string FondOpt;                      // options window's background
    std::array<TSkinButton, 4> OptionButtons; // validate, cancel, close, help
    // The key Couleur, "red,green,blue" (0 to 255 each): the colour in which
    // the skinned windows are painted wherever no picture is, so that a
    // picture that fails leaves a plain colour of the skin. Empty when the
    // skin has none.
    std::string Couleur;
};

// The colour that a Couleur text names, or the system's face colour (what a
// window has without a skin) when it is empty or not of the form
// "red,green,blue" with each part from 0 to 255.
COLORREF SkinColour(const std::string& couleur);
// Black or white, whichever reads better over the colour.
COLORREF TextColourOver(COLORREF background);

// The skin in use: written by the skin loader, read by the options window at
// its creation.
extern Tskin CurrentSkin;

// The 29 picture keys of a skin section, in reading order, and the text of
// Tskin that each one fills.
extern const std::array<const char*, 29> SkinPictureKeys;
std::string& SkinPicture(Tskin& skin, int index);

// The skin list file under a program folder (which ends with "\").
std::string SkinListPath(const std::string& programFolder);

// The picture controls of one skinned window, in loading order: the
// background, then the buttons.
struct TSkinTargets {
    win::TImage* Background = nullptr;
    std::vector<TImgBtn*> Buttons;
    // The window, painted in the skin's colour before any picture loads.
    win::TForm* Window = nullptr;
    // What each button does, in a word or a sign, for the plain face that
    // it shows when its pictures could not be loaded.
    std::vector<std::string> Words;
};

// The three states of a button's plain face.
enum class TPlainFace { Normal, MouseOver, MouseDown };
// A plain push button of that size with its word centred on it, drawn in
// the system's colours; it is the picture of no file (an empty file name).
std::shared_ptr<const win::TGraphic> PlainButtonFace(int width, int height,
                                                     const std::string& word, TPlainFace state);
// After a loading that failed: a button whose normal picture is there takes
// it for each state that has no picture; a button without one takes plain
// faces with its word for all of them. A button that has its pictures keeps
// them.
void GivePlainFaces(const TSkinTargets& targets);

// Loads one window's part of a skin: the background, then for each button
// its normal picture into Pic, its mouse-over picture into PicUp, its
// mouse-down picture into PicDown and its normal picture again into the
// displayed Picture; each load reads its file anew. The first picture that
// fails ends the loading with its error: the pictures loaded before it show
// the new skin, it and the ones after it keep what they had, and a button
// left with no picture shows a plain face (GivePlainFaces), so that every
// button can still be seen and pressed.
// Before any of that, the window takes the colour `colour`.
void LoadSkinPart(const std::string& programFolder, const std::string& background,
                  const TSkinButton* buttons, const TSkinTargets& targets, COLORREF colour);

// What ChangeSkin does for the main window: with Index -1 loads the skin
// that Defaut names; with a position, first writes it as Defaut (so that it
// holds for the next start even if the loading fails), then loads it.
// CurrentSkin takes all 30 texts read, defaults included. A title missing
// ("ERREUR_TITRE") shows "ERREUR DE SKIN" and loads nothing (a button that
// has no picture yet takes a plain face). The options
// window's part is loaded only when `options` is given. Errors go to the
// caller.
void LoadSkin(int Index, const std::string& programFolder, const TSkinTargets& main,
              const TSkinTargets* options);

// The titles of the listed skins, in list order: sections "0", "1", ... up to
// the first one without a title or titled exactly "Erreur". Never fails.
std::vector<std::string> ReadSkinTitles(const std::string& programFolder = win::ProgramFolder());

// The list position of the skin in use, as skin.ini's Defaut names it among
// `titles` (ReadSkinTitles): Defaut itself when it is a position in the
// list, otherwise -1.
int SkinInUse(const std::string& programFolder, const std::vector<std::string>& titles);
