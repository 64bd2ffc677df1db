/*
 * Replaces the URL cache entry points with a scripted in-memory cache for tests. Constructing
 * FakeWinInet swaps the global WinInet() table and loader for free functions that forward to the
 * single live instance through Current(); the destructor puts the saved ones back. Enumeration
 * calls select entries from the public store, hand out handles keyed into a map of open walks, and
 * copy each entry into the caller's buffer as one packed record. Every call is logged in public
 * vectors for tests to inspect, and public error fields make chosen calls fail.
 */
#include "support/FakeWinInet.h"

#include <cstring>
#include <stdexcept>

namespace test {

namespace {

// The one live fake, set by the constructor and cleared by the destructor; every forwarding
// function reaches the fake through it via Current().
FakeWinInet* gCurrent = nullptr;

// No walk of the sample cache needs anywhere near this many calls: past it the
// fake ends the enumeration so that a loop that never ends shows up as a
// failed test instead of a hung one.
constexpr size_t kMaxNextCalls = 1000;

// A module handle that no real module has.
HMODULE FakeModule() {
    // A function-local static has one fixed address for the whole run, so the handle stays the
    // same on every call. Lookup can then tell its own module from any other by comparing
    // pointers.
    static char marker;
    return reinterpret_cast<HMODULE>(&marker);
}

// Each of these plain functions has the exact WinAPI signature the table needs and forwards to the
// live fake, throwing logic_error if there is none.
HANDLE WINAPI FakeFindFirst(LPCSTR pattern, DWORD flags, DWORD filter, GROUPID group,
                            LPINTERNET_CACHE_ENTRY_INFOA info, LPDWORD size, LPVOID attrs,
                            LPDWORD attrsSize, LPVOID reserved) {
    return FakeWinInet::Current().FindFirst(pattern, flags, filter, group, info, size, attrs,
                                            attrsSize, reserved);
}
WINBOOL WINAPI FakeFindNext(HANDLE h, LPINTERNET_CACHE_ENTRY_INFOA info, LPDWORD size,
                            LPVOID attrs, LPDWORD attrsSize, LPVOID reserved) {
    return FakeWinInet::Current().FindNext(h, info, size, attrs, attrsSize, reserved);
}
WINBOOL WINAPI FakeDelete(LPCSTR url) { return FakeWinInet::Current().Delete(url); }
WINBOOL WINAPI FakeClose(HANDLE h) { return FakeWinInet::Current().Close(h); }

// The entry points that the component binds but never calls.
WINBOOL Unexpected() {
    // The call is counted first, so a test can assert that otherCalls stayed zero even if the
    // caller ignores the failure.
    ++FakeWinInet::Current().otherCalls;
    ::SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
}
HANDLE WINAPI FakeRetrieveStream(LPCSTR, LPINTERNET_CACHE_ENTRY_INFOA, LPDWORD, WINBOOL, DWORD) {
    // For entry points returning a HANDLE, failure is a null handle, with the error already set by
    // Unexpected.
    Unexpected();
    return nullptr;
}
WINBOOL WINAPI FakeReadStream(HANDLE, DWORD, LPVOID, LPDWORD, DWORD) { return Unexpected(); }
HANDLE WINAPI FakeFindFirstGroup(DWORD, DWORD, LPVOID, DWORD, GROUPID*, LPVOID) {
    Unexpected();
    return nullptr;
}
WINBOOL WINAPI FakeFindNextGroup(HANDLE, GROUPID*, LPVOID) { return Unexpected(); }
WINBOOL WINAPI FakeGetGroupAttribute(GROUPID, DWORD, DWORD, LPINTERNET_CACHE_GROUP_INFOA, LPDWORD,
                                     LPVOID) {
    return Unexpected();
}
WINBOOL WINAPI FakeSetGroupAttribute(GROUPID, DWORD, DWORD, LPINTERNET_CACHE_GROUP_INFOA, LPVOID) {
    return Unexpected();
}
WINBOOL WINAPI FakeSetEntryInfo(LPCSTR, LPINTERNET_CACHE_ENTRY_INFOA, DWORD) { return Unexpected(); }
WINBOOL WINAPI FakeGetEntryInfoEx(LPCSTR, LPINTERNET_CACHE_ENTRY_INFOA, LPDWORD, LPSTR, LPDWORD,
                                  LPVOID, DWORD) {
    return Unexpected();
}

// A fresh table pointing at the forwarding functions; the constructor installs it, and Lookup
// rebuilds it to answer by name.
TWinInetEntryPoints FakeTable() {
    TWinInetEntryPoints t;
    t.RetrieveUrlCacheEntryStreamA = FakeRetrieveStream;
    t.ReadUrlCacheEntryStream = FakeReadStream;
    t.FindFirstUrlCacheGroup = FakeFindFirstGroup;
    t.FindNextUrlCacheGroup = FakeFindNextGroup;
    t.GetUrlCacheGroupAttributeA = FakeGetGroupAttribute;
    t.SetUrlCacheGroupAttributeA = FakeSetGroupAttribute;
    t.FindFirstUrlCacheEntryExA = FakeFindFirst;
    t.FindNextUrlCacheEntryExA = FakeFindNext;
    t.SetUrlCacheEntryInfoA = FakeSetEntryInfo;
    t.GetUrlCacheEntryInfoExA = FakeGetEntryInfoEx;
    t.DeleteUrlCacheEntryA = FakeDelete;
    t.FindCloseUrlCache = FakeClose;
    return t;
}

template <typename F>
FARPROC AsProc(F f) {
    // Each typed function pointer is converted through void* to FARPROC, so that entry points of
    // different signatures fit in one name table.
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(f));
}

// Bytes for the struct plus each present text and its NUL, matching what Deliver writes. For a URL
// of 10 characters and no other texts, this gives sizeof(INTERNET_CACHE_ENTRY_INFOA) + 11. The
// header counts all its bytes, including any embedded NUL.
DWORD RecordSize(const FakeCacheEntry& e) {
    size_t n = sizeof(INTERNET_CACHE_ENTRY_INFOA) + e.url.size() + 1;
    if (e.localFile) n += e.localFile->size() + 1;
    if (e.header) n += e.header->size() + 1;
    if (e.extension) n += e.extension->size() + 1;
    return static_cast<DWORD>(n);
}

bool Selected(const FakeCacheEntry& e, const char* pattern, DWORD filter, GROUPID group) {
    // An entry matches when any of its type bits is in the filter, so the cookie entry
    // (COOKIE|NORMAL) is listed under a NORMAL-only mask. The group must match exactly.
    if ((e.type & filter) == 0 || e.group != group) return false;
    // compare on a URL shorter than the pattern compares only the shorter part, which differs from
    // the pattern, so such URLs are not selected.
    return !pattern || e.url.compare(0, std::strlen(pattern), pattern) == 0;
}

}  // namespace

