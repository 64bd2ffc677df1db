#pragma once
// The advanced options window: the user picks one of five actions on the
// system (start-up entry in or out, a shortcut on the desktop, in the Start
// menu or in the quick-launch bar) and carries it out with "OK", and picks
// the program's skin in a drop-down box, which takes effect at once.
//
// Made hidden at start, after the main window and the options window; the
// tray menu's "Options avancées..." shows it without blocking the others,
// "Fermer" (or Esc) hides it again. It lives until the program ends, so the radio
// choice and the skin box keep what the user left in them between openings.
// It knows nothing of the main window: it is given what it uses
// (TConfigWindowLinks, made by whoever makes the windows).
#include "system/Startup.h"
#include "win/Controls.h"

#include <functional>
#include <string>

// What the advanced options window uses of the rest of the program.
struct TConfigWindowLinks {
    // Where skin\skin.ini, the list of skins, is found; ends with "\".
    std::string ProgramFolder;
    // Takes the skin at that position of the list (-1: the remembered one).
    std::function<void(int index)> ChangeSkin;
    // Called with the way to show the window at its creation (the tray
    // menu's "Options avancées..." shows it), and with nullptr when it goes.
    std::function<void(std::function<void()> show)> BindShow;
};

class TFormConfig : public win::TForm {
public:
    explicit TFormConfig(TConfigWindowLinks links);
    ~TFormConfig() override;

    // Controls, in creation order (the constructor sets the tab order).
    win::TLabel Label1;
    win::TButton Button1;  // "Fermer"
    win::TButton Button2;  // "OK"
    win::TRadioGroup RadioGroup1;
    win::TComboBox ComboBox1;  // the skins

    // Creation: centres and shapes the window, lists the skins, and lets the
    // tray menu show the window.
    void FormCreate() override;

    // Handlers.
    void Button1Click();
    void Button2Click();
    void ComboBox1Change();

    // Writes the start-up entry (system/Startup.h) and says where it went.
    TStartupOutcome RunOnStartup(const std::string& title, const std::string& commandLine);

    // The two roots of the start-up entry ("OK" on the first two items):
    // the machine's list first, the user's own when the machine's refuses.
    // Tests give keys of their own, since Wine's HKEY_LOCAL_MACHINE refuses
    // nothing.
    HKEY StartupMachineRoot = HKEY_LOCAL_MACHINE;
    HKEY StartupUserRoot = HKEY_CURRENT_USER;

private:
    const TConfigWindowLinks links_;
};

// The program's advanced options window, once it exists.
extern TFormConfig* FormConfig;
