/*
 * Keeps the known browsers in one static table that is built on the first call to BrowserKinds and
 * then shared by reference. BrowserSections takes the section names from that table, once each and
 * in table order. UnderRoot joins a path from the table to one of the two folders in a
 * TBrowserRoots, and FromShell fills those folders from the shell.
 */
#include "browsers/BrowserTable.h"

#include "win/Win.h"

namespace browsers {

namespace {

constexpr TRootBase kRoaming = TRootBase::AppData;
constexpr TRootBase kLocal = TRootBase::LocalAppData;

// A browser of the Chromium family: profiles listed in "Local State", each
// with its caches, "lockfile" in the root.
constexpr TBrowserKind Chromium(const char* name, const char* section, const wchar_t* root) {
    // Chromium entries differ only in name, section and root: the root is local, the cache root is
    // null because each profile holds its own caches, and the lockfile is in the root.
    return {name, section, kLocal, root, TProfileIndex::LocalState, kLocal, nullptr,
            L"lockfile", true};
}

}  // namespace

const std::vector<TBrowserKind>& BrowserKinds() {
    // A function-local static is built once, and the reference returned stays valid for the rest
    // of the program.
    static const std::vector<TBrowserKind> kinds = {
        {"Firefox", "Firefox", kRoaming, L"Mozilla\\Firefox", TProfileIndex::ProfilesIni, kLocal,
         L"Mozilla\\Firefox", L"parent.lock", false},
        Chromium("Chrome", "Chrome", L"Google\\Chrome\\User Data"),
        Chromium("Chrome Beta", "Chrome", L"Google\\Chrome Beta\\User Data"),
        Chromium("Chrome Dev", "Chrome", L"Google\\Chrome Dev\\User Data"),
        Chromium("Chrome Canary", "Chrome", L"Google\\Chrome SxS\\User Data"),
        Chromium("Edge", "Edge", L"Microsoft\\Edge\\User Data"),
        Chromium("Chromium", "Chromium", L"Chromium\\User Data"),
        Chromium("Brave", "Brave", L"BraveSoftware\\Brave-Browser\\User Data"),
        Chromium("Vivaldi", "Vivaldi", L"Vivaldi\\User Data"),
        {"Opera", "Opera", kRoaming, L"Opera Software\\Opera Stable", TProfileIndex::Single, kLocal,
         L"Opera Software\\Opera Stable", L"lockfile", true},
    };
    return kinds;
}

std::vector<std::string> BrowserSections() {
    std::vector<std::string> sections;
    for (const TBrowserKind& k : BrowserKinds()) {
        bool seen = false;
        // A linear check against the names already kept. The four Chrome entries share "Chrome",
        // so the result is Firefox, Chrome, Edge, Chromium, Brave, Vivaldi, Opera.
        for (const std::string& s : sections) seen = seen || s == k.Section;
        if (!seen) sections.push_back(k.Section);
    }
    return sections;
}

std::wstring UnderRoot(const TBrowserRoots& roots, TRootBase base, const wchar_t* relative) {
    std::wstring root = base == TRootBase::AppData ? roots.AppData : roots.LocalAppData;
    // An empty result tells the caller that the root is unknown; a null relative path gives the
    // same.
    if (root.empty() || !relative) return std::wstring();
    // Example: "C:\Data" with "Vivaldi\User Data" gives "C:\Data\Vivaldi\User Data"; a root that
    // already ends in "\" gets no second one.
    if (root.back() != L'\\') root += L'\\';
    return root + relative;
}

TBrowserRoots TBrowserRoots::FromShell() {
    TBrowserRoots roots;
    // SHGFP_TYPE_CURRENT: where the folder is now, as the user or an
    // administrator may have moved it; never made when it is not there.
    wchar_t path[MAX_PATH];
    // One buffer serves both calls; when a call fails, its field stays empty.
    if (SUCCEEDED(::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path)))
        roots.AppData = path;
    if (SUCCEEDED(::SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path)))
        roots.LocalAppData = path;
    return roots;
}

}  // namespace browsers
