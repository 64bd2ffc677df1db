#pragma once
// The steps that empty the system's stores: the URL history store (every
// address visited) and the URL cache (the entries of the browser's cache).
// They take place at every run.
#include "cleaning/steps/Step.h"
#include "win/Com.h"
#include "win/Win.h"

#include <urlhist.h>

#include <cstdint>
#include <functional>

class TIECache;

// The system's URL history store, as the run reaches it.
class THistoryStore {
public:
    THistoryStore();
    // Empties the store. The store's interface is kept (Held) until the
    // next Clear or until this object goes. COM must be initialised on this
    // thread; a store that cannot be had raises win::EOleSysError.
    void Clear();
    // How many addresses it holds (-1 when it cannot say).
    int64_t Count();

    // Makes the store's object: the system's unless a test puts its own.
    std::function<HRESULT(IUrlHistoryStg2** store)> Create;
    win::ComPtr<IUrlHistoryStg2> Held;
};

class THistoryStoreStep : public TStep {
public:
    explicit THistoryStoreStep(THistoryStore& store) : store_(store) {}
    std::string Name() const override;
    void Preview(TStepContext& context) override;
    void Clean(TStepContext& context) override;

private:
    THistoryStore& store_;
};

class TUrlCacheStep : public TStep {
public:
    explicit TUrlCacheStep(TIECache& cache) : cache_(cache) {}
    std::string Name() const override;
    void Preview(TStepContext& context) override;
    void Clean(TStepContext& context) override;

private:
    TIECache& cache_;
};

// The URL cache's entries that the step deletes: counted, or deleted.
int64_t CountUrlCache(TIECache& cache);
void ClearUrlCache(TIECache& cache);
