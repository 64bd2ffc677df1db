// Deleting entries: one by URL, and the emptying of the cache that every
// cleaning run makes, which must always end and must not stop at an entry
// whose date cannot be represented.
#include "components/IECache.h"
#include "components/iecache/ArrayAllocations.h"
#include "support/FakeWinInet.h"
#include "win/Errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using test::FakeWinInet;

namespace {

const std::string kPage = "http://www.exemple.fr/index.html";
const std::string kCookie = "Cookie:jean@exemple.fr/";
const std::string kHistory = "Visited: jean@http://www.exemple.fr/index.html";
const std::string kSticky = "http://www.exemple.fr/hors-ligne.html";
const std::string kBig = "http://www.exemple.fr/grand.iso";
const std::string kSparse = "http://www.exemple.fr/partiel.bin";
const std::string kGrouped = "http://www.exemple.fr/groupe.html";
const std::string kEternal = "http://www.exemple.fr/eternel.html";

using Urls = std::vector<std::string>;

Urls DeletedUrls(const FakeWinInet& fake) {
    Urls urls;
    for (const auto& d : fake.deleteCalls) urls.push_back(d.value_or("<null>"));
    return urls;
}

TEST(DeleteEntry, ReturnsTheLibrarysAnswerAndClearsOnlyOnSuccess) {
    struct {
        std::string url;
        int result;
        bool cleared;
    } cases[] = {
        {kCookie, 0, true},
        {"http://ailleurs.fr/", ERROR_FILE_NOT_FOUND, false},
        // An empty text reaches the library as such, not as a null pointer.
        {"", ERROR_FILE_NOT_FOUND, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        FakeWinInet fake;
        TIECache cache;
        ASSERT_EQ(cache.FindFirstEntry(0), 0);
        WinInet().FindCloseUrlCache(cache.FindHandle());
        size_t before = fake.store.size();

        EXPECT_EQ(cache.DeleteEntry(c.url), c.result);
        ASSERT_EQ(fake.deleteCalls.size(), 1u);
        EXPECT_EQ(fake.deleteCalls[0], std::optional<std::string>(c.url));
        EXPECT_EQ(fake.store.size(), c.cleared ? before - 1 : before);
        EXPECT_EQ(cache.EntryInfo().SourceUrlName, c.cleared ? "" : kPage);
        EXPECT_EQ(cache.EntryInfo().CacheEntryType, c.cleared ? 0u : NORMAL_CACHE_ENTRY);
    }
}

TEST(DeleteAllEntries, DeletesWhatMatchesInGroupZero) {
    struct {
        const char* name;
        TSearchPattern pattern;
        Urls deleted;
        Urls left;
    } cases[] = {
        {"all", spAll, {kPage, kCookie, kHistory, kSticky, kBig}, {kSparse, kGrouped}},
        {"cookies", spCookies, {kCookie}, {kPage, kHistory, kSticky, kBig, kSparse, kGrouped}},
        {"history", spHistory, {kHistory}, {kPage, kCookie, kSticky, kBig, kSparse, kGrouped}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWinInet fake;
        TIECache cache;
        cache.SearchPattern = c.pattern;
        test::ArrayAllocationWatch watch;
        cache.DeleteAllEntries();
        EXPECT_EQ(watch.Unreleased(), 0u);
        EXPECT_EQ(DeletedUrls(fake), c.deleted);
        EXPECT_EQ(fake.StoreUrls(), c.left);
        ASSERT_EQ(fake.firstCalls.size(), 2u);
        EXPECT_EQ(fake.firstCalls[1].group, 0);
        EXPECT_EQ(fake.firstCalls[1].filter, 0x300035u);
        ASSERT_EQ(fake.handlesGiven.size(), 1u);
        EXPECT_EQ(fake.closeCalls, fake.handlesGiven);
        EXPECT_EQ(cache.EntryInfo().SourceUrlName, "");
    }
}

TEST(DeleteAllEntries, NothingToDeleteStillClosesHandleZero) {
    struct {
        const char* name;
        void (*prepare)(FakeWinInet&);
    } cases[] = {
        {"empty cache", [](FakeWinInet& f) { f.store.clear(); }},
        {"only a sparse entry", [](FakeWinInet& f) { f.store = {test::SampleCache()[5]}; }},
        {"library fails", [](FakeWinInet& f) { f.findFirstError = ERROR_ACCESS_DENIED; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWinInet fake;
        c.prepare(fake);
        TIECache cache;
        cache.DeleteAllEntries();
        EXPECT_TRUE(fake.deleteCalls.empty());
        EXPECT_TRUE(fake.nextCalls.empty());
        EXPECT_EQ(fake.closeCalls, std::vector<HANDLE>{nullptr});
    }
}

// A FindNext that keeps failing with anything but the end code used to send
// the emptying round for ever; it now ends at the first such failure, after
// the entries found so far, and closes the enumeration.
TEST(DeleteAllEntries, EndsWhenFindNextKeepsFailing) {
    const DWORD errors[] = {ERROR_INVALID_HANDLE, ERROR_NOT_ENOUGH_MEMORY,
                            ERROR_INSUFFICIENT_BUFFER, ERROR_FILE_NOT_FOUND};
    for (DWORD error : errors) {
        SCOPED_TRACE(error);
        FakeWinInet fake;
        fake.findNextError = error;
        TIECache cache;
        cache.DeleteAllEntries();
        EXPECT_FALSE(fake.runaway);
        EXPECT_EQ(fake.nextCalls.size(), 2u);
        EXPECT_EQ(DeletedUrls(fake), Urls{kPage});
        EXPECT_EQ(fake.closeCalls, fake.handlesGiven);
        EXPECT_EQ(fake.OpenEnumerations(), 0u);
    }
}

// An entry whose expiry lies after 9999 is deleted like the others, wherever
// it comes in the enumeration, and the rest of the cache is still emptied.
TEST(DeleteAllEntries, EntryWithUnrepresentableDateIsDeletedToo) {
    const size_t positions[] = {0, 2, 5};
    for (size_t position : positions) {
        SCOPED_TRACE(position);
        FakeWinInet fake;
        fake.store.insert(fake.store.begin() + position, test::FarFutureEntry());
        TIECache cache;
        test::ArrayAllocationWatch watch;
        EXPECT_NO_THROW(cache.DeleteAllEntries());
        EXPECT_EQ(watch.Unreleased(), 0u);
        Urls deleted = DeletedUrls(fake);
        EXPECT_EQ(deleted.size(), 6u);
        EXPECT_NE(std::find(deleted.begin(), deleted.end(), kEternal), deleted.end());
        EXPECT_EQ(fake.StoreUrls(), (Urls{kSparse, kGrouped}));
        EXPECT_EQ(fake.closeCalls, fake.handlesGiven);
    }
}

// Any other error leaves the emptying, and the enumeration is closed first.
TEST(DeleteAllEntries, OtherErrorsLeaveItClosed) {
    FakeWinInet fake;
    fake.nextSizeQuery = 0xFFFFFFF0u;
    TIECache cache;
    EXPECT_THROW(cache.DeleteAllEntries(), std::bad_alloc);
    EXPECT_EQ(DeletedUrls(fake), Urls{kPage});
    EXPECT_EQ(fake.closeCalls, fake.handlesGiven);
    EXPECT_EQ(fake.OpenEnumerations(), 0u);
}

}  // namespace
