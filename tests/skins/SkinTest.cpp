/*
 * Tests how a main window loads a skin. skin\skin.ini names picture files by key in numbered or
 * named sections, and [Skin] Defaut picks one. ChangeSkin loads the pictures in a fixed order into
 * the main window and, once created, into the options window. The SkinTest fixture gives each test
 * its own program folder and clears the shown boxes and CurrentSkin, which tests share. Section
 * and MakePictures build the list and its bitmaps; Shows, MainShows and MainFrom turn each picture
 * place into a path relative to that folder for comparison.
 */
#include "app/MainForm.h"
#include "skins/Skin.h"
#include "support/PictureFiles.h"
#include "support/TestSupport.h"
#include "win/Errors.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// A program folder of its own, with skin\skin.ini and the pictures of the
// skins that a test asks for: skin folder "sN" holds "<key>.bmp" for every
// picture key, each a small bitmap. The main window is made but not created,
// so that each test calls ChangeSkin itself.
class SkinTest : public ::testing::Test {
protected:
    // dir is declared before folder and form, so it exists when they are built; folder keeps a
    // trailing backslash because paths are joined onto it and Shows strips it as a prefix.
    SkinTest() : folder(dir.Path() + "\\"), form(folder) {
        test::ShownBoxes().clear();
        CurrentSkin = Tskin();
    }

    // The lines of a skin section whose pictures lie in `sub`.
    static std::string Section(const std::string& name, const std::string& title,
                               const std::string& sub, const std::set<std::string>& leftOut = {}) {
        // An empty title writes no Titre line, which is how the refusal tests get a section
        // without one; keys in leftOut get no line at all.
        std::string s = "[" + name + "]\r\n";
        if (!title.empty()) s += "Titre=" + title + "\r\n";
        for (const char* key : SkinPictureKeys)
            if (!leftOut.count(key)) s += std::string(key) + "=" + sub + "\\" + key + ".bmp\r\n";
        return s;
    }

    // The picture files of a skin folder, but for those left out.
    void MakePictures(const std::string& sub, const std::set<std::string>& leftOut = {}) {
        // Each picture is a 4 by 3 bitmap of one colour, enough to load.
        for (const char* key : SkinPictureKeys)
            if (!leftOut.count(key))
                test::WriteAll(dir / (sub + "\\" + key + ".bmp"), test::BmpBytes(4, 3, RGB(9, 9, 9)));
    }

    void WriteSkinList(const std::string& text) { test::WriteAll(dir / "skin\\skin.ini", text); }

    // Which file a picture shows, relative to the program folder.
    std::string Shows(const win::TPicture& p) const {
        // A plain face has an empty file name, which lacks the folder prefix and so comes back as
        // it is.
        if (p.Empty()) return "none";
        const std::string& f = p.Graphic()->FileName();
        return f.compare(0, folder.size(), folder) == 0 ? f.substr(folder.size()) : f;
    }

    // What each of the 21 places of the main window shows, in loading order:
    // Image1, then each button's Pic, PicUp, PicDown and Picture.
    std::vector<std::string> MainShows() const {
        std::vector<std::string> v{Shows(form.Image1.Picture)};
        for (const TImgBtn* b : {&form.ImgBtn1, &form.ImgBtn2, &form.ImgBtn3, &form.ImgBtn4,
                                 &form.ImgBtn5}) {
            v.push_back(Shows(b->Pic()));
            v.push_back(Shows(b->PicUp()));
            v.push_back(Shows(b->PicDown()));
            v.push_back(Shows(b->Picture));
        }
        return v;
    }

