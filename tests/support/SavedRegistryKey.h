/*
 * Snapshots a registry key tree when constructed and, in the destructor, deletes the key and
 * rebuilds it from the snapshot. Read walks the key depth first and stores each key's relative
 * path and values in tree_, parents before their subkeys. had_ records whether the key could be
 * opened at all.
 */
#pragma once
// Keeps a registry key as it was, with its values and subkeys, and puts it
// back when the object goes away: what was made under it since goes, what
// was removed comes back. A key that was missing is removed again.
#include "win/Win.h"

#include <shlwapi.h>

#include <string>
#include <vector>

namespace test {

class SavedRegistryKey {
public:
    SavedRegistryKey(HKEY root, std::string key) : root_(root), key_(std::move(key)) {
        HKEY h = nullptr;
        // A key that cannot be read is treated as missing: had_ stays false, and the destructor
        // only deletes.
        if (::RegOpenKeyExA(root_, key_.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return;
        had_ = true;
        Read(h, std::string(), tree_);
        ::RegCloseKey(h);
    }
    ~SavedRegistryKey() {
        ::SHDeleteKeyA(root_, key_.c_str());
        if (!had_) return;
        for (const TKey& k : tree_) {
            HKEY h = nullptr;
            const std::string path = k.Path.empty() ? key_ : key_ + "\\" + k.Path;
            // A key that cannot be created is skipped along with its values; its children are
            // still tried.
            if (::RegCreateKeyExA(root_, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &h,
                                  nullptr) != ERROR_SUCCESS)
                continue;
            for (const TValue& v : k.Values)
                ::RegSetValueExA(h, v.Name.c_str(), 0, v.Type, v.Data.data(),
                                 static_cast<DWORD>(v.Data.size()));
            ::RegCloseKey(h);
        }
    }
    SavedRegistryKey(const SavedRegistryKey&) = delete;
    SavedRegistryKey& operator=(const SavedRegistryKey&) = delete;

private:
    struct TValue {
        std::string Name;
        DWORD Type;
        std::vector<BYTE> Data;
    };
    struct TKey {
        std::string Path;  // under the saved key
        std::vector<TValue> Values;
    };

    static void Read(HKEY h, const std::string& path, std::vector<TKey>& out) {
        TKey k{path, {}};
        // Each value is enumerated twice by index, first for its type and size and then with a
        // buffer of that size. len is reset because the first call overwrote it, and the data is
        // trimmed to the size the second call reports.
        for (DWORD i = 0;; ++i) {
            char name[16384];
            DWORD len = sizeof name, type = 0, size = 0;
            if (::RegEnumValueA(h, i, name, &len, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
                break;
            TValue v{std::string(name, len), type, std::vector<BYTE>(size)};
            len = sizeof name;
            ::RegEnumValueA(h, i, name, &len, nullptr, &type, v.Data.data(), &size);
            v.Data.resize(size);
            k.Values.push_back(std::move(v));
        }
        out.push_back(std::move(k));
        // A subkey that cannot be opened is skipped with everything below it; nested paths join
        // names with a backslash, as in a\b.
        for (DWORD i = 0;; ++i) {
            char name[256];
            DWORD len = sizeof name;
            if (::RegEnumKeyExA(h, i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            HKEY sub = nullptr;
            if (::RegOpenKeyExA(h, name, 0, KEY_READ, &sub) != ERROR_SUCCESS) continue;
            Read(sub, path.empty() ? name : path + "\\" + name, out);
            ::RegCloseKey(sub);
        }
    }

    HKEY root_;
    std::string key_;
    bool had_ = false;
    std::vector<TKey> tree_;
};

}  // namespace test
