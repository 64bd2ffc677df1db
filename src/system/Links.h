#pragma once
// Shortcuts to the program: shell link files made through the shell's own
// link object (CLSID_ShellLink, IShellLinkA, IPersistFile), in a given
// folder, or on the desktop, in the Start menu and in the quick-launch bar
// named by the default user's settings (HKEY_USERS\.DEFAULT).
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
    NoFolder,       // the desktop or Start menu folder is missing or empty
                    // in the registry: no file, a message was shown
    NoQuickLaunch,  // no quick-launch folder recorded (a system without
                    // that bar): nothing made, nothing shown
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

// The program's shortcut, named after the application's title, in the
// folder that the registry names (values "DeskTop" and "Start Menu" of
// Explorer\Shell Folders, "Quick Launch" of GrpConv\MapGroups).
TLinkOutcome DesktopShortcut();
TLinkOutcome StartMenuShortcut();
TLinkOutcome QuickLaunchShortcut();
