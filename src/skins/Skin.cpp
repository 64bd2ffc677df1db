/*
 * Reads the skin list file into CurrentSkin and puts a skin's colour and pictures on the windows'
 * controls, drawing plain button faces where pictures are missing. LoadSkin reads the section that
 * [Skin] Defaut names, filling the 29 picture texts by walking SkinPictureKeys with SkinPicture,
 * then calls LoadSkinPart for each window given. A failing picture load makes LoadSkinPart give
 * plain faces before the error goes on. ReadSkinTitles and SkinInUse read the same file.
 */
#include "skins/Skin.h"

#include "win/App.h"
#include "win/Profile.h"

Tskin CurrentSkin;

// The order is the one SkinPicture maps: 0 is the main background, 1 to 15 are five main buttons
// of three states each, 16 is the options background, and 17 to 28 are four option buttons.
const std::array<const char*, 29> SkinPictureKeys = {
    "fondgen",
    "lancer_normal",  "lancer_mouseover",  "lancer_mousedown",
    "options_normal", "options_mouseover", "options_mousedown",
    "stopper_normal", "stopper_mouseover", "stopper_mousedown",
    "QCroix_normal",  "QCroix_mouseover",  "QCroix_mousedown",
    "Help_normal",    "Help_mouseover",    "Help_mousedown",
    "fondopt",
    "valider_normal", "valider_mouseover", "valider_mousedown",
    "annuler_normal", "annuler_mouseover", "annuler_mousedown",
    "OQCroix_normal", "OQCroix_mouseover", "OQCroix_mousedown",
    "OHelp_normal",   "OHelp_mouseover",   "OHelp_mousedown",
};

static std::string& ButtonPicture(TSkinButton& b, int which) {
    return which == 0 ? b.Normal : which == 1 ? b.MouseOver : b.MouseDown;
}

// Takes an index from 0 to 28. Example: 8 gives (8-1)/3 = 2 and (8-1)%3 = 1, so
// MainButtons[2].MouseOver, matching "stopper_mouseover"; 20 gives OptionButtons[1].Normal,
// matching "annuler_normal".
std::string& SkinPicture(Tskin& skin, int index) {
    if (index == 0) return skin.FondGen;
    if (index < 16) return ButtonPicture(skin.MainButtons[(index - 1) / 3], (index - 1) % 3);
    if (index == 16) return skin.FondOpt;
    return ButtonPicture(skin.OptionButtons[(index - 17) / 3], (index - 17) % 3);
}

std::string SkinListPath(const std::string& programFolder) {
    return programFolder + "skin\\skin.ini";
}

// Parses three comma-separated numbers, with spaces allowed around each. " 12 , 200,7" gives
// RGB(12,200,7), while "256,0,0", "1,2" or "1,2,3x" give the face colour.
COLORREF SkinColour(const std::string& couleur) {
    int parts[3] = {};
    size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        while (at < couleur.size() && couleur[at] == ' ') ++at;
        const size_t start = at;
        int value = 0;
        // The three-digit cap makes "1000,0,0" stop at "100" and then fail on the "0" that stands
        // where a comma must be.
        while (at < couleur.size() && couleur[at] >= '0' && couleur[at] <= '9' && at - start < 3)
            value = value * 10 + (couleur[at++] - '0');
        if (at == start || value > 255) return ::GetSysColor(COLOR_BTNFACE);
        while (at < couleur.size() && couleur[at] == ' ') ++at;
        if (i < 2 && (at >= couleur.size() || couleur[at++] != ',')) return ::GetSysColor(COLOR_BTNFACE);
        parts[i] = value;
    }
    if (at != couleur.size()) return ::GetSysColor(COLOR_BTNFACE);
    return RGB(parts[0], parts[1], parts[2]);
}

