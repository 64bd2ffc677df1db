/*
 * Exercises the "Navigateurs" window (TFormBrowsers) end to end through Win32 messages. The
 * fixture builds the main window and a set of browser profile folders inside the test's folder,
 * opens the window the way the tray menu does, and drives it with clicks, selection-change
 * notifications and key presses. Each test checks what the window shows, which message boxes were
 * recorded in test::ShownBoxes, and what reaches navigateurs.ini and sites-gardes.txt, including
 * when either file cannot be read. Further tests cover the options window's button, main's
 * ShowBrowsers flag during the window's life, which process images BrowserPrograms matches, and
 * the button that closes a browser holding its lock.
 */
#include "app/BrowsersForm.h"
#include "app/MainForm.h"
#include "app/Unit2.h"
#include "app/WindowLinks.h"
#include "browsers/Choices.h"
#include "browsers/Lock.h"
#include "support/SkinFixture.h"
#include "support/Steps.h"
#include "support/TestSupport.h"
#include "support/WindowTest.h"
#include "win/App.h"
#include "win/Files.h"
#include "win/Handle.h"
#include "win/Strings.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using browsers::TBrowserChoice;
using browsers::TBrowserChoices;
using browsers::TItem;

namespace {

// The window made as the program makes it, tied to a main window whose
// options file is in the test's folder, with browsers of the test's own:
// Firefox with one profile, Chrome with two listed in "Local State", and
// Chrome Canary with one found by looking, in application-data folders
// made in the test's folder.
class BrowsersFormTest : public test::WindowTest {
protected:
    // The base SetUp runs first because dir and folder, used by every later step, come from it;
    // the main window must exist before Make or Open, since both reach the browsers window through
    // it.
    void SetUp() override {
        WindowTest::SetUp();
        test::MakeSkinFolder(dir.Path());
        main = std::make_unique<TForm1>(folder);
        // The main window's options file is put in the test's folder, and its tray icon's shell
        // call is replaced by one that always reports success, before CreateForm builds it.
        main->CleaningRun.OptionsPath = dir / "options.ini";
        test::OnlyWalkSteps(main->CleaningRun);
        main->TrayIcon1.ShellNotify = [](DWORD, TNotifyIconData*) { return TRUE; };
        win::Application().CreateForm(*main);
        // These are the paths the form is expected to use; neither file is created here, so tests
        // that never write them can check that saving left them absent.
        ini = dir / "navigateurs.ini";
        sites = dir / "sites-gardes.txt";

        // The form looks for profiles only under these two folders, which it receives through the
        // Roots callback set in Make.
        roots.AppData = win::Widen(dir / "Roaming");
        roots.LocalAppData = win::Widen(dir / "Local");
        // One relative Firefox profile; the profiles text later shows it by its Name,
        // "default-release".
        Write("Roaming\\Mozilla\\Firefox\\profiles.ini",
              "[Profile0]\r\nName=default-release\r\nIsRelative=1\r\nPath=Profiles/abc.default-release\r\n");
        Write("Roaming\\Mozilla\\Firefox\\Profiles\\abc.default-release\\prefs.js", "// prefs");
        const std::string chrome = "Local\\Google\\Chrome\\User Data\\";
        // Local State names the two Chrome profile folders, so they are listed as "Personne 1" and
        // "Travail" rather than by folder name.
        Write(chrome + "Local State",
              R"({"profile":{"info_cache":{"Default":{"name":"Personne 1"},"Profile 1":{"name":"Travail"}}}})");
        Write(chrome + "Default\\Preferences", "{}");
        Write(chrome + "Profile 1\\Preferences", "{}");
        // The SxS folder has no Local State, only a profile folder, and it is listed under Chrome
        // as "Chrome Canary" with the folder's own name, Default.
        Write("Local\\Google\\Chrome SxS\\User Data\\Default\\Preferences", "{}");
    }
    // Destruction runs in reverse of dependency: the options and browsers windows were built from
    // links to main, and destroying the browsers window clears main->ShowBrowsers, so main must
    // still exist at that point.
    void TearDown() override {
        options.reset();
        form.reset();
        main.reset();
        WindowTest::TearDown();
    }

    // The file is first made empty at its place in the test's folder, then its whole content is
    // written.
    void Write(const std::string& relative, const std::string& text) const {
        test::MakeFile(dir / relative, 0);
        test::WriteAll(dir / relative, text);
    }

