#pragma once
// What the user chose to clean in each browser: navigateurs.ini beside the
// program, one section per browser of the table ([Firefox], [Chrome]...),
// each item a key set to 1 or 0, and Actif=0 to leave the browser alone:
//
//   [Chrome]
//   Cache=1
//   Cookies=0
//   Historique=1
//   ...
//
// A browser without a section, and a key without a value of 1 or 0, take
// the defaults: the cache and the history, nothing else. The file holds
// other sections too ([Windows]): they are read by others and written back
// as they were.
#include <array>
#include <map>
#include <string>

namespace browsers {

enum class TItem { Cache, Cookies, History, Session, Forms, SiteData, Passwords, Compact };
constexpr size_t kItemCount = 8;

// The item's key in the file: "Cache", "Historique", "DonneesDesSites"...
const char* ItemKey(TItem item);

struct TBrowserChoice {
    bool Active = true;
    std::array<bool, kItemCount> Items = {true, false, true, false, false, false, false, false};

    bool operator[](TItem item) const { return Items[static_cast<size_t>(item)]; }
    void Set(TItem item, bool on) { Items[static_cast<size_t>(item)] = on; }
    bool operator==(const TBrowserChoice& o) const { return Active == o.Active && Items == o.Items; }
};

class TBrowserChoices {
public:
    // Larger than this, navigateurs.ini is taken for damaged.
    static constexpr size_t kMaxBytes = 1024 * 1024;

    // navigateurs.ini in the folder (with or without its final "\").
    static std::wstring PathIn(const std::wstring& folder);

    // Reads the file. A missing file gives the defaults. False when it is
    // there and cannot be read, or is not text (a NUL, UTF-16): the
    // defaults then hold, and `error` says so in French, naming the file.
    bool Load(const std::wstring& path, std::string* error = nullptr);
    // Writes every browser's section with all its keys, the rest of the file
    // (other sections, other keys, comments) as it is now on disk. The file
    // is written whole into a new file and moved over it. False with a
    // French message when the file now there cannot be read (it is then
    // never written over) or cannot be written.
    bool Save(const std::wstring& path, std::string* error = nullptr) const;

    // The choice for a section of the table ("Chrome" for Chrome Canary).
    TBrowserChoice For(const std::string& section) const;
    void Set(const std::string& section, const TBrowserChoice& choice);

private:
    std::map<std::string, TBrowserChoice> choices_;
};

// The sections and keys of an INI text as the system's profile functions
// read them (names without regard to case, values trimmed, the first section
// and the first key of a name counting). Empty when the key is not there.
bool FindIniValue(const std::string& text, const std::string& section, const std::string& key,
                  std::string& value);

}  // namespace browsers
