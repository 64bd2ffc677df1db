#pragma once
// The advanced options window: the user picks one of five actions on the
// system (start-up entry in or out, a shortcut on the desktop, in the Start
// menu or in the quick-launch bar) and carries it out with "OK", and picks
// the program's skin in a drop-down box, which takes effect at once.
//
// Made hidden at start, after the main window and the options window; the
// tray menu's "Options avancées..." shows it without blocking the others,
// "Quitter" hides it again. It lives until the program ends, so the radio
// choice and the skin box keep what the user left in them between openings.
#include "app/MainForm.h"
#include "system/Startup.h"
#include "win/Controls.h"

#include <string>

class TFormConfig : public win::TForm {
public:
    // The window acts on `mainForm`: it calls its ChangeSkin, lists the skins
    // of its program folder, and binds its ShowAdvancedOptions.
    explicit TFormConfig(TForm1& mainForm);
    ~TFormConfig() override;

    // Controls, in creation (and tab) order.
    win::TLabel Label1;
    win::TButton Button1;  // "Quitter"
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
    TForm1& mainForm_;
};

// The program's advanced options window, once it exists.
extern TFormConfig* FormConfig;