FILETIME UtcFileTime(int year, int month, int day, int hour, int minute, int second) {
    // Days from 1 January 1601 to the date, by the Gregorian calendar; done
    // here rather than by SystemTimeToFileTime, which may refuse years after
    // 9999.
    auto leap = [](int y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); };
    static const int before[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    int y = year - 1601;
    // The count y/4 - y/100 + y/400 gives the leap years from 1601 up to the year before. Example:
    // for 2001-06-15, y = 400, and 146000 + 100 - 4 + 1 + 151 + 14 gives 146262 days.
    long long days = 365LL * y + y / 4 - y / 100 + y / 400 + before[month - 1] + (day - 1);
    // The current year's leap day only counts once February is past.
    if (month > 2 && leap(year)) ++days;
    unsigned long long t =
        ((days * 24 + hour) * 60 + minute) * 60ULL + static_cast<unsigned long long>(second);
    t *= 10000000ULL;
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(t);
    ft.dwHighDateTime = static_cast<DWORD>(t >> 32);
    return ft;
}

std::vector<FakeCacheEntry> SampleCache() {
    FakeCacheEntry page;
    page.url = "http://www.exemple.fr/index.html";
    page.type = NORMAL_CACHE_ENTRY;
    page.localFile = "C:\\windows\\Temporary Internet Files\\Content.IE5\\AB12CD34\\index[1].htm";
    // After the headers a NUL, then what some versions keep behind it.
    static const char kHeader[] = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n\0~U:jean\r\n";
    // The length is taken from the array, not strlen, so the bytes after the embedded NUL are
    // kept; only the final terminator is dropped.
    page.header = std::string(kHeader, sizeof kHeader - 1);
    page.extension = "htm";
    page.useCount = 3;
    page.hitRate = 7;
    page.sizeLow = 2048;
    page.exemptDelta = 86400;
    page.modified = UtcFileTime(2001, 6, 15, 12, 0, 0);
    page.expire = UtcFileTime(2001, 7, 15, 12, 0, 0);
    page.access = UtcFileTime(2001, 6, 16, 8, 30, 0);
    page.sync = UtcFileTime(2001, 6, 16, 8, 30, 0);

    FakeCacheEntry cookie;
    cookie.url = "Cookie:jean@exemple.fr/";
    cookie.type = COOKIE_CACHE_ENTRY | NORMAL_CACHE_ENTRY;
    cookie.localFile = "C:\\windows\\Cookies\\jean@exemple[1].txt";
    cookie.extension = "txt";
    cookie.sizeLow = 120;
    // Fields not set keep their defaults: zero times, zero counts, no header.
    cookie.modified = UtcFileTime(2001, 5, 1);

    FakeCacheEntry history;
    history.url = "Visited: jean@http://www.exemple.fr/index.html";
    history.type = URLHISTORY_CACHE_ENTRY | NORMAL_CACHE_ENTRY;
    // With no local file, the record's local file pointer stays null.
    history.access = UtcFileTime(2001, 6, 16, 8, 30, 0);

    FakeCacheEntry sticky;
    sticky.url = "http://www.exemple.fr/hors-ligne.html";
    sticky.type = STICKY_CACHE_ENTRY | NORMAL_CACHE_ENTRY;
    sticky.localFile = "C:\\windows\\Temporary Internet Files\\Content.IE5\\AB12CD34\\hors-ligne[1].htm";
    sticky.extension = "htm";
    sticky.sizeLow = 4096;

    FakeCacheEntry big;
    big.url = "http://www.exemple.fr/grand.iso";
    big.type = NORMAL_CACHE_ENTRY;
    big.localFile = "C:\\windows\\Temporary Internet Files\\Content.IE5\\EF56GH78\\grand[1].iso";
    big.extension = "iso";
    big.sizeLow = 0x1234;
    // The full size is 0x1 * 2^32 + 0x1234, which is 4294971956 bytes, so a reader that ignores
    // the high word gets 4660.
    big.sizeHigh = 0x1;

    FakeCacheEntry sparse;
    sparse.url = "http://www.exemple.fr/partiel.bin";
    // This entry is listed only when the filter mask includes SPARSE_CACHE_ENTRY.
    sparse.type = SPARSE_CACHE_ENTRY;

    FakeCacheEntry grouped;
    grouped.url = "http://www.exemple.fr/groupe.html";
    grouped.type = NORMAL_CACHE_ENTRY;
    // This entry is listed only by a FindFirst that asks for group 7.
    grouped.group = 7;

    return {page, cookie, history, sticky, big, sparse, grouped};
}

