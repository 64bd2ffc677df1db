#pragma once
// TIECache gives the program access to the system's URL cache, the store in
// which wininet.dll keeps cached pages, cookies and history entries: it lists
// the entries that match a URL pattern and an entry-type filter, keeps a copy
// of the current entry, raises an event for each one, and deletes entries by
// URL. Failures of the internet library come back as last-error codes; only a
// date that cannot be represented raises (win::EConvertError).
//
// The enumeration entry points are looked up by name once, at start-up
// (InitWinInetBinding). Every call into wininet.dll goes through one table of
// function pointers, WinInet(), so that the tests can put a substitute of the
// library in its place: Wine's own FindFirstUrlCacheEntryExA lists nothing.
#include "win/Win.h"

#include <wininet.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

// ---------------------------------------------------------------------------
// Entry-type filter

// One kind of cache entry. The order is the one in which the options are
// stored and streamed; it is not the order of the WinInet bits.
enum class TFilterOption : uint8_t {
    NORMAL_ENTRY,
    STABLE_ENTRY,
    STICKY_ENTRY,
    COOKIE_ENTRY,
    URLHISTORY_ENTRY,
    TRACK_OFFLINE_ENTRY,
    TRACK_ONLINE_ENTRY,
    SPARSE_ENTRY,
    OCX_ENTRY,
};

constexpr int kFilterOptionCount = 9;

// The WinInet entry-type bit of each option, indexed by its ordinal.
inline constexpr uint32_t kFilterOptionBits[kFilterOptionCount] = {
    0x1,       // NORMAL_CACHE_ENTRY
    0x2,       // STABLE_CACHE_ENTRY
    0x4,       // STICKY_CACHE_ENTRY
    0x100000,  // COOKIE_CACHE_ENTRY
    0x200000,  // URLHISTORY_CACHE_ENTRY
    0x10,      // TRACK_OFFLINE_CACHE_ENTRY
    0x20,      // TRACK_ONLINE_CACHE_ENTRY
    0x10000,   // SPARSE_CACHE_ENTRY
    0x20000,   // OCX_CACHE_ENTRY
};

constexpr uint32_t FilterOptionBit(TFilterOption option) {
    return kFilterOptionBits[static_cast<int>(option)];
}

// A set of filter options, one bit per ordinal, held in 16 bits.
class TFilterOptions {
public:
    constexpr TFilterOptions() = default;
    constexpr TFilterOptions(std::initializer_list<TFilterOption> options) {
        for (TFilterOption o : options) FBits |= BitOf(o);
    }
    // Only the nine low bits name options; the others are dropped.
    static constexpr TFilterOptions FromBits(uint16_t bits) {
        TFilterOptions s;
        s.FBits = bits & kAllBits;
        return s;
    }

    constexpr uint16_t Bits() const { return FBits; }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr bool Contains(TFilterOption o) const { return (FBits & BitOf(o)) != 0; }
    constexpr TFilterOptions& Include(TFilterOption o) { FBits |= BitOf(o); return *this; }
    constexpr TFilterOptions& Exclude(TFilterOption o) { FBits &= ~BitOf(o); return *this; }

    friend constexpr bool operator==(TFilterOptions a, TFilterOptions b) { return a.FBits == b.FBits; }
    friend constexpr bool operator!=(TFilterOptions a, TFilterOptions b) { return a.FBits != b.FBits; }

private:
    static constexpr uint16_t kAllBits = (1u << kFilterOptionCount) - 1;
    static constexpr uint16_t BitOf(TFilterOption o) {
        return static_cast<uint16_t>(1u << static_cast<int>(o));
    }
    uint16_t FBits = 0;
};

// What a new component filters on: every kind but stable, sparse and OCX
// entries (set value 0x7D, mask 0x300035).
inline constexpr TFilterOptions kDefaultFilterOptions{
    TFilterOption::NORMAL_ENTRY,        TFilterOption::STICKY_ENTRY,
    TFilterOption::COOKIE_ENTRY,        TFilterOption::URLHISTORY_ENTRY,
    TFilterOption::TRACK_OFFLINE_ENTRY, TFilterOption::TRACK_ONLINE_ENTRY,
};

// The WinInet entry-type mask of a set of options (0 for the empty set).
uint32_t FilterMaskOf(TFilterOptions options);

// ---------------------------------------------------------------------------
// URL search pattern

enum TSearchPattern : uint8_t { spAll, spCookies, spHistory, spUrl };

// The pattern handed to the library: null for spAll, "Cookie:", "Visited:",
// and for spUrl an empty text (a real pointer to "", not a null pointer).
const char* SearchPatternText(TSearchPattern pattern);

// ---------------------------------------------------------------------------
// Dates

// Days since 30 December 1899, the fraction being the time of day; 0 stands
// for no time.
using TDateTime = double;

