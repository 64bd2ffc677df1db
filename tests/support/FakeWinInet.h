#pragma once
// A stand-in for the URL cache of wininet.dll, put in place of the library in
// WinInet() and WinInetLoader() for the life of one object. Wine's own
// FindFirstUrlCacheEntryExA lists nothing, so the component's enumeration can
// only be tried against this. It keeps to the library's documented contract:
// - a call without a buffer, or with one that is too small, fails with
//   ERROR_INSUFFICIENT_BUFFER and stores the size needed;
// - a record is an INTERNET_CACHE_ENTRY_INFOA followed by the texts it points
//   to, in the same buffer;
// - the end of an enumeration is ERROR_NO_MORE_ITEMS (259); a first call that
//   finds nothing fails with it too;
// - an entry is listed when one of its type bits is in the filter mask (so a
//   mask of 0 lists nothing), it belongs to the group asked for, and its URL
//   begins with the pattern; a null pattern lists every URL, and so does the
//   empty pattern, which every URL begins with;
// - entries deleted during an enumeration are not listed by it any more;
// - DeleteUrlCacheEntryA removes the entry with exactly that URL, or fails
//   with ERROR_FILE_NOT_FOUND.
#include "components/IECache.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace test {

struct FakeCacheEntry {
    std::string url;
    DWORD type = NORMAL_CACHE_ENTRY;
    GROUPID group = 0;
    std::optional<std::string> localFile;  // absent: a null pointer in the record
    std::optional<std::string> header;     // may hold NULs; the whole of it is copied
    std::optional<std::string> extension;
    DWORD useCount = 0, hitRate = 0, sizeLow = 0, sizeHigh = 0, exemptDelta = 0;
    FILETIME modified{}, expire{}, access{}, sync{};
};

// A UTC calendar time as a file time (years after 9999 included).
FILETIME UtcFileTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// A cache as a browser leaves it: a page, a cookie, a history entry, a sticky
// (offline) page, a page over 4 GiB, a sparse entry (outside the default
// filter) and a page in group 7.
std::vector<FakeCacheEntry> SampleCache();
// A page whose expiry lies in the year 10000.
FakeCacheEntry FarFutureEntry(const std::string& url = "http://www.exemple.fr/eternel.html");

class FakeWinInet {
public:
    FakeWinInet();
    ~FakeWinInet();
    FakeWinInet(const FakeWinInet&) = delete;
    FakeWinInet& operator=(const FakeWinInet&) = delete;

    std::vector<FakeCacheEntry> store = SampleCache();
    std::vector<std::string> StoreUrls() const;
    // Enumerations opened and not closed yet.
    size_t OpenEnumerations() const { return enumerations_.size(); }

    // Failures to play.
    DWORD findFirstError = 0;  // every FindFirstUrlCacheEntryExA fails with it
    DWORD findNextError = 0;   // every FindNextUrlCacheEntryExA fails with it, for ever
    DWORD nextSizeQuery = 0;   // a FindNext size query reports this size instead
    bool loadFails = false;    // "wininet.dll" does not load
    std::string missingName;   // the one name that GetProcAddress does not find
    std::string throwingName;  // the name at which the lookup raises

    // What the component asked.
    struct FirstCall {
        bool patternNull;
        std::string pattern;
        DWORD flags, filter;
        GROUPID group;
        bool withBuffer;
        DWORD sizeIn;
        bool extrasNull;  // group attributes, their size and the reserved word
    };
    struct NextCall {
        HANDLE handle;
        bool withBuffer;
        DWORD sizeIn;
        bool extrasNull;
    };
    std::vector<FirstCall> firstCalls;
    std::vector<NextCall> nextCalls;
    std::vector<std::optional<std::string>> deleteCalls;  // nullopt: a null pointer
    std::vector<HANDLE> closeCalls;
    std::vector<HANDLE> handlesGiven;
    std::vector<DWORD> sizesReported;  // answers to size queries, in order
    std::vector<std::string> lookups;
    int loads = 0;
    int otherCalls = 0;     // entry points that are bound but must never be called
    bool runaway = false;   // FindNext was asked far more often than any walk needs

    static FakeWinInet& Current();

    // The library's side of the calls (internal to the fake).
    HANDLE FindFirst(LPCSTR pattern, DWORD flags, DWORD filter, GROUPID group,
                     LPINTERNET_CACHE_ENTRY_INFOA info, LPDWORD size, LPVOID attrs,
                     LPDWORD attrsSize, LPVOID reserved);
    BOOL FindNext(HANDLE h, LPINTERNET_CACHE_ENTRY_INFOA info, LPDWORD size, LPVOID attrs,
                  LPDWORD attrsSize, LPVOID reserved);
    BOOL Delete(LPCSTR url);
    BOOL Close(HANDLE h);
    FARPROC Lookup(HMODULE module, const char* name);
    HMODULE Load(const char* name);

private:
    struct Enumeration {
        std::vector<std::string> urls;
        size_t next = 0;
    };
    const FakeCacheEntry* Find(const std::string& url) const;
    // Writes the entry into the caller's buffer, or fails with
    // ERROR_INSUFFICIENT_BUFFER and the size needed.
    bool Deliver(const FakeCacheEntry& e, LPINTERNET_CACHE_ENTRY_INFOA info, LPDWORD size,
                 DWORD sizeToReport);

    TWinInetEntryPoints savedTable_;
    TWinInetLoader savedLoader_;
    std::map<HANDLE, Enumeration> enumerations_;
    unsigned handleCounter_ = 0;
};

}  // namespace test
