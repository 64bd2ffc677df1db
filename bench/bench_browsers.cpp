// Benchmark of the cleaning of Firefox's history: a places.sqlite of 20,000
// places (2,000 of them bookmarked, 100 more a keyword's) and 100,000
// visits, cleaned by the program, against the same SQL run by SQLite's own
// shell. This program makes the database in FOLDER (a Windows path), copies
// it for each round of both, writes the SQL that the program runs as
// FOLDER\script.sql, and times its own rounds; scripts/bench.sh then times
// the shell on the copies "shell-<n>.sqlite" and prints both.
//   bench_browsers.exe FOLDER ROUNDS
#include "browsers/Databases.h"
#include "support/SqliteFiles.h"
#include "support/TestSupport.h"
#include "win/Files.h"
#include "win/Win.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kPlaces = 20000, kBookmarked = 2000, kKeywords = 100, kVisits = 100000;

double Now() {
    LARGE_INTEGER f, c;
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&c);
    // Seconds since an arbitrary start, as performance-counter ticks divided by ticks per second;
    // only differences between two calls are meaningful.
    return static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

// Firefox's own tables for what the cleaning reads and changes (the tests
// hold the whole schema; these are its main tables).
std::string PlacesSql() {
    // The BEGIN at the end of this text stays open through every insert appended below, up to the
    // COMMIT on return, so all rows are written in one transaction rather than one per statement.
    std::string sql = R"(PRAGMA journal_mode=WAL;
CREATE TABLE moz_origins ( id INTEGER PRIMARY KEY, prefix TEXT NOT NULL, host TEXT NOT NULL, frecency INTEGER NOT NULL, recalc_frecency INTEGER NOT NULL DEFAULT 0, alt_frecency INTEGER, recalc_alt_frecency INTEGER NOT NULL DEFAULT 0, UNIQUE (prefix, host) );
CREATE TABLE moz_places (   id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR, rev_host LONGVARCHAR, visit_count INTEGER DEFAULT 0, hidden INTEGER DEFAULT 0 NOT NULL, typed INTEGER DEFAULT 0 NOT NULL, frecency INTEGER DEFAULT -1 NOT NULL, last_visit_date INTEGER , guid TEXT, foreign_count INTEGER DEFAULT 0 NOT NULL, url_hash INTEGER DEFAULT 0 NOT NULL , description TEXT, preview_image_url TEXT, site_name TEXT, origin_id INTEGER REFERENCES moz_origins(id), recalc_frecency INTEGER NOT NULL DEFAULT 0, alt_frecency INTEGER, recalc_alt_frecency INTEGER NOT NULL DEFAULT 0);
CREATE TABLE moz_historyvisits (  id INTEGER PRIMARY KEY, from_visit INTEGER, place_id INTEGER, visit_date INTEGER, visit_type INTEGER, session INTEGER, source INTEGER DEFAULT 0 NOT NULL, triggeringPlaceId INTEGER);
CREATE TABLE moz_inputhistory (  place_id INTEGER NOT NULL, input LONGVARCHAR NOT NULL, use_count INTEGER, PRIMARY KEY (place_id, input));
CREATE TABLE moz_bookmarks (  id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER DEFAULT NULL, parent INTEGER, position INTEGER, title LONGVARCHAR, keyword_id INTEGER, folder_type TEXT, dateAdded INTEGER, lastModified INTEGER, guid TEXT, syncStatus INTEGER NOT NULL DEFAULT 0, syncChangeCounter INTEGER NOT NULL DEFAULT 1);
CREATE TABLE moz_keywords (  id INTEGER PRIMARY KEY AUTOINCREMENT, keyword TEXT UNIQUE, place_id INTEGER, post_data TEXT);
CREATE TABLE moz_anno_attributes (  id INTEGER PRIMARY KEY, name VARCHAR(32) UNIQUE NOT NULL);
CREATE TABLE moz_annos (  id INTEGER PRIMARY KEY, place_id INTEGER NOT NULL, anno_attribute_id INTEGER, content LONGVARCHAR, flags INTEGER DEFAULT 0, expiration INTEGER DEFAULT 0, type INTEGER DEFAULT 0, dateAdded INTEGER DEFAULT 0, lastModified INTEGER DEFAULT 0);
CREATE TABLE moz_meta (key TEXT PRIMARY KEY, value NOT NULL) WITHOUT ROWID ;
CREATE INDEX moz_places_hostindex ON moz_places (rev_host);
CREATE INDEX moz_places_visitcount ON moz_places (visit_count);
CREATE INDEX moz_places_frecencyindex ON moz_places (frecency);
CREATE INDEX moz_places_lastvisitdateindex ON moz_places (last_visit_date);
CREATE UNIQUE INDEX moz_places_guid_uniqueindex ON moz_places (guid);
CREATE INDEX moz_places_url_hashindex ON moz_places (url_hash);
CREATE INDEX moz_places_originidindex ON moz_places (origin_id);
CREATE INDEX moz_historyvisits_placedateindex ON moz_historyvisits (place_id, visit_date);
CREATE INDEX moz_historyvisits_fromindex ON moz_historyvisits (from_visit);
CREATE INDEX moz_historyvisits_dateindex ON moz_historyvisits (visit_date);
CREATE INDEX moz_bookmarks_itemindex ON moz_bookmarks (fk, type);
CREATE INDEX moz_bookmarks_parentindex ON moz_bookmarks (parent, position);
CREATE UNIQUE INDEX moz_bookmarks_guid_uniqueindex ON moz_bookmarks (guid);
CREATE UNIQUE INDEX moz_keywords_placepostdata_uniqueindex ON moz_keywords (place_id, post_data);
CREATE UNIQUE INDEX moz_annos_placeattributeindex ON moz_annos (place_id, anno_attribute_id);
BEGIN;
INSERT INTO moz_meta VALUES ('origin_frecency_count', 0), ('origin_frecency_sum', 0), ('origin_frecency_sum_of_squares', 0);
INSERT INTO moz_anno_attributes VALUES (1, 'downloads/destinationFileURI');
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500)
  INSERT INTO moz_origins(id, prefix, host, frecency) SELECT i, 'https://', 'site' || i || '.example', 100 FROM n;
)";
    const std::string places = std::to_string(kPlaces), bookmarked = std::to_string(kBookmarked),
                      keywords = std::to_string(kKeywords), visits = std::to_string(kVisits);
    // Place i gets host number i % 500 + 1, which is always one of the 500 origin ids; for
    // example, i = 1 gives site2.example, rev_host 'elpmaxe.2etis.' and origin_id 2. foreign_count
    // is the comparison i <= 2000, so it is 1 for places 1 to 2000 and 0 for the rest.
    sql += "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + places +
           ") INSERT INTO moz_places(id, url, title, rev_host, visit_count, frecency, last_visit_date, guid, "
           "foreign_count, url_hash, origin_id) SELECT i, 'https://site' || (i % 500 + 1) || '.example/page/' || i, "
           "'Page ' || i, 'elpmaxe.' || (i % 500 + 1) || 'etis.', 5, 300, 1700000000000000 + i, 'guid' || i, "
           "i <= " + bookmarked + ", i * 7919, i % 500 + 1 FROM n;";
    // Bookmark ids start at 11, and fk i points each bookmark at places 1 to 2000, the ones given
    // foreign_count 1.
    sql += "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + bookmarked +
           ") INSERT INTO moz_bookmarks(id, type, fk, parent, position, title, guid, dateAdded, lastModified) "
           "SELECT i + 10, 1, i, 3, i, 'Marque-page ' || i, 'bmk' || i, 1, 1 FROM n;";
    // Keywords point at places 2001 to 2100, just past the bookmarked ones; the keyword id comes
    // from AUTOINCREMENT.
    sql += "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + keywords +
           ") INSERT INTO moz_keywords(keyword, place_id) SELECT 'kw' || i, " + bookmarked + " + i FROM n;";
    // Because 13 and 20,000 share no factor, (i * 13) % 20000 + 1 hits each place once in every
    // 20,000 consecutive visits: i = 1 gives place 14, and i = 20000 gives place 1. The 100,000
    // visits therefore give every place exactly five, which matches its visit_count of 5. Every
    // hundredth visit has type 7, so 1,000 visits in all.
    sql += "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + visits +
           ") INSERT INTO moz_historyvisits(id, place_id, visit_date, visit_type, session) "
           "SELECT i, (i * 13) % " + places + " + 1, 1700000000000000 + i, CASE WHEN i % 100 = 0 THEN 7 ELSE 1 END, 0 FROM n;";
    // Input history covers every third place, from 3 up to 15,000.
    sql += "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
           "INSERT INTO moz_inputhistory(place_id, input, use_count) SELECT i * 3, 'saisie ' || i, 1 FROM n;";
    // Annotations use attribute 1 on places 17, 34, … up to 17,000.
    sql += "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
           "INSERT INTO moz_annos(place_id, anno_attribute_id, content) SELECT i * 17, 1, 'file:///C:/t/' || i || '.zip' FROM n;";
    return sql + "COMMIT;";
}

