#pragma once
// The browsers' own databases, cleaned in SQL: Firefox's places.sqlite,
// cookies.sqlite and formhistory.sqlite, the Chromium family's History,
// Cookies, "Web Data" and "Login Data". A database is never removed or
// made: its rows are, in one transaction, with secure_delete on, then the
// write-ahead log is emptied into it (wal_checkpoint(TRUNCATE)) so that no
// deleted row lives on in the "-wal" file. Every table is looked for first:
// a table that this version of the browser does not have is passed over.
//
// A database that is held (busy), damaged, or that needs what this SQLite
// lacks (a collation, a function of the browser's own) is left exactly as
// it was: the report says why and the caller writes it in the journal. So
// is one with a trigger stored on a table that the cleaning changes: the
// browsers keep theirs in the connection, so one in the file is no
// browser's, and what it would do (remove the bookmarks) is not known.
//
// In a preview the same functions only count what they would remove; the
// database is opened to read and nothing in it changes.
#include "browsers/BrowserTable.h"
#include "browsers/Choices.h"
#include "browsers/KeptSites.h"
#include "win/Sqlite.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace browsers {

// What one database's cleaning removed, or would remove.
struct TDbCounts {
    int64_t Pages = 0;        // history: addresses removed (places, urls)
    int64_t Visits = 0;       // history: visits removed
    int64_t Downloads = 0;    // history: downloads removed
    int64_t Searches = 0;     // history: typed or searched terms removed
    int64_t Cookies = 0;      // cookies removed
    int64_t CookieSites = 0;  // the sites (hosts) those cookies were of
    int64_t KeptCookies = 0;  // cookies left for a kept site
    int64_t KeptSites = 0;    // the kept sites that had cookies left
    int64_t FormEntries = 0;  // form entries removed
    int64_t Passwords = 0;    // saved passwords removed
    int64_t KeptPages = 0;    // history: bookmarked addresses kept
};

struct TDbReport {
    std::wstring File;          // the database's path
    bool Missing = false;       // no such file: nothing to do, not an error
    win::TSqliteResult Result;  // Ok, or why it was left as it was
    TDbCounts Counts;
    bool Compacted = false;     // VACUUM ran after the commit
    // The rows were removed for good. Result can still be an error after
    // it: the write-ahead log could not be emptied, or the VACUUM failed.
    bool Committed = false;
};

// How a database is cleaned.
struct TDbMode {
    bool Preview = false;  // count only, change nothing
    bool Compact = false;  // VACUUM after the commit
    int BusyMs = win::SqliteDb::kDefaultBusyMs;
    // Whether the user keeps that database file (his keep-list names it or
    // a folder above it): it is then not even opened, and its report says
    // so (Refused).
    std::function<bool(const std::wstring& file)> Kept;
};

// Firefox places.sqlite: every visit, and the places that no bookmark or
// keyword uses; the places kept lose their counts and dates.
TDbReport CleanFirefoxHistory(const std::wstring& places, const TDbMode& mode);
// The same, giving the addresses of the places kept (in a preview: that
// would be kept), for the icons of favicons.sqlite.
TDbReport CleanFirefoxHistory(const std::wstring& places, const TDbMode& mode,
                              std::vector<std::string>& keptUrls);
// The SQL that CleanFirefoxHistory runs on this database, as one script
// for SQLite's shell (secure deletion, a check, one transaction, the
// checkpoint), so that the same work can be timed elsewhere.
win::TSqliteResult FirefoxHistoryScript(const std::wstring& places, std::string& script);
// Firefox favicons.sqlite: the icons of the pages that are no longer
// places (`keptUrls`, as CleanFirefoxHistory gave them).
TDbReport CleanFirefoxFavicons(const std::wstring& favicons, const std::vector<std::string>& keptUrls,
                               const TDbMode& mode);
// Firefox cookies.sqlite: the cookies of the sites not kept.
TDbReport CleanFirefoxCookies(const std::wstring& cookies, const TKeptSites& kept,
                              const TDbMode& mode);
// Firefox formhistory.sqlite: every form entry.
TDbReport CleanFirefoxForms(const std::wstring& formHistory, const TDbMode& mode);

// The addresses of a Chromium "Bookmarks" file (UTF-8, as written). False
// with a French message when it is there and cannot be read as bookmarks:
// the history must then be left alone, since what to keep is not known.
// A missing file is true with no address.
bool ReadChromiumBookmarks(const std::wstring& bookmarks, std::vector<std::string>& urls,
                           std::string* error = nullptr);
// Chromium History: every history table emptied, but the rows of the
// bookmarked addresses, whose counts and dates are reset.
TDbReport CleanChromiumHistory(const std::wstring& history, const std::vector<std::string>& bookmarked,
                               const TDbMode& mode);
// What goes with Chromium's history: "Favicons" (the icons of the pages
// not bookmarked), and "Top Sites", "Shortcuts" and "Network Action
// Predictor", emptied.
TDbReport CleanChromiumFavicons(const std::wstring& favicons, const std::vector<std::string>& bookmarked,
                                const TDbMode& mode);
TDbReport CleanChromiumHistoryExtras(const std::wstring& file, const TDbMode& mode);
// The Chromium family's record of the pages visited, kept for its own
// measures beside the profiles ("segmentation_platform\\ukm_db" in its root,
// for every profile at once): its addresses and the measures taken on them.
TDbReport CleanChromiumPageRecord(const std::wstring& ukmDb, const TDbMode& mode);
// Chromium Cookies (in "Network" or at the profile's root): the cookies of
// the sites not kept.
TDbReport CleanChromiumCookies(const std::wstring& cookies, const TKeptSites& kept,
                               const TDbMode& mode);
// Chromium "Web Data": the rows of the autofill table only (never the
// saved cards, addresses or search engines).
TDbReport CleanChromiumForms(const std::wstring& webData, const TDbMode& mode);
// Chromium "Login Data" (and "Login Data For Account"): every saved
// password, with what is noted about it.
TDbReport CleanChromiumPasswords(const std::wstring& loginData, const TDbMode& mode);

// The two families of browsers, whose profiles are laid out alike.
enum class TEngine { Gecko, Chromium };
TEngine EngineOf(const TBrowserKind& kind);

// Every database of one item (History, Cookies, Forms, Passwords) in one
// profile folder, in the order cleaned, one report each; a database that
// is not there gives a report with Missing set. Other items have no
// database and give nothing (Firefox's passwords are a JSON file, not a
// database). `kept` counts for the cookies only.
// History takes its companion databases with it (Firefox's favicons,
// Chromium's Favicons, "Top Sites", Shortcuts...); Chromium's cookies are
// looked for in both places ("Network\Cookies" and "Cookies").
std::vector<TDbReport> CleanProfileDatabases(TEngine engine, const std::wstring& profile, TItem item,
                                             const TKeptSites& kept, const TDbMode& mode);

}  // namespace browsers
