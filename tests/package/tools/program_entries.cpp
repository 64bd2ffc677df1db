// Makes what the program makes for its user, through the program's own code
// and under its own names, for the program file that this helper is: the
// test copies it over an installed balayo.exe (and puts the program back
// afterwards), so that the entries name the installed program as the
// program's own would.
//   program_entries.exe WHAT...
//     startup       the start-up entry, as the advanced options window's
//                   first item makes it (for every user when the system
//                   lets it, as Wine always does)
//     startup-user  the same where the list for every user refuses, as an
//                   ordinary user's system does: the user's own entry
//     desktop, startmenu, quicklaunch   the program's shortcut there
//     lock-machine-startup   not the program's: makes the Run key of
//                   HKEY_LOCAL_MACHINE readable only, as it is to an
//                   ordinary user of Windows (Wine's registry refuses
//                   nothing, but it does apply a key's access list)
// Prints each outcome and any message that would have been shown; the exit
// code is 0 only when everything was made.
#include "system/Links.h"
#include "support/ScratchRoot.h"
#include "system/Startup.h"
#include "win/App.h"

#include <sddl.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    // As the program's entry sets it: the shortcuts are named after it.
    win::Application().Title = "Balayo 2001";
    win::Application().MessageBoxHook = [](const std::string& text, const std::string&, UINT) {
        std::printf("message: %s\n", text.c_str());
        return IDOK;
    };
    int failures = 0;
    for (int i = 1; i < argc; ++i) {
        const char* what = argv[i];
        bool made = false;
        if (std::strcmp(what, "lock-machine-startup") == 0) {
            HKEY run = nullptr;
            PSECURITY_DESCRIPTOR sd = nullptr;
            made = ::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunKey, 0, WRITE_DAC, &run) == ERROR_SUCCESS &&
                   ::ConvertStringSecurityDescriptorToSecurityDescriptorA(
                       "D:P(A;;KR;;;WD)", SDDL_REVISION_1, &sd, nullptr) &&
                   ::RegSetKeySecurity(run, DACL_SECURITY_INFORMATION, sd) == ERROR_SUCCESS;
            if (sd) ::LocalFree(sd);
            if (run) ::RegCloseKey(run);
            std::printf("%s: %d\n", what, made ? 1 : 0);
        } else if (std::strcmp(what, "startup") == 0 || std::strcmp(what, "startup-user") == 0) {
            TStartupOutcome outcome;
            if (std::strcmp(what, "startup") == 0) {
                // The title that the advanced options window gives.
                outcome = RunOnStartup("Balayo", StartupCommandLine());
            } else {
                test::ScratchRoot refusingMachine("machine", true);
                outcome = RunOnStartupUnder(refusingMachine.get(), HKEY_CURRENT_USER, "Balayo",
                                            StartupCommandLine());
            }
            std::printf("%s: %d\n", what, static_cast<int>(outcome));
            made = outcome != TStartupOutcome::Failed;
        } else {
            TLinkOutcome (*make)() = std::strcmp(what, "desktop") == 0     ? DesktopShortcut
                                     : std::strcmp(what, "startmenu") == 0 ? StartMenuShortcut
                                     : std::strcmp(what, "quicklaunch") == 0 ? QuickLaunchShortcut
                                                                             : nullptr;
            if (!make) {
                std::fprintf(stderr, "program_entries: unknown entry %s\n", what);
                return 2;
            }
            TLinkOutcome outcome = TLinkOutcome::NotSaved;
            win::Guarded([&] { outcome = make(); });
            std::printf("%s: %d\n", what, static_cast<int>(outcome));
            made = outcome == TLinkOutcome::Made;
        }
        if (!made) ++failures;
    }
    std::fflush(stdout);
    return failures ? 1 : 0;
}
