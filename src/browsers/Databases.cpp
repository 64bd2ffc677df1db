#include "browsers/Databases.h"

#include "browsers/Json.h"
#include "browsers/TextFile.h"
#include "win/Files.h"
#include "win/OwnFile.h"
#include "win/Win.h"

#include <functional>
#include <set>

namespace browsers {

namespace {

using win::SqliteDb;
using win::SqliteStatement;
using win::TSqliteKind;
using win::TSqliteResult;

// What the rows that a statement removes are counted as.
enum class TCounter { None, Pages, Visits, Downloads, Searches, Cookies, FormEntries, Passwords, KeptPages };

// One statement of a database's cleaning. `Sql` changes `Table` (a DELETE
// or an UPDATE); `Count` counts, with the same condition, the rows that it
// removes: a preview runs only that. A step without `Sql` only counts, in
// a preview and in a cleaning alike.
struct TSqlStep {
    std::string Table;
    TCounter Counter = TCounter::None;
    std::string Sql;
    std::string Count;
};
using TSqlPlan = std::vector<TSqlStep>;

// Makes the plan for the database as it is (its tables and columns), and
// may fill the connection's own temporary tables that the plan reads.
using TPlanner = std::function<TSqliteResult(SqliteDb&, TSqlPlan&, TDbCounts&)>;

TSqliteResult Refusal(TSqliteKind kind, const std::string& why) {
    TSqliteResult r;
    r.Code = 1;  // SQLITE_ERROR: not SQLite's answer, but not Ok
    r.Kind = kind;
    r.Message = why;
    return r;
}

int64_t& Slot(TDbCounts& counts, TCounter counter) {
    static int64_t none = 0;
    switch (counter) {
    case TCounter::Pages: return counts.Pages;
    case TCounter::Visits: return counts.Visits;
    case TCounter::Downloads: return counts.Downloads;
    case TCounter::Searches: return counts.Searches;
    case TCounter::Cookies: return counts.Cookies;
    case TCounter::FormEntries: return counts.FormEntries;
    case TCounter::Passwords: return counts.Passwords;
    case TCounter::KeptPages: return counts.KeptPages;
    case TCounter::None: break;
    }
    none = 0;
    return none;
}

// The tables and columns of a database, asked once each. The first error
// stays and every later answer is "no".
class TSchema {
public:
    explicit TSchema(SqliteDb& db) : db_(db) {}

