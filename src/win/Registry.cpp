/*
 * Resolves key paths against the root or the open key, keeps one key open at a time, and reads,
 * writes or deletes its text values. Open stores the resolved path in path_, so later relative
 * paths build on it. A failed open leaves the previous key and path as they were.
 */
#include "win/Registry.h"

#include "win/Errors.h"

#include <vector>

namespace win {

// Leading and trailing backslashes are dropped: with path_ "Software\A", the key "B\" gives
// "Software\A\B", and "\B" gives "B" from the root.
std::string Registry::Resolve(const std::string& key) const {
    std::string rel = key;
    bool absolute = !rel.empty() && rel[0] == '\\';
    while (!rel.empty() && rel[0] == '\\') rel.erase(0, 1);
    while (!rel.empty() && rel.back() == '\\') rel.pop_back();
    if (absolute || !key_ || path_.empty()) return rel;
    // An empty relative key resolves to the open key's own path.
    if (rel.empty()) return path_;
    return path_ + "\\" + rel;
}

bool Registry::Open(const std::string& key, REGSAM access, bool create) {
    std::string full = Resolve(key);
    HKEY h = nullptr;
    LONG r;
    if (create) {
        // With create, an existing key is opened and a missing one is made.
        r = ::RegCreateKeyExA(root_, full.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                              nullptr, &h, nullptr);
    } else {
        r = ::RegOpenKeyExA(root_, full.c_str(), 0, access, &h);
    }
    if (r != ERROR_SUCCESS) {
        ::SetLastError(static_cast<DWORD>(r));
        return false;
    }
    // The previous key is closed only after the new one opened.
    key_.reset(h);
    path_ = full;
    return true;
}

bool Registry::OpenKey(const std::string& key, bool create) {
    return Open(key, access_, create);
}

bool Registry::OpenKeyReadOnly(const std::string& key) {
    return Open(key, KEY_READ, false);
}

void Registry::CloseKey() {
    key_.reset();
    path_.clear();
}

bool Registry::ValueExists(const std::string& name) const {
    if (!key_) return false;
    return ::RegQueryValueExA(key_.get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) ==
           ERROR_SUCCESS;
}

std::string Registry::ReadString(const std::string& name) const {
    if (!key_) return std::string();
    DWORD type = 0, size = 0;
    // This first query asks only for the type and the size in bytes.
    LONG r = ::RegQueryValueExA(key_.get(), name.c_str(), nullptr, &type, nullptr, &size);
    if (r != ERROR_SUCCESS) return std::string();
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        throw ERegistryException("Type de données incorrect pour '" + name + "'");
    // The extra zero byte ends a value that was stored without its NUL.
    std::vector<char> buf(size + 1, '\0');
    DWORD cb = size;
    r = ::RegQueryValueExA(key_.get(), name.c_str(), nullptr, &type,
                           reinterpret_cast<BYTE*>(buf.data()), &cb);
    // A value that grew since the first query answers ERROR_MORE_DATA here and raises.
    if (r != ERROR_SUCCESS)
        throw ERegistryException("Impossible de lire la valeur '" + name + "' : " +
                                 SysErrorMessage(static_cast<DWORD>(r)));
    // The stored text may or may not carry its NUL: stop at the first one.
    return std::string(buf.data());
}

void Registry::WriteString(const std::string& name, const std::string& value) const {
    // Without an open key this code stays and the write raises.
    LONG r = ERROR_INVALID_HANDLE;
    if (key_) {
        r = ::RegSetValueExA(key_.get(), name.c_str(), 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>(value.size() + 1));
    }
    if (r != ERROR_SUCCESS)
        throw ERegistryException("Impossible d'écrire la valeur '" + name + "' : " +
                                 SysErrorMessage(static_cast<DWORD>(r)));
}

bool Registry::DeleteValue(const std::string& name) const {
    if (!key_) return false;
    return ::RegDeleteValueA(key_.get(), name.c_str()) == ERROR_SUCCESS;
}

}  // namespace win
