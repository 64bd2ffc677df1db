/*
 * Writes, removes and reports the program's start-up entry in the Run key under two registry
 * roots. RunOnStartupUnder tries the machine root first and falls back to the user root. Its
 * outcome picks StartupMessage's text.
 */
#include "system/Startup.h"

#include "win/Registry.h"

#include <exception>

const char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

namespace {

const char kDone[] = "C'est fait\xA0: Balayo sera lancé au démarrage.";

// Every failure (key refused, value refused) is an answer here, not an error.
bool WriteRunValue(HKEY root, const std::string& name, const std::string& data) {
    try {
        win::Registry reg(root, KEY_ALL_ACCESS);
        // Passing true lets a missing Run key be made, so false here means this root refused.
        if (!reg.OpenKey(kRunKey, true)) return false;
        reg.WriteString(name, data);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void DeleteRunValue(HKEY root, const std::string& name) {
    win::Registry reg(root, KEY_ALL_ACCESS);
    // Opened without creation, so a missing Run key stays missing and nothing is deleted.
    if (reg.OpenKey(kRunKey, false)) reg.DeleteValue(name);
}

}  // namespace

std::string StartupCommandLine(const std::string& programFile) {
    // For example, C:\My Apps\b.exe gives "C:\My Apps\b.exe" inv, quotes included.
    return "\"" + programFile + "\" inv";
}

TStartupOutcome RunOnStartupUnder(HKEY machineRoot, HKEY userRoot, const std::string& title,
                                  const std::string& commandLine) {
    if (WriteRunValue(machineRoot, title, commandLine)) {
        // The per-user value is cleared only after the machine-wide write succeeds, so a failed
        // write keeps the existing per-user entry.
        DeleteRunValue(userRoot, title);
        return TStartupOutcome::AllUsers;
    }
    if (WriteRunValue(userRoot, title, commandLine)) return TStartupOutcome::CurrentUser;
    return TStartupOutcome::Failed;
}

TStartupOutcome RunOnStartup(const std::string& title, const std::string& commandLine) {
    return RunOnStartupUnder(HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, title, commandLine);
}

void RemoveFromStartupUnder(HKEY machineRoot, HKEY userRoot) {
    // The name is fixed here, unlike the title passed to RunOnStartupUnder.
    DeleteRunValue(machineRoot, "balayo");
    DeleteRunValue(userRoot, "balayo");
}

void RemoveFromStartup() {
    RemoveFromStartupUnder(HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER);
}

std::string StartupMessage(TStartupOutcome outcome) {
    switch (outcome) {
        case TStartupOutcome::AllUsers:
            return kDone;
        case TStartupOutcome::CurrentUser:
            return std::string(kDone) +
                   "\n\nBalayo démarrera avec votre session seulement\xA0: l'inscription pour "
                   "tous les utilisateurs a été refusée.";
        case TStartupOutcome::Failed:
            // Breaks out to the refusal text below, which any value outside the three cases also
            // reaches.
            break;
    }
    return "Balayo n'a pas pu être inscrit au démarrage\xA0: la base de registre a refusé "
           "l'écriture.";
}

std::string RemovedFromStartupMessage() {
    return "C'est fait\xA0: Balayo ne sera plus lancé au démarrage.";
}