    // The 21 places as a skin folder fills them.
    static std::vector<std::string> MainFrom(const std::string& sub) {
        // Key 0 is the background; button b uses keys 1 + 3b, 2 + 3b and 3 + 3b, so ImgBtn2 (b =
        // 1) uses keys 4, 5 and 6, and its Picture repeats the normal key.
        std::vector<std::string> v{sub + "\\fondgen.bmp"};
        for (int b = 0; b < 5; ++b) {
            const std::string normal = sub + "\\" + SkinPictureKeys[1 + b * 3] + ".bmp";
            v.push_back(normal);
            v.push_back(sub + "\\" + SkinPictureKeys[2 + b * 3] + ".bmp");
            v.push_back(sub + "\\" + SkinPictureKeys[3 + b * 3] + ".bmp");
            v.push_back(normal);
        }
        return v;
    }

    // Reads Defaut straight from the file, giving "(none)" when the key or the file is missing, to
    // see what ChangeSkin wrote.
    std::string Defaut() const {
        char buf[64];
        ::GetPrivateProfileStringA("Skin", "Defaut", "(none)", buf, sizeof buf,
                                   (dir / "skin\\skin.ini").c_str());
        return buf;
    }

    std::vector<std::string> Boxes() const {
        std::vector<std::string> v;
        for (const auto& b : test::ShownBoxes()) v.push_back(b.text);
        return v;
    }

    test::TempDir dir;
    const std::string folder;
    TForm1 form;
};

// The options window's pictures, as that window will register them.
struct OptionsPictures {
    // Each button gets its own size, which plain faces take; targets lists the image, the four
    // buttons, the form and one word per button.
    OptionsPictures()
        : form(0, 0, 482, 346),
          image(form, 0, 0, 482, 346),
          b1(form, 11, 293, 81, 49),
          b2(form, 125, 292, 78, 49),
          b3(form, 411, 5, 37, 32),
          b4(form, 447, 35, 33, 33),
          targets{&image, {&b1, &b2, &b3, &b4}, &form, {"Valider", "Annuler", "\xD7", "?"}} {}
    // Seventeen entries: the background, then four per button in the same order as MainShows.
    std::vector<std::string> Shows(const std::string& folder) const {
        auto name = [&](const win::TPicture& p) {
            return p.Empty() ? std::string("none") : p.Graphic()->FileName().substr(folder.size());
        };
        std::vector<std::string> v{name(image.Picture)};
        for (const TImgBtn* b : {&b1, &b2, &b3, &b4}) {
            v.push_back(name(b->Pic()));
            v.push_back(name(b->PicUp()));
            v.push_back(name(b->PicDown()));
            v.push_back(name(b->Picture));
        }
        return v;
    }
    win::TForm form;
    win::TImage image;
    TImgBtn b1, b2, b3, b4;
    TSkinTargets targets;
};

}  // namespace

// Defaut=1 picks section 1, so every main place shows s1; the options window, registered but not
// created, gets nothing, and ChangeSkin(-1) writes nothing back.
TEST_F(SkinTest, LoadsTheRememberedSkinIntoTheMainWindowInOrderAndWritesNothing) {
    MakePictures("s0");
    MakePictures("s1");
    const std::string list = "[Skin]\r\nDefaut=1\r\n" + Section("0", "Bleu", "s0") +
                             Section("1", "Ardoise", "s1");
    WriteSkinList(list);
    OptionsPictures options;
    form.OptionsWindowPictures = &options.targets;  // registered, but not created yet

    form.ChangeSkin(-1);

    EXPECT_EQ(MainShows(), MainFrom("s1"));
    // The displayed picture is read anew, not shared with Pic.
    EXPECT_NE(form.ImgBtn1.Picture.Graphic(), form.ImgBtn1.Pic().Graphic());
    EXPECT_EQ(options.Shows(folder), std::vector<std::string>(17, "none"));
    EXPECT_EQ(CurrentSkin.Titre, "Ardoise");
    // All 29 keys of CurrentSkin are read from section 1, the options window's included.
    for (int i = 0; i < 29; ++i)
        EXPECT_EQ(SkinPicture(CurrentSkin, i), std::string("s1\\") + SkinPictureKeys[i] + ".bmp");
    EXPECT_EQ(test::ReadAll(dir / "skin\\skin.ini"), list);
    EXPECT_TRUE(Boxes().empty());
    // No Couleur: the window keeps the colour a window has without a skin.
    EXPECT_EQ(CurrentSkin.Couleur, "");
    EXPECT_EQ(form.Color(), ::GetSysColor(COLOR_BTNFACE));
}

