#pragma once
// The profiles of the browsers installed, as the browsers list them: Firefox
// in profiles.ini, the Chromium family in "Local State". When that index is
// missing, damaged or names no profile, every subfolder that holds the
// profile's own settings file (prefs.js, Preferences) is a profile, named
// after its folder. Every profile counts, not only the first.
//
// An index is a file that anything may have written. A profile folder that
// it names is resolved first (links followed), and taken only when it is
// there and lies under the browser's root, or, for a full local path
// ("X:\...") written as such (Firefox's absolute paths), wherever that
// leads. A name that would climb out of its folder ("..", a separator) is
// not taken at all.
#include "browsers/BrowserTable.h"

#include <string>
#include <vector>

namespace browsers {

// One profile as an index lists it (UTF-8, as written).
struct TIndexEntry {
    std::string Name;    // what the user calls it: "default-release", "Travail"
    std::string Path;    // Firefox: Path=; Chromium: the folder's name
    bool Relative = true;  // Firefox's IsRelative= (Chromium's are all relative)
};

// profiles.ini's [ProfileN] sections (other sections such as [Install...]
// and [General] are not profiles). False when the text is not UTF-8 text
// (a NUL, bytes that are not UTF-8) or names no profile with a path.
bool ParseProfilesIni(const std::string& text, std::vector<TIndexEntry>& entries);

// "Local State"'s profile.info_cache: each member's name is a profile's
// folder, its "name" what the user calls it (the folder's name when it has
// none). False when the text is not JSON, has no such object, or it lists
// no profile.
bool ParseLocalState(const std::string& text, std::vector<TIndexEntry>& entries,
                     std::string* error = nullptr);

struct TProfile {
    const TBrowserKind* Kind = nullptr;
    std::wstring Name;         // "Travail", "default-release"; the browser's name for Single
    std::wstring Folder;       // "\\?\C:\...", links resolved
    std::wstring CacheFolder;  // where its caches are: the same folder, or
                               // the local one of the same name
                               // ("\\?\..." resolved when it is there)
    std::wstring LockFile;     // "\\?\...\parent.lock", "\\?\...\User Data\lockfile"
    bool FromIndex = false;    // listed by the index, or found by looking

    // What the user sees: "Chrome — Travail", "Opera".
    std::wstring DisplayName() const;
};

struct TBrowserFound {
    const TBrowserKind* Kind = nullptr;
    std::wstring Root;  // "\\?\C:\...", links resolved
    std::vector<TProfile> Profiles;
    // Why the index was not used, in French, when it is there and was not
    // ("profiles.ini est endommagé (...) : les profils ont été cherchés
    // dans les dossiers"); empty otherwise.
    std::string IndexNote;
};

// The profiles of one browser; Root empty (and no profile) when the
// browser's folder is not there.
TBrowserFound FindProfiles(const TBrowserKind& kind, const TBrowserRoots& roots);

// Every browser of the table whose folder is there, in the table's order.
std::vector<TBrowserFound> FindBrowsers(const TBrowserRoots& roots);

}  // namespace browsers
