#pragma once
// The browsers that the program knows, as one table: a browser more is a
// line more, not code more. Each line says where the browser keeps its
// profiles (under one of the user's two application-data folders), how it
// lists them, where its caches are and which file it holds while it runs.
#include <string>
#include <vector>

namespace browsers {

// The user's application-data folders, as the shell names them: the
// roaming one (CSIDL_APPDATA) and the local one (CSIDL_LOCAL_APPDATA).
// Tests put folders of their own here.
struct TBrowserRoots {
    std::wstring AppData, LocalAppData;
    // From SHGetFolderPathW; a folder the shell does not name stays empty.
    static TBrowserRoots FromShell();
};

enum class TRootBase { AppData, LocalAppData };

// How a browser lists its profiles.
enum class TProfileIndex {
    ProfilesIni,  // Firefox: profiles.ini in the root; else Profiles\*\prefs.js
    LocalState,   // Chromium: "Local State" in the root; else *\Preferences
    Single,       // the root is the one profile (Opera)
};

struct TBrowserKind {
    const char* Name;     // as the user knows it: "Chrome Canary"
    const char* Section;  // its section of navigateurs.ini: "Chrome"
    TRootBase Base;
    const wchar_t* Root;  // under Base: L"Google\\Chrome SxS\\User Data"
    TProfileIndex Index;
    // Where the caches are, when apart from the profiles (Firefox, Opera);
    // null when each profile holds its own.
    TRootBase CacheBase;
    const wchar_t* CacheRoot;
    // The file that the running browser holds open without sharing, and
    // whether it lies in the root (Chromium's "lockfile") or in each
    // profile (Firefox's "parent.lock").
    const wchar_t* LockName;
    bool LockInRoot;
};

// Every browser known, in the order in which they are shown and cleaned.
const std::vector<TBrowserKind>& BrowserKinds();

// The sections of navigateurs.ini, once each, in that order.
std::vector<std::string> BrowserSections();

// The folder `relative` under the root that `base` names; empty when that
// root is not known.
std::wstring UnderRoot(const TBrowserRoots& roots, TRootBase base, const wchar_t* relative);

}  // namespace browsers