// With OptionsWindowCreated set, the options window is loaded too, its buttons from keys 17 + 3b
// to 19 + 3b.
TEST_F(SkinTest, OnceTheOptionsWindowExistsItsSeventeenPicturesFollow) {
    MakePictures("s0");
    WriteSkinList(Section("0", "Bleu", "s0"));
    OptionsPictures options;
    form.OptionsWindowPictures = &options.targets;
    form.OptionsWindowCreated = true;

    form.ChangeSkin(-1);

    std::vector<std::string> expected{"s0\\fondopt.bmp"};
    for (int b = 0; b < 4; ++b) {
        const std::string normal = std::string("s0\\") + SkinPictureKeys[17 + b * 3] + ".bmp";
        expected.push_back(normal);
        expected.push_back(std::string("s0\\") + SkinPictureKeys[18 + b * 3] + ".bmp");
        expected.push_back(std::string("s0\\") + SkinPictureKeys[19 + b * 3] + ".bmp");
        expected.push_back(normal);
    }
    EXPECT_EQ(options.Shows(folder), expected);
    EXPECT_EQ(MainShows(), MainFrom("s0"));
}

// Every list has section 0, titled Zero and pictured from s0; a case naming another section adds
// it, pictured from sx, so the background shows which section was chosen.
TEST_F(SkinTest, DefautNamesTheSectionToLoad) {
    MakePictures("s0");
    MakePictures("sx");
    struct {
        const char* skinSection;
        const char* sections;
        const char* loaded;
    } cases[] = {
        {"", "0", "s0"},                         // no Defaut: section "0"
        {"[Skin]\r\nDefaut=bleu\r\n", "bleu", "sx"},  // any name, not only numbers
        {"[Skin]\r\nDefaut=3\r\n", "3", "sx"},   // after a gap in the numbering
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sections);
        test::TempDir own;
        const std::string f = own.Path() + "\\";
        test::WriteAll(own / "skin\\skin.ini",
                       std::string(c.skinSection) + Section("0", "Zero", "s0") +
                           (std::string(c.sections) != "0" ? Section(c.sections, "X", "sx") : ""));
        for (const char* sub : {"s0", "sx"})
            for (const char* key : SkinPictureKeys)
                test::WriteAll(own / (std::string(sub) + "\\" + key + ".bmp"),
                               test::BmpBytes(2, 2, RGB(1, 1, 1)));
        // A window of its own on that case's folder, not the fixture's.
        TForm1 other(f);
        other.ChangeSkin(-1);
        EXPECT_EQ(other.Image1.Picture.Graphic()->FileName(),
                  f + c.loaded + "\\fondgen.bmp");
    }
}

