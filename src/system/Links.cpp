#include "system/Links.h"

#include "win/App.h"
#include "win/Com.h"
#include "win/Errors.h"
#include "win/Files.h"
#include "win/OwnFile.h"
#include "win/Registry.h"
#include "win/Strings.h"
#include "win/Win.h"

#include <optional>

namespace {

// Both under HKEY_USERS; the leading backslash takes them from the root.
// Only read when the shell cannot name the user's own folder.
const char kShellFoldersKey[] =
    "\\.DEFAULT\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char kMapGroupsKey[] =
    "\\.DEFAULT\\Software\\Microsoft\\Windows\\CurrentVersion\\GrpConv\\MapGroups";

// Where the quick-launch bar keeps its shortcuts, under the user's roaming
// application data. Windows 7 and later still have the folder (the task
// bar's pinned buttons are kept below it) but show its bar only when the
// user adds it back as a toolbar.
const char kQuickLaunchUnderAppData[] = "\\Microsoft\\Internet Explorer\\Quick Launch";

const char kNoDesktopFolder[] = "Raccourci non créé\xA0: le système n'indique pas le dossier du bureau.";
const char kNoStartMenuFolder[] =
    "Raccourci non créé\xA0: le système n'indique pas le dossier du menu Démarrer.";
const char kNoQuickLaunch[] =
    "Raccourci non créé\xA0: la barre des tâches de ce système n'a pas de zone de lancement "
    "rapide.\n\nPour y garder Balayo, épinglez-le vous-même\xA0: clic droit sur son bouton dans "
    "la barre des tâches, puis «\xA0Épingler à la barre des tâches\xA0».";
const char kNameTooLong[] =
    "Raccourci non créé\xA0: le nom du fichier dépasse 259 caractères.\n";

// The ANSI name in the system's code page, as UTF-16 with its NUL, into the
// buffer that Save gets. The conversion is told the buffer's size, so it
// stops there; a name that does not fit is refused (false).
bool ToWideName(const std::string& name, wchar_t (&wide)[kMaxLinkFileName + 1]) {
    if (name.find('\0') != std::string::npos) return false;
    return ::MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, wide, kMaxLinkFileName + 1) > 0;
}

bool IsFolder(const std::string& path) {
    DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The current user's folder as the shell names it. Only S_OK counts: the
// ANSI function answers S_FALSE for a folder that does not exist.
std::optional<std::string> UserShellFolder(int csidl) {
    char path[MAX_PATH] = "";
    if (::SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK ||
        !path[0])
        return std::nullopt;
    return std::string(path);
}

// A text value of the default user's settings. The key is opened with full
// access and made when missing; where full access is refused, it is still
// read. A key that cannot be opened reads as a missing value. A value of
// another type than text raises ERegistryException.
std::optional<std::string> ReadDefaultUserValue(const char* key, const char* value) {
    win::Registry reg(HKEY_USERS, KEY_ALL_ACCESS);
    if (!reg.OpenKey(key, true) && !reg.OpenKeyReadOnly(key)) return std::nullopt;
    if (!reg.ValueExists(value)) return std::nullopt;
    return reg.ReadString(value);
}

// The user's folder from the shell, the default user's value when the shell
// cannot say. An empty value names no folder.
std::optional<std::string> UserFolder(int csidl, const char* defaultUserKey,
                                      const char* defaultUserValue) {
    std::optional<std::string> folder = UserShellFolder(csidl);
    if (!folder) folder = ReadDefaultUserValue(defaultUserKey, defaultUserValue);
    if (folder && folder->empty()) return std::nullopt;
    return folder;
}

TLinkOutcome ProgramShortcutIn(const std::string& folder) {
    return CreateLinkIn(win::ProgramFileName(), folder, win::Application().Title);
}

// Desktop and Start menu: without a folder, the shortcut would land at the
// root of the current drive ("" + "\" made absolute), so it is refused.
TLinkOutcome ShellFolderShortcut(int csidl, const char* defaultUserValue, const char* refusal) {
    std::optional<std::string> folder = UserFolder(csidl, kShellFoldersKey, defaultUserValue);
    if (!folder) {
        win::ShowMessage(refusal);
        return TLinkOutcome::NoFolder;
    }
    return ProgramShortcutIn(*folder);
}

}  // namespace

TLinkOutcome CreateLink(const std::string& target, const std::string& linkFile) {
    wchar_t wideName[kMaxLinkFileName + 1];
    if (!ToWideName(linkFile, wideName)) {
        win::ShowMessage(kNameTooLong + linkFile);
        return TLinkOutcome::NameTooLong;
    }
    // COM lives for this one shortcut; the pointers below go first.
    win::ComInit com;
    win::ComPtr<IShellLinkA> link;
    win::OleCheck(::CoCreateInstance(CLSID_ShellLink, nullptr,
                                     CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IShellLinkA,
                                     link.put_void()));
    win::ComPtr<IPersistFile> file;
    win::OleCheck(link->QueryInterface(IID_IPersistFile, file.put_void()));
    // A target that the shell refuses would give a shortcut to nothing.
    if (FAILED(link->SetPath(target.c_str()))) return TLinkOutcome::NotSaved;

    // The shell saves through whatever stands at the name: a link planted
    // there would have the shortcut written over the file it leads to. Only
    // a plain file (an older shortcut) is replaced, and by a move: the
    // shortcut is saved under a new short name beside it first.
    const std::wstring destination = win::FullPathOf(wideName);
    const win::TOwnFileCheck check = win::CheckOwnFile(destination);
    if (!check.Writable()) {
        win::ShowMessage("Le raccourci " + linkFile + " n'a pas été créé\xA0: " +
                         win::OwnFileRefusal(check) + ".");
        return TLinkOutcome::Refused;
    }
    if (destination.empty()) return TLinkOutcome::NotSaved;
    const win::TOwnFileResult saved =
        win::SaveOwnFileBeside(destination, L".lnk", [&file](const std::wstring& temp) -> DWORD {
            if (temp.size() > kMaxLinkFileName) return ERROR_FILENAME_EXCED_RANGE;
            return SUCCEEDED(file->Save(temp.c_str(), TRUE)) ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
        });
    if (!saved.Ok()) return TLinkOutcome::NotSaved;
    return TLinkOutcome::Made;
}

TLinkOutcome CreateLinkIn(const std::string& target, const std::string& folder,
                          const std::string& name) {
    std::string dir =
        win::ExtractFilePath(win::ExpandFileName(win::IncludeTrailingBackslash(folder)));
    return CreateLink(win::ExpandFileName(target), dir + name + ".lnk");
}

TLinkOutcome DesktopShortcut() {
    return ShellFolderShortcut(CSIDL_DESKTOPDIRECTORY, "DeskTop", kNoDesktopFolder);
}

TLinkOutcome StartMenuShortcut() {
    return ShellFolderShortcut(CSIDL_STARTMENU, "Start Menu", kNoStartMenuFolder);
}

TLinkOutcome QuickLaunchShortcut() {
    std::optional<std::string> appData = UserShellFolder(CSIDL_APPDATA);
    std::optional<std::string> folder =
        appData ? std::optional<std::string>(*appData + kQuickLaunchUnderAppData)
                : ReadDefaultUserValue(kMapGroupsKey, "Quick Launch");
    // A folder that is not there is a bar that the system does not show:
    // a shortcut made there, folder and all, would be seen by nobody.
    if (!folder || folder->empty() || !IsFolder(*folder)) {
        win::ShowMessage(kNoQuickLaunch);
        return TLinkOutcome::NoQuickLaunch;
    }
    return ProgramShortcutIn(*folder);
}
