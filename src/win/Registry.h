#pragma once
// A registry object in the manner of the program's needs: a root key, one
// open key at a time, text values. A key path that starts with "\" is taken
// from the root; any other path is taken from the open key, or from the root
// when none is open. The key is closed when the object goes away.
#include "win/Handle.h"
#include "win/Win.h"

#include <string>

namespace win {

class Registry {
public:
    explicit Registry(HKEY root = HKEY_CURRENT_USER, REGSAM access = KEY_ALL_ACCESS)
        : root_(root), access_(access) {}
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    HKEY RootKey() const { return root_; }
    void SetRootKey(HKEY root) { CloseKey(); root_ = root; }
    HKEY CurrentKey() const { return key_.get(); }
    const std::string& CurrentPath() const { return path_; }

    // Opens the key, creating it first when `create` is true. The result is
    // what the system said; the last error holds its code on failure.
    bool OpenKey(const std::string& key, bool create);
    bool OpenKeyReadOnly(const std::string& key);
    void CloseKey();

    bool ValueExists(const std::string& name) const;
    // Text of a REG_SZ or REG_EXPAND_SZ value; empty when the value is missing.
    // A value of another type raises ERegistryException.
    std::string ReadString(const std::string& name) const;
    // Raises ERegistryException when the system refuses.
    void WriteString(const std::string& name, const std::string& value) const;
    bool DeleteValue(const std::string& name) const;

private:
    std::string Resolve(const std::string& key) const;
    bool Open(const std::string& key, REGSAM access, bool create);

    HKEY root_;
    REGSAM access_;
    UniqueKey key_;
    std::string path_;
};

}  // namespace win