// FALSE lets the copy overwrite a file left by an earlier run; CopyFileA returns nonzero on
// success.
bool Copy(const std::string& from, const std::string& to) { return ::CopyFileA(from.c_str(), to.c_str(), FALSE) != 0; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "bench_browsers FOLDER ROUNDS\n");
        return 1;
    }
    const std::string folder = argv[1];
    // atoi gives 0 for text that is not a number, and the clamp turns that into one round, so
    // times is never empty when its median is taken.
    const int rounds = std::max(1, std::atoi(argv[2]));
    const std::string base = folder + "\\places.sqlite";
    const double t0 = Now();
    // An empty string means the database was made; any other text is the error to print.
    const std::string error = test::MakeDb(base, PlacesSql());
    if (!error.empty()) {
        std::fprintf(stderr, "places.sqlite: %s\n", error.c_str());
        return 1;
    }
    // The size is in millions of bytes, and the time covers making the whole database.
    std::printf("places.sqlite: %d places (%d bookmarked, %d keywords), %d visits, %.1f Mo, made in %.1f s\n", kPlaces,
                kBookmarked, kKeywords, kVisits, static_cast<double>(test::FileBytes(base).size()) / 1e6, Now() - t0);

    std::string script;
    // The script is produced from the untouched base, the same database each shell copy starts
    // from, so both sides run against identical data.
    const win::TSqliteResult r = browsers::FirefoxHistoryScript(win::Widen(base), script);
    if (!r.Ok()) {
        std::fprintf(stderr, "script: %s\n", r.Message.c_str());
        return 1;
    }
    // scripts/bench.sh feeds this file to the shell on each shell-<n>.sqlite copy.
    test::WriteAll(folder + "\\script.sql", script);
    // Every copy is made before any timing starts, so copying never counts in a round, and each
    // round starts from a fresh copy of the base.
    for (int i = 1; i <= rounds; ++i) {
        if (!Copy(base, folder + "\\ours-" + std::to_string(i) + ".sqlite") ||
            !Copy(base, folder + "\\shell-" + std::to_string(i) + ".sqlite")) {
            std::fprintf(stderr, "copy failed\n");
            return 1;
        }
    }
    std::vector<double> times;
    browsers::TDbReport report;
    // Each round cleans its own copy; report is overwritten each time, so the counts printed below
    // are those of the last round.
    for (int i = 1; i <= rounds; ++i) {
        const std::string copy = folder + "\\ours-" + std::to_string(i) + ".sqlite";
        const double start = Now();
        report = browsers::CleanFirefoxHistory(win::Widen(copy), browsers::TDbMode());
        // The time is recorded before the result is checked; a failed round ends the program with
        // status 1.
        times.push_back(Now() - start);
        if (!report.Result.Ok()) {
            std::fprintf(stderr, "%s: %s\n", copy.c_str(), report.Result.Message.c_str());
            return 1;
        }
    }
    std::sort(times.begin(), times.end());
    std::printf("program: %lld pages, %lld visits removed, %lld places kept\n",
                static_cast<long long>(report.Counts.Pages), static_cast<long long>(report.Counts.Visits),
                static_cast<long long>(report.Counts.KeptPages));
    // With an even number of rounds this picks the upper of the two middle times; for example,
    // four rounds give times[2].
    std::printf("program %.3f s (median of %d)\n", times[times.size() / 2], rounds);
    return 0;
}