    // Builds and creates the window without showing it; the Roots lambda copies the fixture's
    // roots on every call, so a later change to roots would be seen on the next read.
    TFormBrowsers& Make() {
        form = std::make_unique<TFormBrowsers>(BrowsersLinks(*main));
        form->Roots = [this] { return roots; };
        win::Application().CreateForm(*form);
        return *form;
    }
    // The tray menu's item, as the user chooses it.
    TFormBrowsers& Open() {
        // The window is made once per test; each later Open shows the same object again, which
        // reloads what is saved, as the tests that reopen after OK or Annuler rely on.
        if (!form) Make();
        main->Navigateurs1Click();
        // Activation makes the window the target of the key presses that later tests send.
        test::Activate(form->Handle());
        return *form;
    }
    // The browser at that line of the list, as a click picks it.
    void Pick(int line) {
        // Setting the index is followed by a WM_COMMAND carrying LBN_SELCHANGE, built from the
        // list's control ID and handle, the notification the form reacts to when the user picks a
        // line.
        form->ListBrowsers.SetItemIndex(line);
        ::SendMessageA(form->Handle(), WM_COMMAND,
                       MAKEWPARAM(::GetDlgCtrlID(form->ListBrowsers.Handle()), LBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(form->ListBrowsers.Handle()));
    }
    // CheckItems is indexed by the numeric value of TItem, the same order ItemKey follows.
    win::TCheckBox& Item(TItem item) { return form->CheckItems[static_cast<size_t>(item)]; }

    // The boxes, as "Actif=1 Cache=1 Cookies=0 ...".
    std::string Boxes() const {
        // One key=value pair per box in TItem order; with nothing changed for a present browser
        // this gives exactly kDefault.
        std::string s = std::string("Actif=") + (form->CheckActive.Checked() ? "1" : "0");
        for (size_t i = 0; i < browsers::kItemCount; ++i)
            s += std::string(" ") + browsers::ItemKey(static_cast<TItem>(i)) + "=" +
                 (form->CheckItems[i].Checked() ? "1" : "0");
        return s;
    }
    static std::string Choice(const TBrowserChoice& c) {
        // Same format as Boxes, so what was read back from the file compares directly with what
        // the window showed.
        std::string s = std::string("Actif=") + (c.Active ? "1" : "0");
        for (size_t i = 0; i < browsers::kItemCount; ++i)
            s += std::string(" ") + browsers::ItemKey(static_cast<TItem>(i)) + "=" +
                 (c.Items[i] ? "1" : "0");
        return s;
    }
    // Texts of every box recorded so far in the test, in order; tests clear ShownBoxes when they
    // want only the boxes that follow.
    static std::vector<std::string> Messages() {
        std::vector<std::string> v;
        for (const auto& b : test::ShownBoxes()) v.push_back(b.text);
        return v;
    }
    // A click of the user on a check box or a button.
    static void Click(const win::TWinControl& c) { ::SendMessageA(c.Handle(), BM_CLICK, 0, 0); }
    // Reads at most 1023 characters; for the form's own handle this is its caption.
    static std::string Text(HWND h) {
        char text[1024] = {};
        ::GetWindowTextA(h, text, sizeof text);
        return text;
    }
    // Sets the text directly, with no keystrokes, so nothing is added or submitted until a button
    // or key does it.
    void Type(const std::string& text) {
        form->EditSite.SetText(text);
    }

    std::unique_ptr<TForm1> main;
    std::unique_ptr<TFormBrowsers> form;
    // Made only by the options-window test; held here so TearDown destroys it before main.
    std::unique_ptr<TFormOptions> options;
    std::string ini, sites;
    browsers::TBrowserRoots roots;
};

// What a browser shows when the choices file says nothing for it: active, with only the cache and
// the history ticked, the same defaults the damaged-file message names.
const char kDefault[] =
    "Actif=1 Cache=1 Cookies=0 Historique=1 Session=0 Formulaires=0 DonneesDesSites=0 "
    "MotsDePasse=0 Compacter=0";
// A section belonging to the rest of the program, with its leading comment line; saving must keep
// it byte for byte at the start of the file.
const char kWindows[] = "; Choix\r\n[Windows]\r\nCorbeille=1\r\nTempAge=3\r\n";

}  // namespace

TEST_F(BrowsersFormTest, ItShowsEachBrowserWithTheProfilesFoundAndItsChoices) {
    // Make without Open checks the paths and caption before anything is shown.
    Make();
    EXPECT_EQ(form->ChoicesPath, ini);
    EXPECT_EQ(form->SitesPath, sites);
    EXPECT_EQ(Text(form->Handle()), "Navigateurs - Balayo 2001");
    // The file is written after the window was made and is still shown by Open, so choices are
    // read when the window is opened, not when it is built.
    test::WriteAll(ini, std::string(kWindows) + "[Chrome]\r\nCookies=1\r\nMotsDePasse=1\r\n[Edge]\r\nActif=0\r\n");
    Open();
    EXPECT_TRUE(form->Visible());
    EXPECT_TRUE(Messages().empty());
    // Every section of the file, the ones not found here marked; the first
    // browser found is shown.
    EXPECT_EQ(form->ListBrowsers.Items(),
              (std::vector<std::string>{"Firefox", "Chrome", "Edge (absent)", "Chromium (absent)",
                                        "Brave (absent)", "Vivaldi (absent)", "Opera (absent)"}));
    // For each list line: the boxes expected, whether the item boxes can be used, and the profiles
    // text.
    const struct {
        int line;
        const char* boxes;
        bool itemsEnabled;
        const char* profiles;
    } cases[] = {
        {0, kDefault, true, "Firefox \x97 default-release\r\n"},
        {1,
         "Actif=1 Cache=1 Cookies=1 Historique=1 Session=0 Formulaires=0 DonneesDesSites=0 "
         "MotsDePasse=1 Compacter=0",
         true, "Chrome \x97 Personne 1\r\nChrome \x97 Travail\r\nChrome Canary \x97 Default\r\n"},
        {2,
         "Actif=0 Cache=1 Cookies=0 Historique=1 Session=0 Formulaires=0 DonneesDesSites=0 "
         "MotsDePasse=0 Compacter=0",
         false, "Ce navigateur n'est pas sur cet ordinateur."},
        {6, kDefault, true, "Ce navigateur n'est pas sur cet ordinateur."},
    };
    // Nothing was picked yet: the window starts on the first line, Firefox.
    EXPECT_EQ(form->ListBrowsers.ItemIndex(), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Pick(c.line);
        EXPECT_EQ(Boxes(), c.boxes);
        EXPECT_EQ(Item(TItem::Cache).Enabled(), c.itemsEnabled);
        EXPECT_EQ(form->TextProfiles.Text(), c.profiles);
    }
    // Showing what the file says asks nothing, "Mots de passe" included.
    EXPECT_TRUE(Messages().empty());

    // The texts keep their signs with their words; no two controls lie over
    // each other, and all lie inside the window.
    std::vector<const win::TWinControl*> all = {
        &form->LabelBrowsers, &form->ListBrowsers, &form->CheckActive,  &form->LabelProfiles,
        &form->ButtonFermer,
        &form->TextProfiles,  &form->LabelSites,   &form->ListSites,    &form->LabelNewSite,
        &form->EditSite,      &form->ButtonAjouter, &form->ButtonRetirer, &form->NoteSites,
        &form->ButtonOK,      &form->ButtonAnnuler};
    // The item boxes join the list so they too are checked against every other control.
    for (const win::TCheckBox& c : form->CheckItems) all.push_back(&c);
    RECT client = {};
    ::GetClientRect(form->Handle(), &client);
    for (const win::TWinControl* a : all) {
        const std::string text = Text(a->Handle());
        // Every control's text must pass PlainSpacesAtSigns, which returns an empty result when
        // there is nothing to report.
        EXPECT_TRUE(test::PlainSpacesAtSigns(text).empty()) << text;
        EXPECT_GE(a->Left(), 0) << text;
        EXPECT_GE(a->Top(), 0) << text;
        EXPECT_LE(a->Left() + a->Width(), client.right) << text;
        EXPECT_LE(a->Top() + a->Height(), client.bottom) << text;
        // Each pair is checked both ways. IntersectRect treats a shared edge as no overlap: a
        // control ending at x=100 and one starting at x=100 pass.
        for (const win::TWinControl* b : all) {
            if (a == b) continue;
            const RECT ra = {a->Left(), a->Top(), a->Left() + a->Width(), a->Top() + a->Height()};
            const RECT rb = {b->Left(), b->Top(), b->Left() + b->Width(), b->Top() + b->Height()};
            RECT both;
            EXPECT_FALSE(::IntersectRect(&both, &ra, &rb)) << text << " / " << Text(b->Handle());
        }
    }
}

TEST_F(BrowsersFormTest, OKWritesTheChoicesThatChangedAndKeepsTheRestOfTheFile) {
    // Only the other section at first, so any browser section in the file afterwards was written
    // by OK.
    test::WriteAll(ini, kWindows);
    Open();
    // Firefox: cookies and the session too; Chrome: no history, forms;
    // Edge, not found here: left alone.
    Click(Item(TItem::Cookies));
    Click(Item(TItem::Session));
    // Chrome: history cleared from its default, forms and compacting ticked.
    Pick(1);
    Click(Item(TItem::History));
    Click(Item(TItem::Forms));
    Click(Item(TItem::Compact));
    // Edge is absent but can still be edited: unticking Actif greys its items.
    Pick(2);
    Click(form->CheckActive);
    EXPECT_FALSE(Item(TItem::Cache).Enabled());
    // Back to Firefox: what was ticked is still there.
    Pick(0);
    // Each browser's edits are kept in the window while another is shown, until OK or a cancel.
    EXPECT_EQ(Boxes(),
              "Actif=1 Cache=1 Cookies=1 Historique=1 Session=1 Formulaires=0 DonneesDesSites=0 "
              "MotsDePasse=0 Compacter=0");
    Click(form->ButtonOK);
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(Messages().empty());

    TBrowserChoices read;
    ASSERT_TRUE(read.Load(win::Widen(ini)));
    EXPECT_EQ(Choice(read.For("Firefox")),
              "Actif=1 Cache=1 Cookies=1 Historique=1 Session=1 Formulaires=0 DonneesDesSites=0 "
              "MotsDePasse=0 Compacter=0");
    EXPECT_EQ(Choice(read.For("Chrome")),
              "Actif=1 Cache=1 Cookies=0 Historique=0 Session=0 Formulaires=1 DonneesDesSites=0 "
              "MotsDePasse=0 Compacter=1");
    // Edge is written even though it was not found here, because its choice changed.
    EXPECT_EQ(Choice(read.For("Edge")),
              "Actif=0 Cache=1 Cookies=0 Historique=1 Session=0 Formulaires=0 DonneesDesSites=0 "
              "MotsDePasse=0 Compacter=0");
    // The other sections as they were; the browsers left as they were get
    // no section.
    const std::string text = test::ReadAll(ini);
    EXPECT_EQ(text.compare(0, std::string(kWindows).size(), kWindows), 0) << text;
    // Brave and Opera were never changed, so OK adds no section for them.
    EXPECT_EQ(text.find("[Brave]"), std::string::npos) << text;
    EXPECT_EQ(text.find("[Opera]"), std::string::npos) << text;
    // No sites changed: no list written.
    EXPECT_FALSE(test::Exists(sites));

    // Shown again: what was written.
    Open();
    Pick(1);
    EXPECT_EQ(Boxes(),
              "Actif=1 Cache=1 Cookies=0 Historique=0 Session=0 Formulaires=1 DonneesDesSites=0 "
              "MotsDePasse=0 Compacter=1");
}

TEST_F(BrowsersFormTest, AnnulerEscAndTheCloseBoxWriteNothing) {
    // Files that already hold choices and sites, so any write, even of equal meaning, would show
    // as a byte difference.
    const std::string savedIni = std::string(kWindows) + "[Chrome]\r\nCookies=1\r\n";
    const std::string savedSites = "# Mes sites\r\nexample.com\r\n";
    test::WriteAll(ini, savedIni);
    test::WriteAll(sites, savedSites);
    struct {
        const char* how;
        std::function<void()> cancel;
    } cases[] = {
        {"Annuler", [this] { Click(form->ButtonAnnuler); }},
        {"Esc", [] { test::PressKey(VK_ESCAPE); }},
        {"the close box", [this] { ::SendMessageA(form->Handle(), WM_CLOSE, 0, 0); }},
        {"OK without a change", [this] { Click(form->ButtonOK); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Open();
        // The last case changes nothing, to show that OK with no change writes neither file
        // although both exist.
        const bool change = std::string(c.how) != "OK without a change";
        if (change) {
            // Every kind of change is made: a Firefox box, Chrome's Actif, a site added and
            // example.com removed.
            Click(Item(TItem::Cookies));
            Pick(1);
            Click(form->CheckActive);
            Type("kept.org");
            Click(form->ButtonAjouter);
            form->ListSites.SetItemIndex(0);
            Click(form->ButtonRetirer);
            EXPECT_EQ(form->ListSites.Items(), std::vector<std::string>{"kept.org"});
        }
        c.cancel();
        EXPECT_FALSE(form->Visible());
        // Byte-for-byte equal: a cancel writes nothing, whichever way it comes.
        EXPECT_EQ(test::ReadAll(ini), savedIni);
        EXPECT_EQ(test::ReadAll(sites), savedSites);
        // Shown again: what is saved.
        Open();
        // Reopening drops the unsaved Cookies tick on Firefox.
        EXPECT_EQ(Boxes(), kDefault);
        Pick(1);
        EXPECT_EQ(form->CheckActive.Checked(), true);
        EXPECT_EQ(form->ListSites.Items(), std::vector<std::string>{"example.com"});
        // Closed here so the next case's Open starts from a hidden window.
        Click(form->ButtonAnnuler);
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(BrowsersFormTest, TickingMotsDePasseAsksFirstAndARefusalLeavesItClear) {
    Open();
    // The recorder answers OK, which is no "Oui".
    Click(Item(TItem::Passwords));
    ASSERT_EQ(test::ShownBoxes().size(), 1u);
    const test::ShownBox box = test::ShownBoxes()[0];
    EXPECT_EQ(box.text,
              "Les mots de passe enregistrés dans Firefox seront effacés pour de bon\xA0: ni le "
              "navigateur ni Balayo ne pourront les retrouver, et il faudra les retaper sur chaque "
              "site. Les effacer à chaque nettoyage\xA0?");
    EXPECT_TRUE(test::PlainSpacesAtSigns(box.text).empty()) << box.text;
    EXPECT_EQ(box.caption, "Navigateurs");
    // Yes and No, a warning icon, and No as the default button, so Enter alone refuses.
    EXPECT_EQ(box.flags & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(box.flags & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_EQ(box.flags & MB_DEFMASK, static_cast<UINT>(MB_DEFBUTTON2));
    // The default recorder's answer is not IDYES, so the box stays clear.
    EXPECT_FALSE(Item(TItem::Passwords).Checked());
    Click(form->ButtonOK);
    // A refused tick is no change, so OK writes no choices file.
    EXPECT_FALSE(test::Exists(ini));

    // "Oui": ticked, and written.
    auto recorder = win::Application().MessageBoxHook;
    win::Application().MessageBoxHook = [](const std::string& text, const std::string& caption, UINT flags) {
        test::RecordMessageBox(text, caption, flags);
        return IDYES;
    };
    Open();
    Pick(1);
    Click(Item(TItem::Passwords));
    // Restored at once, so the following clicks are refused again.
    win::Application().MessageBoxHook = recorder;
    EXPECT_EQ(test::ShownBoxes().size(), 2u);
    // The question names the browser being edited, here Chrome.
    EXPECT_NE(test::ShownBoxes().back().text.find("dans Chrome seront"), std::string::npos);
    EXPECT_TRUE(Item(TItem::Passwords).Checked());
    // Clearing it asks nothing.
    Click(Item(TItem::Passwords));
    Click(Item(TItem::Passwords));  // ticked again: asked again, refused
    // Unticking raised no box, ticking raised the third: every tick asks, an earlier Yes is not
    // remembered.
    EXPECT_EQ(test::ShownBoxes().size(), 3u);
    EXPECT_FALSE(Item(TItem::Passwords).Checked());
    // A refused tick asks again the next time too.
    Click(Item(TItem::Passwords));
    EXPECT_EQ(test::ShownBoxes().size(), 4u);
    EXPECT_FALSE(Item(TItem::Passwords).Checked());
    win::Application().MessageBoxHook = [](const std::string& text, const std::string& caption, UINT flags) {
        test::RecordMessageBox(text, caption, flags);
        return IDYES;
    };
    // Yes again for Chrome, so OK saves Passwords for Chrome only.
    Click(Item(TItem::Passwords));
    win::Application().MessageBoxHook = recorder;
    Click(form->ButtonOK);
    TBrowserChoices read;
    ASSERT_TRUE(read.Load(win::Widen(ini)));
    EXPECT_TRUE(read.For("Chrome")[TItem::Passwords]);
    // Firefox's earlier refusal left it off in the file.
    EXPECT_FALSE(read.For("Firefox")[TItem::Passwords]);
}

TEST_F(BrowsersFormTest, SitesAddedAndRemovedAreSavedWithTheFilesCommentsKept) {
    // A comment line, a site with a trailing comment, a blank line, a line that is not a site, and
    // one more site.
    test::WriteAll(sites, "# Mes sites\r\nexample.com   # ma banque\r\n\r\npas un site\r\na.org\r\n");
    Open();
    // Only the two sites are listed, without the trailing comment; the other lines are not shown
    // in the list.
    EXPECT_EQ(form->ListSites.Items(), (std::vector<std::string>{"example.com", "a.org"}));
    EXPECT_TRUE(form->ListSites.Enabled());
    EXPECT_EQ(form->NoteSites.Caption(),
              "Lignes qui ne sont pas des sites, laissées telles quelles dans le fichier\xA0: pas un site.");
    // Added by the button, and by Enter in the site box.
    Type("  kept.net ");
    Click(form->ButtonAjouter);
    EXPECT_EQ(form->EditSite.Text(), "");
    ::SetFocus(form->EditSite.Handle());
    Type("192.168.1.10");
    // Enter in the site box with text in it adds the site and does not close the window, unlike
    // Enter in an empty site box, which saves.
    test::PressKey(VK_RETURN);
    EXPECT_TRUE(form->Visible());
    // Refused, with why: the list stays as it is and the box keeps what
    // was typed, to be mended.
    const struct {
        const char* typed;
        const char* why;
    } refused[] = {
        {"https://x.org/", "«\xA0https://x.org/\xA0» n'est pas un site\xA0: écrivez un domaine (example.com), "
                           "une adresse IP (192.168.1.10) ou un hôte et son port (intranet:8080)."},
        {"www.Example.com", nullptr},  // kept by example.com: accepted, it is not the same line
        {".a.org", "«\xA0.a.org\xA0» est déjà dans la liste, écrit «\xA0" "a.org\xA0»."},
        {"", "Écrivez le site à garder (par exemple example.com)."},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.typed);
        // Cleared per case so Messages holds only this attempt's box.
        test::ShownBoxes().clear();
        Type(r.typed);
        Click(form->ButtonAjouter);
        if (!r.why) {
            EXPECT_TRUE(Messages().empty());
            continue;
        }
        EXPECT_EQ(Messages(), std::vector<std::string>{r.why});
        EXPECT_EQ(test::ShownBoxes()[0].caption, "Navigateurs");
        // A refused entry stays in the box with the focus on it, so it can be corrected.
        EXPECT_EQ(form->EditSite.Text(), r.typed);
        EXPECT_EQ(test::FocusedControl(form->Handle()), form->EditSite.Handle());
    }
    // Accepted sites are appended in the order they were added.
    EXPECT_EQ(form->ListSites.Items(),
              (std::vector<std::string>{"example.com", "a.org", "kept.net", "192.168.1.10", "www.Example.com"}));
    // Removed: the chosen line; without one chosen, nothing.
    test::ShownBoxes().clear();
    // With no line chosen, Retirer only tells the user to choose one.
    form->ListSites.SetItemIndex(-1);
    Click(form->ButtonRetirer);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Choisissez d'abord dans la liste le site à retirer."});
    form->ListSites.SetItemIndex(0);
    Click(form->ButtonRetirer);
    form->ListSites.SetItemIndex(3);
    Click(form->ButtonRetirer);
    EXPECT_EQ(form->ListSites.Items(), (std::vector<std::string>{"a.org", "kept.net", "192.168.1.10"}));
    // The next line is chosen, ready to go too.
    EXPECT_EQ(form->ListSites.ItemIndex(), 2);
    test::ShownBoxes().clear();
    Click(form->ButtonOK);
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(form->Visible());
    // The comment, the blank line and the non-site line are kept; the whole example.com line goes
    // with its comment, and new sites are appended.
    EXPECT_EQ(test::ReadAll(sites), "# Mes sites\r\n\r\npas un site\r\na.org\r\nkept.net\r\n192.168.1.10\r\n");
    // Nothing of the choices changed: no choices file.
    EXPECT_FALSE(test::Exists(ini));
}

TEST_F(BrowsersFormTest, AListOfSitesThatCannotBeReadIsGreyedToldAndNeverWritten) {
    // The byte in the second line makes the file invalid as UTF-8, as the note expected below
    // says.
    const std::string unreadable = "example.com\r\ncaf\xE9.fr\r\n";
    test::WriteAll(sites, unreadable);
    Open();
    // Nothing is listed from a file that could not be read, and every control that would change it
    // is greyed.
    EXPECT_TRUE(form->ListSites.Items().empty());
    for (const win::TWinControl* c : std::vector<const win::TWinControl*>{
             &form->ListSites, &form->EditSite, &form->ButtonAjouter, &form->ButtonRetirer})
        EXPECT_FALSE(c->Enabled()) << Text(c->Handle());
    EXPECT_EQ(form->NoteSites.Caption(),
              "La liste des sites à garder " + sites +
                  " ne peut pas être lue (ce n'est pas du texte UTF-8)\xA0: aucun cookie et aucune "
                  "donnée de site ne sont effacés. Corrigez-la ou retirez-la.");
    // The window opens without a box: the note says it.
    EXPECT_TRUE(Messages().empty());
    // What reaches "Ajouter" anyway is refused; OK saves the choices and
    // leaves the list as it is.
    Type("kept.org");
    // The handler is called directly because the button is greyed; it must still refuse.
    form->ButtonAjouterClick();
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "La liste des sites à garder n'a pas pu être lue\xA0: elle ne peut pas être "
                              "changée ici. Corrigez-la ou retirez-la d'abord."});
    Click(Item(TItem::Cookies));
    Click(form->ButtonOK);
    EXPECT_FALSE(form->Visible());
    // Only the refusal above: OK gave no new box.
    EXPECT_EQ(Messages().size(), 1u);
    // The unreadable list is left untouched while the choices are still saved.
    EXPECT_EQ(test::ReadAll(sites), unreadable);
    TBrowserChoices read;
    ASSERT_TRUE(read.Load(win::Widen(ini)));
    EXPECT_TRUE(read.For("Firefox")[TItem::Cookies]);

    // Mended, it can be changed again.
    test::WriteAll(sites, "example.com\r\n");
    Open();
    EXPECT_TRUE(form->ListSites.Enabled());
    EXPECT_EQ(form->NoteSites.Caption(), "");
}

TEST_F(BrowsersFormTest, ASitesListSpoiltWhileTheWindowIsOpenIsNotWrittenOver) {
    test::WriteAll(sites, "example.com\r\n");
    Open();
    Type("kept.org");
    Click(form->ButtonAjouter);
    const std::string spoilt = "example.com\r\n\xFF\r\n";
    // The file is spoilt after it was loaded, so OK must read it again before writing.
    test::WriteAll(sites, spoilt);
    Click(form->ButtonOK);
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "Impossible d'enregistrer la liste des sites à garder " + sites +
                              "\xA0: elle ne peut pas être lue (ce n'est pas du texte UTF-8), et elle "
                              "n'est pas écrite par-dessus."});
    // An error icon, and the window stays open with the added site still waiting.
    EXPECT_EQ(test::ShownBoxes()[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(test::ReadAll(sites), spoilt);
    // Mended, OK saves the change that waited.
    test::WriteAll(sites, "example.com\r\n");
    Click(form->ButtonOK);
    EXPECT_FALSE(form->Visible());
    // The second OK writes the waiting addition at the end of the mended file.
    EXPECT_EQ(test::ReadAll(sites), "example.com\r\nkept.org\r\n");
}

TEST_F(BrowsersFormTest, AChoicesFileThatCannotBeReadIsToldTheDefaultsShownAndItIsNotWrittenOver) {
    // The length is given because the text holds a NUL: 11 characters for the first line, 11 for
    // the second and 1 for the NUL make 23, so the string ends at the NUL.
    const std::string damaged = std::string("[Firefox]\r\nCookies=1\r\n\0\r\n", 23);
    test::WriteAll(ini, damaged);
    Open();
    // Exactly one warning on opening, and the Cookies=1 in the file is not applied: defaults are
    // shown.
    ASSERT_EQ(test::ShownBoxes().size(), 1u);
    EXPECT_EQ(test::ShownBoxes()[0].text,
              "Les choix des navigateurs " + ini +
                  " ne peuvent pas être lus (ce n'est pas un fichier texte)\xA0: les choix par défaut "
                  "sont utilisés (le cache et l'historique).");
    EXPECT_EQ(test::ShownBoxes()[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_EQ(Boxes(), kDefault);
    // A change cannot be saved over it: told, and the window stays.
    Click(Item(TItem::Session));
    Click(form->ButtonOK);
    ASSERT_EQ(test::ShownBoxes().size(), 2u);
    EXPECT_EQ(test::ShownBoxes()[1].text, "Impossible d'enregistrer " + ini +
                                               "\xA0: il ne peut pas être lu (ce n'est pas un fichier texte).");
    EXPECT_TRUE(form->Visible());
    // The refusal keeps the unsaved tick in the window.
    EXPECT_TRUE(Item(TItem::Session).Checked());
    EXPECT_EQ(test::ReadAll(ini), damaged);
    // Annuler still closes without writing.
    Click(form->ButtonAnnuler);
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(test::ReadAll(ini), damaged);
}

TEST_F(BrowsersFormTest, TheKeyboardReachesEveryControl) {
    // Two sites so the site list and Retirer have something to act on.
    test::WriteAll(sites, "example.com\r\na.org\r\n");
    Open();
    TFormBrowsers& f = *form;
    // The list of browsers has the focus first; Tab goes round in screen
    // order.
    ASSERT_EQ(test::FocusedControl(f.Handle()), f.ListBrowsers.Handle());
    // The expected Tab order starts after the list of browsers and ends with it again, so the walk
    // must come full circle; labels and the note take no focus.
    std::vector<HWND> order = {f.CheckActive.Handle()};
    for (const win::TCheckBox& c : f.CheckItems) order.push_back(c.Handle());
    for (const win::TWinControl* c : std::vector<const win::TWinControl*>{
             &f.ButtonFermer, &f.TextProfiles, &f.ListSites, &f.EditSite, &f.ButtonAjouter, &f.ButtonRetirer,
             &f.ButtonOK, &f.ButtonAnnuler, &f.ListBrowsers})
        order.push_back(c->Handle());
    EXPECT_EQ(test::TabWalk(f.Handle(), order.size()), order);
    // The arrows choose the browser.
    test::PressKey(VK_DOWN);
    EXPECT_EQ(f.ListBrowsers.ItemIndex(), 1);
    EXPECT_NE(f.TextProfiles.Text().find("Travail"), std::string::npos);
    // Space ticks the box that has the focus.
    ::SetFocus(Item(TItem::Session).Handle());
    test::PressKey(VK_SPACE);
    EXPECT_TRUE(Item(TItem::Session).Checked());
    // Shown holds the window's current choices per browser, already updated by the key.
    EXPECT_TRUE(f.Shown("Chrome")[TItem::Session]);

    // Alt with each letter: a label gives the focus to what follows it, a
    // box is ticked or cleared, a button pressed.
    const struct {
        char letter;
        HWND focus;  // null: the box's state changes
        const win::TCheckBox* box;
    } letters[] = {
        {'n', f.ListBrowsers.Handle(), nullptr},
        {'a', nullptr, &f.CheckActive},
        {'c', nullptr, &Item(TItem::Cache)},
        {'k', nullptr, &Item(TItem::Cookies)},
        {'h', nullptr, &Item(TItem::History)},
        {'s', nullptr, &Item(TItem::Session)},
        {'f', nullptr, &Item(TItem::Forms)},
        {'d', nullptr, &Item(TItem::SiteData)},
        {'p', nullptr, &Item(TItem::Compact)},
        {'i', f.TextProfiles.Handle(), nullptr},
        {'g', f.ListSites.Handle(), nullptr},
        {'v', f.EditSite.Handle(), nullptr},
    };
    for (const auto& l : letters) {
        SCOPED_TRACE(std::string(1, l.letter));
        ::SetFocus(f.ListBrowsers.Handle());
        const bool before = l.box ? l.box->Checked() : false;
        test::PressAlt(l.letter);
        if (l.box) {
            EXPECT_NE(l.box->Checked(), before);
            // The second press restores the box, so later cases and the final checks see Chrome's
            // choices unchanged.
            test::PressAlt(l.letter);
            EXPECT_EQ(l.box->Checked(), before);
        } else {
            EXPECT_EQ(test::FocusedControl(f.Handle()), l.focus);
        }
        EXPECT_TRUE(f.Visible());
    }
    // Alt+M asks before it ticks "Mots de passe".
    test::ShownBoxes().clear();
    // Alt+M behaves like a click on the box: the question comes first and the recorder's answer
    // leaves it clear.
    test::PressAlt('m');
    EXPECT_EQ(test::ShownBoxes().size(), 1u);
    EXPECT_FALSE(Item(TItem::Passwords).Checked());
    // Alt+J adds what is typed, Alt+R removes the chosen site.
    test::ShownBoxes().clear();
    Type("kept.net");
    test::PressAlt('j');
    EXPECT_EQ(f.ListSites.Items(), (std::vector<std::string>{"example.com", "a.org", "kept.net"}));
    f.ListSites.SetItemIndex(0);
    test::PressAlt('r');
    EXPECT_EQ(f.ListSites.Items(), (std::vector<std::string>{"a.org", "kept.net"}));
    EXPECT_TRUE(Messages().empty());
    // Alt+U cancels; Alt+O saves.
    test::PressAlt('u');
    EXPECT_FALSE(f.Visible());
    EXPECT_FALSE(test::Exists(ini));
    EXPECT_EQ(test::ReadAll(sites), "example.com\r\na.org\r\n");
    Open();
    // Reopened on Firefox: Alt+K ticks Cookies, which gives OK a change to save.
    test::PressAlt('k');
    test::PressAlt('o');
    EXPECT_FALSE(f.Visible());
    TBrowserChoices read;
    ASSERT_TRUE(read.Load(win::Widen(ini)));
    EXPECT_TRUE(read.For("Firefox")[TItem::Cookies]);
}

TEST_F(BrowsersFormTest, EnterSavesAndEscCancels) {
    // How focus is placed, which key is pressed, and whether the choices file must exist
    // afterwards.
    struct {
        const char* how;
        std::function<void()> focus;
        WPARAM key;
        bool saved;
    } cases[] = {
        {"Enter on a box", [this] { ::SetFocus(Item(TItem::Cookies).Handle()); }, VK_RETURN, true},
        {"Enter in the list", [this] { ::SetFocus(form->ListBrowsers.Handle()); }, VK_RETURN, true},
        {"Enter in the empty site box", [this] { ::SetFocus(form->EditSite.Handle()); }, VK_RETURN, true},
        {"Enter on Annuler", [this] { ::SetFocus(form->ButtonAnnuler.Handle()); }, VK_RETURN, false},
        {"Esc on a box", [this] { ::SetFocus(Item(TItem::Cookies).Handle()); }, VK_ESCAPE, false},
        {"Esc in the site box", [this] { ::SetFocus(form->EditSite.Handle()); }, VK_ESCAPE, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        ::DeleteFileA(ini.c_str());
        Open();
        // A real change, because OK with nothing changed writes no file.
        Click(Item(TItem::Cookies));
        c.focus();
        test::PressKey(c.key);
        EXPECT_FALSE(form->Visible());
        EXPECT_EQ(test::Exists(ini), c.saved);
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(BrowsersFormTest, TheOptionsWindowsButtonShowsIt) {
    // The options window is built from links to main, before the browsers window exists.
    options = std::make_unique<TFormOptions>(OptionsWindowLinks(*main));
    win::Application().CreateForm(*options);
    // Until the window "Navigateurs" is made, the button does nothing.
    Click(options->ButtonNavigateurs);
    Make();
    options->Show();
    test::Activate(options->Handle());
    // The ampersand makes G the window's shortcut letter, used by the Alt+G case below.
    EXPECT_EQ(Text(options->ButtonNavigateurs.Handle()), "Navi&gateurs...");
    // In the browsers' group, over no box and no label of the background,
    // inside the window.
    const RECT button = {options->ButtonNavigateurs.Left(), options->ButtonNavigateurs.Top(),
                         options->ButtonNavigateurs.Left() + options->ButtonNavigateurs.Width(),
                         options->ButtonNavigateurs.Top() + options->ButtonNavigateurs.Height()};
    // BoxPlaces gives each background box's and label's rectangle; the button must overlap none of
    // them.
    for (const TFormOptions::TBoxPlace& p : options->BoxPlaces()) {
        RECT both;
        EXPECT_FALSE(::IntersectRect(&both, &button, &p.label));
        EXPECT_FALSE(::IntersectRect(&both, &button, &p.box));
    }
    EXPECT_LE(button.right, options->Width());
    EXPECT_GE(button.left, options->CheckBoxOpera.Left());
    EXPECT_LT(button.top, options->CheckBox2.Top());
    struct {
        const char* how;
        std::function<void()> press;
    } cases[] = {
        {"a click", [this] { Click(options->ButtonNavigateurs); }},
        {"Alt+G", [] { test::PressAlt('g'); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Each case starts with the browsers window hidden and the options window active, so
        // Visible shows that this press opened it.
        form->Hide();
        options->Show();
        test::Activate(options->Handle());
        c.press();
        EXPECT_TRUE(form->Visible());
        // Seven lines: the two browsers found and the five sections marked absent.
        EXPECT_EQ(form->ListBrowsers.Items().size(), 7u);
        // The options window stays as it was, open beneath.
        EXPECT_TRUE(options->Visible());
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(BrowsersFormTest, TheWindowLendsItsShowingWhileItLives) {
    // ShowBrowsers is false until the browsers window is constructed, true while it exists, and
    // false again once it is destroyed.
    EXPECT_FALSE(main->ShowBrowsers);
    Make();
    EXPECT_TRUE(main->ShowBrowsers);
    EXPECT_TRUE(form->ButtonOK.IsDefault());
    form.reset();
    EXPECT_FALSE(main->ShowBrowsers);
    // With the window gone, the tray item must not touch it.
    main->Navigateurs1Click();  // does nothing
}

TEST(BrowserPrograms, EachProcessIsTheBrowserOfItsProgram) {
    const std::vector<TBrowserProgram> programs = BrowserPrograms();
    // Joins the section of every program that claims the process, so a process claimed by two
    // programs would show as "A;B;".
    auto sections = [&](const wchar_t* image, const wchar_t* path) {
        std::string out;
        for (const TBrowserProgram& p : programs)
            if (IsBrowserProcess(p, win::TProcessInfo{1, image, path})) out += p.Section + ";";
        return out;
    };
    const struct {
        const wchar_t* image;
        const wchar_t* path;
        const char* sections;
    } cases[] = {
        {L"firefox.exe", L"C:\\Program Files\\Mozilla Firefox\\firefox.exe", "Firefox;"},
        {L"FIREFOX.EXE", L"", "Firefox;"},
        {L"chrome.exe", L"C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe", "Chrome;"},
        {L"chrome.exe", L"C:\\Users\\u\\AppData\\Local\\Google\\Chrome SxS\\Application\\chrome.exe",
         "Chrome;"},
        {L"chrome.exe", L"C:\\Users\\u\\AppData\\Local\\Chromium\\Application\\chrome.exe", "Chromium;"},
        // Which one it is cannot be told: neither is asked to close.
        {L"chrome.exe", L"", ""},
        {L"msedge.exe", L"C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe", "Edge;"},
        {L"brave.exe", L"", "Brave;"},
        {L"vivaldi.exe", L"", "Vivaldi;"},
        {L"opera.exe", L"", "Opera;"},
        {L"firefox.exe.bak", L"", ""},
        {L"notepad.exe", L"", ""},
    };
    // The path is printed with a failing case to tell apart the cases that share an image name.
    for (const auto& c : cases) EXPECT_EQ(sections(c.image, c.path), c.sections) << win::Narrow(c.path);
}

TEST_F(BrowsersFormTest, FermerLeNavigateurAsksItsWindowsToCloseThenLooksAtTheLockAgain) {
    // The lock file inside Chrome's User Data, which the form checks to tell whether Chrome is
    // open.
    const std::string lock = dir / "Local\\Google\\Chrome\\User Data\\lockfile";
    char self[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, self, MAX_PATH);
    // The program is expected next to the test's own executable.
    const std::string standIn = win::ExtractFilePath(self) + "browser_stand_in.exe";
    ASSERT_TRUE(test::Exists(standIn));
    // The stand-in, holding Chrome's lock, with its window shown.
    auto start = [&](bool stubborn) {
        std::string cmd = "\"" + standIn + "\" \"" + lock + "\"" + (stubborn ? " tetu" : "");
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi = {};
        EXPECT_TRUE(::CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
        ::CloseHandle(pi.hThread);
        for (int i = 0; i < 200; ++i) {
            if (::FindWindowA("BalayoBrowserStandIn", nullptr) &&
                browsers::LockStateOf(win::Widen(lock)) == browsers::TLockState::Held)
                break;
            ::Sleep(50);
        }
        EXPECT_EQ(browsers::LockStateOf(win::Widen(lock)), browsers::TLockState::Held);
        // The thread handle was closed at once; the returned object owns the process handle.
        return win::UniqueFile(pi.hProcess);
    };
    Open();
    // Chrome's program is the started executable with no path, so the form looks for processes of
    // that image.
    form->Programs = {{"Chrome", L"browser_stand_in.exe", L""}};
    form->CloseWaitMs = 5000;
    // Only a browser found here can be closed.
    Pick(2);
    EXPECT_FALSE(form->ButtonFermer.Enabled());
    Pick(1);
    EXPECT_TRUE(form->ButtonFermer.Enabled());
    Click(form->ButtonFermer);
    // Nothing holds the lock yet and no process runs: the form says Chrome is not open.
    EXPECT_EQ(Messages(), std::vector<std::string>{"Chrome n'est pas ouvert."});

    // Asked politely, it closes: its windows, then its lock.
    test::ShownBoxes().clear();
    win::UniqueFile polite = start(false);
    // Alt+L presses Fermer; the message comes once the windows closed and the lock was seen free.
    test::PressAlt('l');
    EXPECT_EQ(Messages(), std::vector<std::string>{"Chrome est fermé\xA0: il peut être nettoyé."});
    EXPECT_EQ(::WaitForSingleObject(polite.get(), 5000), WAIT_OBJECT_0);
    EXPECT_EQ(browsers::LockStateOf(win::Widen(lock)), browsers::TLockState::Free);

    // One that does not close is told so after the wait, and left running.
    test::ShownBoxes().clear();
    win::UniqueFile stubborn = start(true);
    // A short wait makes the failure come quickly.
    form->CloseWaitMs = 300;
    Click(form->ButtonFermer);
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "Chrome est encore ouvert\xA0: il attend peut-être une réponse dans une de "
                              "ses fenêtres. Tant qu'il est ouvert, il n'est pas nettoyé."});
    // A zero-time wait that times out shows the process is still running.
    EXPECT_EQ(::WaitForSingleObject(stubborn.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
    // Its lock held, but no process of its program: the user is told to
    // close it.
    test::ShownBoxes().clear();
    // No running process now matches, yet the lock is still held by the running program.
    form->Programs = {{"Chrome", L"autre.exe", L""}};
    Click(form->ButtonFermer);
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "Chrome semble ouvert (un de ses profils est tenu), mais aucune de ses "
                              "fenêtres n'a été trouvée\xA0: fermez-le vous-même."});
    // Only this last round's messages are checked here, since ShownBoxes was cleared before it.
    for (const std::string& m : Messages()) EXPECT_TRUE(test::PlainSpacesAtSigns(m).empty()) << m;
    // The test's own stand-in ends here.
    ::TerminateProcess(stubborn.get(), 0);
    ::WaitForSingleObject(stubborn.get(), 5000);
    EXPECT_TRUE(form->Visible());
}
