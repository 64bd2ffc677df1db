// The entry-type filter, the search patterns and the date conversion: what
// the component hands to the library and what it makes of the library's
// file times.
#include "components/IECache.h"
#include "support/FakeWinInet.h"
#include "win/Errors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using test::FakeWinInet;

namespace {

// MinGW's wininet.h leaves these two out; the values are WinInet's own.
constexpr DWORD kStableCacheEntry = 0x2;
constexpr DWORD kOcxCacheEntry = 0x20000;

using O = TFilterOption;

TEST(FilterMask, LibraryGetsTheMaskOfTheOptionsSet) {
    struct {
        const char* name;
        TFilterOptions options;
        DWORD mask;
    } cases[] = {
        {"empty", {}, 0},
        {"normal", {O::NORMAL_ENTRY}, NORMAL_CACHE_ENTRY},
        {"stable", {O::STABLE_ENTRY}, kStableCacheEntry},
        {"sticky", {O::STICKY_ENTRY}, STICKY_CACHE_ENTRY},
        {"cookie", {O::COOKIE_ENTRY}, COOKIE_CACHE_ENTRY},
        {"history", {O::URLHISTORY_ENTRY}, URLHISTORY_CACHE_ENTRY},
        {"offline", {O::TRACK_OFFLINE_ENTRY}, TRACK_OFFLINE_CACHE_ENTRY},
        {"online", {O::TRACK_ONLINE_ENTRY}, TRACK_ONLINE_CACHE_ENTRY},
        {"sparse", {O::SPARSE_ENTRY}, SPARSE_CACHE_ENTRY},
        {"ocx", {O::OCX_ENTRY}, kOcxCacheEntry},
        {"cookie and history", {O::COOKIE_ENTRY, O::URLHISTORY_ENTRY}, 0x300000},
        {"default", kDefaultFilterOptions, 0x300035},
        {"full",
         {O::NORMAL_ENTRY, O::STABLE_ENTRY, O::STICKY_ENTRY, O::COOKIE_ENTRY, O::URLHISTORY_ENTRY,
          O::TRACK_OFFLINE_ENTRY, O::TRACK_ONLINE_ENTRY, O::SPARSE_ENTRY, O::OCX_ENTRY},
         0x330037},
    };
    FakeWinInet fake;
    // One component for every case: each assignment must recompute the mask
    // from nothing, not add to the one before.
    TIECache cache;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.firstCalls.clear();
        cache.SetFilterOptions(c.options);
        EXPECT_EQ(cache.FilterMask(), c.mask);
        cache.FindFirstEntry(0);
        ASSERT_FALSE(fake.firstCalls.empty());
        for (const auto& call : fake.firstCalls) EXPECT_EQ(call.filter, c.mask);
        WinInet().FindCloseUrlCache(cache.FindHandle());
    }
}

TEST(FilterMask, NewComponentFiltersWithTheDefaultSet) {
    FakeWinInet fake;
    TIECache cache;
    EXPECT_EQ(cache.FilterOptions().Bits(), 0x7D);
    EXPECT_EQ(cache.FindFirstEntry(0), 0);
    ASSERT_EQ(fake.firstCalls.size(), 2u);
    EXPECT_EQ(fake.firstCalls[0].filter, 0x300035u);
    EXPECT_EQ(fake.firstCalls[1].filter, 0x300035u);
    WinInet().FindCloseUrlCache(cache.FindHandle());
}

TEST(FilterOptionsSet, HoldsNineMembersInSixteenBits) {
    TFilterOptions all = TFilterOptions::FromBits(0xFFFF);
    EXPECT_EQ(all.Bits(), 0x1FF);
    EXPECT_EQ(FilterMaskOf(all), 0x330037u);
    TFilterOptions s;
    EXPECT_TRUE(s.Empty());
    s.Include(O::OCX_ENTRY).Include(O::NORMAL_ENTRY).Exclude(O::OCX_ENTRY);
    EXPECT_EQ(s, TFilterOptions{O::NORMAL_ENTRY});
    EXPECT_FALSE(s.Contains(O::OCX_ENTRY));
}

