// Binding wininet.dll by name: the order of the look-ups, what a failed
// binding leaves behind, the start-up binding, and the component on Wine's
// real library.
#include "components/IECache.h"
#include "support/FakeWinInet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using test::FakeWinInet;

namespace {

// The ten slots bound by name, in the order of the look-ups.
std::vector<void*> BoundSlots(const TWinInetEntryPoints& t) {
    return {reinterpret_cast<void*>(t.RetrieveUrlCacheEntryStreamA),
            reinterpret_cast<void*>(t.ReadUrlCacheEntryStream),
            reinterpret_cast<void*>(t.FindFirstUrlCacheGroup),
            reinterpret_cast<void*>(t.FindNextUrlCacheGroup),
            reinterpret_cast<void*>(t.GetUrlCacheGroupAttributeA),
            reinterpret_cast<void*>(t.SetUrlCacheGroupAttributeA),
            reinterpret_cast<void*>(t.FindFirstUrlCacheEntryExA),
            reinterpret_cast<void*>(t.FindNextUrlCacheEntryExA),
            reinterpret_cast<void*>(t.SetUrlCacheEntryInfoA),
            reinterpret_cast<void*>(t.GetUrlCacheEntryInfoExA)};
}

const std::vector<std::string> kNames = {
    "RetrieveUrlCacheEntryStreamA", "ReadUrlCacheEntryStream",  "FindFirstUrlCacheGroup",
    "FindNextUrlCacheGroup",        "GetUrlCacheGroupAttributeA", "SetUrlCacheGroupAttributeA",
    "FindFirstUrlCacheEntryExA",    "FindNextUrlCacheEntryExA", "SetUrlCacheEntryInfoA",
    "GetUrlCacheEntryInfoExA"};

TEST(Binding, LooksUpTheTenNamesInOrder) {
    FakeWinInet fake;
    TWinInetEntryPoints table;
    for (void* slot : BoundSlots(table)) ASSERT_EQ(slot, nullptr);
    EXPECT_TRUE(BindWinInetEntryPoints(WinInetLoader(), table));
    EXPECT_EQ(fake.loads, 1);
    EXPECT_EQ(fake.lookups, kNames);
    EXPECT_EQ(BoundSlots(table), BoundSlots(WinInet()));  // the fake's functions
}

// A name that is missing, or a look-up that raises, ends the binding there:
// false, no further look-up, and what was found before stays in the table.
TEST(Binding, StopsAtTheFirstNameNotFound) {
    for (size_t k = 0; k < kNames.size(); ++k) {
        for (bool raise : {false, true}) {
            SCOPED_TRACE(kNames[k] + (raise ? " raises" : " missing"));
            FakeWinInet fake;
            (raise ? fake.throwingName : fake.missingName) = kNames[k];
            TWinInetEntryPoints table;
            EXPECT_FALSE(BindWinInetEntryPoints(WinInetLoader(), table));
            EXPECT_EQ(fake.lookups, std::vector<std::string>(kNames.begin(), kNames.begin() + k + 1));
            std::vector<void*> got = BoundSlots(table), found = BoundSlots(WinInet());
            for (size_t i = 0; i < got.size(); ++i)
                EXPECT_EQ(got[i], i < k ? found[i] : nullptr) << kNames[i];
        }
    }
}

TEST(Binding, NoLibraryNoLookUp) {
    FakeWinInet fake;
    fake.loadFails = true;
    TWinInetEntryPoints table;
    EXPECT_FALSE(BindWinInetEntryPoints(WinInetLoader(), table));
    EXPECT_EQ(fake.loads, 1);
    EXPECT_TRUE(fake.lookups.empty());
}

TEST(Binding, WineHasAllTenEntryPoints) {
    TWinInetLoader real{[](const char* name) { return ::LoadLibraryA(name); },
                        [](HMODULE m, const char* name) { return ::GetProcAddress(m, name); }};
    TWinInetEntryPoints table;
    ASSERT_TRUE(BindWinInetEntryPoints(real, table));
    HMODULE wininet = ::GetModuleHandleA("wininet.dll");
    ASSERT_NE(wininet, nullptr);
    std::vector<void*> got = BoundSlots(table);
    for (size_t i = 0; i < kNames.size(); ++i)
        EXPECT_EQ(got[i], reinterpret_cast<void*>(::GetProcAddress(wininet, kNames[i].c_str())))
            << kNames[i];
}

// The one test that runs the start-up binding; no other test may, so that
// its first half sees the state of a program whose start-up binding has not
// succeeded.
TEST(StartUpBinding, BindsOnceAndOnlyThenShortcutsLaterCalls) {
    ASSERT_FALSE(WinInetBound());
    {
        FakeWinInet fake;
        fake.loadFails = true;
        TIECache cache;
        cache.OnEntry = [](TIECache*, bool&) { ADD_FAILURE() << "event without a library"; };
        // Without the library every operation tries again, and does nothing.
        EXPECT_FALSE(cache.LibraryFound());
        EXPECT_EQ(cache.FindFirstEntry(0), ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(cache.FindNextEntry(), ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(cache.DeleteEntry("http://www.exemple.fr/index.html"), 0);
        cache.RetrieveEntries(0);
        cache.DeleteAllEntries();
        EXPECT_EQ(fake.loads, 6);
        EXPECT_TRUE(fake.firstCalls.empty());
        EXPECT_TRUE(fake.deleteCalls.empty());
        EXPECT_TRUE(fake.closeCalls.empty());
        EXPECT_EQ(fake.store.size(), test::SampleCache().size());

        // With an entry in hand: clearing and copying do nothing either.
        fake.loadFails = false;
        ASSERT_EQ(cache.FindFirstEntry(0), 0);
        WinInet().FindCloseUrlCache(cache.FindHandle());
        fake.loadFails = true;
        cache.ClearEntryInfo();
        INTERNET_CACHE_ENTRY_INFOA other{};
        cache.CopyEntryInfo(other);
        EXPECT_EQ(cache.EntryInfo().SourceUrlName, "http://www.exemple.fr/index.html");

        // A later success is not remembered.
        fake.loadFails = false;
        EXPECT_TRUE(cache.LibraryFound());
        EXPECT_FALSE(WinInetBound());
        int loads = fake.loads;
        EXPECT_TRUE(cache.LibraryFound());
        EXPECT_EQ(fake.loads, loads + 1);
    }

    // The program's start: the real library.
    EXPECT_TRUE(InitWinInetBinding());
    EXPECT_TRUE(WinInetBound());
    HMODULE wininet = ::GetModuleHandleA("wininet.dll");
    EXPECT_EQ(reinterpret_cast<void*>(WinInet().FindFirstUrlCacheEntryExA),
              reinterpret_cast<void*>(::GetProcAddress(wininet, "FindFirstUrlCacheEntryExA")));
    {
        FakeWinInet fake;
        fake.loadFails = true;
        TIECache cache;
        EXPECT_TRUE(cache.LibraryFound());
        EXPECT_EQ(cache.FindFirstEntry(0), 0);  // the fake's table, bound or not
        EXPECT_EQ(fake.loads, 0);
        // A second start-up call changes nothing.
        EXPECT_TRUE(InitWinInetBinding());
        EXPECT_EQ(fake.loads, 0);
        WinInet().FindCloseUrlCache(cache.FindHandle());
    }
}

// Wine's real library, with one watch put on it: FindNextUrlCacheEntryExA
// goes through a counter that ends an enumeration asked far too often, so
// that a walk that would never end fails the test instead of hanging it.
class GuardedRealWinInet {
public:
    GuardedRealWinInet() : savedTable_(WinInet()), savedLoader_(WinInetLoader()) {
        TWinInetLoader real{[](const char* name) { return ::LoadLibraryA(name); },
                            [](HMODULE m, const char* name) { return ::GetProcAddress(m, name); }};
        EXPECT_TRUE(BindWinInetEntryPoints(real, WinInet()));
        realFindNext_ = WinInet().FindNextUrlCacheEntryExA;
        calls_ = 0;
        WinInet().FindNextUrlCacheEntryExA = CountedFindNext;
        // Without a start-up binding every operation binds again: the loader
        // must hand out the counter too.
        WinInetLoader().FindProc = [](HMODULE m, const char* name) {
            if (std::string(name) == "FindNextUrlCacheEntryExA")
                return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(CountedFindNext));
            return ::GetProcAddress(m, name);
        };
    }
    ~GuardedRealWinInet() {
        WinInet() = savedTable_;
        WinInetLoader() = savedLoader_;
    }
    GuardedRealWinInet(const GuardedRealWinInet&) = delete;
    GuardedRealWinInet& operator=(const GuardedRealWinInet&) = delete;

    static int Calls() { return calls_; }
    static constexpr int kMaxCalls = 1000;

private:
    static WINBOOL WINAPI CountedFindNext(HANDLE h, LPINTERNET_CACHE_ENTRY_INFOA info,
                                          LPDWORD size, LPVOID a, LPDWORD as, LPVOID r) {
        if (++calls_ > kMaxCalls) {
            ::SetLastError(ERROR_NO_MORE_ITEMS);
            return FALSE;
        }
        return realFindNext_(h, info, size, a, as, r);
    }
    static inline TWinInetEntryPoints::TFindNextUrlCacheEntryExA realFindNext_ = nullptr;
    static inline int calls_ = 0;
    TWinInetEntryPoints savedTable_;
    TWinInetLoader savedLoader_;
};

// Wine's FindFirstUrlCacheEntryExA is a stub that fails with error 2 and
// lists nothing: the component passes that on and its walks still end.
TEST(RealWinInet, StubEnumerationIsReportedAndEnds) {
    GuardedRealWinInet guard;
    TIECache cache;
    EXPECT_TRUE(cache.LibraryFound());
    for (TSearchPattern pattern : {spAll, spCookies, spHistory, spUrl}) {
        SCOPED_TRACE(static_cast<int>(pattern));
        cache.SearchPattern = pattern;
        EXPECT_EQ(cache.FindFirstEntry(0), ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(cache.FindHandle(), nullptr);
    }
    int events = 0;
    cache.OnEntry = [&events](TIECache*, bool&) { ++events; };
    cache.SearchPattern = spAll;
    cache.RetrieveEntries(0);
    EXPECT_EQ(events, 0);
    cache.DeleteAllEntries();
    EXPECT_EQ(cache.FindHandle(), nullptr);
    // Every first find failed: nothing may be asked after it.
    EXPECT_EQ(GuardedRealWinInet::Calls(), 0);
}

}  // namespace