// Encodes a calendar time. Before 30 December 1899 the day count is negative
// and the time of day is subtracted from it (6 a.m. on 29 December 1899 is
// -1.25). A year outside 1..9999, or any field out of its range, raises
// win::EConvertError.
TDateTime SystemTimeToDateTime(const SYSTEMTIME& st);

// A UTC file time as a local date-time; 0 when the system cannot convert it.
// A year after 9999 raises win::EConvertError.
TDateTime FileTimeToDateTime(const FILETIME& fileTime);

// ---------------------------------------------------------------------------
// The internet library's entry points

// Every entry point of wininet.dll that the component calls or binds. The
// program fills it at start-up; a test may put its own substitute in place
// (and put the saved table back afterwards).
struct TWinInetEntryPoints {
    using TRetrieveUrlCacheEntryStreamA = HANDLE(WINAPI*)(LPCSTR, LPINTERNET_CACHE_ENTRY_INFOA,
                                                          LPDWORD, WINBOOL, DWORD);
    using TReadUrlCacheEntryStream = WINBOOL(WINAPI*)(HANDLE, DWORD, LPVOID, LPDWORD, DWORD);
    using TFindFirstUrlCacheGroup = HANDLE(WINAPI*)(DWORD, DWORD, LPVOID, DWORD, GROUPID*, LPVOID);
    using TFindNextUrlCacheGroup = WINBOOL(WINAPI*)(HANDLE, GROUPID*, LPVOID);
    using TGetUrlCacheGroupAttributeA = WINBOOL(WINAPI*)(GROUPID, DWORD, DWORD,
                                                         LPINTERNET_CACHE_GROUP_INFOA, LPDWORD,
                                                         LPVOID);
    using TSetUrlCacheGroupAttributeA = WINBOOL(WINAPI*)(GROUPID, DWORD, DWORD,
                                                         LPINTERNET_CACHE_GROUP_INFOA, LPVOID);
    using TFindFirstUrlCacheEntryExA = HANDLE(WINAPI*)(LPCSTR, DWORD, DWORD, GROUPID,
                                                       LPINTERNET_CACHE_ENTRY_INFOA, LPDWORD,
                                                       LPVOID, LPDWORD, LPVOID);
    using TFindNextUrlCacheEntryExA = WINBOOL(WINAPI*)(HANDLE, LPINTERNET_CACHE_ENTRY_INFOA,
                                                       LPDWORD, LPVOID, LPDWORD, LPVOID);
    using TSetUrlCacheEntryInfoA = WINBOOL(WINAPI*)(LPCSTR, LPINTERNET_CACHE_ENTRY_INFOA, DWORD);
    using TGetUrlCacheEntryInfoExA = WINBOOL(WINAPI*)(LPCSTR, LPINTERNET_CACHE_ENTRY_INFOA,
                                                      LPDWORD, LPSTR, LPDWORD, LPVOID, DWORD);
    using TDeleteUrlCacheEntryA = WINBOOL(WINAPI*)(LPCSTR);
    using TFindCloseUrlCache = WINBOOL(WINAPI*)(HANDLE);

    // Looked up by name, in this order; null until found.
    TRetrieveUrlCacheEntryStreamA RetrieveUrlCacheEntryStreamA = nullptr;
    TReadUrlCacheEntryStream ReadUrlCacheEntryStream = nullptr;
    TFindFirstUrlCacheGroup FindFirstUrlCacheGroup = nullptr;
    TFindNextUrlCacheGroup FindNextUrlCacheGroup = nullptr;
    TGetUrlCacheGroupAttributeA GetUrlCacheGroupAttributeA = nullptr;
    TSetUrlCacheGroupAttributeA SetUrlCacheGroupAttributeA = nullptr;
    TFindFirstUrlCacheEntryExA FindFirstUrlCacheEntryExA = nullptr;
    TFindNextUrlCacheEntryExA FindNextUrlCacheEntryExA = nullptr;
    TSetUrlCacheEntryInfoA SetUrlCacheEntryInfoA = nullptr;
    TGetUrlCacheEntryInfoExA GetUrlCacheEntryInfoExA = nullptr;
    // Ordinary imports of the program: there from the start.
    TDeleteUrlCacheEntryA DeleteUrlCacheEntryA = ::DeleteUrlCacheEntryA;
    TFindCloseUrlCache FindCloseUrlCache = ::FindCloseUrlCache;
};

// The names bound by BindWinInet, in the order in which they are looked up.
extern const char* const kWinInetBoundNames[10];

// How the binding reaches the library: LoadLibraryA and GetProcAddress by
// default, replaceable so that a test can play a missing library or entry
// point.
struct TWinInetLoader {
    std::function<HMODULE(const char* name)> LoadModule;
    std::function<FARPROC(HMODULE module, const char* name)> FindProc;
};

// The table and the loader that the component uses.
TWinInetEntryPoints& WinInet();
TWinInetLoader& WinInetLoader();

