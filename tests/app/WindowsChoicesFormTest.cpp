/*
 * Tests the window of Windows' trace choices, built through WindowsChoicesLinks on a main window
 * and opened through the tray menu's Traces1Click. Each test writes or deletes navigateurs.ini in
 * the test folder, opens the window, and acts on it by real button and key messages or by direct
 * handler calls. It then checks the window's visibility, the file's exact bytes and the message
 * boxes recorded by test::ShownBoxes. The fixture owns both windows and frees the choices window
 * first, because its end reaches back into the main window.
 */
#include "app/MainForm.h"
#include "app/WindowLinks.h"
#include "app/WindowsChoicesForm.h"
#include "support/SkinFixture.h"
#include "support/Steps.h"
#include "support/TestSupport.h"
#include "support/WindowTest.h"
#include "win/App.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The window made as the program makes it, tied to a main window whose
// options file is in the test's folder.
class WindowsChoicesFormTest : public test::WindowTest {
protected:
    // The main window gets a skin folder and an options file in the test folder, and runs only
    // walk steps. navigateurs.ini beside it is where the choices window is expected to read and
    // write (see ChoicesPath below).
    void SetUp() override {
        WindowTest::SetUp();
        test::MakeSkinFolder(dir.Path());
        main = std::make_unique<TForm1>(folder);
        main->CleaningRun.OptionsPath = dir / "options.ini";
        test::OnlyWalkSteps(main->CleaningRun);
        // The tray call is stubbed to succeed, so creating the main window never reaches the
        // shell.
        main->TrayIcon1.ShellNotify = [](DWORD, TNotifyIconData*) { return TRUE; };
        win::Application().CreateForm(*main);
        path = dir / "navigateurs.ini";
    }
    void TearDown() override {
        // Order matters: dropping the form clears main->ShowWindowsChoices, so main must still be
        // alive then.
        form.reset();
        main.reset();
        WindowTest::TearDown();
    }

    // Replaces any earlier form; while it lives, main->ShowWindowsChoices is set.
    TFormWindowsChoices& Make() {
        form = std::make_unique<TFormWindowsChoices>(WindowsChoicesLinks(*main));
        win::Application().CreateForm(*form);
        return *form;
    }
    // The tray menu's item, as the user chooses it.
    TFormWindowsChoices& Open() {
        // The form is made once per test, so repeated openings reuse one window and rely on each
        // showing rereading the file.
        if (!form) Make();
        main->Traces1Click();
        // Activation lets pressed keys such as Esc and Enter reach this window.
        test::Activate(form->Handle());
        return *form;
    }

    // The controls, as "Corbeille=1 ListesDeSaut=0 Explorateur=1
    // PressePapiers=0 TempAge=7".
    std::string Shown() const {
        auto b = [](const win::TCheckBox& c) { return c.Checked() ? "1" : "0"; };
        return std::string("Corbeille=") + b(form->CheckCorbeille) +
               " ListesDeSaut=" + b(form->CheckListesDeSaut) +
               " Explorateur=" + b(form->CheckExplorateur) +
               " PressePapiers=" + b(form->CheckPressePapiers) +
               " TempAge=" + form->EditTempAge.Text();
    }
    // Texts of every box recorded so far, in order; nothing here clears them, so tests that count
    // boxes clear them first or count from zero.
    static std::vector<std::string> Boxes() {
        std::vector<std::string> v;
        for (const auto& b : test::ShownBoxes()) v.push_back(b.text);
        return v;
    }
    // A click of the user on a check box.
    static void Click(const win::TWinControl& c) { ::SendMessageA(c.Handle(), BM_CLICK, 0, 0); }

    std::unique_ptr<TForm1> main;
    std::unique_ptr<TFormWindowsChoices> form;
    std::string path;
};

// A file holding only a Firefox section and no [Windows] section: it must show the defaults and
// must survive a write untouched.
const char kOther[] = "; Choix des navigateurs\r\n[Firefox]\r\nActif=1\r\nCache=0\r\n";

}  // namespace