// Each refusal shows exactly one ERREUR DE SKIN box, leaves the background empty and gives the
// buttons plain faces.
TEST_F(SkinTest, ARefusedSkinShowsErreurDeSkinAndLoadsNothing) {
    struct {
        const char* name;
        std::string list;  // empty: no skin.ini at all
        std::string titre;
        std::string firstPicture;
    } cases[] = {
        {"no skin.ini", "", "ERREUR_TITRE", "ERREUR_img"},
        {"Defaut names no section", "[Skin]\r\nDefaut=7\r\n" + Section("0", "Bleu", "s0"),
         "ERREUR_TITRE", "ERREUR_img"},
        {"section without Titre", Section("0", "", "s0"), "ERREUR_TITRE", "s0\\fondgen.bmp"},
        {"titled ERREUR_TITRE", Section("0", "ERREUR_TITRE", "s0"), "ERREUR_TITRE",
         "s0\\fondgen.bmp"},
    };
    // Without a file or without the section, CurrentSkin holds the defaults ERREUR_TITRE and
    // ERREUR_img; a section without Titre keeps its fondgen but gets ERREUR_TITRE, which is
    // refused just as when it is written out.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture cleared the boxes once, so each case clears them to count only its own.
        test::ShownBoxes().clear();
        test::TempDir own;
        if (!c.list.empty()) test::WriteAll(own / "skin\\skin.ini", c.list);
        TForm1 other(own.Path() + "\\");
        other.ChangeSkin(-1);
        EXPECT_EQ(Boxes(), std::vector<std::string>{"ERREUR DE SKIN"});
        EXPECT_EQ(test::ShownBoxes()[0].caption, "Balayo 2001");
        EXPECT_TRUE(other.Image1.Picture.Empty());
        // Nothing loaded: the buttons show plain faces, which name no file.
        ASSERT_FALSE(other.ImgBtn1.Pic().Empty());
        EXPECT_EQ(other.ImgBtn1.Pic().Graphic()->FileName(), "");
        // CurrentSkin keeps what was read, defaults included.
        EXPECT_EQ(CurrentSkin.Titre, c.titre);
        EXPECT_EQ(CurrentSkin.FondGen, c.firstPicture);
    }
}

// s1 lacks only fondgen, its first picture, so loading section 1 fails before any place changes.
TEST_F(SkinTest, APickIsRememberedBeforeAnythingLoads) {
    MakePictures("s0");
    MakePictures("s1", {"fondgen"});
    WriteSkinList("[Skin]\r\nDefaut=0\r\n" + Section("0", "Bleu", "s0") +
                  Section("1", "Ardoise", "s1"));
    form.ChangeSkin(0);
    EXPECT_EQ(MainShows(), MainFrom("s0"));

    // ChangeSkin(1) stores Defaut=1 and CurrentSkin before loading, so both stay changed though it
    // throws, and the window keeps s0.
    EXPECT_THROW(form.ChangeSkin(1), win::EFOpenError);
    EXPECT_EQ(Defaut(), "1");
    EXPECT_EQ(CurrentSkin.Titre, "Ardoise");
    EXPECT_EQ(MainShows(), MainFrom("s0"));
    // The next start uses the new skin and stops at the same picture.
    try {
        form.ChangeSkin(-1);
        ADD_FAILURE() << "loaded";
    } catch (const win::EFOpenError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Impossible d'ouvrir le fichier " + folder + "s1\\fondgen.bmp");
    }
}

