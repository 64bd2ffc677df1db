// Listing the cache: the two-call pattern of each find, the copy of each
// record, and the walk of RetrieveEntries with its event and its closing.
#include "components/IECache.h"
#include "components/iecache/ArrayAllocations.h"
#include "support/FakeWinInet.h"
#include "win/Errors.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using test::FakeCacheEntry;
using test::FakeWinInet;

namespace {

std::string HeaderText(const FakeCacheEntry& e) {
    return e.header ? std::string(e.header->c_str()) : std::string();
}

// Every entry that the default filter lets through comes back as it was
// stored: texts (absent ones empty), numbers, the low word of the size, the
// header up to its first NUL, and each date from its own file time.
TEST(Enumeration, EveryEntryIsCopiedAsStored) {
    FakeWinInet fake;
    TIECache cache;
    std::vector<TEntryInfo> seen;
    cache.OnEntry = [&seen](TIECache* sender, bool&) { seen.push_back(sender->EntryInfo()); };
    cache.RetrieveEntries(0);

    std::vector<FakeCacheEntry> expected;
    for (const auto& e : test::SampleCache())
        if (e.group == 0 && (e.type & 0x300035)) expected.push_back(e);
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        const TEntryInfo& got = seen[i];
        const FakeCacheEntry& e = expected[i];
        SCOPED_TRACE(e.url);
        EXPECT_EQ(got.SourceUrlName, e.url);
        EXPECT_EQ(got.LocalFileName, e.localFile.value_or(""));
        EXPECT_EQ(got.FileExtension, e.extension.value_or(""));
        EXPECT_EQ(got.HeaderInfo, HeaderText(e));
        EXPECT_EQ(got.CacheEntryType, e.type);
        EXPECT_EQ(got.UseCount, e.useCount);
        EXPECT_EQ(got.HitRate, e.hitRate);
        EXPECT_EQ(got.Size, e.sizeLow);
        EXPECT_EQ(got.ExemptDelta, e.exemptDelta);
        EXPECT_EQ(got.LastModifiedTime, FileTimeToDateTime(e.modified));
        EXPECT_EQ(got.ExpireTime, FileTimeToDateTime(e.expire));
        EXPECT_EQ(got.LastAccessTime, FileTimeToDateTime(e.access));
        EXPECT_EQ(got.LastSyncTime, FileTimeToDateTime(e.sync));
    }
    // The sample's first page: a header with bytes behind its NUL, and four
    // different dates.
    EXPECT_EQ(seen[0].HeaderInfo, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n");
    EXPECT_LT(seen[0].LastModifiedTime, seen[0].LastAccessTime);
    EXPECT_LT(seen[0].LastAccessTime, seen[0].ExpireTime);
    // The entry of 4 GiB and more: only the low 32 bits.
    EXPECT_EQ(seen[4].SourceUrlName, "http://www.exemple.fr/grand.iso");
    EXPECT_EQ(seen[4].Size, 0x1234u);
}

// Each find asks for the size without a buffer, then passes a buffer of
// exactly that size, taken for that find alone and released before it
// returns; the other arguments are the fixed ones.
TEST(Enumeration, EachFindUsesOneBufferOfTheReportedSize) {
    FakeWinInet fake;
    TIECache cache;
    {
        test::ArrayAllocationWatch watch;
        cache.RetrieveEntries(0);
        EXPECT_EQ(watch.Sizes(), std::vector<size_t>(fake.sizesReported.begin(),
                                                     fake.sizesReported.end()));
        EXPECT_EQ(watch.Unreleased(), 0u);
    }
    EXPECT_EQ(fake.sizesReported.size(), 5u);

    ASSERT_EQ(fake.firstCalls.size(), 2u);
    EXPECT_FALSE(fake.firstCalls[0].withBuffer);
    EXPECT_EQ(fake.firstCalls[0].sizeIn, 0u);
    EXPECT_TRUE(fake.firstCalls[1].withBuffer);
    EXPECT_EQ(fake.firstCalls[1].sizeIn, fake.sizesReported[0]);
    for (const auto& call : fake.firstCalls) {
        EXPECT_EQ(call.flags, 0u);
        EXPECT_EQ(call.group, 0);
        EXPECT_TRUE(call.extrasNull);
    }

    // Four more entries, then the end: two calls each.
    ASSERT_EQ(fake.nextCalls.size(), 10u);
    for (size_t i = 0; i + 1 < fake.nextCalls.size(); i += 2) {
        SCOPED_TRACE(i);
        const auto& query = fake.nextCalls[i];
        const auto& fetch = fake.nextCalls[i + 1];
        EXPECT_FALSE(query.withBuffer);
        EXPECT_EQ(query.sizeIn, 0u);
        if (i / 2 + 1 < fake.sizesReported.size()) {
            EXPECT_TRUE(fetch.withBuffer);
            EXPECT_EQ(fetch.sizeIn, fake.sizesReported[i / 2 + 1]);
        } else {
            // At the end nothing was reported, so no buffer was taken.
            EXPECT_FALSE(fetch.withBuffer);
        }
        EXPECT_EQ(query.handle, fake.handlesGiven.at(0));
        EXPECT_EQ(fetch.handle, fake.handlesGiven.at(0));
        EXPECT_TRUE(query.extrasNull);
        EXPECT_TRUE(fetch.extrasNull);
    }
    EXPECT_EQ(fake.closeCalls, fake.handlesGiven);
    EXPECT_EQ(fake.OpenEnumerations(), 0u);
}

TEST(Enumeration, GroupIdReachesTheLibraryWhole) {
    FakeWinInet fake;
    TIECache cache;
    const int64_t group = 0x123456789ABLL;
    EXPECT_EQ(cache.FindFirstEntry(group), ERROR_NO_MORE_ITEMS);
    ASSERT_EQ(fake.firstCalls.size(), 2u);
    EXPECT_EQ(fake.firstCalls[0].group, group);
    EXPECT_EQ(fake.firstCalls[1].group, group);

    EXPECT_EQ(cache.FindFirstEntry(7), 0);
    EXPECT_EQ(cache.EntryInfo().SourceUrlName, "http://www.exemple.fr/groupe.html");
    WinInet().FindCloseUrlCache(cache.FindHandle());
}

// A find that fails returns the library's own code and leaves the entry
// found before as it was; a new FindFirstEntry forgets the old handle.
TEST(Enumeration, FailedFindsReturnTheLibrarysCode) {
    FakeWinInet fake;
    TIECache cache;
    ASSERT_EQ(cache.FindFirstEntry(0), 0);
    HANDLE first = cache.FindHandle();
    EXPECT_NE(first, nullptr);
    fake.findNextError = ERROR_NOT_ENOUGH_MEMORY;
    EXPECT_EQ(cache.FindNextEntry(), ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(cache.EntryInfo().SourceUrlName, "http://www.exemple.fr/index.html");
    WinInet().FindCloseUrlCache(first);

    fake.findFirstError = ERROR_ACCESS_DENIED;
    EXPECT_EQ(cache.FindFirstEntry(0), ERROR_ACCESS_DENIED);
    EXPECT_EQ(cache.FindHandle(), nullptr);
    EXPECT_EQ(cache.EntryInfo().SourceUrlName, "http://www.exemple.fr/index.html");
}

// Nothing to list: no event, no buffer, and the enumeration is still closed,
// with the handle of 0 that the failed first find left.
TEST(Enumeration, NothingToListRaisesNoEventAndClosesHandleZero) {
    struct {
        const char* name;
        void (*prepare)(FakeWinInet&, TIECache&);
    } cases[] = {
        {"empty cache", [](FakeWinInet& f, TIECache&) { f.store.clear(); }},
        {"no sticky cookie",
         [](FakeWinInet&, TIECache& c) {
             c.SearchPattern = spCookies;
             c.SetFilterOptions({TFilterOption::STICKY_ENTRY});
         }},
        {"mask 0", [](FakeWinInet&, TIECache& c) { c.SetFilterOptions({}); }},
        {"library fails", [](FakeWinInet& f, TIECache&) { f.findFirstError = ERROR_ACCESS_DENIED; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWinInet fake;
        TIECache cache;
        c.prepare(fake, cache);
        int events = 0;
        cache.OnEntry = [&events](TIECache*, bool&) { ++events; };
        test::ArrayAllocationWatch watch;
        cache.RetrieveEntries(0);
        EXPECT_EQ(events, 0);
        EXPECT_TRUE(watch.Sizes().empty());
        EXPECT_TRUE(fake.nextCalls.empty());
        EXPECT_EQ(fake.closeCalls, std::vector<HANDLE>{nullptr});
    }
}

TEST(Enumeration, CancelStopsTheWalkAtOnce) {
    struct {
        int cancelAt;
        size_t nextCalls;
    } cases[] = {
        {1, 0},  // on the first entry: not one FindNextEntry
        {3, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cancelAt);
        FakeWinInet fake;
        TIECache cache;
        int events = 0;
        cache.OnEntry = [&](TIECache*, bool& cancel) { cancel = ++events == c.cancelAt; };
        cache.RetrieveEntries(0);
        EXPECT_EQ(events, c.cancelAt);
        EXPECT_EQ(fake.nextCalls.size(), c.nextCalls);
        EXPECT_EQ(fake.closeCalls, fake.handlesGiven);
    }
}

// Cancel is cleared when a walk begins: a walk cancelled before does not
// stop the next one.
TEST(Enumeration, EachWalkStartsUncancelled) {
    FakeWinInet fake;
    TIECache cache;
    cache.OnEntry = [](TIECache*, bool& cancel) { cancel = true; };
    cache.RetrieveEntries(0);
    int events = 0;
    cache.OnEntry = [&events](TIECache*, bool&) { ++events; };
    cache.RetrieveEntries(0);
    EXPECT_EQ(events, 5);
}

TEST(Enumeration, WithoutHandlerTheWholeEnumerationIsWalked) {
    FakeWinInet fake;
    TIECache cache;
    cache.RetrieveEntries(0);
    EXPECT_EQ(fake.sizesReported.size(), 5u);  // every entry was fetched
    EXPECT_EQ(cache.EntryInfo().SourceUrlName, "http://www.exemple.fr/grand.iso");
    EXPECT_EQ(fake.closeCalls, fake.handlesGiven);
}

// The handler may delete the entry that it is shown: the entry is gone from
// EntryInfo at once, and the walk goes on with the next one.
TEST(Enumeration, HandlerThatDeletesTheCurrentEntry) {
    FakeWinInet fake;
    TIECache cache;
    std::vector<std::string> deleted;
    cache.OnEntry = [&deleted](TIECache* sender, bool&) {
        std::string url = sender->EntryInfo().SourceUrlName;
        EXPECT_EQ(sender->DeleteEntry(url), 0);
        EXPECT_EQ(sender->EntryInfo().SourceUrlName, "");
        EXPECT_EQ(sender->EntryInfo().Size, 0u);
        EXPECT_EQ(sender->EntryInfo().LastModifiedTime, 0);
        deleted.push_back(url);
    };
    cache.RetrieveEntries(0);
    EXPECT_EQ(deleted.size(), 5u);
    EXPECT_EQ(fake.StoreUrls(), (std::vector<std::string>{"http://www.exemple.fr/partiel.bin",
                                                          "http://www.exemple.fr/groupe.html"}));
    EXPECT_EQ(fake.closeCalls, fake.handlesGiven);
}

// The walk ends at the first failure of any kind, not only at the end.
TEST(Enumeration, WalkStopsAtTheFirstFailure) {
    FakeWinInet fake;
    fake.findNextError = ERROR_NOT_ENOUGH_MEMORY;
    TIECache cache;
    int events = 0;
    cache.OnEntry = [&events](TIECache*, bool&) { ++events; };
    cache.RetrieveEntries(0);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(fake.nextCalls.size(), 2u);
    EXPECT_EQ(fake.closeCalls, fake.handlesGiven);
}

// An expiry after the year 9999 cannot be represented: the error leaves the
// walk after the entries before it were reported, the faulty entry's buffer
// is released and the enumeration is closed. The entry's texts were copied
// before its dates, so it still shows its URL.
TEST(Enumeration, DateBeyond9999LeavesTheWalkClosed) {
    struct {
        size_t position;
        std::vector<std::string> reported;
    } cases[] = {
        {0, {}},
        {2, {"http://www.exemple.fr/index.html", "Cookie:jean@exemple.fr/"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        FakeWinInet fake;
        fake.store.insert(fake.store.begin() + c.position, test::FarFutureEntry());
        TIECache cache;
        std::vector<std::string> reported;
        cache.OnEntry = [&reported](TIECache* sender, bool&) {
            reported.push_back(sender->EntryInfo().SourceUrlName);
        };
        test::ArrayAllocationWatch watch;
        EXPECT_THROW(cache.RetrieveEntries(0), win::EConvertError);
        EXPECT_EQ(watch.Unreleased(), 0u);
        EXPECT_EQ(reported, c.reported);
        EXPECT_EQ(cache.EntryInfo().SourceUrlName, "http://www.exemple.fr/eternel.html");
        EXPECT_NE(cache.EntryInfo().LastModifiedTime, 0);
        EXPECT_EQ(cache.EntryInfo().ExpireTime, 0);
        ASSERT_EQ(fake.handlesGiven.size(), 1u);
        EXPECT_EQ(fake.closeCalls, fake.handlesGiven);
    }
}

TEST(Enumeration, HandlerErrorLeavesTheWalkClosed) {
    FakeWinInet fake;
    TIECache cache;
    cache.OnEntry = [](TIECache*, bool&) { throw std::runtime_error("handler"); };
    EXPECT_THROW(cache.RetrieveEntries(0), std::runtime_error);
    EXPECT_EQ(fake.closeCalls, fake.handlesGiven);
    EXPECT_EQ(fake.OpenEnumerations(), 0u);
}

// A size that cannot be allocated (a damaged index) is an error that leaves
// the walk; the enumeration is closed all the same.
TEST(Enumeration, UnallocatableSizeLeavesTheWalkClosed) {
    FakeWinInet fake;
    fake.nextSizeQuery = 0xFFFFFFF0u;
    TIECache cache;
    EXPECT_THROW(cache.RetrieveEntries(0), std::bad_alloc);
    EXPECT_EQ(fake.closeCalls, fake.handlesGiven);
}

}  // namespace