TEST_F(WindowsChoicesFormTest, TheTrayMenuShowsTheSavedChoicesWithTheirExplanations) {
    Make();
    EXPECT_EQ(form->ChoicesPath, path);
    char title[128] = {};
    ::GetWindowTextA(form->Handle(), title, sizeof title);
    EXPECT_STREQ(title, "Traces de Windows - Balayo 2001");
    // Each check box says what it clears, in the program's words.
    auto caption = [](const win::TWinControl& c) {
        char text[512] = {};
        ::GetWindowTextA(c.Handle(), text, sizeof text);
        return std::string(text);
    };
    const std::vector<std::string> texts = {
        caption(form->CheckCorbeille), caption(form->CheckListesDeSaut),
        caption(form->CheckExplorateur), caption(form->CheckPressePapiers),
        form->LabelTempAge.Caption()};
    EXPECT_EQ(texts,
              (std::vector<std::string>{
                  "&Corbeille\xA0: vide la corbeille de Windows.",
                  "&Listes de saut\xA0: efface les listes de saut des programmes\xA0; les éléments "
                  "épinglés dans ces listes partent aussi. L'accès rapide de l'Explorateur est "
                  "toujours gardé.",
                  "&Explorateur\xA0: efface les listes de l'Explorateur (Exécuter, barre "
                  "d'adresse, recherches, dialogues Ouvrir et Enregistrer, documents récents).",
                  "&Presse-papiers\xA0: vide le presse-papiers.",
                  "Fichiers temporaires\xA0: garder ceux de moins de N jours (0\xA0: tous, sauf "
                  "ceux en usage)."}));
    // Each text must give an empty result from the helper; on failure the text is printed.
    for (const std::string& t : texts) EXPECT_TRUE(test::PlainSpacesAtSigns(t).empty()) << t;
    // The controls lie inside the window, one under the other, none over
    // another.
    RECT client = {};
    ::GetClientRect(form->Handle(), &client);
    // bottom is the lowest edge so far: a box at top 40 and height 20 forces the next box's top to
    // 60 or more.
    int bottom = 0;
    for (const win::TCheckBox* c : {&form->CheckCorbeille, &form->CheckListesDeSaut,
                                    &form->CheckExplorateur, &form->CheckPressePapiers}) {
        EXPECT_GE(c->Top(), bottom);
        bottom = c->Top() + c->Height();
    }
    EXPECT_GE(form->EditTempAge.Top(), bottom);
    EXPECT_LE(form->ButtonAnnuler.Left() + form->ButtonAnnuler.Width(), client.right);
    EXPECT_LE(form->ButtonAnnuler.Top() + form->ButtonAnnuler.Height(), client.bottom);
    // The label is drawn in the same font height it declares.
    EXPECT_EQ(form->LabelTempAge.DrawnFont().Height, form->LabelTempAge.Font().Height);

    // No file: the defaults. Then what the file holds, read anew at each
    // showing.
    struct {
        const char* name;
        const char* file;
        const char* shown;
    } cases[] = {
        {"no file", nullptr, "Corbeille=0 ListesDeSaut=0 Explorateur=1 PressePapiers=0 TempAge=1"},
        {"saved", "[Windows]\r\nCorbeille=1\r\nListesDeSaut=1\r\nExplorateur=0\r\nPressePapiers=1\r\nTempAge=14\r\n",
         "Corbeille=1 ListesDeSaut=1 Explorateur=0 PressePapiers=1 TempAge=14"},
        {"other section only", kOther,
         "Corbeille=0 ListesDeSaut=0 Explorateur=1 PressePapiers=0 TempAge=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::DeleteFileA(path.c_str());
        if (c.file) test::WriteAll(path, c.file);
        Open();
        EXPECT_TRUE(form->Visible());
        EXPECT_EQ(Shown(), c.shown);
        // Hiding between cases makes the next Open a fresh showing that reads the file again.
        form->ButtonAnnulerClick();
        EXPECT_FALSE(form->Visible());
    }
    // Loading a saved tick warns of nothing.
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(WindowsChoicesFormTest, ValiderWritesTheKeysAndKeepsTheRestOfTheFile) {
    test::WriteAll(path, kOther);
    Open();
    Click(form->CheckCorbeille);
    Click(form->CheckExplorateur);
    Click(form->CheckPressePapiers);
    form->EditTempAge.SetText("30");
    ::SendMessageA(form->ButtonValider.Handle(), BM_CLICK, 0, 0);
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(Boxes().empty());
    // The three clicks flip Corbeille 0→1, Explorateur 1→0 and PressePapiers 0→1. All five keys
    // are written, unchanged ones too, in a [Windows] section appended after the kept text.
    EXPECT_EQ(test::ReadAll(path),
              std::string(kOther) +
                  "[Windows]\r\nCorbeille=1\r\nListesDeSaut=0\r\nExplorateur=0\r\n"
                  "PressePapiers=1\r\nTempAge=30\r\n");
    // Shown again: what was written.
    Open();
    EXPECT_EQ(Shown(), "Corbeille=1 ListesDeSaut=0 Explorateur=0 PressePapiers=1 TempAge=30");
}

TEST_F(WindowsChoicesFormTest, AnnulerPutsBackWhatIsSavedAndWritesNothing) {
    // Only two keys are saved; the rest must come back as defaults, as the expected line at 188
    // shows.
    const std::string saved = std::string(kOther) + "[Windows]\r\nCorbeille=1\r\nTempAge=3\r\n";
    test::WriteAll(path, saved);
    struct {
        const char* how;
        std::function<void()> cancel;
    } cases[] = {
        {"Annuler", [this] { ::SendMessageA(form->ButtonAnnuler.Handle(), BM_CLICK, 0, 0); }},
        {"Esc", [] { test::PressKey(VK_ESCAPE); }},
        {"the close box", [this] { ::SendMessageA(form->Handle(), WM_CLOSE, 0, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Open();
        Click(form->CheckCorbeille);
        Click(form->CheckPressePapiers);
        form->EditTempAge.SetText("9");
        c.cancel();
        EXPECT_FALSE(form->Visible());
        // After any way of cancelling, the controls show the file again, not the edits, and the
        // file is byte for byte unchanged.
        EXPECT_EQ(Shown(), "Corbeille=1 ListesDeSaut=0 Explorateur=1 PressePapiers=0 TempAge=3");
        EXPECT_EQ(test::ReadAll(path), saved);
    }
}

// With the focus in the days field, Enter reaches the default button Valider. With no file
// beforehand, the written file holds only [Windows].
TEST_F(WindowsChoicesFormTest, EnterValidates) {
    Open();
    Click(form->CheckPressePapiers);
    ::SetFocus(form->EditTempAge.Handle());
    form->EditTempAge.SetText("0");
    test::PressKey(VK_RETURN);
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(test::ReadAll(path),
              "[Windows]\r\nCorbeille=0\r\nListesDeSaut=0\r\nExplorateur=1\r\nPressePapiers=1\r\n"
              "TempAge=0\r\n");
}

TEST_F(WindowsChoicesFormTest, DaysThatAreNotANumberAreRefusedInFrench) {
    test::WriteAll(path, kOther);
    const std::string refusal =
        "Le nombre de jours des fichiers temporaires doit être un nombre entier de 0 à 36\xA0" "500.";
    // Empty, letters, a trailing letter, a negative, a fraction, 36501 and a far larger number are
    // each refused. Each gives one box, keeps the window and leaves the file as it was; Annuler
    // closes the window before the next round.
    for (const char* days : {"", "abc", "3j", "-1", "1.5", "36501", "999999"}) {
        SCOPED_TRACE(days);
        test::ShownBoxes().clear();
        Open();
        form->EditTempAge.SetText(days);
        form->ButtonValiderClick();
        EXPECT_EQ(Boxes(), std::vector<std::string>{refusal});
        EXPECT_TRUE(form->Visible());
        EXPECT_EQ(test::ReadAll(path), kOther);
        form->ButtonAnnulerClick();
    }
    // Blanks around a number are no fault; the largest number is taken.
    test::ShownBoxes().clear();
    Open();
    // Blanks are trimmed, and 36500 is accepted as the inclusive upper bound.
    form->EditTempAge.SetText(" 36500 ");
    form->ButtonValiderClick();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(ReadWindowsChoices(path).TempAge, 36500);
}

TEST_F(WindowsChoicesFormTest, AWriteThatFailsIsToldAndTheWindowStays) {
    // A folder where the file should be: it cannot be read, so it is not
    // written over.
    ASSERT_TRUE(::CreateDirectoryA(path.c_str(), nullptr));
    Open();
    Click(form->CheckCorbeille);
    form->ButtonValiderClick();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Impossible d'enregistrer " + path +
                                                "\xA0: il ne peut pas être lu (c'est un dossier)."});
    EXPECT_TRUE(form->Visible());
    EXPECT_TRUE(form->CheckCorbeille.Checked());
}

TEST_F(WindowsChoicesFormTest, TickingListesDeSautWarnsOnce) {
    Open();
    Click(form->CheckListesDeSaut);
    ASSERT_EQ(Boxes().size(), 1u);
    const test::ShownBox box = test::ShownBoxes()[0];
    EXPECT_NE(box.text.find("épinglés"), std::string::npos) << box.text;
    EXPECT_NE(box.text.find("L'accès rapide de l'Explorateur est toujours gardé."),
              std::string::npos) << box.text;
    EXPECT_TRUE(test::PlainSpacesAtSigns(box.text).empty()) << box.text;
    EXPECT_EQ(box.caption, "Traces de Windows");
    // Only the icon bits are compared, so other flags in the box may vary.
    EXPECT_EQ(box.flags & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    // Clearing it, the other boxes, and setting it from the file say
    // nothing; each new tick of the user warns again.
    Click(form->CheckListesDeSaut);
    Click(form->CheckCorbeille);
    // ListesDeSaut set by ShowValues instead of a click must not warn; the next click clears it,
    // as the comment at 259 says.
    form->ShowValues(TWindowsChoices{false, true, true, false, 1});
    EXPECT_EQ(Boxes().size(), 1u);
    Click(form->CheckListesDeSaut);  // cleared
    Click(form->CheckListesDeSaut);  // ticked again
    EXPECT_EQ(Boxes().size(), 2u);
}

TEST_F(WindowsChoicesFormTest, TheWindowLendsItsShowingWhileItLives) {
    // The flag is clear before the form exists, set while it lives and clear again after reset.
    // Traces1Click must then be harmless with no form.
    EXPECT_FALSE(main->ShowWindowsChoices);
    Make();
    EXPECT_TRUE(main->ShowWindowsChoices);
    EXPECT_TRUE(form->ButtonValider.IsDefault());
    form.reset();
    EXPECT_FALSE(main->ShowWindowsChoices);
    main->Traces1Click();  // does nothing
}