COLORREF TextColourOver(COLORREF background) {
    // Perceived brightness, 0 to 255.
    const int y = (299 * GetRValue(background) + 587 * GetGValue(background) +
                   114 * GetBValue(background)) / 1000;
    return y < 128 ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

std::shared_ptr<const win::TGraphic> PlainButtonFace(int width, int height,
                                                     const std::string& word, TPlainFace state) {
    auto face = std::make_shared<win::TBitmapGraphic>(std::string(), width, height);
    win::UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
    // Without a device context, the blank bitmap is returned undrawn.
    if (!dc) return face;
    win::UniqueSelection drawing = win::SelectInto(dc.get(), face->Bitmap());
    RECT r = {0, 0, width, height};
    ::FillRect(dc.get(), &r, ::GetSysColorBrush(COLOR_BTNFACE));
    const bool down = state == TPlainFace::MouseDown;
    ::DrawEdge(dc.get(), &r, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    // A single sign is drawn larger than a word, so that it reads as well.
    win::TFontSpec font;
    font.Name = "Tahoma";
    font.Bold = true;
    font.Height = word.size() == 1 ? -16 : -11;
    win::UniqueFont made = win::CreateFontOf(font);
    win::UniqueSelection chosen = win::SelectInto(dc.get(), made.get());
    ::SetBkMode(dc.get(), TRANSPARENT);
    // Under the pointer the word takes the system's colour of hot items.
    ::SetTextColor(dc.get(), ::GetSysColor(state == TPlainFace::MouseOver ? COLOR_HOTLIGHT
                                                                           : COLOR_BTNTEXT));
    // The pressed face shifts its word one pixel right and one pixel down.
    if (down) ::OffsetRect(&r, 1, 1);
    ::DrawTextA(dc.get(), word.c_str(), static_cast<int>(word.size()), &r,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    ::GdiFlush();
    return face;
}

void GivePlainFaces(const TSkinTargets& targets) {
    for (size_t i = 0; i < targets.Buttons.size(); ++i) {
        TImgBtn& btn = *targets.Buttons[i];
        // A button whose normal picture loaded lends it to its empty states and keeps any other
        // picture it already has.
        if (!btn.Pic().Empty()) {
            for (win::TPicture* p : {&btn.PicUp(), &btn.PicDown(), &btn.Picture})
                if (p->Empty()) p->Assign(btn.Pic());
            continue;
        }
        // A button beyond the end of the Words list gets no word on its faces.
        const std::string word = i < targets.Words.size() ? targets.Words[i] : std::string();
        const int w = btn.Width(), h = btn.Height();
        btn.Pic().SetGraphic(PlainButtonFace(w, h, word, TPlainFace::Normal));
        btn.PicUp().SetGraphic(PlainButtonFace(w, h, word, TPlainFace::MouseOver));
        btn.PicDown().SetGraphic(PlainButtonFace(w, h, word, TPlainFace::MouseDown));
        btn.Picture.Assign(btn.Pic());
    }
}

void LoadSkinPart(const std::string& programFolder, const std::string& background,
                  const TSkinButton* buttons, const TSkinTargets& targets, COLORREF colour) {
    // The colour is set before any file is read, so it holds even when the first picture fails.
    if (targets.Window) targets.Window->SetColor(colour);
    // The path is appended as it is: the skin's files are named relative to
    // the program's folder.
    try {
        if (targets.Background)
            targets.Background->Picture.LoadFromFile(programFolder + background);
        for (size_t i = 0; i < targets.Buttons.size(); ++i) {
            TImgBtn& btn = *targets.Buttons[i];
            btn.Pic().LoadFromFile(programFolder + buttons[i].Normal);
            btn.PicUp().LoadFromFile(programFolder + buttons[i].MouseOver);
            btn.PicDown().LoadFromFile(programFolder + buttons[i].MouseDown);
            btn.Picture.LoadFromFile(programFolder + buttons[i].Normal);
        }
    } catch (...) {
        // Buttons left empty get plain faces, and the error then goes on to the caller.
        GivePlainFaces(targets);
        throw;
    }
}

void LoadSkin(int Index, const std::string& programFolder, const TSkinTargets& main,
              const TSkinTargets* options) {
    win::IniFile ini(SkinListPath(programFolder));
    // Written before the read below, so the section that is read is the new position.
    if (Index != -1) ini.WriteString("Skin", "Defaut", win::IntToStr(Index));
    // Used exactly as read: it names a section, which need not be a number.
    const std::string section = ini.ReadString("Skin", "Defaut", "0");

    CurrentSkin.Titre = ini.ReadString(section, "Titre", "ERREUR_TITRE");
    for (int i = 0; i < static_cast<int>(SkinPictureKeys.size()); ++i)
        SkinPicture(CurrentSkin, i) = ini.ReadString(section, SkinPictureKeys[i], "ERREUR_img");
    CurrentSkin.Couleur = ini.ReadString(section, "Couleur", "");

    // The title's default marks a section without Titre; the picture texts read with it are stored
    // in CurrentSkin all the same.
    if (CurrentSkin.Titre == "ERREUR_TITRE") {
        win::ShowMessage("ERREUR DE SKIN");
        // Nothing is loaded: the buttons keep the pictures that they had,
        // and those that have none can still be pressed.
        GivePlainFaces(main);
        if (options) GivePlainFaces(*options);
        return;
    }
    const COLORREF colour = SkinColour(CurrentSkin.Couleur);
    LoadSkinPart(programFolder, CurrentSkin.FondGen, CurrentSkin.MainButtons.data(), main, colour);
    if (options)
        LoadSkinPart(programFolder, CurrentSkin.FondOpt, CurrentSkin.OptionButtons.data(), *options,
                     colour);
}

std::vector<std::string> ReadSkinTitles(const std::string& programFolder) {
    win::IniFile ini(SkinListPath(programFolder));
    std::vector<std::string> titles;
    // Sections are tried from "0" up; the first one without Titre ends the list, so a gap hides
    // every skin after it.
    for (long long n = 0;; ++n) {
        std::string title = ini.ReadString(win::IntToStr(n), "Titre", "Erreur");
        if (title == "Erreur") break;
        titles.push_back(title);
    }
    return titles;
}

int SkinInUse(const std::string& programFolder, const std::vector<std::string>& titles) {
    win::IniFile ini(SkinListPath(programFolder));
    const std::string defaut = ini.ReadString("Skin", "Defaut", "0");
    for (size_t i = 0; i < titles.size(); ++i)
        if (defaut == win::IntToStr(static_cast<long long>(i))) return static_cast<int>(i);
    return -1;
}
