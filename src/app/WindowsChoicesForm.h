#pragma once
// The window "Traces de Windows": a normal window of the system, of a fixed
// size, that shows and edits the choices of the Windows steps (the
// [Windows] section of navigateurs.ini beside the options file): a check box
// for each trace, whose caption says what it clears, and the age under which
// the user's temporary files stay.
//
// "Valider" (Enter) writes the five keys, the rest of the file kept as it
// is, and hides the window; when the file cannot be written the user is
// told why and the window stays. "Annuler" (Esc, or the caption's close
// box) puts back what is saved and hides it. Ticking "Listes de saut" warns
// that the items pinned in those lists go with them.
//
// Made hidden at start, after the main window, and kept until the end; it
// lends its showing (TWindowsChoicesLinks), which the tray menu's "Traces de
// Windows..." calls.
#include "options/WindowsChoices.h"
#include "win/Controls.h"

#include <functional>
#include <string>

// What the window uses of the rest of the program.
struct TWindowsChoicesLinks {
    // The options file: navigateurs.ini is beside it.
    std::string OptionsPath;
    // Called with the way to show the window when it is made, and with
    // nullptr when it goes.
    std::function<void(std::function<void()> show)> BindShow;
};

class TFormWindowsChoices : public win::TForm {
public:
    explicit TFormWindowsChoices(TWindowsChoicesLinks links);
    ~TFormWindowsChoices() override;

    // Controls, in creation (and tab) order.
    win::TCheckBox CheckCorbeille;
    win::TCheckBox CheckListesDeSaut;
    win::TCheckBox CheckExplorateur;
    win::TCheckBox CheckPressePapiers;
    win::TLabel LabelTempAge;  // what EditTempAge is for
    win::TEdit EditTempAge;
    win::TButton ButtonValider;
    win::TButton ButtonAnnuler;

    // The file of the choices: navigateurs.ini beside the options file.
    std::string ChoicesPath;

    // The tray menu's "Traces de Windows...": the saved choices, then the
    // window.
    void ShowChoices();
    // Puts the choices in the controls, and reads them back; Entered is
    // false, with why in French, when the number of days is not one.
    void ShowValues(const TWindowsChoices& choices);
    bool Entered(TWindowsChoices& choices, std::string& why) const;

    // Handlers.
    void ButtonValiderClick();
    void ButtonAnnulerClick();
    void CheckListesDeSautClick();

    // The box's caption, for the warning and the errors.
    static const char kTitle[];

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void Layout();

    const std::function<void(std::function<void()>)> bindShow_;
};
