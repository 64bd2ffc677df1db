#pragma once
// Keeps one registry value as it was and puts it back when the object goes
// away: its type and bytes, or its absence. When the value's key (or a key
// above it) was missing, the part of the path that was missing is removed
// again instead, with whatever was made under it since.
#include "win/Win.h"

#include <shlwapi.h>

#include <string>
#include <vector>

namespace test {

class SavedRegistryValue {
public:
    SavedRegistryValue(HKEY root, std::string key, std::string name)
        : root_(root), key_(std::move(key)), name_(std::move(name)) {
        size_t end = 0;
        do {
            end = key_.find('\\', end + 1);
            std::string part = key_.substr(0, end);
            HKEY h = nullptr;
            if (::RegOpenKeyExA(root_, part.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) {
                missing_ = part;
                return;
            }
            ::RegCloseKey(h);
        } while (end != std::string::npos);
        HKEY h = nullptr;
        ::RegOpenKeyExA(root_, key_.c_str(), 0, KEY_READ, &h);
        DWORD size = 0;
        if (::RegQueryValueExA(h, name_.c_str(), nullptr, &type_, nullptr, &size) ==
            ERROR_SUCCESS) {
            bytes_.resize(size);
            had_ = ::RegQueryValueExA(h, name_.c_str(), nullptr, &type_, bytes_.data(), &size) ==
                   ERROR_SUCCESS;
            bytes_.resize(size);
        }
        ::RegCloseKey(h);
    }

    ~SavedRegistryValue() {
        if (!missing_.empty()) {
            ::SHDeleteKeyA(root_, missing_.c_str());
            return;
        }
        HKEY h = nullptr;
        if (::RegOpenKeyExA(root_, key_.c_str(), 0, KEY_SET_VALUE, &h) != ERROR_SUCCESS) return;
        if (had_) {
            ::RegSetValueExA(h, name_.c_str(), 0, type_, bytes_.data(),
                             static_cast<DWORD>(bytes_.size()));
        } else {
            ::RegDeleteValueA(h, name_.c_str());
        }
        ::RegCloseKey(h);
    }

    SavedRegistryValue(const SavedRegistryValue&) = delete;
    SavedRegistryValue& operator=(const SavedRegistryValue&) = delete;

    // Gives the value text data (REG_SZ), making its key when missing.
    void Set(const std::string& data) const {
        HKEY h = nullptr;
        if (::RegCreateKeyExA(root_, key_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &h,
                              nullptr) != ERROR_SUCCESS)
            return;
        ::RegSetValueExA(h, name_.c_str(), 0, REG_SZ,
                         reinterpret_cast<const BYTE*>(data.c_str()),
                         static_cast<DWORD>(data.size() + 1));
        ::RegCloseKey(h);
    }

    void Remove() const {
        HKEY h = nullptr;
        if (::RegOpenKeyExA(root_, key_.c_str(), 0, KEY_SET_VALUE, &h) != ERROR_SUCCESS) return;
        ::RegDeleteValueA(h, name_.c_str());
        ::RegCloseKey(h);
    }

private:
    HKEY root_;
    std::string key_, name_;
    std::string missing_;
    bool had_ = false;
    DWORD type_ = REG_NONE;
    std::vector<BYTE> bytes_;
};

}  // namespace test
