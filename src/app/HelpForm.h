#pragma once
// The program's own help: a window in the skin's colours with a short guide
// in French, for when no help file lies beside the program (none ships, and
// the system's WinHelp viewer is gone from current Windows anyway).
//
// Made once at start-up, hidden, and kept until the end. It takes over the
// application's help requests (OnHelp), which both the main window's and the
// options window's "?" make: when the help file that the request names is
// there, it goes to the help system as before; otherwise this window shows.
#include "win/Controls.h"
#include "win/Strings.h"

#include <functional>
#include <string>

// The parts of the guide that a window's F1 opens it at: the context numbers
// of its help requests (HELP_CONTEXT).
enum THelpPart : ULONG_PTR {
    kHelpMainWindow = 1,
    kHelpTrayMenu,
    kHelpPreview,
    kHelpOptions,
    kHelpAdvanced,
    kHelpKeyboard,
};

// F1 in a window: the application's help request for that part of the guide.
void ShowHelpAt(THelpPart part);

class THelpForm : public win::TForm {
public:
    // programFolder: where a help file without a folder is looked for, and
    // the folder that the guide names for the options file. Ends with "\".
    explicit THelpForm(std::string programFolder = win::ProgramFolder());
    ~THelpForm() override;

    win::TLabel Titre;
    win::TLabel Croix;  // the close cross
    win::TTextView Texte;

    const std::string ProgramFolder;

    // Opens a help file in the help system; the system's WinHelp unless a
    // test puts its own.
    std::function<bool(const std::string& file, UINT command, ULONG_PTR data)> OpenHelpFile;

    // Centres and shapes the window and fills in the guide.
    void FormCreate() override;
    // A help request: the help file when it is there, otherwise this window,
    // in the colours of the skin in use, at the top of the guide or, for
    // HELP_CONTEXT, at the part that `data` names (THelpPart).
    bool Help(UINT command, ULONG_PTR data);
    // Where a part begins in the guide as the window shows it (its heading),
    // or std::string::npos.
    size_t PartStart(ULONG_PTR part) const;
    // Where the help system would look for `helpFile`: the name itself when
    // it has a folder, otherwise the same name beside the program.
    std::string HelpFilePath(const std::string& helpFile) const;
    // Takes the plain colour of the skin in use, and a text colour that reads
    // over it.
    void TakeSkinColours();

    // The guide, for a program in `programFolder`.
    static std::string Guide(const std::string& programFolder);
    // The heading that begins a part of the guide; nullptr for no part.
    static const char* PartHeading(ULONG_PTR part);
};