TEST(SearchPattern, LibraryGetsThePatternAndListsWhatMatches) {
    const std::vector<std::string> defaultGroup0 = {
        "http://www.exemple.fr/index.html", "Cookie:jean@exemple.fr/",
        "Visited: jean@http://www.exemple.fr/index.html", "http://www.exemple.fr/hors-ligne.html",
        "http://www.exemple.fr/grand.iso"};
    struct {
        TSearchPattern pattern;
        bool null;
        const char* text;
        std::vector<std::string> listed;
    } cases[] = {
        {spAll, true, "", defaultGroup0},
        {spCookies, false, "Cookie:", {"Cookie:jean@exemple.fr/"}},
        {spHistory, false, "Visited:", {"Visited: jean@http://www.exemple.fr/index.html"}},
        // An empty text, not a null pointer; the fake lists every URL for it.
        {spUrl, false, "", defaultGroup0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.pattern));
        FakeWinInet fake;
        TIECache cache;
        cache.SearchPattern = c.pattern;
        std::vector<std::string> listed;
        cache.OnEntry = [&listed](TIECache* sender, bool&) {
            listed.push_back(sender->EntryInfo().SourceUrlName);
        };
        cache.RetrieveEntries(0);
        ASSERT_EQ(fake.firstCalls.size(), 2u);
        for (const auto& call : fake.firstCalls) {
            EXPECT_EQ(call.patternNull, c.null);
            EXPECT_EQ(call.pattern, c.text);
        }
        EXPECT_EQ(listed, c.listed);
    }
}

// ---------------------------------------------------------------------------
// Dates

SYSTEMTIME St(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(mo);
    st.wDay = static_cast<WORD>(d);
    st.wHour = static_cast<WORD>(h);
    st.wMinute = static_cast<WORD>(mi);
    st.wSecond = static_cast<WORD>(s);
    st.wMilliseconds = static_cast<WORD>(ms);
    return st;
}

TEST(DateTime, CalendarTimesCountDaysFrom30December1899) {
    struct {
        SYSTEMTIME st;
        double expected;
    } cases[] = {
        {St(1899, 12, 30), 0},
        {St(1899, 12, 31), 1},
        {St(1900, 1, 1), 2},
        {St(1900, 3, 1), 61},  // 1900 has no 29 February
        {St(2000, 3, 1), 36586},  // 2000 has one
        {St(2000, 1, 1, 12), 36526.5},
        {St(2001, 6, 15, 6), 37057.25},
        {St(2001, 6, 15, 12, 0, 0, 500), 37057.5 + 500 / 86400000.0},
        // Before day 0 the time of day is taken away from the day count.
        {St(1899, 12, 29, 6), -1.25},
        {St(1899, 12, 29, 18), -1.75},
        {St(1601, 1, 1), -109205},
        {St(1, 1, 1), -693593},
        {St(9999, 12, 31, 23, 59, 59, 999), 2958465 + 86399999 / 86400000.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.st.wYear) + "-" + std::to_string(c.st.wMonth) + "-" +
                     std::to_string(c.st.wDay) + " " + std::to_string(c.st.wHour));
        EXPECT_DOUBLE_EQ(SystemTimeToDateTime(c.st), c.expected);
    }
}

TEST(DateTime, TimesThatCannotBeEncodedRaiseConvertError) {
    const SYSTEMTIME cases[] = {
        St(10000, 1, 1), St(30827, 12, 31), St(0, 1, 1), St(2001, 13, 1),
        St(2001, 2, 29), St(2001, 4, 31), St(2001, 1, 1, 24), St(2001, 1, 1, 0, 60),
    };
    for (const auto& st : cases) {
        SCOPED_TRACE(std::to_string(st.wYear) + "-" + std::to_string(st.wMonth) + "-" +
                     std::to_string(st.wDay));
        EXPECT_THROW(SystemTimeToDateTime(st), win::EConvertError);
    }
}

TEST(DateTime, FileTimesAreTakenAsUtcAndGivenInLocalTime) {
    // Local file time is UTC less the zone's bias as it stands now, daylight
    // saving included, whatever the date converted.
    TIME_ZONE_INFORMATION tz;
    DWORD zone = ::GetTimeZoneInformation(&tz);
    long bias = tz.Bias + (zone == TIME_ZONE_ID_DAYLIGHT   ? tz.DaylightBias
                           : zone == TIME_ZONE_ID_STANDARD ? tz.StandardBias
                                                           : 0);
    EXPECT_NEAR(FileTimeToDateTime(test::UtcFileTime(2001, 6, 15, 12)), 37057.5 - bias / 1440.0,
                1e-9);

    // A file time that the system cannot turn into a calendar time, in any
    // time zone: a whole day either way still leaves it negative.
    FILETIME negative{0, 0xC0000000};
    EXPECT_EQ(FileTimeToDateTime(negative), 0);

    EXPECT_THROW(FileTimeToDateTime(test::UtcFileTime(10000, 6, 1, 12)), win::EConvertError);
}

}  // namespace