    bool Has(const std::string& table) {
        if (!result_.Ok()) return false;
        bool exists = false;
        result_ = db_.TableExists(table, exists);
        return result_.Ok() && exists;
    }
    bool HasColumn(const std::string& table, const std::string& column) {
        if (!result_.Ok()) return false;
        SqliteStatement q = db_.Prepare(
            "SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2 COLLATE NOCASE", result_);
        if (result_.Ok()) result_ = q.Bind(1, table);
        if (result_.Ok()) result_ = q.Bind(2, column);
        if (result_.Ok()) result_ = q.Step();
        return result_.Ok() && q.HasRow();
    }
    const TSqliteResult& Result() const { return result_; }

private:
    SqliteDb& db_;
    TSqliteResult result_;
};

// Every row of each table of the list that the database has.
void EmptyTables(TSchema& schema, TSqlPlan& plan, std::initializer_list<const char*> tables,
                 TCounter counter = TCounter::None) {
    for (const char* table : tables) {
        if (!schema.Has(table)) continue;
        const std::string name = *win::QuotedSqlName(table);
        plan.push_back({table, counter, "DELETE FROM " + name, "SELECT count(*) FROM " + name});
    }
}

// The connection's own temporary table temp.balayo_values(v): the values
// that a plan compares with (addresses kept, hosts whose cookies go). It
// lives in the connection only: the database file never sees it, and a
// connection that only reads may make it too.
TSqliteResult FillValues(SqliteDb& db, const std::vector<std::string>& values) {
    TSqliteResult r = db.Exec("CREATE TEMP TABLE balayo_values(v TEXT PRIMARY KEY)");
    if (!r.Ok()) return r;
    SqliteStatement insert = db.Prepare("INSERT OR IGNORE INTO temp.balayo_values(v) VALUES(?1)", r);
    for (const std::string& v : values) {
        if (!r.Ok()) break;
        r = insert.Bind(1, v);
        if (r.Ok()) r = insert.Run();
        if (r.Ok()) r = insert.Reset();
    }
    return r;
}

TSqliteResult CountOf(SqliteDb& db, const std::string& sql, int64_t& count) {
    TSqliteResult r;
    SqliteStatement q = db.Prepare(sql, r);
    if (r.Ok()) r = q.Step();
    if (r.Ok()) count = q.HasRow() ? q.Int(0) : 0;
    return r;
}

// PRAGMA quick_check: the pages and rows are read once, and a damaged file
// answers before anything in it changes.
TSqliteResult QuickCheck(SqliteDb& db) {
    TSqliteResult r;
    SqliteStatement q = db.Prepare("PRAGMA quick_check", r);
    std::string lines;
    while (r.Ok()) {
        r = q.Step();
        if (!r.Ok() || !q.HasRow()) break;
        if (!lines.empty()) lines += '\n';
        lines += q.Text(0);
    }
    if (r.Ok() && lines != "ok") return Refusal(TSqliteKind::Damaged, "base endommagée\xA0: " + lines);
    return r;
}

// A trigger stored in the database runs with every change of its table. The
// browsers keep theirs in the connection (TEMP), never in the file: one in
// the file is someone else's, and what it would do is not known.
TSqliteResult RefuseStoredTriggers(SqliteDb& db, const TSqlPlan& plan) {
    std::set<std::string> tables;
    for (const TSqlStep& step : plan)
        if (!step.Sql.empty()) tables.insert(step.Table);
    TSqliteResult r;
    SqliteStatement q = db.Prepare(
        "SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ?1 COLLATE NOCASE", r);
    for (const std::string& table : tables) {
        if (r.Ok()) r = q.Bind(1, table);
        if (r.Ok()) r = q.Step();
        if (!r.Ok()) return r;
        if (q.HasRow())
            return Refusal(TSqliteKind::Unsupported,
                           "la table " + table + " porte un déclencheur inconnu des navigateurs (" +
                               win::Narrow(win::WidenUtf8(q.Text(0))) + ")");
        r = q.Reset();
    }
    return r;
}

bool FileIsThere(const std::wstring& path) {
    const std::wstring openable = win::OpenablePath(path);
    if (openable.empty()) return true;  // Open says why
    if (::GetFileAttributesW(openable.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    const DWORD e = ::GetLastError();
    return e != ERROR_FILE_NOT_FOUND && e != ERROR_PATH_NOT_FOUND;
}

// One database's cleaning, whatever the database: opened (to read only in a
// preview), checked, planned from its schema, then counted (preview) or
// changed in one transaction with secure deletion, the log emptied after the
// commit, and compacted when asked. Anything but Ok before the commit leaves
// the file as it was.
TDbReport RunPlan(const std::wstring& file, const TDbMode& mode, const TPlanner& planner,
                  const std::function<void(SqliteDb&)>& after = nullptr) {
    TDbReport report;
    report.File = file;
    if (!FileIsThere(file)) {
        report.Missing = true;
        return report;
    }
    TSqliteResult& r = report.Result;
    if (mode.Kept && mode.Kept(file)) {
        r = Refusal(TSqliteKind::Refused, "gardée par la liste des fichiers à garder");
        return report;
    }
    SqliteDb db = SqliteDb::Open(file, r, mode.BusyMs,
                                 mode.Preview ? win::TSqliteAccess::ReadOnly : win::TSqliteAccess::ReadWrite);
    if (!r.Ok()) return report;
    // A history of some size is read and rewritten whole by the cleaning
    // and the checks: with SQLite's default cache (2 Mo) its pages are read
    // again and again, which costs dearly under Wine (a third of the time
    // on 100,000 visits). Pages are taken only as they are needed.
    db.Exec("PRAGMA cache_size=-16384");
    r = QuickCheck(db);
    if (!r.Ok()) return report;

    TSqlPlan plan;
    TDbCounts counts;
    r = planner(db, plan, counts);
    if (r.Ok()) r = RefuseStoredTriggers(db, plan);
    if (!r.Ok()) return report;

    if (mode.Preview) {
        for (const TSqlStep& step : plan) {
            if (step.Counter == TCounter::None || step.Count.empty()) continue;
            int64_t n = 0;
            r = CountOf(db, step.Count, n);
            if (!r.Ok()) return report;
            Slot(counts, step.Counter) += n;
        }
        report.Counts = counts;
        if (after) after(db);
        return report;
    }

    r = db.SecureDelete();
    if (!r.Ok()) return report;
    {
        win::SqliteTransaction tx(db, r);
        if (!r.Ok()) return report;
        for (const TSqlStep& step : plan) {
            if (step.Sql.empty()) {
                int64_t n = 0;
                r = CountOf(db, step.Count, n);
                if (!r.Ok()) return report;
                Slot(counts, step.Counter) += n;
                continue;
            }
            r = db.Exec(step.Sql);
            if (!r.Ok()) return report;
            if (step.Counter != TCounter::None) Slot(counts, step.Counter) += db.Changes();
        }
        r = tx.Commit();
        if (!r.Ok()) return report;
    }
    report.Committed = true;
    report.Counts = counts;
    if (after) after(db);
    r = db.CheckpointTruncate();
    if (!r.Ok()) return report;
    if (mode.Compact) {
        r = db.Exec("VACUUM");
        if (r.Ok()) r = db.CheckpointTruncate();
        if (!r.Ok()) return report;
        report.Compacted = true;
    }
    // The log is empty: closing may take the "-wal" file away.
    db.CheckpointOnClose(true);
    return report;
}

// ---------------------------------------------------------------------------
// Firefox

// The places that no bookmark and no keyword uses, as a condition on
// moz_places. foreign_count is what Firefox keeps of those uses; the
// bookmarks and keywords themselves are asked too, since a count that its
// triggers did not keep right must not cost a bookmark.
std::string FirefoxUnusedPlaces(TSchema& schema) {
    std::string where;
    auto add = [&](const std::string& part) { where += (where.empty() ? "" : " AND ") + part; };
    if (schema.HasColumn("moz_places", "foreign_count")) add("foreign_count = 0");
    if (schema.Has("moz_bookmarks") && schema.HasColumn("moz_bookmarks", "fk"))
        add("id NOT IN (SELECT fk FROM moz_bookmarks WHERE fk NOT NULL)");
    if (schema.Has("moz_keywords") && schema.HasColumn("moz_keywords", "place_id"))
        add("id NOT IN (SELECT place_id FROM moz_keywords WHERE place_id NOT NULL)");
    return where.empty() ? "1" : where;
}

TSqliteResult PlanFirefoxHistory(SqliteDb& db, TSqlPlan& plan, std::string* keptQuery) {
    TSchema s(db);
    const bool places = s.Has("moz_places");
    const std::string unused = places ? FirefoxUnusedPlaces(s) : "";
    if (places) {
        plan.push_back({"moz_places", TCounter::KeptPages, "",
                        "SELECT count(*) FROM moz_places WHERE NOT (" + unused + ")"});
        if (keptQuery) *keptQuery = "SELECT url FROM moz_places WHERE NOT (" + unused + ")";
    }
    if (s.Has("moz_historyvisits")) {
        // Visits of downloads (TRANSITION_DOWNLOAD), counted before they go.
        if (s.HasColumn("moz_historyvisits", "visit_type"))
            plan.push_back({"moz_historyvisits", TCounter::Downloads, "",
                            "SELECT count(*) FROM moz_historyvisits WHERE visit_type = 7"});
        plan.push_back({"moz_historyvisits", TCounter::Visits, "DELETE FROM moz_historyvisits",
                        "SELECT count(*) FROM moz_historyvisits"});
    }
    EmptyTables(s, plan, {"moz_inputhistory", "moz_places_metadata_search_queries"}, TCounter::Searches);
    EmptyTables(s, plan,
                {"moz_historyvisits_extra", "moz_places_metadata", "moz_places_metadata_snapshots",
                 "moz_places_metadata_snapshots_extra", "moz_places_metadata_snapshots_groups",
                 "moz_places_metadata_groups_to_snapshots", "moz_session_metadata", "moz_session_to_places",
                 "moz_previews_tombstones"});
    if (places) {
        plan.push_back({"moz_places", TCounter::Pages, "DELETE FROM moz_places WHERE " + unused,
                        "SELECT count(*) FROM moz_places WHERE " + unused});
        // What hung on the places that went.
        for (const char* table : {"moz_places_extra", "moz_annos"}) {
            if (!s.Has(table) || !s.HasColumn(table, "place_id")) continue;
            plan.push_back({table, TCounter::None,
                            "DELETE FROM " + *win::QuotedSqlName(table) +
                                " WHERE place_id NOT IN (SELECT id FROM moz_places)",
                            ""});
        }
        // The places kept as if never visited; Firefox's triggers would have
        // brought the counts down with each visit removed. A frecency of -1
        // asks Firefox to work it out again (0 for "place:" queries, which
        // are never shown as pages), as its own clearing does.
        std::string set;
        auto column = [&](const char* name, const std::string& value) {
            if (s.HasColumn("moz_places", name)) set += std::string(set.empty() ? "" : ", ") + name + " = " + value;
        };
        column("visit_count", "0");
        column("last_visit_date", "NULL");
        column("typed", "0");
        column("frecency", "CASE WHEN substr(url, 1, 6) = 'place:' THEN 0 ELSE -1 END");
        column("recalc_frecency", "1");
        column("alt_frecency", "NULL");
        column("recalc_alt_frecency", "1");
        if (s.HasColumn("moz_places", "foreign_count")) {
            std::string uses = "0";
            if (s.Has("moz_bookmarks") && s.HasColumn("moz_bookmarks", "fk"))
                uses += " + (SELECT count(*) FROM moz_bookmarks WHERE fk = moz_places.id)";
            if (s.Has("moz_keywords") && s.HasColumn("moz_keywords", "place_id"))
                uses += " + (SELECT count(*) FROM moz_keywords WHERE place_id = moz_places.id)";
            // Only where the bookmarks are asked: without them, the count
            // stays as Firefox left it.
            if (uses != "0") column("foreign_count", "MAX(foreign_count, " + uses + ")");
        }
        if (!set.empty()) plan.push_back({"moz_places", TCounter::None, "UPDATE moz_places SET " + set, ""});
    }
    if (places && s.Has("moz_origins") && s.HasColumn("moz_places", "origin_id")) {
        plan.push_back({"moz_origins", TCounter::None,
                        "DELETE FROM moz_origins WHERE id NOT IN "
                        "(SELECT origin_id FROM moz_places WHERE origin_id NOT NULL)",
                        ""});
        std::string set;
        auto column = [&](const char* name, const std::string& value) {
            if (s.HasColumn("moz_origins", name)) set += std::string(set.empty() ? "" : ", ") + name + " = " + value;
        };
        // An origin's frecency is the sum of its places' that are above 0:
        // none is now.
        column("frecency", "0");
        column("recalc_frecency", "1");
        column("alt_frecency", "NULL");
        column("recalc_alt_frecency", "1");
        if (!set.empty()) plan.push_back({"moz_origins", TCounter::None, "UPDATE moz_origins SET " + set, ""});
        // The statistics of the origins' frecencies that the address bar
        // reads, as Firefox's triggers keep them.
        if (s.Has("moz_meta") && s.HasColumn("moz_origins", "frecency"))
            plan.push_back({"moz_meta", TCounter::None,
                            "UPDATE moz_meta SET value = CASE key "
                            "WHEN 'origin_frecency_count' THEN "
                            "(SELECT count(*) FROM moz_origins WHERE frecency > 0) "
                            "WHEN 'origin_frecency_sum' THEN "
                            "(SELECT ifnull(sum(frecency), 0) FROM moz_origins WHERE frecency > 0) "
                            "ELSE (SELECT ifnull(sum(frecency * frecency), 0) FROM moz_origins WHERE frecency > 0) END "
                            "WHERE key IN ('origin_frecency_count', 'origin_frecency_sum', "
                            "'origin_frecency_sum_of_squares')",
                            ""});
    }
    return s.Result();
}

// The addresses that a query gives, one a row.
TSqliteResult ReadUrls(SqliteDb& db, const std::string& sql, std::vector<std::string>& urls) {
    urls.clear();
    TSqliteResult r;
    SqliteStatement q = db.Prepare(sql, r);
    while (r.Ok()) {
        r = q.Step();
        if (!r.Ok() || !q.HasRow()) break;
        if (!q.IsNull(0)) urls.push_back(q.Text(0));
    }
    return r;
}

// Cookies: the hosts of the sites not kept go into the temporary table, the
// rest is counted as kept, site by site (a host without its leading dot).
TSqliteResult PlanCookies(SqliteDb& db, TSqlPlan& plan, TDbCounts& counts, const TKeptSites& kept,
                          const char* table, const char* hostColumn) {
    TSchema s(db);
    if (!s.Has(table) || !s.HasColumn(table, hostColumn)) return s.Result();
    const std::string t = *win::QuotedSqlName(table), host = *win::QuotedSqlName(hostColumn);
    TSqliteResult r;
    std::vector<std::string> going;
    std::set<std::string> goneSites, keptSites;
    {
        SqliteStatement q = db.Prepare("SELECT " + host + ", count(*) FROM " + t + " GROUP BY " + host, r);
        while (r.Ok()) {
            r = q.Step();
            if (!r.Ok() || !q.HasRow()) break;
            const std::string h = q.Text(0);
            std::string site = h.size() > 1 && h[0] == '.' ? h.substr(1) : h;
            for (char& c : site)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (kept.KeepsCookieHost(h)) {
                counts.KeptCookies += q.Int(1);
                keptSites.insert(site);
            } else {
                going.push_back(h);
                goneSites.insert(site);
            }
        }
    }
    if (r.Ok()) r = FillValues(db, going);
    if (!r.Ok()) return r;
    counts.CookieSites = static_cast<int64_t>(goneSites.size());
    counts.KeptSites = static_cast<int64_t>(keptSites.size());
    const std::string where = " WHERE " + host + " IN (SELECT v FROM temp.balayo_values)";
    plan.push_back({table, TCounter::Cookies, "DELETE FROM " + t + where, "SELECT count(*) FROM " + t + where});
    return r;
}

// ---------------------------------------------------------------------------
// Chromium's bookmarks

const char* const kBookmarksDamaged = "le fichier des favoris n'a pas la forme attendue";

bool CollectBookmarks(const TJsonValue& node, std::vector<std::string>& urls) {
    if (!node.IsObject()) return false;
    const TJsonValue* type = node.Find("type");
    if (type && type->IsString() && type->String == "url") {
        const TJsonValue* url = node.Find("url");
        if (!url || !url->IsString()) return false;
        urls.push_back(url->String);
        return true;
    }
    // A folder, or a root (whose type is "folder" too).
    const TJsonValue* children = node.Find("children");
    if (!children) return type && type->IsString() && type->String == "folder";
    if (!children->IsArray()) return false;
    for (const TJsonValue& child : children->Items)
        if (!CollectBookmarks(child, urls)) return false;
    return true;
}

std::wstring Join(const std::wstring& folder, const wchar_t* name) {
    if (folder.empty() || folder.back() == L'\\' || folder.back() == L'/') return folder + name;
    return folder + L"\\" + name;
}

TDbReport Left(const std::wstring& file, TSqliteKind kind, const std::string& why) {
    TDbReport report;
    report.File = file;
    if (!FileIsThere(file)) {
        report.Missing = true;
        return report;
    }
    report.Result = Refusal(kind, why);
    return report;
}

}  // namespace

// ---------------------------------------------------------------------------

TDbReport CleanFirefoxHistory(const std::wstring& places, const TDbMode& mode,
                              std::vector<std::string>& keptUrls) {
    keptUrls.clear();
    std::string keptQuery;
    return RunPlan(
        places, mode,
        [&](SqliteDb& db, TSqlPlan& plan, TDbCounts&) { return PlanFirefoxHistory(db, plan, &keptQuery); },
        [&](SqliteDb& db) {
            // After the commit (or in a preview, before anything): the places
            // that stay are those the condition keeps, then as now.
            if (!keptQuery.empty()) ReadUrls(db, keptQuery, keptUrls);
        });
}

TDbReport CleanFirefoxHistory(const std::wstring& places, const TDbMode& mode) {
    std::vector<std::string> kept;
    return CleanFirefoxHistory(places, mode, kept);
}

win::TSqliteResult FirefoxHistoryScript(const std::wstring& places, std::string& script) {
    script.clear();
    TSqliteResult r;
    SqliteDb db = SqliteDb::Open(places, r, SqliteDb::kDefaultBusyMs, win::TSqliteAccess::ReadOnly);
    if (!r.Ok()) return r;
    TSqlPlan plan;
    r = PlanFirefoxHistory(db, plan, nullptr);
    if (!r.Ok()) return r;
    script = "PRAGMA secure_delete = ON;\nPRAGMA quick_check;\nBEGIN IMMEDIATE;\n";
    for (const TSqlStep& step : plan) script += (step.Sql.empty() ? step.Count : step.Sql) + ";\n";
    script += "COMMIT;\nPRAGMA wal_checkpoint(TRUNCATE);\n";
    return r;
}

TDbReport CleanFirefoxFavicons(const std::wstring& favicons, const std::vector<std::string>& keptUrls,
                               const TDbMode& mode) {
    return RunPlan(favicons, mode, [&](SqliteDb& db, TSqlPlan& plan, TDbCounts&) {
        TSchema s(db);
        const bool pages = s.Has("moz_pages_w_icons"), links = s.Has("moz_icons_to_pages");
        if (pages) {
            TSqliteResult r = FillValues(db, keptUrls);
            if (!r.Ok()) return r;
            plan.push_back({"moz_pages_w_icons", TCounter::None,
                            "DELETE FROM moz_pages_w_icons WHERE page_url NOT IN (SELECT v FROM temp.balayo_values)",
                            ""});
            if (links)
                plan.push_back({"moz_icons_to_pages", TCounter::None,
                                "DELETE FROM moz_icons_to_pages WHERE page_id NOT IN (SELECT id FROM moz_pages_w_icons)",
                                ""});
        }
        if (links && s.Has("moz_icons"))
            plan.push_back({"moz_icons", TCounter::None,
                            "DELETE FROM moz_icons WHERE id NOT IN (SELECT icon_id FROM moz_icons_to_pages)", ""});
        return s.Result();
    });
}

TDbReport CleanFirefoxCookies(const std::wstring& cookies, const TKeptSites& kept, const TDbMode& mode) {
    return RunPlan(cookies, mode, [&](SqliteDb& db, TSqlPlan& plan, TDbCounts& counts) {
        return PlanCookies(db, plan, counts, kept, "moz_cookies", "host");
    });
}

TDbReport CleanFirefoxForms(const std::wstring& formHistory, const TDbMode& mode) {
    return RunPlan(formHistory, mode, [&](SqliteDb& db, TSqlPlan& plan, TDbCounts&) {
        TSchema s(db);
        // The links to the sources first, then what they link.
        EmptyTables(s, plan, {"moz_history_to_sources"});
        EmptyTables(s, plan, {"moz_formhistory"}, TCounter::FormEntries);
        EmptyTables(s, plan, {"moz_sources", "moz_deleted_formhistory"});
        return s.Result();
    });
}

bool ReadChromiumBookmarks(const std::wstring& bookmarks, std::vector<std::string>& urls, std::string* error) {
    urls.clear();
    auto fail = [&](const std::string& why) {
        urls.clear();
        if (error)
            *error = "les favoris " + win::Narrow(bookmarks) + " ne peuvent pas être lus (" + why +
                     ")\xA0: l'historique n'est pas nettoyé";
        return false;
    };
    std::string bytes, why;
    const TJsonLimits limits;
    switch (ReadTextFile(bookmarks, limits.MaxBytes, bytes, &why)) {
    case TTextRead::Missing: return true;
    case TTextRead::CannotRead: return fail(why);
    case TTextRead::Read: break;
    }
    TJsonValue root;
    if (!ParseJson(bytes, root, &why, limits)) return fail(why);
    const TJsonValue* roots = root.IsObject() ? root.Find("roots") : nullptr;
    if (!roots || !roots->IsObject()) return fail(kBookmarksDamaged);
    // bookmark_bar, other, synced, and whatever root a browser adds: every
    // root that is a folder.
    for (const auto& member : roots->Members) {
        if (!member.second.IsObject()) continue;
        if (!CollectBookmarks(member.second, urls)) return fail(kBookmarksDamaged);
    }
    return true;
}

TDbReport CleanChromiumHistory(const std::wstring& history, const std::vector<std::string>& bookmarked,
                               const TDbMode& mode) {
    return RunPlan(history, mode, [&](SqliteDb& db, TSqlPlan& plan, TDbCounts&) {
        TSchema s(db);
        const bool urls = s.Has("urls") && s.HasColumn("urls", "url");
        if (urls) {
            TSqliteResult r = FillValues(db, bookmarked);
            if (!r.Ok()) return r;
            plan.push_back({"urls", TCounter::KeptPages, "",
                            "SELECT count(*) FROM urls WHERE url IN (SELECT v FROM temp.balayo_values)"});
        }
        EmptyTables(s, plan, {"visits"}, TCounter::Visits);
        EmptyTables(s, plan, {"downloads"}, TCounter::Downloads);
        EmptyTables(s, plan, {"keyword_search_terms"}, TCounter::Searches);
        EmptyTables(s, plan,
                    {"visit_source", "visited_links", "segments", "segment_usage", "downloads_url_chains",
                     "downloads_slices", "downloads_reroute_info", "content_annotations", "context_annotations",
                     "clusters", "clusters_and_visits", "cluster_keywords", "cluster_visit_duplicates",
                     "history_sync_metadata", "typed_url_sync_metadata", "visit_annotations"});
        if (urls) {
            const std::string going = " WHERE url NOT IN (SELECT v FROM temp.balayo_values)";
            plan.push_back({"urls", TCounter::Pages, "DELETE FROM urls" + going, "SELECT count(*) FROM urls" + going});
            // The bookmarked addresses stay, as never visited nor typed; a
            // page shown in the history again when it is visited again.
            std::string set;
            for (const char* column : {"visit_count", "typed_count", "last_visit_time", "hidden"})
                if (s.HasColumn("urls", column)) set += std::string(set.empty() ? "" : ", ") + column + " = 0";
            if (!set.empty()) plan.push_back({"urls", TCounter::None, "UPDATE urls SET " + set, ""});
        }
        return s.Result();
    });
}

TDbReport CleanChromiumFavicons(const std::wstring& favicons, const std::vector<std::string>& bookmarked,
                                const TDbMode& mode) {
    return RunPlan(favicons, mode, [&](SqliteDb& db, TSqlPlan& plan, TDbCounts&) {
        TSchema s(db);
        const bool mapping = s.Has("icon_mapping"), icons = s.Has("favicons");
        if (mapping) {
            TSqliteResult r = FillValues(db, bookmarked);
            if (!r.Ok()) return r;
            plan.push_back({"icon_mapping", TCounter::None,
                            "DELETE FROM icon_mapping WHERE page_url NOT IN (SELECT v FROM temp.balayo_values)", ""});
            if (icons)
                plan.push_back({"favicons", TCounter::None,
                                "DELETE FROM favicons WHERE id NOT IN (SELECT icon_id FROM icon_mapping)", ""});
        }
        if (icons && s.Has("favicon_bitmaps"))
            plan.push_back({"favicon_bitmaps", TCounter::None,
                            "DELETE FROM favicon_bitmaps WHERE icon_id NOT IN (SELECT id FROM favicons)", ""});
        return s.Result();
    });
}

TDbReport CleanChromiumHistoryExtras(const std::wstring& file, const TDbMode& mode) {
    return RunPlan(file, mode, [&](SqliteDb& db, TSqlPlan& plan, TDbCounts&) {
        TSchema s(db);
        // Shortcuts: what was typed in the address bar and the page it led to.
        EmptyTables(s, plan, {"omni_box_shortcuts"}, TCounter::Searches);
        // Top Sites, and Network Action Predictor's guesses from the pages
        // visited.
        EmptyTables(s, plan,
                    {"top_sites", "thumbnails", "network_action_predictor", "resource_prefetch_predictor_url",
                     "resource_prefetch_predictor_host", "resource_prefetch_predictor_origin",
                     "resource_prefetch_predictor_url_redirect", "resource_prefetch_predictor_host_redirect",
                     "lcp_critical_path_predictor", "lcp_critical_path_predictor_initiator_origin"});
        return s.Result();
    });
}

TDbReport CleanChromiumPageRecord(const std::wstring& ukmDb, const TDbMode& mode) {
    return RunPlan(ukmDb, mode, [&](SqliteDb& db, TSqlPlan& plan, TDbCounts&) {
        TSchema s(db);
        // The measures first, then the addresses that they point at.
        EmptyTables(s, plan, {"metrics", "urls"});
        return s.Result();
    });
}

TDbReport CleanChromiumCookies(const std::wstring& cookies, const TKeptSites& kept, const TDbMode& mode) {
    return RunPlan(cookies, mode, [&](SqliteDb& db, TSqlPlan& plan, TDbCounts& counts) {
        return PlanCookies(db, plan, counts, kept, "cookies", "host_key");
    });
}

TDbReport CleanChromiumForms(const std::wstring& webData, const TDbMode& mode) {
    return RunPlan(webData, mode, [&](SqliteDb& db, TSqlPlan& plan, TDbCounts&) {
        TSchema s(db);
        // The entries typed into forms, and the dates of the oldest ones'
        // layout. Never credit_cards, autofill_profiles or keywords.
        EmptyTables(s, plan, {"autofill"}, TCounter::FormEntries);
        EmptyTables(s, plan, {"autofill_dates"});
        return s.Result();
    });
}

TDbReport CleanChromiumPasswords(const std::wstring& loginData, const TDbMode& mode) {
    return RunPlan(loginData, mode, [&](SqliteDb& db, TSqlPlan& plan, TDbCounts&) {
        TSchema s(db);
        // What refers to a login first, then the logins.
        EmptyTables(s, plan, {"insecure_credentials", "password_notes", "compromised_credentials", "breached"});
        EmptyTables(s, plan, {"logins"}, TCounter::Passwords);
        return s.Result();
    });
}

TEngine EngineOf(const TBrowserKind& kind) {
    return kind.Index == TProfileIndex::ProfilesIni ? TEngine::Gecko : TEngine::Chromium;
}

std::vector<TDbReport> CleanProfileDatabases(TEngine engine, const std::wstring& profile, TItem item,
                                             const TKeptSites& kept, const TDbMode& mode) {
    std::vector<TDbReport> reports;
    if (engine == TEngine::Gecko) {
        switch (item) {
        case TItem::History: {
            std::vector<std::string> keptUrls;
            reports.push_back(CleanFirefoxHistory(Join(profile, L"places.sqlite"), mode, keptUrls));
            const TDbReport& places = reports.back();
            const std::wstring favicons = Join(profile, L"favicons.sqlite");
            // The icons follow the places: what is an orphan is known only
            // once the places are known.
            if (places.Missing || !places.Result.Ok())
                reports.push_back(Left(favicons, TSqliteKind::Refused,
                                       "l'historique n'a pas été nettoyé\xA0: ses icônes restent"));
            else
                reports.push_back(CleanFirefoxFavicons(favicons, keptUrls, mode));
            break;
        }
        case TItem::Cookies:
            reports.push_back(CleanFirefoxCookies(Join(profile, L"cookies.sqlite"), kept, mode));
            break;
        case TItem::Forms:
            reports.push_back(CleanFirefoxForms(Join(profile, L"formhistory.sqlite"), mode));
            break;
        default:
            break;
        }
        return reports;
    }
    switch (item) {
    case TItem::History: {
        std::vector<std::string> bookmarked;
        std::string error;
        const std::wstring history = Join(profile, L"History"), favicons = Join(profile, L"Favicons");
        if (ReadChromiumBookmarks(Join(profile, L"Bookmarks"), bookmarked, &error)) {
            reports.push_back(CleanChromiumHistory(history, bookmarked, mode));
            reports.push_back(CleanChromiumFavicons(favicons, bookmarked, mode));
        } else {
            // What to keep is not known: neither the history nor the icons
            // of its pages are touched.
            reports.push_back(Left(history, TSqliteKind::Refused, error));
            reports.push_back(Left(favicons, TSqliteKind::Refused, error));
        }
        for (const wchar_t* name : {L"Top Sites", L"Shortcuts", L"Network Action Predictor"})
            reports.push_back(CleanChromiumHistoryExtras(Join(profile, name), mode));
        break;
    }
    case TItem::Cookies:
        reports.push_back(CleanChromiumCookies(Join(profile, L"Network\\Cookies"), kept, mode));
        reports.push_back(CleanChromiumCookies(Join(profile, L"Cookies"), kept, mode));
        break;
    case TItem::Forms:
        reports.push_back(CleanChromiumForms(Join(profile, L"Web Data"), mode));
        break;
    case TItem::Passwords:
        reports.push_back(CleanChromiumPasswords(Join(profile, L"Login Data"), mode));
        reports.push_back(CleanChromiumPasswords(Join(profile, L"Login Data For Account"), mode));
        break;
    default:
        break;
    }
    return reports;
}

}  // namespace browsers