// Loads "wininet.dll" through the loader and looks up the ten names in order,
// storing each address in the table the moment it is found. False when the
// library does not load, at the first name that is missing (what was stored
// stays), or when the loader raises. The module is never freed.
bool BindWinInetEntryPoints(const TWinInetLoader& loader, TWinInetEntryPoints& table);

// True at once when the start-up binding succeeded; otherwise a new attempt
// into WinInet() with WinInetLoader(), each time it is called. It never sets
// WinInetBound itself, so a later success does not shortcut later calls.
bool BindWinInet();

// The start-up binding: the program's entry calls it once, before any window
// is created. The first call records the outcome of BindWinInet in
// WinInetBound; later calls bind nothing and return that outcome.
bool InitWinInetBinding();
bool WinInetBound();

// ---------------------------------------------------------------------------
// The component

class TIECache;

// Sender, Cancel: set Cancel to true to end RetrieveEntries.
using TOnEntryEvent = std::function<void(TIECache* Sender, bool& Cancel)>;
using TOnGroupEvent = std::function<void(TIECache* Sender, int64_t GroupID, bool& Cancel)>;

// A copy of one cache entry. Dates are local time.
struct TEntryInfo {
    std::string SourceUrlName;  // the key that DeleteEntry takes
    std::string LocalFileName;
    uint32_t CacheEntryType = 0;
    uint32_t UseCount = 0;
    uint32_t HitRate = 0;
    uint32_t Size = 0;  // low 32 bits of the entry's size
    TDateTime LastModifiedTime = 0;
    TDateTime ExpireTime = 0;
    TDateTime LastAccessTime = 0;
    TDateTime LastSyncTime = 0;
    std::string HeaderInfo;  // up to the header block's first NUL
    std::string FileExtension;
    uint32_t ExemptDelta = 0;
};

// The current cache group. Kept for the group events to come: no operation
// lists groups yet, so it stays empty.
struct TGroupInfo {
    int64_t GroupID = 0;
    uint32_t GroupFlags = 0;
    uint32_t GroupType = 0;
    uint32_t DiskUsage = 0;  // kilobytes
    uint32_t DiskQuota = 0;  // kilobytes
    std::string GroupName;
};

class TIECache {
public:
    TIECache();
    // Does not close the enumeration handle: the handle keeps its value after
    // RetrieveEntries or DeleteAllEntries have closed it, so closing here could
    // close it twice. Who calls FindFirstEntry directly closes it.
    ~TIECache() = default;
    TIECache(const TIECache&) = delete;
    TIECache& operator=(const TIECache&) = delete;

    // Starts an enumeration of the entries of a group (0: entries in no
    // group) that match SearchPattern and the filter, and copies the first
    // one into EntryInfo. 0, or the library's error code (2 when the library
    // is not bound). The caller closes the enumeration with
    // WinInet().FindCloseUrlCache(FindHandle()).
    int FindFirstEntry(int64_t GroupID);
    // The next entry of the enumeration into EntryInfo; 0 or an error code
    // (259 at the end, 2 when the library is not bound).
    int FindNextEntry();

    // Enumerates the group, raising OnEntry for each entry, until the end,
    // the first failure or Cancel; closes the enumeration, also when an
    // error leaves it.
    void RetrieveEntries(int64_t GroupID);
    // Deletes the entry whose source URL is Url: 0 and EntryInfo cleared, or
    // the library's error code (EntryInfo unchanged). 0 when not bound.
    int DeleteEntry(const std::string& Url);
    // Deletes every matching entry of group 0 and always ends: at the end of
    // the enumeration or at any failure to fetch the next entry.
    void DeleteAllEntries();

    void ClearEntryInfo();
    void CopyEntryInfo(const INTERNET_CACHE_ENTRY_INFOA& Info);
    void UpdateFilterMask();

    TFilterOptions FilterOptions() const { return FFilterOptions; }
    // Stores the set and recomputes the mask.
    void SetFilterOptions(TFilterOptions Value);
    uint32_t FilterMask() const { return FFilterMask; }

    // Whether the library is bound at the moment it is asked.
    bool LibraryFound() const { return BindWinInet(); }
    const TEntryInfo& EntryInfo() const { return FEntryInfo; }
    const TGroupInfo& GroupInfo() const { return FGroupInfo; }
    HANDLE FindHandle() const { return FFindHandle; }

    // Read by FindFirstEntry each time.
    TSearchPattern SearchPattern = spAll;
    TOnEntryEvent OnEntry;
    // Never raised: groups are not listed.
    TOnGroupEvent OnGroup;

private:
    HANDLE FFindHandle = nullptr;
    bool FCancel = false;
    TFilterOptions FFilterOptions = kDefaultFilterOptions;
    uint32_t FFilterMask = 0;
    TGroupInfo FGroupInfo;
    TEntryInfo FEntryInfo;
};