FakeCacheEntry FarFutureEntry(const std::string& url) {
    FakeCacheEntry e;
    e.url = url;
    e.type = NORMAL_CACHE_ENTRY;
    e.localFile = "C:\\windows\\Temporary Internet Files\\Content.IE5\\AB12CD34\\eternel[1].htm";
    e.modified = UtcFileTime(2001, 6, 15, 12, 0, 0);
    e.expire = UtcFileTime(10000, 6, 1, 12, 0, 0);
    return e;
}

// The previous table and loader are copied in the initializer list before the body overwrites
// them, so the destructor can restore them.
FakeWinInet::FakeWinInet() : savedTable_(WinInet()), savedLoader_(WinInetLoader()) {
    // If this throws, the destructor does not run and the existing fake's installation is left as
    // it was.
    if (gCurrent) throw std::logic_error("one FakeWinInet at a time");
    gCurrent = this;
    WinInet() = FakeTable();
    // These lambdas capture nothing and go through Current(), so they turn into a logic_error once
    // the fake is gone.
    WinInetLoader().LoadModule = [](const char* name) { return Current().Load(name); };
    WinInetLoader().FindProc = [](HMODULE m, const char* name) { return Current().Lookup(m, name); };
}

FakeWinInet::~FakeWinInet() {
    // Restoring before clearing gCurrent leaves no point where the global table forwards to a
    // missing fake.
    WinInet() = savedTable_;
    WinInetLoader() = savedLoader_;
    gCurrent = nullptr;
}