// Without a skin folder the write of Defaut throws EIniFileException first, so CurrentSkin keeps
// its value and no box is shown.
TEST_F(SkinTest, WithoutTheSkinFolderDefautCannotBeWrittenAndNothingIsRead) {
    CurrentSkin.Titre = "before";
    try {
        form.ChangeSkin(0);
        ADD_FAILURE() << "written";
    } catch (const win::EIniFileException& e) {
        EXPECT_EQ(std::string(e.what()), "Impossible d'écrire dans " + folder + "skin\\skin.ini");
    }
    EXPECT_EQ(CurrentSkin.Titre, "before");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(SkinTest, AFailingPictureLeavesItAndTheRestWithTheEarlierSkin) {
    // The options window exists: its pictures are after the failing one and
    // keep the earlier skin as well.
    MakePictures("s0");
    // options_mousedown is key 6 (3 + 3 × 1), ImgBtn2's PicDown and the eighth load.
    MakePictures("s1", {"options_mousedown"});
    // Each Couleur line follows its section's lines, before the next header, so it belongs to that
    // section.
    WriteSkinList(Section("0", "Bleu", "s0") + "Couleur=1,2,3\r\n" +
                  Section("1", "Ardoise", "s1") + "Couleur=4,5,6\r\n");
    OptionsPictures options;
    form.OptionsWindowPictures = &options.targets;
    form.OptionsWindowCreated = true;
    form.ChangeSkin(0);
    const std::vector<std::string> optionsBefore = options.Shows(folder);
    EXPECT_EQ(form.Color(), RGB(1, 2, 3));
    EXPECT_EQ(options.form.Color(), RGB(1, 2, 3));

    try {
        form.ChangeSkin(1);
        ADD_FAILURE() << "loaded";
    } catch (const win::EFOpenError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Impossible d'ouvrir le fichier " + folder + "s1\\options_mousedown.bmp");
    }
    // Background and ImgBtn1 (1 + 4 loads), then Pic and PicUp of ImgBtn2.
    std::vector<std::string> expected = MainFrom("s0");
    const std::vector<std::string> fresh = MainFrom("s1");
    // The first seven places, from the background to ImgBtn2's PicUp, come from s1; the rest keep
    // s0.
    std::copy(fresh.begin(), fresh.begin() + 7, expected.begin());
    EXPECT_EQ(MainShows(), expected);
    EXPECT_EQ(options.Shows(folder), optionsBefore);
    EXPECT_EQ(Defaut(), "1");
    // The main window took the new skin's colour before its pictures: where
    // a picture is missing, that colour shows. The options window, which
    // the loading never reached, keeps the earlier skin's colour.
    EXPECT_EQ(CurrentSkin.Couleur, "4,5,6");
    EXPECT_EQ(form.Color(), RGB(4, 5, 6));
    EXPECT_EQ(options.form.Color(), RGB(1, 2, 3));
}

// A missing key and an empty one both end in EInvalidGraphic with an empty extension shown as
// "(.)".
TEST_F(SkinTest, AMissingOrEmptyPictureKeyHasNoExtension) {
    MakePictures("s0");
    struct {
        const char* name;
        std::string extra;  // lines after the section's own
    } cases[] = {
        {"key missing", ""},
        {"key empty", "stopper_normal=\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir own;
        const std::string f = own.Path() + "\\";
        // stopper_normal is key 7 (1 + 3 × 2), ImgBtn3's first picture, so ImgBtn1 and ImgBtn2 are
        // loaded before the failure.
        test::WriteAll(own / "skin\\skin.ini", Section("0", "Bleu", "s0", {"stopper_normal"}) + c.extra);
        for (const char* key : SkinPictureKeys)
            test::WriteAll(own / (std::string("s0\\") + key + ".bmp"), test::BmpBytes(2, 2, 0));
        TForm1 other(f);
        try {
            other.ChangeSkin(-1);
            ADD_FAILURE() << "loaded";
        } catch (const win::EInvalidGraphic& e) {
            EXPECT_EQ(std::string(e.what()), "Extension de fichier image inconnue (.)");
        }
        EXPECT_FALSE(other.ImgBtn2.Picture.Empty());  // loaded before
        ASSERT_FALSE(other.ImgBtn3.Pic().Empty());     // a plain face
        EXPECT_EQ(other.ImgBtn3.Pic().Graphic()->FileName(), "");
    }
}

// Extensions in any case load, and a JPEG cut in half throws EJpegError, whose message carries its
// code.
TEST_F(SkinTest, CapitalExtensionsAndJpegPicturesLoadAndABrokenJpegStopsTheLoading) {
    const std::string good = test::JpegBytes(8, 8, RGB(10, 20, 30));
    test::WriteAll(dir / "s2\\FOND.BMP", test::BmpBytes(395, 392, RGB(0, 0, 90)));
    test::WriteAll(dir / "s2\\b.JPG", good);
    test::WriteAll(dir / "s2\\c.Jpeg", good);
    test::WriteAll(dir / "s2\\broken.jpg", good.substr(0, good.size() / 2));
    std::string section = "[0]\r\nTitre=Ardoise\r\nfondgen=s2\\FOND.BMP\r\n";
    // Odd keys take b.JPG, even ones c.Jpeg, and key 7 the broken file: ImgBtn1 gets b.JPG and
    // c.Jpeg for keys 1 and 2, and ImgBtn2 gets c.Jpeg for keys 4 and 6.
    for (int i = 1; i < 29; ++i)
        section += std::string(SkinPictureKeys[i]) + "=" +
                   (i == 7 ? "s2\\broken.jpg" : i % 2 ? "s2\\b.JPG" : "s2\\c.Jpeg") + "\r\n";
    WriteSkinList(section);
    try {
        form.ChangeSkin(-1);
        ADD_FAILURE() << "loaded";
    } catch (const win::EJpegError& e) {
        EXPECT_EQ(std::string(e.what()), "Erreur JPEG #" + std::to_string(e.Code()));
    }
    // The 395-pixel width shows that the background really came from FOND.BMP.
    EXPECT_EQ(form.Image1.Picture.Width(), 395);
    // The broken one is stopper_normal, ImgBtn3's first picture.
    EXPECT_EQ(Shows(form.ImgBtn2.PicDown()), "s2\\c.Jpeg");
    EXPECT_EQ(Shows(form.ImgBtn2.Picture), "s2\\c.Jpeg");
    EXPECT_EQ(Shows(form.ImgBtn1.PicUp()), "s2\\c.Jpeg");
    EXPECT_EQ(Shows(form.ImgBtn1.Pic()), "s2\\b.JPG");
    ASSERT_FALSE(form.ImgBtn3.Pic().Empty());  // a plain face
    EXPECT_EQ(form.ImgBtn3.Pic().Graphic()->FileName(), "");
}

// SkinColour takes three decimal numbers from 0 to 255, separated by commas, with blanks allowed
// around them; anything else, including "0255" and a hex form, gives the system's button face
// colour.
TEST(SkinColour, RedGreenBlueFrom0To255OrTheSystemsFaceColour) {
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    struct {
        const char* text;
        COLORREF colour;
    } cases[] = {
        {"6,17,42", RGB(6, 17, 42)},
        {"0,0,0", RGB(0, 0, 0)},
        {"255,255,255", RGB(255, 255, 255)},
        {" 22 , 25 , 29 ", RGB(22, 25, 29)},
        {"", face},
        {"256,0,0", face},
        {"1,2", face},
        {"1,2,3,4", face},
        {"-1,2,3", face},
        {"#06112a", face},
        {"0255,0,0", face},
        {"a,b,c", face},
    };
    for (const auto& c : cases) EXPECT_EQ(SkinColour(c.text), c.colour) << "\"" << c.text << "\"";
    // Dark backgrounds get white text, light ones black.
    EXPECT_EQ(TextColourOver(RGB(6, 17, 42)), RGB(255, 255, 255));
    EXPECT_EQ(TextColourOver(RGB(240, 240, 240)), RGB(0, 0, 0));
}

// Titles come from sections 0, 1, 2 and so on; the list stops at the first missing section or
// Titre, or at a title of exactly Erreur, and named sections never appear.
TEST(ReadSkinTitles, ListsTheNumberedSectionsUpToTheFirstGapOrErreur) {
    struct {
        const char* name;
        const char* list;  // null: no skin.ini
        std::vector<std::string> titles;
    } cases[] = {
        {"no file", nullptr, {}},
        {"two", "[0]\r\nTitre=Bleu\r\n[1]\r\nTitre=Ardoise\r\n", {"Bleu", "Ardoise"}},
        {"gap", "[0]\r\nTitre=A\r\n[1]\r\nTitre=B\r\n[3]\r\nTitre=D\r\n", {"A", "B"}},
        {"Erreur ends the list",
         "[0]\r\nTitre=A\r\n[1]\r\nTitre=Erreur\r\n[2]\r\nTitre=C\r\n", {"A"}},
        {"erreur in other case is a title", "[0]\r\nTitre=erreur\r\n", {"erreur"}},
        {"no Titre in 0", "[0]\r\nfondgen=x.bmp\r\n[1]\r\nTitre=B\r\n", {}},
        {"named sections are not listed", "[Skin]\r\nDefaut=bleu\r\n[bleu]\r\nTitre=X\r\n", {}},
        {"the profile rules: trimmed, names without case",
         "[0]\r\ntitre=  Bleu nuit  \r\n", {"Bleu nuit"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        if (c.list) test::WriteAll(dir / "skin\\skin.ini", c.list);
        // ReadSkinTitles takes the program folder with its trailing backslash, as TForm1 does.
        EXPECT_EQ(ReadSkinTitles(dir.Path() + "\\"), c.titles);
    }
}

// A skin that lost one picture: whichever it is, every button of the window
// has a picture for each state, of its own size; a button whose normal
// picture is there shows it, one without shows a plain face with its word.
TEST_F(SkinTest, ALostPictureLeavesEveryButtonAPictureInEveryState) {
    // Six different keys are lost in turn, from the background to each picture state.
    const char* lost[] = {"fondgen", "lancer_normal", "lancer_mousedown", "options_mouseover",
                          "QCroix_normal", "Help_mousedown"};
    for (const char* key : lost) {
        SCOPED_TRACE(key);
        test::TempDir own;
        const std::string f = own.Path() + "\\";
        test::WriteAll(own / "skin\\skin.ini", Section("0", "Bleu", "s0"));
        for (const char* k : SkinPictureKeys)
            if (std::string(k) != key)
                test::WriteAll(own / (std::string("s0\\") + k + ".bmp"), test::BmpBytes(2, 2, 0));
        TForm1 other(f);
        // The load throws on the lost file; only then are the main window's buttons inspected.
        EXPECT_THROW(other.ChangeSkin(-1), win::EFOpenError);
        const TSkinTargets targets = other.MainPictures();
        for (size_t i = 0; i < targets.Buttons.size(); ++i) {
            const TImgBtn& b = *targets.Buttons[i];
            SCOPED_TRACE(targets.Words[i]);
            // A button owns its picture when Pic came from a file, which a plain face, with its
            // empty file name, never does.
            const bool ownPicture = !b.Pic().Empty() && !b.Pic().Graphic()->FileName().empty();
            for (const win::TPicture* p : {&b.Pic(), &b.PicUp(), &b.PicDown(), &b.Picture}) {
                ASSERT_FALSE(p->Empty());
                if (!ownPicture) {
                    EXPECT_EQ(p->Graphic()->FileName(), "");
                    EXPECT_EQ(p->Width(), b.Width());
                    EXPECT_EQ(p->Height(), b.Height());
                }
            }
            // On display: its normal picture.
            EXPECT_EQ(b.Picture.Graphic()->FileName(), b.Pic().Graphic()->FileName());
            EXPECT_EQ(b.Picture.Width(), b.Pic().Width());
        }
    }
}

// A plain face shows its word, and its three states differ.
TEST(PlainButtonFace, ShowsItsWordAndEachStateDiffers) {
    // The bitmap's four bytes per pixel are copied into a string so that whole faces compare at
    // once; the graphic is taken to be a TBitmapGraphic.
    auto pixels = [](const std::shared_ptr<const win::TGraphic>& g) {
        const auto& b = static_cast<const win::TBitmapGraphic&>(*g);
        return std::string(reinterpret_cast<const char*>(b.Bits()), b.Width() * b.Height() * 4);
    };
    const auto normal = PlainButtonFace(81, 49, "Valider", TPlainFace::Normal);
    const auto over = PlainButtonFace(81, 49, "Valider", TPlainFace::MouseOver);
    const auto down = PlainButtonFace(81, 49, "Valider", TPlainFace::MouseDown);
    // A face with no word, so that a difference from it shows the word was drawn.
    const auto blank = PlainButtonFace(81, 49, "", TPlainFace::Normal);
    // The face takes exactly the size asked for.
    EXPECT_EQ(normal->Width(), 81);
    EXPECT_EQ(normal->Height(), 49);
    EXPECT_NE(pixels(normal), pixels(blank));
    EXPECT_NE(pixels(normal), pixels(over));
    EXPECT_NE(pixels(normal), pixels(down));
    EXPECT_NE(pixels(over), pixels(down));
}
