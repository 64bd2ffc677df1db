#pragma once
// Shortcuts to the program: shell link files made through the shell's own
// link object (CLSID_ShellLink, IShellLinkA, IPersistFile), in a given
// folder, or on the current user's desktop, in the user's Start menu and in
// the user's quick-launch bar.
//
// The user's folders come from the shell (SHGetFolderPathA for the current
// user). HKEY_USERS\.DEFAULT is only a fallback for a shell that cannot say:
// on the NT family it holds the system account's folders, not the user's,
// and a shortcut put there is one that the user never sees.
//
// The advanced options window only calls DesktopShortcut, StartMenuShortcut
// or QuickLaunchShortcut and shows nothing itself: an operation that refuses
// shows its own message (see TLinkOutcome), and a failure to create the COM
// objects raises win::EOleSysError, left to the handler's error box.
#include <string>

enum class TLinkOutcome {
    Made,           // the shortcut file was saved, an older one replaced
    NotSaved,       // the shell refused the target or the file (folder
                    // missing, no right to write): no file, no message
    NameTooLong,    // the link file name is longer than kMaxLinkFileName:
                    // no file, a message was shown
    NoFolder,       // neither the shell nor the registry names the desktop
                    // or Start menu folder: no file, a message was shown
    NoQuickLaunch,  // the user has no quick-launch folder, so the task bar
                    // has no quick-launch bar: no file, a message was shown
    Refused,        // what stands at the name is not a plain file (a link,
                    // a second name, a folder...): left as it is, a message
                    // was shown
};

// IPersistFile::Save gets the link file name in a buffer of 260 UTF-16
// units: 259 and the terminating NUL.
constexpr int kMaxLinkFileName = 259;

// Writes the shortcut file `linkFile` (an existing one is replaced) whose
// target is `target`, with no arguments, working folder, icon or hot key.
// COM is initialised for this call only.
TLinkOutcome CreateLink(const std::string& target, const std::string& linkFile);

// The shortcut `name` + ".lnk" in `folder`, with or without its final
// backslash; the target and the folder are made absolute first.
TLinkOutcome CreateLinkIn(const std::string& target, const std::string& folder,
                          const std::string& name);

// The program's shortcut, named after the application's title:
// - on the desktop: CSIDL_DESKTOPDIRECTORY, else the value "DeskTop" of
//   .DEFAULT's Explorer\Shell Folders;
// - in the Start menu: CSIDL_STARTMENU, else the value "Start Menu" of the
//   same key;
// - in the quick-launch bar: "Microsoft\Internet Explorer\Quick Launch"
//   under CSIDL_APPDATA, else the value "Quick Launch" of .DEFAULT's
//   GrpConv\MapGroups; only when that folder exists.
// A shell folder counts only when SHGetFolderPathA gives it for the current
// user and it exists.
TLinkOutcome DesktopShortcut();
TLinkOutcome StartMenuShortcut();
TLinkOutcome QuickLaunchShortcut();
