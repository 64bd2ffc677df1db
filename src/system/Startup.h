#pragma once
// The start-up entry: a text value of the system's "Run" key that makes the
// system start Balayo at log-on with the word "inv", which asks for a
// cleaning run as soon as the main window is shown.
//
// The advanced options window's "OK" does, for its first two items, with
// the two roots that the window holds (HKEY_LOCAL_MACHINE and
// HKEY_CURRENT_USER but in tests):
//   win::ShowMessage(StartupMessage(RunOnStartupUnder(machine, user, "Balayo",
//                                                     StartupCommandLine())));
//   RemoveFromStartupUnder(machine, user); win::ShowMessage(RemovedFromStartupMessage());
#include "win/Strings.h"
#include "win/Win.h"

#include <string>

// "Software\Microsoft\Windows\CurrentVersion\Run", under either root.
extern const char kRunKey[];

// Where the entry went.
enum class TStartupOutcome {
    AllUsers,     // under HKEY_LOCAL_MACHINE: for every user of the machine
    CurrentUser,  // the machine-wide list was refused (an ordinary user):
                  // under HKEY_CURRENT_USER, for this user only
    Failed,       // both refused: nothing written
};

// The program file's path in double quotes, a blank and "inv". The quotes
// keep a path with blanks in one piece, so "inv" is the first argument, and
// keep the system from starting another program found earlier on that path.
std::string StartupCommandLine(const std::string& programFile = win::ProgramFileName());

// Writes the value `title` with `commandLine` as REG_SZ data in the Run key
// of HKEY_LOCAL_MACHINE (the key made if missing), or, when that is refused,
// of HKEY_CURRENT_USER. An existing value of that name is replaced. Once the
// machine-wide entry is written, a per-user one of the same name left by an
// earlier refusal is removed, so the program is not started twice. Never
// raises: the outcome says what happened.
TStartupOutcome RunOnStartup(const std::string& title, const std::string& commandLine);
// The same with the two roots given (any open key with the right to make a
// subkey will do), for tests.
TStartupOutcome RunOnStartupUnder(HKEY machineRoot, HKEY userRoot, const std::string& title,
                                  const std::string& commandLine);

// Deletes the value "balayo" (names are compared without regard to case)
// from the Run key of both roots. Silent: a missing value or key, or a
// refusal, ends the same way.
void RemoveFromStartup();
void RemoveFromStartupUnder(HKEY machineRoot, HKEY userRoot);

// What the window shows after RunOnStartup: "C'est fait : Balayo sera lancé
// au démarrage." only when an entry was written.
std::string StartupMessage(TStartupOutcome outcome);
// What the window shows after RemoveFromStartup: "C'est fait : Balayo ne
// sera plus lancé au démarrage.".
std::string RemovedFromStartupMessage();
