#pragma once
// The window "Navigateurs": a normal window of the system, of a fixed size,
// that shows and edits what is cleaned in today's browsers (navigateurs.ini
// beside the options file) and the sites whose cookies and data stay
// (sites-gardes.txt beside it).
//
// On the left, the browsers of the table, one line per section of the file
// (Chrome's Beta, Dev and Canary are Chrome's); a browser not found on this
// machine stays in the list, marked so, for its choices count as soon as it
// is there. On the right, the chosen browser's "Actif" box, its eight items
// and the profiles found for it. Ticking "Mots de passe" asks first: the
// saved passwords would be lost for good. Below, the sites to keep, with a
// box to type one, "Ajouter" and "Retirer".
//
// "OK" (Enter) writes navigateurs.ini when a choice changed and
// sites-gardes.txt when the list changed, each as a new file moved over the
// old one, then hides the window; a failure is told and the window stays.
// Enter in the site box with a site typed adds it instead. "Annuler" (Esc,
// the caption's close box) hides it and leaves both files as they are. A
// choices file that cannot be read is told as the window opens, and the
// defaults are shown; a list of sites that cannot be read is shown empty,
// greyed, with why, and is never written.
//
// "Fermer le navigateur" asks the chosen browser to close, as the close box
// of each of its windows would (WM_CLOSE, never an end of its process), then
// looks at its profiles' locks again, waiting a bounded time, and tells
// whether it is closed.
//
// Made hidden at start and kept until the end; it lends its showing
// (TBrowsersLinks), which the tray menu's "Navigateurs..." and the options
// window's button call.
#include "browsers/BrowserTable.h"
#include "browsers/Choices.h"
#include "browsers/KeptSites.h"
#include "win/Controls.h"
#include "win/Processes.h"

#include <functional>
#include <string>
#include <vector>

// What the window uses of the rest of the program.
// The program of a browser of a section, to tell its processes: its file's
// name and, where two browsers share one (Chrome's and Chromium's
// chrome.exe), a part of the folder that its path holds.
struct TBrowserProgram {
    std::string Section;
    std::wstring Image;      // "firefox.exe"
    std::wstring PathHolds;  // L"\\Chromium\\", or empty
};
// Whether a process runs that program (names without regard to case). A
// process whose path is not told is not taken when a folder must be seen.
bool IsBrowserProcess(const TBrowserProgram& program, const win::TProcessInfo& process);
// The programs of the browsers of the table.
std::vector<TBrowserProgram> BrowserPrograms();

struct TBrowsersLinks {
    // The options file: navigateurs.ini and sites-gardes.txt are beside it.
    std::string OptionsPath;
    // Called with the way to show the window when it is made, and with
    // nullptr when it goes.
    std::function<void(std::function<void()> show)> BindShow;
};

class TFormBrowsers : public win::TForm {
public:
    explicit TFormBrowsers(TBrowsersLinks links);
    ~TFormBrowsers() override;

    // Controls, in creation (and tab) order.
    win::TStaticText LabelBrowsers;
    win::TListBox ListBrowsers;
    win::TCheckBox CheckActive;
    win::TCheckBox CheckItems[browsers::kItemCount];  // in the order of TItem
    // The button first: the label's letter leads to the profiles' text.
    win::TButton ButtonFermer;  // "Fermer le navigateur"
    win::TStaticText LabelProfiles;
    win::TTextView TextProfiles;
    win::TStaticText LabelSites;
    win::TListBox ListSites;
    win::TStaticText LabelNewSite;
    win::TEdit EditSite;
    win::TButton ButtonAjouter;
    win::TButton ButtonRetirer;
    win::TStaticText NoteSites;  // why the list is greyed, or its lines not understood
    win::TButton ButtonOK;
    win::TButton ButtonAnnuler;

    // The files: beside the options file, unless a test points elsewhere.
    std::string ChoicesPath, SitesPath;
    // Where the browsers are looked for: the shell's folders, unless a test
    // gives its own.
    std::function<browsers::TBrowserRoots()> Roots;
    // How the browsers' processes are told, and how long "Fermer le
    // navigateur" waits for the locks to be let go (tests put their own).
    std::vector<TBrowserProgram> Programs;
    DWORD CloseWaitMs = 10000;

    // The tray menu's "Navigateurs...": the files and the browsers read
    // anew, then the window.
    void ShowBrowsers();
    // The browser shown on the right, by its line in the list.
    void SelectBrowser(int index);

    // Handlers.
    void ButtonOKClick();
    void ButtonAnnulerClick();
    void ButtonAjouterClick();
    void ButtonRetirerClick();
    void ButtonFermerClick();
    void CheckActiveClick();
    void CheckItemClick(browsers::TItem item);

    // The choice shown for a section, as the boxes left it.
    browsers::TBrowserChoice Shown(const std::string& section) const;

    // The box's caption, for the questions and the errors.
    static const char kTitle[];

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void Layout();
    void ShowChoice();
    void ShowSites();

    // One line of the list: a section of the file, the profiles found for
    // it, and the choice as the boxes have it.
    struct TRow {
        std::string Section;
        bool Found = false;
        std::string Profiles;  // the text under "Profils trouvés"
        std::vector<std::wstring> Locks;  // its profiles' lock files, once each
        browsers::TBrowserChoice Choice;
    };
    std::vector<TRow> rows_;
    int current_ = -1;
    browsers::TBrowserChoices saved_;
    browsers::TKeptSites sites_;
    std::string sitesError_;  // why the list could not be read

    const std::function<void(std::function<void()>)> bindShow_;
};
