#pragma once
// Runs without the window, for a scheduled task or a script:
//   balayo.exe auto            one cleaning run with the saved options, the
//                              keep-list and the journal; the tray icon says
//                              "Nettoyage en cours..." while it works
//   balayo.exe apercu FICHIER  the preview, written to FICHIER as the
//                              preview window's "Enregistrer la liste..."
//                              writes it: to a new file or over an earlier
//                              list, over any other file only with
//                              --remplacer, over the program's own files
//                              never (see SavedList.h)
// The words are read by ParseCommandLine (CommandLine.h): "AUTO", "/auto"
// and "-auto" are "auto"; an unknown word is told and ends with 1.
// Exit codes: 0 done; 1 could not start (no options saved yet, another copy
// running, a keep-list that cannot be read, a file that cannot be written),
// with a French message on the standard error when there is one; 2 (auto)
// some files could not be removed, a browser was running on a profile that
// was then left as it was, or the run was cut short (by an error, or by the
// request to quit that the installer sends).
#include "browsers/BrowserTable.h"
#include "components/TrayIcon.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

constexpr int kExitDone = 0;
constexpr int kExitNotStarted = 1;
constexpr int kExitNotAllRemoved = 2;

struct TUnattended {
    // The options file; the keep-list and the journal are beside it.
    std::string OptionsPath;
    // Where the French messages go: the standard error by default.
    std::function<void(const std::string& message)> Tell;
    // The tray icon while "auto" works (the program's own by default).
    TTrayIcon* Tray = nullptr;
    // Where today's browsers are looked for: the shell's folders unless set.
    std::optional<browsers::TBrowserRoots> BrowserRoots;

    TUnattended();
    int Auto();
    int Apercu(const std::string& file, bool replaceAnyFile = false);
};

// Whether the arguments ask for a run without the window: "auto", or
// "apercu" followed by a file, in any of the ways ParseCommandLine reads.
bool IsUnattended(const std::vector<std::string>& arguments);

// Writes a French message to the standard error of the program that started
// this one (a redirected handle, or the console it runs in); false when
// there is neither.
bool TellStandardError(const std::string& message);

// The standard error, or a message box when there is none: for what must
// be told even to a user who started the program from the desktop.
void TellUser(const std::string& message);
