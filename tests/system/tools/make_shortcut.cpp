// Makes this program's own shortcut as the advanced options window does, in
// the current user's folder, with the default user's folder value pointed at
// a decoy folder for the time of the call and put back afterwards: a
// shortcut found in the decoy was made from the wrong source.
// lnkinfo.test.sh then reads the file with a reader that this project did
// not write.
//   make_shortcut.exe desktop|startmenu|quicklaunch <decoy folder>
// Prints the outcome's number and any message that would have been shown;
// the exit code is 0 only when the shortcut was made.
#include "system/Links.h"
#include "support/SavedRegistryValue.h"
#include "win/App.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const char kShellFolders[] =
        ".DEFAULT\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
    const struct {
        const char* word;
        TLinkOutcome (*make)();
        const char* key;
        const char* value;
    } places[] = {
        {"desktop", DesktopShortcut, kShellFolders, "DeskTop"},
        {"startmenu", StartMenuShortcut, kShellFolders, "Start Menu"},
        {"quicklaunch", QuickLaunchShortcut,
         ".DEFAULT\\Software\\Microsoft\\Windows\\CurrentVersion\\GrpConv\\MapGroups",
         "Quick Launch"},
    };
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_shortcut desktop|startmenu|quicklaunch <decoy folder>\n");
        return 2;
    }
    win::Application().Title = "Balayo 2001";
    win::Application().MessageBoxHook = [](const std::string& text, const std::string&, UINT) {
        std::printf("message: %s\n", text.c_str());
        return IDOK;
    };
    for (const auto& p : places) {
        if (std::strcmp(argv[1], p.word) != 0) continue;
        TLinkOutcome outcome = TLinkOutcome::NotSaved;
        {
            test::SavedRegistryValue decoy(HKEY_USERS, p.key, p.value);
            decoy.Set(argv[2]);
            win::Guarded([&] { outcome = p.make(); });
        }
        std::printf("outcome: %d\n", static_cast<int>(outcome));
        return outcome == TLinkOutcome::Made ? 0 : 1;
    }
    std::fprintf(stderr, "make_shortcut: unknown place %s\n", argv[1]);
    return 2;
}