FakeWinInet& FakeWinInet::Current() {
    if (!gCurrent) throw std::logic_error("no FakeWinInet in place");
    return *gCurrent;
}

std::vector<std::string> FakeWinInet::StoreUrls() const {
    std::vector<std::string> urls;
    for (const auto& e : store) urls.push_back(e.url);
    return urls;
}

const FakeCacheEntry* FakeWinInet::Find(const std::string& url) const {
    for (const auto& e : store)
        if (e.url == url) return &e;
    return nullptr;
}

bool FakeWinInet::Deliver(const FakeCacheEntry& e, LPINTERNET_CACHE_ENTRY_INFOA info,
                          LPDWORD size, DWORD sizeToReport) {
    // Note that the size is computed before the check, so the reported size is the exact size
    // Deliver will fill on the retry.
    DWORD needed = RecordSize(e);
    if (!info || *size < needed) {
        // A nonzero sizeToReport replaces only the answer to a query made with no buffer. A buffer
        // that is too small still gets the true size.
        if (!info && sizeToReport) needed = sizeToReport;
        *size = needed;
        sizesReported.push_back(needed);
        ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return false;
    }
    // Zeroing first leaves every pointer for an absent text null and every unset field zero.
    std::memset(info, 0, sizeof *info);
    info->dwStructSize = sizeof *info;
    // The texts are packed right after the struct in the caller's buffer, so the record's pointers
    // stay valid as long as that buffer does.
    char* p = reinterpret_cast<char*>(info + 1);
    auto put = [&p](const std::string& s) {
        char* start = p;
        std::memcpy(p, s.data(), s.size());
        p[s.size()] = '\0';
        p += s.size() + 1;
        return start;
    };
    info->lpszSourceUrlName = put(e.url);
    if (e.localFile) info->lpszLocalFileName = put(*e.localFile);
    if (e.header) {
        info->lpHeaderInfo = put(*e.header);
        info->dwHeaderInfoSize = static_cast<DWORD>(e.header->size());
    }
    if (e.extension) info->lpszFileExtension = put(*e.extension);
    info->CacheEntryType = e.type;
    info->dwUseCount = e.useCount;
    info->dwHitRate = e.hitRate;
    info->dwSizeLow = e.sizeLow;
    info->dwSizeHigh = e.sizeHigh;
    info->LastModifiedTime = e.modified;
    info->ExpireTime = e.expire;
    info->LastAccessTime = e.access;
    info->LastSyncTime = e.sync;
    info->dwExemptDelta = e.exemptDelta;
    *size = needed;
    return true;
}

HANDLE FakeWinInet::FindFirst(LPCSTR pattern, DWORD flags, DWORD filter, GROUPID group,
                              LPINTERNET_CACHE_ENTRY_INFOA info, LPDWORD size, LPVOID attrs,
                              LPDWORD attrsSize, LPVOID reserved) {
    // The call is logged before any check, so failed and size-query calls appear in firstCalls
    // too.
    firstCalls.push_back({pattern == nullptr, pattern ? pattern : "", flags, filter, group,
                          info != nullptr, size ? *size : 0,
                          !attrs && !attrsSize && !reserved});
    if (findFirstError) {
        ::SetLastError(findFirstError);
        return nullptr;
    }
    if (!size) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The walk keeps the URLs selected now, not pointers into store. Erasing from store later does
    // not invalidate it, and entries added later are not listed by it.
    Enumeration en;
    for (const auto& e : store)
        if (Selected(e, pattern, filter, group)) en.urls.push_back(e.url);
    if (en.urls.empty()) {
        ::SetLastError(ERROR_NO_MORE_ITEMS);
        return nullptr;
    }
    // On a size query or a small buffer, no handle is made and the selection is dropped; the
    // caller's retry selects again from the current store.
    if (!Deliver(*Find(en.urls[0]), info, size, 0)) return nullptr;
    en.next = 1;
    // Handles run 0x5004, 0x5008, and so on. They are never null, and they are distinct for the
    // life of this fake.
    HANDLE h = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x5000 + 4 * ++handleCounter_));
    enumerations_[h] = en;
    handlesGiven.push_back(h);
    return h;
}

