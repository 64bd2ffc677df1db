#include "system/Links.h"

#include "win/App.h"
#include "win/Com.h"
#include "win/Errors.h"
#include "win/Registry.h"
#include "win/Strings.h"
#include "win/Win.h"

#include <optional>

namespace {

// Both under HKEY_USERS; the leading backslash takes them from the root.
const char kShellFoldersKey[] =
    "\\.DEFAULT\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char kMapGroupsKey[] =
    "\\.DEFAULT\\Software\\Microsoft\\Windows\\CurrentVersion\\GrpConv\\MapGroups";

const char kNoDesktopFolder[] =
    "Raccourci non créé : le dossier du bureau n'est pas indiqué dans la base de registre.";
const char kNoStartMenuFolder[] =
    "Raccourci non créé : le dossier du menu Démarrer n'est pas indiqué dans la base de "
    "registre.";
const char kNameTooLong[] =
    "Raccourci non créé : le nom du fichier dépasse 259 caractères.\n";

// The ANSI name in the system's code page, as UTF-16 with its NUL, into the
// buffer that Save gets. The conversion is told the buffer's size, so it
// stops there; a name that does not fit is refused (false).
bool ToWideName(const std::string& name, wchar_t (&wide)[kMaxLinkFileName + 1]) {
    if (name.find('\0') != std::string::npos) return false;
    return ::MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, wide, kMaxLinkFileName + 1) > 0;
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

TLinkOutcome ProgramShortcutIn(const std::string& folder) {
    return CreateLinkIn(win::ProgramFileName(), folder, win::Application().Title);
}

// Desktop and Start menu: without a folder, the shortcut would land at the
// root of the current drive ("" + "\" made absolute), so it is refused.
TLinkOutcome ShellFolderShortcut(const char* value, const char* refusal) {
    std::optional<std::string> folder = ReadDefaultUserValue(kShellFoldersKey, value);
    if (!folder || folder->empty()) {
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
    if (FAILED(file->Save(wideName, TRUE))) return TLinkOutcome::NotSaved;
    return TLinkOutcome::Made;
}

TLinkOutcome CreateLinkIn(const std::string& target, const std::string& folder,
                          const std::string& name) {
    std::string dir =
        win::ExtractFilePath(win::ExpandFileName(win::IncludeTrailingBackslash(folder)));
    return CreateLink(win::ExpandFileName(target), dir + name + ".lnk");
}

TLinkOutcome DesktopShortcut() {
    return ShellFolderShortcut("DeskTop", kNoDesktopFolder);
}

TLinkOutcome StartMenuShortcut() {
    return ShellFolderShortcut("Start Menu", kNoStartMenuFolder);
}

TLinkOutcome QuickLaunchShortcut() {
    std::optional<std::string> folder = ReadDefaultUserValue(kMapGroupsKey, "Quick Launch");
    // An empty value records no folder either: it would name the drive's root.
    if (!folder || folder->empty()) return TLinkOutcome::NoQuickLaunch;
    return ProgramShortcutIn(*folder);
}
