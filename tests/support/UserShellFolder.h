#pragma once
// Points one of the current user's shell folders somewhere else for the
// object's life, the way a user or an administrator moves it: the value of
// Explorer\User Shell Folders under HKEY_CURRENT_USER, which SHGetFolderPathA
// reads at every call. The value is put back afterwards, and so is the copy
// that the shell keeps of it in Explorer\Shell Folders.
#include "support/SavedRegistryValue.h"

#include <string>

namespace test {

class UserShellFolder {
public:
    // `name`: "Desktop", "Start Menu", "AppData"...
    explicit UserShellFolder(const std::string& name)
        : value_(HKEY_CURRENT_USER, kUserShellFolders, name),
          copy_(HKEY_CURRENT_USER, kShellFolders, name) {}

    // The folder need not exist; the shell then names none.
    void PointAt(const std::string& folder) const { value_.Set(folder); }

private:
    static constexpr const char* kUserShellFolders =
        "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    static constexpr const char* kShellFolders =
        "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

    SavedRegistryValue value_, copy_;
};

}  // namespace test
