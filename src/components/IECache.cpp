#include "components/IECache.h"

#include "win/Errors.h"
#include "win/Handle.h"

#include <memory>
#include <utility>

// ---------------------------------------------------------------------------
// Filter and pattern

uint32_t FilterMaskOf(TFilterOptions options) {
    uint32_t mask = 0;
    if (options.Empty()) return mask;
    for (int i = 0; i < kFilterOptionCount; ++i)
        if (options.Contains(static_cast<TFilterOption>(i))) mask |= kFilterOptionBits[i];
    return mask;
}

const char* SearchPatternText(TSearchPattern pattern) {
    switch (pattern) {
        case spCookies: return "Cookie:";
        case spHistory: return "Visited:";
        // An empty text, not "no pattern": the library tells the two apart.
        case spUrl: return "";
        case spAll: break;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Dates

namespace {

// Day 0 is 30 December 1899; 1 January of year 1 is day -693593.
constexpr int kDaysBeforeDay0 = 693594;
constexpr double kMSecsPerDay = 86400000.0;

bool IsLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

double EncodeDate(int year, int month, int day) {
    static const int kDaysInMonth[2][12] = {
        {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
        {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    };
    const int* days = kDaysInMonth[IsLeapYear(year) ? 1 : 0];
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > days[month - 1])
        throw win::EConvertError("Argument incorrect pour le codage de date");
    int dayOfYear = day;
    for (int m = 0; m < month - 1; ++m) dayOfYear += days[m];
    int y = year - 1;
    return static_cast<double>(y * 365 + y / 4 - y / 100 + y / 400 + dayOfYear - kDaysBeforeDay0);
}

double EncodeTime(int hour, int minute, int second, int msec) {
    if (hour < 0 || hour >= 24 || minute < 0 || minute >= 60 || second < 0 || second >= 60 ||
        msec < 0 || msec >= 1000)
        throw win::EConvertError("Argument incorrect pour le codage de l'heure");
    return (hour * 3600000 + minute * 60000 + second * 1000 + msec) / kMSecsPerDay;
}

}  // namespace

TDateTime SystemTimeToDateTime(const SYSTEMTIME& st) {
    double date = EncodeDate(st.wYear, st.wMonth, st.wDay);
    double time = EncodeTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
    // Before day 0 the day count runs backwards but the time of day still runs
    // forwards from midnight: the fraction is taken away from the whole day.
    return date >= 0 ? date + time : date - time;
}

TDateTime FileTimeToDateTime(const FILETIME& fileTime) {
    FILETIME local;
    SYSTEMTIME st;
    if (!::FileTimeToLocalFileTime(&fileTime, &local) || !::FileTimeToSystemTime(&local, &st))
        return 0;
    return SystemTimeToDateTime(st);
}

// ---------------------------------------------------------------------------
// Binding

const char* const kWinInetBoundNames[10] = {
    "RetrieveUrlCacheEntryStreamA",
    "ReadUrlCacheEntryStream",
    "FindFirstUrlCacheGroup",
    "FindNextUrlCacheGroup",
    "GetUrlCacheGroupAttributeA",
    "SetUrlCacheGroupAttributeA",
    "FindFirstUrlCacheEntryExA",
    "FindNextUrlCacheEntryExA",
    "SetUrlCacheEntryInfoA",
    "GetUrlCacheEntryInfoExA",
};

namespace {

// Written only by InitWinInetBinding.
bool gWinInetBound = false;
bool gBindingInitialised = false;

template <typename F>
void StoreProc(F& slot, FARPROC proc) {
    slot = reinterpret_cast<F>(reinterpret_cast<void*>(proc));
}

}  // namespace

TWinInetEntryPoints& WinInet() {
    static TWinInetEntryPoints table;
    return table;
}

TWinInetLoader& WinInetLoader() {
    static TWinInetLoader loader{
        [](const char* name) { return ::LoadLibraryA(name); },
        [](HMODULE module, const char* name) { return ::GetProcAddress(module, name); },
    };
    return loader;
}

bool BindWinInetEntryPoints(const TWinInetLoader& loader, TWinInetEntryPoints& table) {
    try {
        // The module stays loaded for the life of the program: the table
        // points into it.
        HMODULE module = loader.LoadModule("wininet.dll");
        if (!module) return false;
        int index = 0;
        // Each address goes into the table the moment its name is found; a
        // name that is missing ends the binding and leaves those in place.
        auto bind = [&](auto& slot) {
            FARPROC proc = loader.FindProc(module, kWinInetBoundNames[index++]);
            if (!proc) return false;
            StoreProc(slot, proc);
            return true;
        };
        return bind(table.RetrieveUrlCacheEntryStreamA) && bind(table.ReadUrlCacheEntryStream) &&
               bind(table.FindFirstUrlCacheGroup) && bind(table.FindNextUrlCacheGroup) &&
               bind(table.GetUrlCacheGroupAttributeA) && bind(table.SetUrlCacheGroupAttributeA) &&
               bind(table.FindFirstUrlCacheEntryExA) && bind(table.FindNextUrlCacheEntryExA) &&
               bind(table.SetUrlCacheEntryInfoA) && bind(table.GetUrlCacheEntryInfoExA);
    } catch (...) {
        return false;
    }
}

bool BindWinInet() {
    if (gWinInetBound) return true;
    return BindWinInetEntryPoints(WinInetLoader(), WinInet());
}

bool InitWinInetBinding() {
    if (!gBindingInitialised) {
        gWinInetBound = BindWinInet();
        gBindingInitialised = true;
    }
    return gWinInetBound;
}

bool WinInetBound() {
    return gWinInetBound;
}

// ---------------------------------------------------------------------------
// The component

namespace {

// The library's record of one entry with the texts that it points to: one
// heap buffer of exactly the size that the library asked for, freed when the
// find returns, whichever way it returns.
class TEntryBuffer {
public:
    explicit TEntryBuffer(DWORD size) : FData(size ? new BYTE[size] : nullptr) {}
    INTERNET_CACHE_ENTRY_INFOA* Info() const {
        return reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(FData.get());
    }

private:
    std::unique_ptr<BYTE[]> FData;
};

std::string TextOf(const char* text) {
    return text ? std::string(text) : std::string();
}

}  // namespace

TIECache::TIECache() {
    UpdateFilterMask();
}

void TIECache::SetFilterOptions(TFilterOptions Value) {
    FFilterOptions = Value;
    UpdateFilterMask();
}

void TIECache::UpdateFilterMask() {
    FFilterMask = FilterMaskOf(FFilterOptions);
}

int TIECache::FindFirstEntry(int64_t GroupID) {
    if (!BindWinInet()) return ERROR_FILE_NOT_FOUND;
    const TWinInetEntryPoints& api = WinInet();
    const char* pattern = SearchPatternText(SearchPattern);
    FFindHandle = nullptr;
    // First the size of the first entry (this call fails by design: it has no
    // buffer), then the entry itself. No retry: if the entry grew in between,
    // the second call's error is the answer.
    DWORD size = 0;
    api.FindFirstUrlCacheEntryExA(pattern, 0, FFilterMask, GroupID, nullptr, &size, nullptr,
                                  nullptr, nullptr);
    TEntryBuffer buffer(size);
    FFindHandle = api.FindFirstUrlCacheEntryExA(pattern, 0, FFilterMask, GroupID, buffer.Info(),
                                                &size, nullptr, nullptr, nullptr);
    if (!FFindHandle) return static_cast<int>(::GetLastError());
    if (buffer.Info()) CopyEntryInfo(*buffer.Info());
    return ERROR_SUCCESS;
}

int TIECache::FindNextEntry() {
    if (!BindWinInet()) return ERROR_FILE_NOT_FOUND;
    const TWinInetEntryPoints& api = WinInet();
    DWORD size = 0;
    api.FindNextUrlCacheEntryExA(FFindHandle, nullptr, &size, nullptr, nullptr, nullptr);
    TEntryBuffer buffer(size);
    if (!api.FindNextUrlCacheEntryExA(FFindHandle, buffer.Info(), &size, nullptr, nullptr, nullptr))
        return static_cast<int>(::GetLastError());
    if (buffer.Info()) CopyEntryInfo(*buffer.Info());
    return ERROR_SUCCESS;
}

void TIECache::RetrieveEntries(int64_t GroupID) {
    if (!BindWinInet()) return;
    FCancel = false;
    // The handle of an earlier enumeration was closed with it; from here on
    // FFindHandle is this enumeration's (0 until it has started), and it is
    // closed however the walk ends, a handler's error included.
    FFindHandle = nullptr;
    auto close = win::MakeScopeExit([this] { WinInet().FindCloseUrlCache(FFindHandle); });
    int r = FindFirstEntry(GroupID);
    if (r == ERROR_SUCCESS && OnEntry) OnEntry(this, FCancel);
    while (r == ERROR_SUCCESS && !FCancel) {
        r = FindNextEntry();
        if (r == ERROR_SUCCESS && OnEntry) OnEntry(this, FCancel);
    }
}

void TIECache::DeleteAllEntries() {
    if (!BindWinInet()) return;
    FFindHandle = nullptr;
    auto close = win::MakeScopeExit([this] { WinInet().FindCloseUrlCache(FFindHandle); });
    // A date that cannot be represented does not make an entry any less
    // deletable: the find itself succeeded, and CopyEntryInfo stores the URL
    // before it converts the dates. So such an entry is deleted like the
    // others and the emptying goes on.
    auto fetch = [](auto find) -> int {
        try {
            return find();
        } catch (const win::EConvertError&) {
            return ERROR_SUCCESS;
        }
    };
    // Any failure to fetch the next entry ends the emptying, not only the end
    // of the enumeration: asking again after an error would get the same
    // error for ever.
    int r = fetch([this] { return FindFirstEntry(0); });
    while (r == ERROR_SUCCESS) {
        DeleteEntry(FEntryInfo.SourceUrlName);
        r = fetch([this] { return FindNextEntry(); });
    }
}

int TIECache::DeleteEntry(const std::string& Url) {
    if (!BindWinInet()) return ERROR_SUCCESS;
    if (!WinInet().DeleteUrlCacheEntryA(Url.c_str())) return static_cast<int>(::GetLastError());
    ClearEntryInfo();
    return ERROR_SUCCESS;
}

void TIECache::ClearEntryInfo() {
    if (!BindWinInet()) return;
    FEntryInfo = TEntryInfo();
}

void TIECache::CopyEntryInfo(const INTERNET_CACHE_ENTRY_INFOA& Info) {
    if (!BindWinInet()) return;
    TEntryInfo e;
    e.SourceUrlName = TextOf(Info.lpszSourceUrlName);
    e.LocalFileName = TextOf(Info.lpszLocalFileName);
    e.CacheEntryType = Info.CacheEntryType;
    e.UseCount = Info.dwUseCount;
    e.HitRate = Info.dwHitRate;
    e.Size = Info.dwSizeLow;
    // The header block is read as text up to its first NUL; its length field
    // is not trusted.
    e.HeaderInfo = TextOf(Info.lpHeaderInfo);
    e.FileExtension = TextOf(Info.lpszFileExtension);
    e.ExemptDelta = Info.dwExemptDelta;
    // Texts and numbers are in place before the dates are converted, so that
    // an entry whose date raises still shows which entry it is (its URL).
    FEntryInfo = std::move(e);
    FEntryInfo.LastModifiedTime = FileTimeToDateTime(Info.LastModifiedTime);
    FEntryInfo.ExpireTime = FileTimeToDateTime(Info.ExpireTime);
    FEntryInfo.LastAccessTime = FileTimeToDateTime(Info.LastAccessTime);
    FEntryInfo.LastSyncTime = FileTimeToDateTime(Info.LastSyncTime);
}
