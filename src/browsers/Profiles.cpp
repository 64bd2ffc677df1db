/*
 * Finds the profiles of each known browser kind under the given roots. FindBrowsers runs one
 * TFinder per kind. Find resolves the kind's root (no root, no result), then takes either the root
 * as the only profile or the profiles named in the kind's index file, read by ParseProfilesIni or
 * ParseLocalState. Each profile folder is resolved, relative ones must stay inside the root, and
 * each folder is added once by its path key. When the index yields none, the subfolders that hold
 * the kind's settings file are scanned instead, and IndexNote says why the index could not serve.
 */
#include "browsers/Profiles.h"

#include "browsers/Json.h"
#include "browsers/TextFile.h"
#include "win/Files.h"
#include "win/Win.h"

#include <algorithm>
#include <unordered_set>

namespace browsers {

namespace {

// Indexes are small; past this, the file is taken for damaged.
constexpr size_t kMaxIndexBytes = 16 * 1024 * 1024;

std::string Trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The comparison ignores the case of ASCII letters, and it is true only when both strings end
// together, so "Names" is not "Name".
bool SameAscii(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return i == a.size() && !b[i];
}

// "[Profile0]", "[profile12]": a profile's section; "[Install...]",
// "[General]", "[BackgroundTasksProfiles]" are not.
bool IsProfileSection(const std::string& name) {
    // Example: "Profile0" and "profile12" pass; "Profile" alone (no digits) and "ProfileX" do not.
    if (name.size() <= 7 || !SameAscii(name.substr(0, 7), "profile")) return false;
    return name.find_first_not_of("0123456789", 7) == std::string::npos;
}

std::wstring Slashed(std::wstring path) {
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

// A path relative to a folder that stays inside it: every component a
// plain name.
bool IsInsideName(const std::wstring& relative) {
    // Each component between backslashes must pass win::IsJoinableName; an empty path is refused.
    if (relative.empty()) return false;
    size_t start = 0;
    for (;;) {
        const size_t end = relative.find(L'\\', start);
        const size_t len = (end == std::wstring::npos ? relative.size() : end) - start;
        if (!win::IsJoinableName(relative.c_str() + start, len)) return false;
        if (end == std::wstring::npos) return true;
        start = end + 1;
    }
}

std::wstring Join(const std::wstring& folder, const std::wstring& name) {
    std::wstring bare = win::BarePath(folder);
    if (bare.empty() || bare.back() != L'\\') bare += L'\\';
    return bare + name;
}

// The folder as it is ("\\?\X:\...", links followed) when it is there and
// (when `within` is given) at or under `within`.
std::wstring ResolvedFolder(const std::wstring& path, const std::wstring& within) {
    // Both paths are compared in their bare forms. Because the canonical form has its links
    // followed, a folder reached through a link that leads out of `within` is refused.
    const std::wstring canonical = win::CanonicalFolder(path);
    if (canonical.empty()) return std::wstring();
    if (!within.empty() && !win::IsAtOrUnder(win::BarePath(canonical), win::BarePath(within)))
        return std::wstring();
    return canonical;
}

bool IsFileThere(const std::wstring& path) {
    // False for a folder of that name, and for a path that cannot be queried.
    const DWORD a = ::GetFileAttributesW(win::WithLongPrefix(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring LastName(const std::wstring& path) {
    const std::wstring bare = win::BarePath(path);
    const size_t cut = bare.find_last_of(L'\\');
    // A path without a backslash is its own last name.
    return cut == std::wstring::npos ? bare : bare.substr(cut + 1);
}

class TFinder {
public:
    TFinder(const TBrowserKind& kind, const TBrowserRoots& roots) : kind_(kind), roots_(roots) {
        found_.Kind = &kind;
    }

    TBrowserFound Find() {
        // Without a root the result has an empty Root and no profiles, and FindBrowsers leaves it
        // out.
        found_.Root = ResolvedFolder(UnderRoot(roots_, kind_.Base, kind_.Root), std::wstring());
        if (found_.Root.empty()) return found_;
        const std::wstring cacheBase = UnderRoot(roots_, kind_.CacheBase, kind_.CacheRoot);
        // The cache root must exist; otherwise cacheRoot_ stays empty.
        if (!cacheBase.empty()) cacheRoot_ = ResolvedFolder(cacheBase, std::wstring());
        switch (kind_.Index) {
        case TProfileIndex::Single: {
            // The root itself is the one profile, and its cache is the cache root, which is empty
            // when there is none.
            TProfile p = Make(found_.Root, L"");
            p.FromIndex = true;
            p.CacheFolder = cacheRoot_;
            Add(std::move(p));
            break;
        }
        case TProfileIndex::ProfilesIni: FromIndex(L"profiles.ini", L"Profiles", L"prefs.js"); break;
        case TProfileIndex::LocalState: FromIndex(L"Local State", L"", L"Preferences"); break;
        }
        return std::move(found_);
    }

private:
    TProfile Make(const std::wstring& folder, const std::wstring& name) {
        TProfile p;
        p.Kind = &kind_;
        p.Folder = folder;
        // A profile whose index gives no name is named after its folder's last name, except for a
        // Single kind, which DisplayName shows by the browser's name alone.
        p.Name = name.empty() && kind_.Index != TProfileIndex::Single ? LastName(folder) : name;
        p.CacheFolder = folder;
        // The lock file is in the root for kinds with LockInRoot, otherwise in the profile folder.
        p.LockFile = Join(kind_.LockInRoot ? found_.Root : folder, kind_.LockName);
        p.LockFile = win::WithLongPrefix(p.LockFile);
        return p;
    }

    void Add(TProfile p) {
        // Two entries that resolve to the same folder, whether written twice or reached through a
        // link, keep only the first; they are compared by win::PathKey of the resolved folder.
        if (!seen_.insert(win::PathKey(p.Folder)).second) return;
        found_.Profiles.push_back(std::move(p));
    }

    // A profile named by a path relative to the root: its caches, when
    // they are apart, are at the same relative path under their own root.
    void AddRelative(const std::wstring& relative, const std::wstring& name, bool fromIndex) {
        // A name that would leave the root is refused here, and the resolved folder must still lie
        // under the root.
        if (!IsInsideName(relative)) return;
        const std::wstring folder = ResolvedFolder(Join(found_.Root, relative), found_.Root);
        if (folder.empty()) return;
        TProfile p = Make(folder, name);
        p.FromIndex = fromIndex;
        // The cache folder stays the profile folder unless the kind keeps its caches apart. It is
        // then empty when the cache root, or the same relative folder under it, is missing.
        if (kind_.CacheRoot)
            p.CacheFolder = cacheRoot_.empty() ? std::wstring()
                                               : ResolvedFolder(Join(cacheRoot_, relative), cacheRoot_);
        Add(std::move(p));
    }

    // Only "X:\..." as written: a path that the system would read against
    // the current folder, a share, or a "\\?\" form (which may name a share
    // or a device too) is refused.
    void AddAbsolute(const std::wstring& path, const std::wstring& name) {
        if (!win::IsDrivePath(path)) return;
        const std::wstring folder = ResolvedFolder(path, std::wstring());
        if (folder.empty()) return;
        TProfile p = Make(folder, name);
        p.FromIndex = true;
        Add(std::move(p));
    }

    void FromIndex(const wchar_t* indexName, const wchar_t* scanUnder, const wchar_t* marker) {
        const std::wstring indexPath = Join(found_.Root, indexName);
        std::string text, why;
        // ReadTextFile caps the read at kMaxIndexBytes and fills `why` when it cannot read.
        const TTextRead read = ReadTextFile(indexPath, kMaxIndexBytes, text, &why);
        std::vector<TIndexEntry> entries;
        bool parsed = false;
        if (read == TTextRead::Read) {
            if (kind_.Index == TProfileIndex::ProfilesIni) {
                parsed = ParseProfilesIni(text, entries);
                // ParseProfilesIni gives no reason of its own, so one is set here.
                if (!parsed) why = "il ne nomme aucun profil lisible";
            } else {
                parsed = ParseLocalState(text, entries, &why);
            }
        }
        // Every entry is tried; a partly useful index still counts, and only an index that yields
        // no folder falls back to the scan.
        for (const TIndexEntry& e : entries) {
            const std::wstring path = Slashed(win::WidenUtf8(e.Path));
            const std::wstring name = win::WidenUtf8(e.Name);
            if (e.Relative) AddRelative(path, name, true);
            else AddAbsolute(path, name);
        }
        if (!found_.Profiles.empty()) return;
        // A missing index gets no note. An index that was read but names only absent folders gets
        // a reason of its own.
        if (read != TTextRead::Missing) {
            if (parsed) why = "aucun des profils qu'il nomme n'est là";
            found_.IndexNote = win::NarrowUtf8(indexName) + " de " + kind_.Name + " n'a pas pu servir (" +
                               why + ")\xA0: les profils ont été cherchés dans les dossiers.";
        }
        Scan(scanUnder, marker);
    }

    // Every subfolder that holds the profile's settings file, in the order
    // of their names.
    void Scan(const wchar_t* under, const wchar_t* marker) {
        // For profiles.ini kinds the scan is under "Profiles", and the relative paths become
        // "Profiles\name"; for Local State kinds it is the root itself.
        const std::wstring base = *under ? Join(found_.Root, under) : found_.Root;
        win::TDirListing listing;
        std::vector<win::TDirEntry> batch;
        std::vector<std::wstring> names;
        std::wstring final;
        // A base that cannot be listed gives no profiles.
        if (!listing.OpenFollowing(win::WithLongPrefix(base), final)) return;
        while (listing.Next(batch))
            for (const win::TDirEntry& e : batch)
                if ((e.Attributes & FILE_ATTRIBUTE_DIRECTORY) &&
                    win::IsJoinableName(e.Name.data(), e.Name.size()))
                    names.emplace_back(e.Name);
        // The names are sorted, so the profiles come in the same order whatever order the listing
        // gives.
        std::sort(names.begin(), names.end());
        for (const std::wstring& name : names) {
            const std::wstring relative = *under ? std::wstring(under) + L"\\" + name : name;
            // Only a folder that holds the marker file (prefs.js or Preferences) counts, and it is
            // added with FromIndex false.
            if (IsFileThere(Join(Join(found_.Root, relative), marker)))
                AddRelative(relative, name, false);
        }
    }

    const TBrowserKind& kind_;
    const TBrowserRoots& roots_;
    TBrowserFound found_;
    std::wstring cacheRoot_;
    std::unordered_set<std::wstring> seen_;
};

}  // namespace

bool ParseProfilesIni(const std::string& text, std::vector<TIndexEntry>& entries) {
    entries.clear();
    // Text with a NUL, or text that is not UTF-8, yields no entries.
    if (text.find('\0') != std::string::npos || !IsUtf8Text(text)) return false;
    struct TSection {
        bool profile = false;
        bool hasPath = false, hasName = false, hasRelative = false;
        TIndexEntry entry;
    };
    std::vector<TSection> sections;
    size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string line = Trimmed(text.substr(start, end - start));
        // A "\r\n" end yields an empty line between its two characters, which is skipped.
        start = end + 1;
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        // Every header opens a new section. Keys after a header that is not a profile's, or that
        // has no "]", are therefore ignored instead of being added to the previous profile.
        if (line[0] == '[') {
            const size_t close = line.find(']');
            TSection s;
            s.profile = close != std::string::npos && IsProfileSection(Trimmed(line.substr(1, close - 1)));
            sections.push_back(s);
            continue;
        }
        if (sections.empty() || !sections.back().profile) continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = Trimmed(line.substr(0, eq));
        const std::string value = Trimmed(line.substr(eq + 1));
        TSection& s = sections.back();
        // The first value of a key counts, as the system's profile
        // functions read it.
        if (SameAscii(key, "Name") && !s.hasName) {
            s.entry.Name = value;
            s.hasName = true;
        } else if (SameAscii(key, "Path") && !s.hasPath) {
            s.entry.Path = value;
            s.hasPath = true;
        } else if (SameAscii(key, "IsRelative") && !s.hasRelative) {
            // Any value but "0" counts as relative, "1" included.
            s.entry.Relative = value != "0";
            s.hasRelative = true;
        }
    }
    // A profile section counts only with a non-empty Path. A missing Name stays empty, and Make
    // then uses the folder's name.
    for (const TSection& s : sections)
        if (s.profile && s.hasPath && !s.entry.Path.empty()) entries.push_back(s.entry);
    return !entries.empty();
}

bool ParseLocalState(const std::string& text, std::vector<TIndexEntry>& entries, std::string* error) {
    entries.clear();
    TJsonValue root;
    std::string why;
    if (!ParseJson(text, root, &why)) {
        // The `why` from ParseJson already says at which byte, so it follows this reason.
        if (error) *error = "ce n'est pas du JSON valable, " + why;
        return false;
    }
    const TJsonValue* profile = root.Find("profile");
    const TJsonValue* cache = profile ? profile->Find("info_cache") : nullptr;
    if (!cache || !cache->IsObject()) {
        if (error) *error = "il n'a pas de liste de profils";
        return false;
    }
    // Each member of profile.info_cache is a profile, and its member name is the profile's folder
    // name. Members that are not objects are skipped.
    for (const auto& member : cache->Members) {
        if (!member.second.IsObject()) continue;
        TIndexEntry e;
        e.Path = member.first;
        const TJsonValue* name = member.second.Find("name");
        // Example: {"Default": {"name": "Work"}} gives the Path "Default" and the Name "Work". An
        // empty or non-string name falls back to "Default".
        e.Name = name && name->IsString() && !name->String.empty() ? name->String : member.first;
        entries.push_back(std::move(e));
    }
    if (entries.empty() && error) *error = "sa liste de profils est vide";
    return !entries.empty();
}

std::wstring TProfile::DisplayName() const {
    // With no kind, the browser's name is empty.
    const std::wstring browser = win::Widen(Kind ? Kind->Name : "");
    if (!Kind || Kind->Index == TProfileIndex::Single || Name.empty()) return browser;
    // Example: a kind named "Browser" and a profile named "Work" give "Browser — Work".
    return browser + L" \u2014 " + Name;
}

TBrowserFound FindProfiles(const TBrowserKind& kind, const TBrowserRoots& roots) {
    // The finder is a temporary used for a single Find, which moves its result out.
    return TFinder(kind, roots).Find();
}

std::vector<TBrowserFound> FindBrowsers(const TBrowserRoots& roots) {
    std::vector<TBrowserFound> found;
    for (const TBrowserKind& kind : BrowserKinds()) {
        TBrowserFound f = FindProfiles(kind, roots);
        // A kind whose root is found is listed even when no profile was found in it.
        if (!f.Root.empty()) found.push_back(std::move(f));
    }
    return found;
}

}  // namespace browsers
