/*
 * Backs the two store steps. THistoryStore reaches the system URL history object through COM, and
 * CountUrlCache and ClearUrlCache go through the URL cache with TIECache. Each Preview counts
 * first and reports a line only when the count is non-zero; for the history store, an unknown
 * count of -1 also gets a line. Each Clean empties its store and reports with a count of 0 and no
 * text. Create is the one way the history store object is made, so a test can replace it before
 * calling Clear or Count.
 */
#include "cleaning/steps/StoreSteps.h"

#include "components/IECache.h"
#include "win/Errors.h"
#include "win/Handle.h"
#include "win/Strings.h"

#include <string>

namespace {

// {3C374A40-BAE4-11CF-BF7D-00AA006946EE}: the system's URL history object.
const CLSID kCLSID_CUrlHistory = {
    0x3C374A40, 0xBAE4, 0x11CF, {0xBF, 0x7D, 0x00, 0xAA, 0x00, 0x69, 0x46, 0xEE}};

}  // namespace

THistoryStore::THistoryStore() {
    // Asks for an in-process server and the IUrlHistoryStg2 interface, which ClearHistory needs.
    Create = [](IUrlHistoryStg2** store) {
        return ::CoCreateInstance(kCLSID_CUrlHistory, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IUrlHistoryStg2, reinterpret_cast<void**>(store));
    };
}

void THistoryStore::Clear() {
    win::ComPtr<IUrlHistoryStg2> store;
    // A failed HRESULT makes OleCheck throw here, before Held is assigned, so Held keeps whatever
    // it held before.
    win::OleCheck(Create(reinterpret_cast<IUrlHistoryStg2**>(store.put_void())));
    // Held keeps the interface alive after Clear returns.
    Held = std::move(store);
    Held->ClearHistory();  // what it answers changes nothing for the run
}

int64_t THistoryStore::Count() {
    win::ComPtr<IUrlHistoryStg2> store;
    // If the store cannot be made, or comes back null, the count is -1 (unknown), not 0.
    if (FAILED(Create(reinterpret_cast<IUrlHistoryStg2**>(store.put_void()))) || !store) return -1;
    IEnumSTATURL* e = nullptr;
    if (FAILED(store->EnumUrls(&e)) || !e) return -1;
    int64_t n = 0;
    STATURL url = {};
    url.cbSize = sizeof url;
    ULONG got = 0;
    // Fetches one entry per call. The loop stops on S_FALSE, on an error, or on a call that
    // fetched nothing.
    while (e->Next(1, &url, &got) == S_OK && got == 1) {
        ++n;
        ::CoTaskMemFree(url.pwcsUrl);
        ::CoTaskMemFree(url.pwcsTitle);
        // The structure is zeroed and sized again, so the next Next starts fresh and the freed
        // pointers are not left in it.
        url = STATURL();
        url.cbSize = sizeof url;
    }
    e->Release();
    // Only counts entries; nothing in the store changes.
    return n;
}

std::string THistoryStoreStep::Name() const {
    return kStepHistoryStore;
}

void THistoryStoreStep::Preview(TStepContext& context) {
    // A store that holds nothing has nothing to show.
    const int64_t n = store_.Count();
    // Zero is the only count that skips the line. A count of -1 still reports, with the
    // all-addresses text.
    if (n == 0) return;
    // Example: n = 1 gives "1 adresse visitée", and n = 3 gives "3 adresses visitées".
    context.Cleared(TTraceStep::HistoryStore, n,
                    n < 0 ? win::Widen("toutes les adresses visitées")
                          : win::Widen(std::to_string(n) + " adresse" + (n > 1 ? "s" : "") +
                                       " visitée" + (n > 1 ? "s" : "")));
}

void THistoryStoreStep::Clean(TStepContext& context) {
    store_.Clear();
    // Reports with a count of 0 and an empty text, so the journal line for this store carries no
    // number.
    context.Cleared(TTraceStep::HistoryStore, 0, std::wstring());
}

std::string TUrlCacheStep::Name() const {
    return kStepUrlCache;
}

void TUrlCacheStep::Preview(TStepContext& context) {
    const int64_t e = CountUrlCache(cache_);
    // No entries means no line.
    if (e == 0) return;
    context.Cleared(TTraceStep::UrlCache, e,
                    win::Widen(std::to_string(e) + " entrée" + (e > 1 ? "s" : "") +
                               " du cache des URL"));
}

void TUrlCacheStep::Clean(TStepContext& context) {
    ClearUrlCache(cache_);
    context.Cleared(TTraceStep::UrlCache, 0, std::wstring());
}

int64_t CountUrlCache(TIECache& cache) {
    int64_t n = 0;
    // fetch runs one find call. An EConvertError from an entry's date counts as a success, so that
    // entry is counted and the walk goes on.
    auto fetch = [](auto find) -> int {
        try {
            return find();
        } catch (const win::EConvertError&) {
            return ERROR_SUCCESS;  // an entry with a date beyond representation still counts
        }
    };
    int r = fetch([&] { return cache.FindFirstEntry(0); });
    // Closes the cache search on the way out, whether or not the first find succeeded, but only
    // when a handle was opened.
    auto close = win::MakeScopeExit([&] {
        if (cache.FindHandle()) WinInet().FindCloseUrlCache(cache.FindHandle());
    });
    // Each successful find counts one entry, and the first failure ends the count. An empty cache
    // gives 0.
    while (r == ERROR_SUCCESS) {
        ++n;
        r = fetch([&] { return cache.FindNextEntry(); });
    }
    return n;
}

void ClearUrlCache(TIECache& cache) {
    // Targets every entry, whatever pattern the cache object held before.
    cache.SearchPattern = spAll;
    try {
        cache.DeleteAllEntries();
    } catch (const win::EConvertError&) {
        // An entry with a date beyond what can be represented: the rest of
        // this step is given up, the run goes on.
    }
}