BOOL FakeWinInet::FindNext(HANDLE h, LPINTERNET_CACHE_ENTRY_INFOA info, LPDWORD size,
                           LPVOID attrs, LPDWORD attrsSize, LPVOID reserved) {
    nextCalls.push_back({h, info != nullptr, size ? *size : 0, !attrs && !attrsSize && !reserved});
    // The check comes before findNextError, so even a caller that retries a failing FindNext is
    // cut off after kMaxNextCalls calls.
    if (nextCalls.size() > kMaxNextCalls) {
        runaway = true;
        ::SetLastError(ERROR_NO_MORE_ITEMS);
        return FALSE;
    }
    if (findNextError) {
        ::SetLastError(findNextError);
        return FALSE;
    }
    auto it = enumerations_.find(h);
    if (it == enumerations_.end() || !size) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Enumeration& en = it->second;
    while (en.next < en.urls.size() && !Find(en.urls[en.next])) ++en.next;
    if (en.next >= en.urls.size()) {
        ::SetLastError(ERROR_NO_MORE_ITEMS);
        return FALSE;
    }
    // If delivery fails, next is not advanced, so a retry with a larger buffer gets the same
    // entry.
    if (!Deliver(*Find(en.urls[en.next]), info, size, nextSizeQuery)) return FALSE;
    ++en.next;
    return TRUE;
}

BOOL FakeWinInet::Delete(LPCSTR url) {
    if (!url) {
        deleteCalls.push_back(std::nullopt);
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    deleteCalls.push_back(std::string(url));
    // Only the first entry with that exact URL is removed; the loop returns straight after erase,
    // so no invalidated iterator is used.
    for (auto it = store.begin(); it != store.end(); ++it) {
        if (it->url == url) {
            store.erase(it);
            return TRUE;
        }
    }
    ::SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
}

BOOL FakeWinInet::Close(HANDLE h) {
    // Every close is logged, including those that fail for unknown or already closed handles.
    closeCalls.push_back(h);
    // Erasing the walk is what OpenEnumerations counts down, so a walk that is never closed stays
    // counted.
    if (enumerations_.erase(h) == 0) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

HMODULE FakeWinInet::Load(const char* name) {
    ++loads;
    // strcmp is case-sensitive, so only the exact lower-case name loads. Failed attempts are still
    // counted in loads.
    if (loadFails || std::strcmp(name, "wininet.dll") != 0) {
        ::SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return FakeModule();
}

FARPROC FakeWinInet::Lookup(HMODULE module, const char* name) {
    lookups.push_back(name);
    // A module this fake did not hand out gets null without setting a last error.
    if (module != FakeModule()) return nullptr;
    // The throwing name is checked before the missing one, so a name set in both raises.
    if (throwingName == name) throw std::runtime_error("lookup failed");
    if (missingName == name) return nullptr;
    const TWinInetEntryPoints t = FakeTable();
    const std::pair<const char*, FARPROC> procs[] = {
        {"RetrieveUrlCacheEntryStreamA", AsProc(t.RetrieveUrlCacheEntryStreamA)},
        {"ReadUrlCacheEntryStream", AsProc(t.ReadUrlCacheEntryStream)},
        {"FindFirstUrlCacheGroup", AsProc(t.FindFirstUrlCacheGroup)},
        {"FindNextUrlCacheGroup", AsProc(t.FindNextUrlCacheGroup)},
        {"GetUrlCacheGroupAttributeA", AsProc(t.GetUrlCacheGroupAttributeA)},
        {"SetUrlCacheGroupAttributeA", AsProc(t.SetUrlCacheGroupAttributeA)},
        {"FindFirstUrlCacheEntryExA", AsProc(t.FindFirstUrlCacheEntryExA)},
        {"FindNextUrlCacheEntryExA", AsProc(t.FindNextUrlCacheEntryExA)},
        {"SetUrlCacheEntryInfoA", AsProc(t.SetUrlCacheEntryInfoA)},
        {"GetUrlCacheEntryInfoExA", AsProc(t.GetUrlCacheEntryInfoExA)},
    };
    // Names not in this list get null, like GetProcAddress on an unknown name.
    for (const auto& p : procs)
        if (std::strcmp(p.first, name) == 0) return p.second;
    return nullptr;
}

}  // namespace test
