/*
 * Tests the cleaning of browser profile databases with SQLite. Fixtures build tables from the
 * browsers' own CREATE statements and fill them with rows whose text says "kept" or "gone",
 * leaving most of those rows in write-ahead logs. Each test runs CleanProfileDatabases on a whole
 * folder, or one of the single-file cleaners. Snapshot and FilesHolding compare raw file bytes, so
 * removed text must vanish from main files and logs alike, and queries check what each cleaned
 * database still holds. Every run takes a TDbMode built by Clean or Preview and returns TDbReport
 * values whose TDbCounts Counts turns into one comparable string.
 */
#include "browsers/Databases.h"

#include "support/SqliteFiles.h"
#include "support/TestSupport.h"
#include "win/Files.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

using browsers::CleanProfileDatabases;
using browsers::TDbCounts;
using browsers::TDbMode;
using browsers::TDbReport;
using browsers::TEngine;
using browsers::TItem;
using browsers::TKeptSites;
using win::TSqliteKind;

namespace {

// ---------------------------------------------------------------------------
// The browsers' own tables, as their CREATE statements make them.

// Firefox places.sqlite (the tables and indexes of a current version).
const char* const kPlacesSchema = R"(
CREATE TABLE moz_origins ( id INTEGER PRIMARY KEY, prefix TEXT NOT NULL, host TEXT NOT NULL, frecency INTEGER NOT NULL, recalc_frecency INTEGER NOT NULL DEFAULT 0, alt_frecency INTEGER, recalc_alt_frecency INTEGER NOT NULL DEFAULT 0, UNIQUE (prefix, host) );
CREATE TABLE moz_places (   id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR, rev_host LONGVARCHAR, visit_count INTEGER DEFAULT 0, hidden INTEGER DEFAULT 0 NOT NULL, typed INTEGER DEFAULT 0 NOT NULL, frecency INTEGER DEFAULT -1 NOT NULL, last_visit_date INTEGER , guid TEXT, foreign_count INTEGER DEFAULT 0 NOT NULL, url_hash INTEGER DEFAULT 0 NOT NULL , description TEXT, preview_image_url TEXT, site_name TEXT, origin_id INTEGER REFERENCES moz_origins(id), recalc_frecency INTEGER NOT NULL DEFAULT 0, alt_frecency INTEGER, recalc_alt_frecency INTEGER NOT NULL DEFAULT 0);
CREATE TABLE moz_historyvisits (  id INTEGER PRIMARY KEY, from_visit INTEGER, place_id INTEGER, visit_date INTEGER, visit_type INTEGER, session INTEGER, source INTEGER DEFAULT 0 NOT NULL, triggeringPlaceId INTEGER);
CREATE TABLE moz_inputhistory (  place_id INTEGER NOT NULL, input LONGVARCHAR NOT NULL, use_count INTEGER, PRIMARY KEY (place_id, input));
CREATE TABLE moz_bookmarks (  id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER DEFAULT NULL, parent INTEGER, position INTEGER, title LONGVARCHAR, keyword_id INTEGER, folder_type TEXT, dateAdded INTEGER, lastModified INTEGER, guid TEXT, syncStatus INTEGER NOT NULL DEFAULT 0, syncChangeCounter INTEGER NOT NULL DEFAULT 1);
CREATE TABLE moz_bookmarks_deleted (  guid TEXT PRIMARY KEY, dateRemoved INTEGER NOT NULL DEFAULT 0);
CREATE TABLE moz_keywords (  id INTEGER PRIMARY KEY AUTOINCREMENT, keyword TEXT UNIQUE, place_id INTEGER, post_data TEXT);
CREATE TABLE moz_anno_attributes (  id INTEGER PRIMARY KEY, name VARCHAR(32) UNIQUE NOT NULL);
CREATE TABLE moz_annos (  id INTEGER PRIMARY KEY, place_id INTEGER NOT NULL, anno_attribute_id INTEGER, content LONGVARCHAR, flags INTEGER DEFAULT 0, expiration INTEGER DEFAULT 0, type INTEGER DEFAULT 0, dateAdded INTEGER DEFAULT 0, lastModified INTEGER DEFAULT 0);
CREATE TABLE moz_items_annos (  id INTEGER PRIMARY KEY, item_id INTEGER NOT NULL, anno_attribute_id INTEGER, content LONGVARCHAR, flags INTEGER DEFAULT 0, expiration INTEGER DEFAULT 0, type INTEGER DEFAULT 0, dateAdded INTEGER DEFAULT 0, lastModified INTEGER DEFAULT 0);
CREATE TABLE moz_meta (key TEXT PRIMARY KEY, value NOT NULL) WITHOUT ROWID ;
CREATE TABLE moz_places_metadata (  id INTEGER PRIMARY KEY, place_id INTEGER NOT NULL, referrer_place_id INTEGER, created_at INTEGER NOT NULL DEFAULT 0, updated_at INTEGER NOT NULL DEFAULT 0, total_view_time INTEGER NOT NULL DEFAULT 0, typing_time INTEGER NOT NULL DEFAULT 0, key_presses INTEGER NOT NULL DEFAULT 0, scrolling_time INTEGER NOT NULL DEFAULT 0, scrolling_distance INTEGER NOT NULL DEFAULT 0, document_type INTEGER NOT NULL DEFAULT 0, search_query_id INTEGER, FOREIGN KEY (place_id) REFERENCES moz_places(id) ON DELETE CASCADE, FOREIGN KEY (referrer_place_id) REFERENCES moz_places(id) ON DELETE CASCADE, FOREIGN KEY(search_query_id) REFERENCES moz_places_metadata_search_queries(id) ON DELETE CASCADE CHECK(place_id != referrer_place_id) );
CREATE TABLE moz_places_metadata_search_queries ( id INTEGER PRIMARY KEY, terms TEXT NOT NULL UNIQUE );
CREATE TABLE moz_previews_tombstones ( hash TEXT PRIMARY KEY ) WITHOUT ROWID;
CREATE TABLE moz_places_extra (  place_id INTEGER PRIMARY KEY NOT NULL, sync_json TEXT, FOREIGN KEY (place_id) REFERENCES moz_places(id) ON DELETE CASCADE );
CREATE TABLE moz_historyvisits_extra (  visit_id INTEGER PRIMARY KEY NOT NULL, sync_json TEXT, FOREIGN KEY (visit_id) REFERENCES moz_historyvisits(id) ON DELETE CASCADE );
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
CREATE INDEX moz_bookmarks_itemlastmodifiedindex ON moz_bookmarks (fk, lastModified);
CREATE INDEX moz_bookmarks_dateaddedindex ON moz_bookmarks (dateAdded);
CREATE UNIQUE INDEX moz_bookmarks_guid_uniqueindex ON moz_bookmarks (guid);
CREATE UNIQUE INDEX moz_keywords_placepostdata_uniqueindex ON moz_keywords (place_id, post_data);
CREATE UNIQUE INDEX moz_annos_placeattributeindex ON moz_annos (place_id, anno_attribute_id);
CREATE UNIQUE INDEX moz_items_annos_itemattributeindex ON moz_items_annos (item_id, anno_attribute_id);
CREATE UNIQUE INDEX moz_places_metadata_placecreated_uniqueindex ON moz_places_metadata (place_id, created_at);
)";

// Icons are joined to pages through moz_icons_to_pages, whose foreign keys cascade on delete to
// both sides.
const char* const kFaviconsSchema = R"(
CREATE TABLE moz_icons ( id INTEGER PRIMARY KEY, icon_url TEXT NOT NULL, fixed_icon_url_hash INTEGER NOT NULL, width INTEGER NOT NULL DEFAULT 0, root INTEGER NOT NULL DEFAULT 0, color INTEGER, expire_ms INTEGER NOT NULL DEFAULT 0, data BLOB );
CREATE TABLE moz_pages_w_icons ( id INTEGER PRIMARY KEY, page_url TEXT NOT NULL, page_url_hash INTEGER NOT NULL );
CREATE TABLE moz_icons_to_pages ( page_id INTEGER NOT NULL, icon_id INTEGER NOT NULL, expire_ms INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (page_id, icon_id), FOREIGN KEY (page_id) REFERENCES moz_pages_w_icons ON DELETE CASCADE, FOREIGN KEY (icon_id) REFERENCES moz_icons ON DELETE CASCADE ) WITHOUT ROWID ;
CREATE INDEX moz_icons_iconurlhashindex ON moz_icons (fixed_icon_url_hash);
CREATE INDEX moz_pages_w_icons_urlhashindex ON moz_pages_w_icons (page_url_hash);
)";

// The unique constraint on name, host, path and originAttributes is why CookiesSql gives each
// cookie of a host its own name.
const char* const kFirefoxCookiesSchema = R"(
CREATE TABLE moz_cookies (id INTEGER PRIMARY KEY, originAttributes TEXT NOT NULL DEFAULT '', name TEXT, value TEXT, host TEXT, path TEXT, expiry INTEGER, lastAccessed INTEGER, creationTime INTEGER, isSecure INTEGER, isHttpOnly INTEGER, inBrowserElement INTEGER DEFAULT 0, sameSite INTEGER DEFAULT 0, rawSameSite INTEGER DEFAULT 0, schemeMap INTEGER DEFAULT 0, isPartitionedAttributeSet INTEGER DEFAULT 0, CONSTRAINT moz_uniqueid UNIQUE (name, host, path, originAttributes));
)";

// Entries, the sources they came from, the join between the two, and the record of deleted
// entries.
const char* const kFormHistorySchema = R"(
CREATE TABLE moz_formhistory (id INTEGER PRIMARY KEY, fieldname TEXT NOT NULL, value TEXT NOT NULL, timesUsed INTEGER, firstUsed INTEGER, lastUsed INTEGER, guid TEXT);
CREATE TABLE moz_deleted_formhistory (id INTEGER PRIMARY KEY, timeDeleted INTEGER, guid TEXT);
CREATE TABLE moz_sources (id INTEGER PRIMARY KEY, source TEXT NOT NULL);
CREATE TABLE moz_history_to_sources (history_id INTEGER, source_id INTEGER, PRIMARY KEY (history_id, source_id), FOREIGN KEY (history_id) REFERENCES moz_formhistory(id) ON DELETE CASCADE, FOREIGN KEY (source_id) REFERENCES moz_sources(id) ON DELETE CASCADE) WITHOUT ROWID;
CREATE INDEX moz_formhistory_index ON moz_formhistory (fieldname);
CREATE INDEX moz_formhistory_lastused_index ON moz_formhistory (lastUsed);
CREATE INDEX moz_formhistory_guid_index ON moz_formhistory (guid);
)";

// Chromium's History.
const char* const kHistorySchema = R"(
CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);
CREATE TABLE urls(id INTEGER PRIMARY KEY AUTOINCREMENT,url LONGVARCHAR,title LONGVARCHAR,visit_count INTEGER DEFAULT 0 NOT NULL,typed_count INTEGER DEFAULT 0 NOT NULL,last_visit_time INTEGER NOT NULL,hidden INTEGER DEFAULT 0 NOT NULL);
CREATE TABLE visits(id INTEGER PRIMARY KEY AUTOINCREMENT,url INTEGER NOT NULL,visit_time INTEGER NOT NULL,from_visit INTEGER,external_referrer_url TEXT,transition INTEGER DEFAULT 0 NOT NULL,segment_id INTEGER,visit_duration INTEGER DEFAULT 0 NOT NULL,incremented_omnibox_typed_score BOOLEAN DEFAULT FALSE NOT NULL,opener_visit INTEGER,originator_cache_guid TEXT,originator_visit_id INTEGER,originator_from_visit INTEGER,originator_opener_visit INTEGER,is_known_to_sync BOOLEAN DEFAULT FALSE NOT NULL,consider_for_ntp_most_visited BOOLEAN DEFAULT FALSE NOT NULL,visited_link_id INTEGER DEFAULT 0 NOT NULL,app_id TEXT);
CREATE TABLE visit_source(id INTEGER PRIMARY KEY,source INTEGER NOT NULL);
CREATE TABLE keyword_search_terms (keyword_id INTEGER NOT NULL,url_id INTEGER NOT NULL,term LONGVARCHAR NOT NULL,normalized_term LONGVARCHAR NOT NULL);
CREATE TABLE downloads (id INTEGER PRIMARY KEY,guid VARCHAR NOT NULL,current_path LONGVARCHAR NOT NULL,target_path LONGVARCHAR NOT NULL,start_time INTEGER NOT NULL,received_bytes INTEGER NOT NULL,total_bytes INTEGER NOT NULL,state INTEGER NOT NULL,danger_type INTEGER NOT NULL,interrupt_reason INTEGER NOT NULL,hash BLOB NOT NULL,end_time INTEGER NOT NULL,opened INTEGER NOT NULL,last_access_time INTEGER NOT NULL,transient INTEGER NOT NULL,referrer VARCHAR NOT NULL,site_url VARCHAR NOT NULL,embedder_download_data VARCHAR NOT NULL,tab_url VARCHAR NOT NULL,tab_referrer_url VARCHAR NOT NULL,http_method VARCHAR NOT NULL,by_ext_id VARCHAR NOT NULL,by_ext_name VARCHAR NOT NULL,by_web_app_id VARCHAR NOT NULL,etag VARCHAR NOT NULL,last_modified VARCHAR NOT NULL,mime_type VARCHAR(255) NOT NULL,original_mime_type VARCHAR(255) NOT NULL);
CREATE TABLE downloads_url_chains (id INTEGER NOT NULL,chain_index INTEGER NOT NULL,url LONGVARCHAR NOT NULL, PRIMARY KEY (id, chain_index) );
CREATE TABLE downloads_slices (download_id INTEGER NOT NULL,offset INTEGER NOT NULL,received_bytes INTEGER NOT NULL,finished INTEGER NOT NULL DEFAULT 0,PRIMARY KEY (download_id, offset) );
CREATE TABLE segments (id INTEGER PRIMARY KEY,name VARCHAR,url_id INTEGER NON NULL);
CREATE TABLE segment_usage (id INTEGER PRIMARY KEY,segment_id INTEGER NOT NULL,time_slot INTEGER NOT NULL,visit_count INTEGER DEFAULT 0 NOT NULL);
CREATE TABLE content_annotations (visit_id INTEGER PRIMARY KEY,visibility_score NUMERIC,floc_protected_score NUMERIC,categories VARCHAR,page_topics_model_version INTEGER,annotation_flags INTEGER NOT NULL,entities VARCHAR,related_searches VARCHAR,search_normalized_url VARCHAR,search_terms LONGVARCHAR,alternative_title VARCHAR,page_language VARCHAR,password_state INTEGER DEFAULT 0 NOT NULL,has_url_keyed_image BOOLEAN NOT NULL);
CREATE TABLE context_annotations(visit_id INTEGER PRIMARY KEY,context_annotation_flags INTEGER NOT NULL,duration_since_last_visit INTEGER,page_end_reason INTEGER,total_foreground_duration INTEGER,browser_type INTEGER DEFAULT 0 NOT NULL,window_id INTEGER DEFAULT -1 NOT NULL,tab_id INTEGER DEFAULT -1 NOT NULL,task_id INTEGER DEFAULT -1 NOT NULL,root_task_id INTEGER DEFAULT -1 NOT NULL,parent_task_id INTEGER DEFAULT -1 NOT NULL,response_code INTEGER DEFAULT 0 NOT NULL);
CREATE TABLE clusters(cluster_id INTEGER PRIMARY KEY AUTOINCREMENT,should_show_on_prominent_ui_surfaces BOOLEAN NOT NULL,label VARCHAR NOT NULL,raw_label VARCHAR NOT NULL,triggerability_calculated BOOLEAN NOT NULL,originator_cache_guid TEXT NOT NULL,originator_cluster_id INTEGER NOT NULL);
CREATE TABLE clusters_and_visits(cluster_id INTEGER NOT NULL,visit_id INTEGER NOT NULL,score NUMERIC DEFAULT 0 NOT NULL,engagement_score NUMERIC DEFAULT 0 NOT NULL,url_for_deduping LONGVARCHAR NOT NULL,normalized_url LONGVARCHAR NOT NULL,url_for_display LONGVARCHAR NOT NULL,interaction_state INTEGER DEFAULT 0 NOT NULL,PRIMARY KEY(cluster_id,visit_id))WITHOUT ROWID;
CREATE TABLE cluster_keywords(cluster_id INTEGER NOT NULL,keyword VARCHAR NOT NULL,type INTEGER NOT NULL,score NUMERIC NOT NULL,collections VARCHAR NOT NULL);
CREATE TABLE cluster_visit_duplicates(visit_id INTEGER NOT NULL,duplicate_visit_id INTEGER NOT NULL,PRIMARY KEY(visit_id,duplicate_visit_id))WITHOUT ROWID;
CREATE TABLE visited_links(id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,link_url_id INTEGER NOT NULL,top_level_url LONGVARCHAR NOT NULL,frame_url LONGVARCHAR NOT NULL,visit_count INTEGER DEFAULT 0 NOT NULL);
CREATE TABLE history_sync_metadata (storage_key INTEGER PRIMARY KEY NOT NULL,value BLOB);
CREATE INDEX visits_url_index ON visits (url);
CREATE INDEX visits_from_index ON visits (from_visit);
CREATE INDEX visits_time_index ON visits (visit_time);
CREATE INDEX urls_url_index ON urls (url);
CREATE INDEX keyword_search_terms_index1 ON keyword_search_terms (keyword_id, normalized_term);
CREATE INDEX keyword_search_terms_index2 ON keyword_search_terms (url_id);
CREATE INDEX keyword_search_terms_index3 ON keyword_search_terms (term);
CREATE INDEX segments_name ON segments(name);
CREATE INDEX segments_url_id ON segments(url_id);
CREATE INDEX segment_usage_time_slot_segment_id ON segment_usage(time_slot, segment_id);
CREATE INDEX segments_usage_seg_id ON segment_usage(segment_id);
CREATE UNIQUE INDEX visited_links_index ON visited_links (link_url_id, top_level_url, frame_url);
)";

// Pages map to icons through icon_mapping, and icons own their bitmaps through icon_id.
const char* const kChromiumFaviconsSchema = R"(
CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);
CREATE TABLE icon_mapping(id INTEGER PRIMARY KEY,page_url LONGVARCHAR NOT NULL,icon_id INTEGER);
CREATE TABLE favicons(id INTEGER PRIMARY KEY,url LONGVARCHAR NOT NULL,icon_type INTEGER DEFAULT 1);
CREATE TABLE favicon_bitmaps(id INTEGER PRIMARY KEY,icon_id INTEGER NOT NULL,last_updated INTEGER DEFAULT 0,image_data BLOB,width INTEGER DEFAULT 0,height INTEGER DEFAULT 0,last_requested INTEGER DEFAULT 0);
CREATE INDEX icon_mapping_page_url_idx ON icon_mapping(page_url);
CREATE INDEX icon_mapping_icon_id_idx ON icon_mapping(icon_id);
CREATE INDEX favicons_url ON favicons(url);
CREATE INDEX favicon_bitmaps_icon_id ON favicon_bitmaps(icon_id);
)";

// Used for both Network\Cookies and the top-level Cookies. Its unique index spans host, name, path
// and four more columns.
const char* const kChromiumCookiesSchema = R"(
CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);
CREATE TABLE cookies(creation_utc INTEGER NOT NULL,host_key TEXT NOT NULL,top_frame_site_key TEXT NOT NULL,name TEXT NOT NULL,value TEXT NOT NULL,encrypted_value BLOB NOT NULL,path TEXT NOT NULL,expires_utc INTEGER NOT NULL,is_secure INTEGER NOT NULL,is_httponly INTEGER NOT NULL,last_access_utc INTEGER NOT NULL,has_expires INTEGER NOT NULL,is_persistent INTEGER NOT NULL,priority INTEGER NOT NULL,samesite INTEGER NOT NULL,source_scheme INTEGER NOT NULL,source_port INTEGER NOT NULL,last_update_utc INTEGER NOT NULL,source_type INTEGER NOT NULL,has_cross_site_ancestor INTEGER NOT NULL);
CREATE UNIQUE INDEX cookies_unique_index ON cookies(host_key, top_frame_site_key, has_cross_site_ancestor, name, path, source_scheme, source_port);
)";

// Only autofill is expected to be emptied: the cards, profiles and keywords rows are checked to
// survive.
const char* const kWebDataSchema = R"(
CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);
CREATE TABLE autofill (name VARCHAR, value VARCHAR, value_lower VARCHAR, date_created INTEGER DEFAULT 0, date_last_used INTEGER DEFAULT 0, count INTEGER DEFAULT 1, PRIMARY KEY (name, value));
CREATE INDEX autofill_name ON autofill (name);
CREATE INDEX autofill_name_value_lower ON autofill (name, value_lower);
CREATE TABLE credit_cards ( guid VARCHAR PRIMARY KEY, name_on_card VARCHAR, expiration_month INTEGER, expiration_year INTEGER, card_number_encrypted BLOB, date_modified INTEGER NOT NULL DEFAULT 0, origin VARCHAR DEFAULT '', use_count INTEGER NOT NULL DEFAULT 0, use_date INTEGER NOT NULL DEFAULT 0, billing_address_id VARCHAR, nickname VARCHAR);
CREATE TABLE keywords (id INTEGER PRIMARY KEY,short_name VARCHAR NOT NULL,keyword VARCHAR NOT NULL,favicon_url VARCHAR NOT NULL,url VARCHAR NOT NULL,safe_for_autoreplace INTEGER,originating_url VARCHAR,date_created INTEGER DEFAULT 0,usage_count INTEGER DEFAULT 0,input_encodings VARCHAR,suggest_url VARCHAR,prepopulate_id INTEGER DEFAULT 0,created_by_policy INTEGER DEFAULT 0,last_modified INTEGER DEFAULT 0,sync_guid VARCHAR,alternate_urls VARCHAR,image_url VARCHAR,search_url_post_params VARCHAR,suggest_url_post_params VARCHAR,image_url_post_params VARCHAR,new_tab_url VARCHAR,last_visited INTEGER DEFAULT 0, created_from_play_api INTEGER DEFAULT 0, is_active INTEGER DEFAULT 0, starter_pack_id INTEGER DEFAULT 0, enforced_by_policy INTEGER DEFAULT 0, featured_by_policy INTEGER DEFAULT 0);
CREATE TABLE autofill_profiles ( guid VARCHAR PRIMARY KEY, label VARCHAR, use_count INTEGER NOT NULL DEFAULT 0, use_date INTEGER NOT NULL DEFAULT 0, date_modified INTEGER NOT NULL DEFAULT 0, language_code VARCHAR, record_type INTEGER);
)";

const char* const kLoginDataSchema = R"(
CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);
CREATE TABLE logins (origin_url VARCHAR NOT NULL, action_url VARCHAR, username_element VARCHAR, username_value VARCHAR, password_element VARCHAR, password_value BLOB, submit_element VARCHAR, signon_realm VARCHAR NOT NULL, date_created INTEGER NOT NULL, blacklisted_by_user INTEGER NOT NULL, scheme INTEGER NOT NULL, password_type INTEGER, times_used INTEGER, form_data BLOB, display_name VARCHAR, icon_url VARCHAR, federation_url VARCHAR, skip_zero_click INTEGER, generation_upload_status INTEGER, possible_username_pairs BLOB, id INTEGER PRIMARY KEY AUTOINCREMENT, date_last_used INTEGER NOT NULL DEFAULT 0, moving_blocked_for BLOB, date_password_modified INTEGER NOT NULL DEFAULT 0, sender_email VARCHAR, sender_name VARCHAR, date_received INTEGER, sharing_notification_displayed INTEGER NOT NULL DEFAULT 0, keychain_identifier BLOB, sender_profile_image_url VARCHAR, UNIQUE (origin_url, username_element, username_value, password_element, signon_realm));
CREATE INDEX logins_signon ON logins (signon_realm);
CREATE TABLE insecure_credentials (parent_id INTEGER REFERENCES logins ON UPDATE CASCADE ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED, insecurity_type INTEGER NOT NULL, create_time INTEGER NOT NULL, is_muted INTEGER NOT NULL DEFAULT 0, trigger_notification_from_backend INTEGER NOT NULL DEFAULT 0, UNIQUE (parent_id, insecurity_type));
CREATE TABLE password_notes (id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, parent_id INTEGER NOT NULL REFERENCES logins ON UPDATE CASCADE ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED, key VARCHAR NOT NULL, value BLOB, date_created INTEGER NOT NULL, confidential INTEGER, UNIQUE (parent_id, key));
)";

// Everything that the history of the fixtures holds of a page that is not
// kept says "gone"; nothing kept does.
const char* const kGone = "gone";

std::string Num(int64_t n) { return std::to_string(n); }

// ---------------------------------------------------------------------------
// Fixtures

// A Firefox places.sqlite with `gonePages` visited pages that nothing keeps,
// and five places that stay:
//   1 a bookmark (foreign_count 1), visited and typed;
//   2 a bookmark whose foreign_count Firefox left at 0;
//   3 the page of a keyword (foreign_count 0 too);
//   4 a place that something unknown uses (foreign_count 1, no bookmark);
//   5 a bookmarked "place:" query.
// Written in a write-ahead log that is not copied into the file.
std::string FirefoxPlacesSql(int gonePages) {
    // WAL mode together with the log kept by Make leaves the rows in "-wal" rather than in the
    // main file.
    std::string sql = "PRAGMA journal_mode=WAL;";
    sql += kPlacesSchema;
    // Origin frecencies 900, 600 and 5 give moz_meta a count of 3, a sum of 1505 and a sum of
    // squares of 810000 + 360000 + 25 = 1170025. The rows for place 10 (an annotation, sync data,
    // visit 3, a typed input) belong to the first gone page, so they are "gone" data only when
    // gonePages is at least 1.
    sql += R"(BEGIN;
INSERT INTO moz_origins(id, prefix, host, frecency) VALUES (1, 'https://', 'kept.example', 900), (2, 'https://', 'gone.example', 600), (3, 'https://', 'orphan-gone.example', 5);
INSERT INTO moz_places(id, url, title, rev_host, visit_count, typed, frecency, last_visit_date, guid, foreign_count, url_hash, origin_id, recalc_frecency) VALUES
 (1, 'https://kept.example/bookmark', 'Marque-page', 'elpmaxe.tpek.', 3, 1, 500, 1700000000000000, 'guid_kept_01', 1, 11, 1, 0),
 (2, 'https://kept.example/fc-zero', 'Compte faux', 'elpmaxe.tpek.', 1, 0, 100, 1700000000000000, 'guid_kept_02', 0, 12, 1, 0),
 (3, 'https://kept.example/keyword?q=%s', 'Mot-clef', 'elpmaxe.tpek.', 2, 0, 100, 1700000000000000, 'guid_kept_03', 0, 13, 1, 0),
 (4, 'https://kept.example/other-use', 'Autre usage', 'elpmaxe.tpek.', 1, 0, 100, 1700000000000000, 'guid_kept_04', 1, 14, 1, 0),
 (5, 'place:sort=8&maxResults=10', 'Les plus visités', NULL, 0, 0, 0, NULL, 'guid_kept_05', 1, 15, NULL, 0);
INSERT INTO moz_bookmarks(id, type, fk, parent, position, title, guid, dateAdded, lastModified) VALUES
 (1, 2, NULL, 0, 0, '', 'root________', 1, 1),
 (2, 2, NULL, 1, 0, 'toolbar', 'toolbar_____', 1, 1),
 (10, 1, 1, 2, 0, 'Marque-page', 'bmk_kept_010', 1, 1),
 (11, 1, 2, 2, 1, 'Compte faux', 'bmk_kept_011', 1, 1),
 (12, 1, 5, 2, 2, 'Les plus visités', 'bmk_kept_012', 1, 1);
INSERT INTO moz_keywords(id, keyword, place_id, post_data) VALUES (1, 'kw', 3, NULL);
INSERT INTO moz_anno_attributes(id, name) VALUES (1, 'downloads/destinationFileURI'), (2, 'bookmarkProperties/description');
INSERT INTO moz_annos(place_id, anno_attribute_id, content) VALUES (1, 1, 'file:///C:/kept.zip'), (10, 1, 'file:///C:/gone-download.zip');
INSERT INTO moz_items_annos(item_id, anno_attribute_id, content) VALUES (10, 2, 'une note du marque-page');
INSERT INTO moz_meta(key, value) VALUES ('origin_frecency_count', 3), ('origin_frecency_sum', 1505), ('origin_frecency_sum_of_squares', 1170025);
INSERT INTO moz_places_metadata_search_queries(id, terms) VALUES (1, 'gone secret search');
INSERT INTO moz_places_extra(place_id, sync_json) VALUES (1, '{"kept":1}'), (10, '{"gone":1}');
INSERT INTO moz_historyvisits(id, place_id, visit_date, visit_type) VALUES (1, 1, 1700000000000000, 2), (2, 1, 1700000001000000, 1), (3, 10, 1700000002000000, 7);
INSERT INTO moz_historyvisits_extra(visit_id, sync_json) VALUES (3, '{"gone":"visit"}');
INSERT INTO moz_inputhistory(place_id, input, use_count) VALUES (1, 'kep', 1), (10, 'gone typed', 2);
)";
    // Visit ids start at 10, clear of the fixed visits 1 to 3. Each gone page gets two, so 30
    // pages add visits 10 to 69.
    int visit = 10;
    for (int i = 0; i < gonePages; ++i) {
        // Gone place ids are 10+i, and their url_hash 1000+i equals page_url_hash for the same
        // page in FirefoxFaviconsSql.
        const int id = 10 + i;
        sql += "INSERT INTO moz_places(id, url, title, rev_host, visit_count, frecency, last_visit_date, guid, url_hash, origin_id) VALUES (" +
               Num(id) + ", 'https://gone.example/page-" + Num(i) + "', 'gone page " + Num(i) +
               "', 'elpmaxe.enog.', 2, 200, 1700000003000000, 'guid_gone_" + Num(i) + "', " + Num(1000 + i) + ", 2);";
        for (int v = 0; v < 2; ++v)
            sql += "INSERT INTO moz_historyvisits(id, place_id, visit_date, visit_type) VALUES (" + Num(visit++) + ", " +
                   Num(id) + ", " + Num(1700000003000000 + v) + ", 1);";
    }
    // Added after the loop so that place 10 exists when this row referring to it is written. It
    // ties the gone search query 1 to that page.
    sql += "INSERT INTO moz_places_metadata(place_id, created_at, search_query_id) VALUES (10, 1, 1);";
    return sql + "COMMIT;";
}

// Icon 1 serves the kept bookmark, icon 2 every gone page and icon 3 no page at all. Only icon 1
// should survive a history cleaning.
std::string FirefoxFaviconsSql(int gonePages) {
    std::string sql = "PRAGMA journal_mode=WAL;";
    sql += kFaviconsSchema;
    sql += R"(BEGIN;
INSERT INTO moz_icons(id, icon_url, fixed_icon_url_hash, root) VALUES (1, 'https://kept.example/favicon.ico', 1, 1), (2, 'https://gone.example/favicon.ico', 2, 1), (3, 'https://gone.example/orphan.png', 3, 0);
INSERT INTO moz_pages_w_icons(id, page_url, page_url_hash) VALUES (1, 'https://kept.example/bookmark', 11);
INSERT INTO moz_icons_to_pages(page_id, icon_id) VALUES (1, 1);
)";
    for (int i = 0; i < gonePages; ++i) {
        // Page ids 100+i stay clear of the kept page 1.
        sql += "INSERT INTO moz_pages_w_icons(id, page_url, page_url_hash) VALUES (" + Num(100 + i) +
               ", 'https://gone.example/page-" + Num(i) + "', " + Num(1000 + i) + ");";
        sql += "INSERT INTO moz_icons_to_pages(page_id, icon_id) VALUES (" + Num(100 + i) + ", 2);";
    }
    return sql + "COMMIT;";
}

// A cookie table's rows: each host of the list with one or two cookies.
struct CookieHost {
    const char* host;
    int cookies;
    // True when the host matches kKeptSitesList, so its rows must survive a cookie cleaning.
    bool kept;
};
const CookieHost kCookieHosts[] = {
    {".example.com", 2, true},     {"example.com", 1, true},      {"www.example.com", 1, true},
    {"notexample.com", 1, false},  {".tracker.net", 2, false},    {"ads.tracker.net", 1, false},
    {"192.168.1.10", 1, true},     {"192.168.1.11", 1, false},    {"intranet", 1, true},
    {".gone-shop.fr", 1, false},
};
// Parsed by KeptSites, one site per "\n"-separated line.
const char* const kKeptSitesList = "example.com\n192.168.1.10\nintranet:8080\n";

// Every value is "kept-value-n" or "gone-value-n", with n counting across all rows, so no two
// values are equal and a byte search for "gone" finds exactly the rows that must go.
std::string CookiesSql(bool firefox) {
    std::string sql = "PRAGMA journal_mode=WAL;";
    sql += firefox ? kFirefoxCookiesSchema : kChromiumCookiesSchema;
    sql += "BEGIN;";
    int n = 0;
    for (const CookieHost& h : kCookieHosts) {
        // Naming the cookies of one host c0 and c1 keeps both layouts' unique constraints
        // satisfied for hosts with two cookies.
        for (int c = 0; c < h.cookies; ++c, ++n) {
            const std::string value = std::string(h.kept ? "kept" : kGone) + "-value-" + Num(n);
            // The second layout's insert is positional over all twenty columns, with empty
            // top_frame_site_key and encrypted_value.
            if (firefox)
                sql += "INSERT INTO moz_cookies(name, value, host, path, expiry, lastAccessed, creationTime, isSecure, isHttpOnly) VALUES ('c" +
                       Num(c) + "', '" + value + "', '" + h.host + "', '/', 1900000000, 1, 1, 0, 0);";
            else
                sql += "INSERT INTO cookies VALUES (1, '" + std::string(h.host) + "', '', 'c" + Num(c) + "', '" + value +
                       "', x'', '/', 0, 0, 0, 1, 0, 0, 1, 0, 2, 443, 1, 0, 0);";
        }
    }
    return sql + "COMMIT;";
}

// Two entries, a source tied to the first and one deleted-entry record. Every row holds "gone"
// text.
std::string FormHistorySql() {
    return std::string("PRAGMA journal_mode=WAL;") + kFormHistorySchema + R"(BEGIN;
INSERT INTO moz_formhistory(id, fieldname, value, timesUsed, firstUsed, lastUsed, guid) VALUES (1, 'q', 'gone search words', 3, 1, 2, 'g1'), (2, 'email', 'gone@mail.example', 1, 1, 1, 'g2');
INSERT INTO moz_sources(id, source) VALUES (1, 'https://gone.example/form');
INSERT INTO moz_history_to_sources(history_id, source_id) VALUES (1, 1);
INSERT INTO moz_deleted_formhistory(id, timeDeleted, guid) VALUES (1, 5, 'gone-guid');
COMMIT;)";
}

// A Chromium History with three bookmarked addresses (as in kBookmarks)
// among `gonePages` others, and every table of visits filled.
std::string ChromiumHistorySql(int gonePages) {
    // WAL, like the other fixtures that keep their log.
    std::string sql = "PRAGMA journal_mode=WAL;";
    sql += kHistorySchema;
    // urls 1 to 3 are the bookmarked addresses, with visits 1 to 3. The downloads, segments,
    // annotation, cluster, visited-link and sync rows hold only "gone" text. Several of them refer
    // to visit 4, the first visit of the first gone page.
    sql += R"(BEGIN;
INSERT INTO meta VALUES ('version', '67'), ('last_compatible_version', '16');
INSERT INTO urls(id, url, title, visit_count, typed_count, last_visit_time, hidden) VALUES
 (1, 'https://kept.example/bar', 'Barre', 4, 2, 13300000000000000, 0),
 (2, 'https://kept.example/nested', 'Dans un dossier', 1, 0, 13300000000000001, 1),
 (3, 'https://kept.example/other', 'Autres favoris', 2, 1, 13300000000000002, 0);
INSERT INTO visits(id, url, visit_time, transition) VALUES (1, 1, 13300000000000000, 1), (2, 2, 13300000000000001, 0), (3, 3, 13300000000000002, 0);
INSERT INTO visit_source VALUES (1, 0);
INSERT INTO downloads VALUES (1, 'guid-1', 'C:\gone-download.zip', 'C:\gone-download.zip', 1, 10, 10, 1, 0, 0, x'00', 2, 0, 0, 0, 'https://gone.example/ref', 'https://gone.example/', '', 'https://gone.example/tab', '', 'GET', '', '', '', '', '', 'application/zip', 'application/zip');
INSERT INTO downloads_url_chains VALUES (1, 0, 'https://gone.example/file.zip');
INSERT INTO downloads_slices VALUES (1, 0, 10, 1);
INSERT INTO segments VALUES (1, 'http://gone.example/', 10);
INSERT INTO segment_usage VALUES (1, 1, 13300000000000000, 3);
INSERT INTO content_annotations(visit_id, annotation_flags, search_terms, search_normalized_url, has_url_keyed_image) VALUES (4, 0, 'gone search', 'https://gone.example/search', 0);
INSERT INTO context_annotations(visit_id, context_annotation_flags) VALUES (4, 0);
INSERT INTO clusters VALUES (1, 1, 'gone label', 'gone label', 1, '', 0);
INSERT INTO clusters_and_visits(cluster_id, visit_id, url_for_deduping, normalized_url, url_for_display) VALUES (1, 4, 'https://gone.example/', 'https://gone.example/', 'gone.example');
INSERT INTO cluster_keywords VALUES (1, 'gone keyword', 1, 1, '');
INSERT INTO cluster_visit_duplicates VALUES (4, 5);
INSERT INTO visited_links VALUES (1, 10, 'https://gone.example/top', 'https://gone.example/frame', 1);
INSERT INTO history_sync_metadata VALUES (1, CAST('gone metadata' AS BLOB));
)";
    // Visit ids go on from 4 with two per gone page, so 25 pages give visits 4 to 53.
    int visit = 4;
    for (int i = 0; i < gonePages; ++i) {
        // Gone urls take ids 10+i, so id 10 is the first gone page, the one the search term below
        // refers to.
        const int id = 10 + i;
        sql += "INSERT INTO urls(id, url, title, visit_count, typed_count, last_visit_time, hidden) VALUES (" + Num(id) +
               ", 'https://gone.example/page-" + Num(i) + "', 'gone page " + Num(i) + "', 2, 1, 13300000000000003, 0);";
        for (int v = 0; v < 2; ++v)
            sql += "INSERT INTO visits(id, url, visit_time, transition) VALUES (" + Num(visit++) + ", " + Num(id) +
                   ", 13300000000000003, 805306368);";
    }
    // Added after the loop so that url_id 10 already exists.
    sql += "INSERT INTO keyword_search_terms VALUES (2, 10, 'gone search', 'gone search');";
    return sql + "COMMIT;";
}

// Icon 1 serves the kept address and icon 2 every gone page. The bitmaps carry text so that a
// leftover one shows in the file bytes.
std::string ChromiumFaviconsSql(int gonePages) {
    std::string sql = "PRAGMA journal_mode=WAL;";
    sql += kChromiumFaviconsSchema;
    // The mappings of gone pages start at id 10, clear of the kept mapping 1.
    sql += R"(BEGIN;
INSERT INTO favicons VALUES (1, 'https://kept.example/favicon.ico', 1), (2, 'https://gone.example/favicon.ico', 1);
INSERT INTO favicon_bitmaps(id, icon_id, image_data) VALUES (1, 1, CAST('kept icon' AS BLOB)), (2, 2, CAST('gone icon' AS BLOB));
INSERT INTO icon_mapping VALUES (1, 'https://kept.example/bar', 1);
)";
    for (int i = 0; i < gonePages; ++i)
        sql += "INSERT INTO icon_mapping VALUES (" + Num(10 + i) + ", 'https://gone.example/page-" + Num(i) + "', 2);";
    return sql + "COMMIT;";
}

const char* const kTopSitesSql =
    "CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);"
    "CREATE TABLE top_sites(url TEXT NOT NULL PRIMARY KEY,url_rank INTEGER NOT NULL,title TEXT NOT NULL);"
    "INSERT INTO top_sites VALUES ('https://gone.example/top', 0, 'gone top');";
const char* const kShortcutsSql =
    "CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);"
    "CREATE TABLE omni_box_shortcuts (id VARCHAR PRIMARY KEY, text VARCHAR, fill_into_edit VARCHAR, url VARCHAR, document_type INTEGER, contents VARCHAR, contents_class VARCHAR, description VARCHAR, description_class VARCHAR, transition INTEGER, type INTEGER, keyword VARCHAR, last_access_time INTEGER, number_of_hits INTEGER);"
    "INSERT INTO omni_box_shortcuts VALUES ('1', 'gone typed', 'gone.example', 'https://gone.example/', 0, 'gone', '', '', '', 1, 0, '', 1, 3);";
const char* const kPredictorSql =
    "CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);"
    "CREATE TABLE network_action_predictor (id TEXT PRIMARY KEY, user_text TEXT, url TEXT, number_of_hits INTEGER, number_of_misses INTEGER);"
    "INSERT INTO network_action_predictor VALUES ('1', 'gone', 'https://gone.example/', 3, 0);";

// Chromium's Bookmarks as it writes them: the addresses kept are in the bar,
// in a folder of the bar and in "other"; one of them was never visited.
const char* const kBookmarks = R"({
   "checksum": "0123456789abcdef0123456789abcdef",
   "roots": {
      "bookmark_bar": {
         "children": [ {
            "date_added": "13300000000000000", "guid": "00000000-0000-4000-a000-000000000001", "id": "5",
            "name": "Barre", "type": "url", "url": "https://kept.example/bar"
         }, {
            "children": [ {
               "guid": "00000000-0000-4000-a000-000000000003", "id": "7", "name": "Dans un dossier",
               "type": "url", "url": "https://kept.example/nested"
            } ],
            "guid": "00000000-0000-4000-a000-000000000002", "id": "6", "name": "Dossier", "type": "folder"
         } ],
         "guid": "0bc5d13f-2cba-5d74-951f-3f233fe6c908", "id": "1", "name": "Barre de favoris", "type": "folder"
      },
      "other": {
         "children": [ { "id": "8", "name": "Autres", "type": "url", "url": "https://kept.example/other" },
                       { "id": "9", "name": "Jamais vu", "type": "url", "url": "https://kept.example/never-visited" } ],
         "id": "2", "name": "Autres favoris", "type": "folder"
      },
      "synced": { "children": [ ], "id": "3", "name": "Favoris sur mobile", "type": "folder" }
   },
   "version": 1
})";

// The three urls rows whose addresses kBookmarks names; its never-visited address has no row.
// Tests that skip the Bookmarks file pass this list straight to CleanChromiumHistory.
const std::vector<std::string> kChromiumKept = {"https://kept.example/bar", "https://kept.example/nested",
                                                "https://kept.example/other"};
// The five places the places fixture must keep. Tests sort this list before comparing it with a
// query ordered by url.
const std::vector<std::string> kFirefoxKept = {"https://kept.example/bookmark", "https://kept.example/fc-zero",
                                               "https://kept.example/keyword?q=%s", "https://kept.example/other-use",
                                               "place:sort=8&maxResults=10"};

void Make(const std::string& path, const std::string& sql, test::TDbSetup setup = nullptr) {
    // Each fixture keeps its write-ahead log, as a browser that was closed
    // in a hurry leaves it: what cleaning must empty too.
    const std::string error = test::MakeDb(path, sql, true, setup);
    // An empty result means the database was made. Any other text is printed with the path.
    ASSERT_EQ(error, "") << path;
}

// Twenty gone pages by default. The four databases sit at the folder's top level.
void MakeFirefoxProfile(const std::string& folder, int gonePages = 20) {
    Make(folder + "\\places.sqlite", FirefoxPlacesSql(gonePages));
    Make(folder + "\\favicons.sqlite", FirefoxFaviconsSql(gonePages));
    Make(folder + "\\cookies.sqlite", CookiesSql(true));
    Make(folder + "\\formhistory.sqlite", FormHistorySql());
}

// The Network folder must exist before its Cookies database is made. Cookies go to both
// Network\Cookies and the top-level Cookies, and Bookmarks is written as plain text.
void MakeChromiumProfile(const std::string& folder, int gonePages = 20) {
    test::MakeFolder(folder + "\\Network");
    Make(folder + "\\History", ChromiumHistorySql(gonePages));
    Make(folder + "\\Favicons", ChromiumFaviconsSql(gonePages));
    Make(folder + "\\Top Sites", kTopSitesSql);
    Make(folder + "\\Shortcuts", kShortcutsSql);
    Make(folder + "\\Network Action Predictor", kPredictorSql);
    Make(folder + "\\Network\\Cookies", CookiesSql(false));
    Make(folder + "\\Cookies", CookiesSql(false));
    test::WriteAll(folder + "\\Bookmarks", kBookmarks);
}

// Every file under the folder with its bytes, but the shared-memory index
// of a write-ahead log ("-shm"), which readers change as they come and go
// and which holds no row.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> all;
    // Only the folder itself and its Network subfolder are read, which holds every file the
    // fixtures make.
    for (const std::string& sub : {std::string(), std::string("\\Network")}) {
        for (auto& [name, bytes] : test::FolderBytes(folder + sub)) {
            // Names longer than four characters that end in "-shm" are skipped.
            if (name.size() > 4 && name.compare(name.size() - 4, 4, "-shm") == 0) continue;
            // Files from Network are keyed "Network\\name" so they never clash with top-level
            // names such as Cookies.
            all[sub.empty() ? name : "Network\\" + name] = std::move(bytes);
        }
    }
    return all;
}

// The files (of the snapshot) whose name begins with one of `names` and
// that hold the text.
std::vector<std::string> FilesHolding(const std::map<std::string, std::string>& files, const std::string& text,
                                      std::initializer_list<const char*> names) {
    std::vector<std::string> holding;
    // Each name is tried against every prefix. An empty prefix matches every file.
    for (const auto& [name, bytes] : files)
        for (const char* start : names)
            if (name.rfind(start, 0) == 0 && bytes.find(text) != std::string::npos) holding.push_back(name);
    return holding;
}

// Every field goes into one labelled string, so a failed comparison shows all counts at once.
std::string Counts(const TDbCounts& c) {
    return "pages " + Num(c.Pages) + ", visites " + Num(c.Visits) + ", téléchargements " + Num(c.Downloads) +
           ", recherches " + Num(c.Searches) + ", cookies " + Num(c.Cookies) + " de " + Num(c.CookieSites) +
           " sites, gardés " + Num(c.KeptCookies) + " de " + Num(c.KeptSites) + " sites, formulaires " +
           Num(c.FormEntries) + ", mots de passe " + Num(c.Passwords) + ", pages gardées " + Num(c.KeptPages);
}

// Kinds are compared as names so that EXPECT_STREQ prints a readable value on failure.
const char* KindName(TSqliteKind kind) { return test::SqliteKindName(kind); }

// The report's file as a narrow string, for failure messages. The forms test also uses it as a
// path to query.
std::string Name(const TDbReport& r) { return win::Narrow(r.File); }

// A busy database is waited on for 300 ms by default. The other fields stay as TDbMode's default
// construction leaves them.
TDbMode Clean(int busyMs = 300) {
    TDbMode mode;
    mode.BusyMs = busyMs;
    return mode;
}
// The same wait, with Preview set so that the run only counts.
TDbMode Preview() {
    TDbMode mode = Clean();
    mode.Preview = true;
    return mode;
}

// Sorts a copy, for comparison with query results.
std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// The kept sites parsed from kKeptSitesList, shared by the preview and cookie tests.
TKeptSites KeptSites() {
    TKeptSites kept;
    kept.Parse(kKeptSitesList);
    return kept;
}

}  // namespace

// ---------------------------------------------------------------------------

// Firefox's history: the places that a bookmark or a keyword uses stay, as
// never visited; everything else of the history goes, from the database
// and from its write-ahead log.
TEST(BrowserDatabases, FirefoxHistoryKeepsBookmarksAndKeywordsOnly) {
    test::TempDir dir("places");
    const int gone = 30;
    MakeFirefoxProfile(dir.Path(), gone);
    const std::string places = dir / "places.sqlite";
    // Before cleaning, "gone" is found only in the two logs. This shows the fixture's rows live in
    // the WAL, and the cleaner must reach them there.
    ASSERT_EQ(FilesHolding(Snapshot(dir.Path()), kGone, {"places", "favicons"}),
              (std::vector<std::string>{"favicons.sqlite-wal", "places.sqlite-wal"}));
    // A sample gone address sits in places.sqlite-wal before the run.
    ASSERT_NE(test::FileBytes(places + "-wal").find("gone.example/page-7"), std::string::npos);

    // A history cleaning for TEngine::Gecko covers places.sqlite and favicons.sqlite.
    const std::vector<TDbReport> reports =
        CleanProfileDatabases(TEngine::Gecko, win::Widen(dir.Path()), TItem::History, TKeptSites(), Clean());
    ASSERT_EQ(reports.size(), 2u);
    // Every report succeeds, commits and finds its file.
    for (const TDbReport& r : reports) {
        EXPECT_TRUE(r.Result.Ok()) << Name(r) << ": " << r.Result.Message;
        EXPECT_TRUE(r.Committed) << Name(r);
        EXPECT_FALSE(r.Missing) << Name(r);
    }
    // places.sqlite is reported before favicons.sqlite.
    EXPECT_EQ(reports[0].File, win::Widen(places));
    EXPECT_EQ(reports[1].File, win::Widen(dir / "favicons.sqlite"));
    TDbCounts expected;
    expected.Pages = gone;
    // 3 fixed visits (two of place 1, one of place 10) plus two for each of the 30 gone pages: 63.
    expected.Visits = 2 * gone + 3;
    // Matches the one destination annotation removed, the one on place 10. Place 1's annotation
    // stays, as checked below.
    expected.Downloads = 1;
    expected.Searches = 3;  // two typed inputs, one searched term
    // The fixed places 1 to 5.
    expected.KeptPages = 5;
    EXPECT_EQ(Counts(reports[0].Counts), Counts(expected));

    // Exactly the five kept places remain.
    EXPECT_EQ(test::QueryAll(places, "SELECT url FROM moz_places ORDER BY url"), Sorted(kFirefoxKept));
    // Every bookmark, keyword and bookmark note as it was.
    EXPECT_EQ(test::QueryOne(places, "SELECT group_concat(id || ':' || ifnull(fk, '-')) FROM moz_bookmarks"),
              "1:-,2:-,10:1,11:2,12:5");
    EXPECT_EQ(test::QueryOne(places, "SELECT keyword || ':' || place_id FROM moz_keywords"), "kw:3");
    EXPECT_EQ(test::QueryOne(places, "SELECT content FROM moz_items_annos"), "une note du marque-page");
    // The places kept, as never visited; their uses counted right again.
    EXPECT_EQ(test::QueryAll(places,
                             "SELECT id || ' ' || visit_count || ' ' || typed || ' ' || ifnull(last_visit_date, 'null') || ' ' || "
                             "frecency || ' ' || recalc_frecency || ' ' || recalc_alt_frecency || ' ' || foreign_count "
                             "FROM moz_places ORDER BY id"),
              (std::vector<std::string>{"1 0 0 null -1 1 1 1", "2 0 0 null -1 1 1 1", "3 0 0 null -1 1 1 1",
                                        "4 0 0 null -1 1 1 1", "5 0 0 null 0 1 1 1"}));
    // These tables lose every row, kept place 1's visits and typed input included.
    for (const char* table : {"moz_historyvisits", "moz_historyvisits_extra", "moz_inputhistory", "moz_places_metadata",
                              "moz_places_metadata_search_queries"})
        EXPECT_EQ(test::QueryOne(places, std::string("SELECT count(*) FROM ") + table), "0") << table;
    // Place 1's annotation and sync data stay, and place 10's go.
    EXPECT_EQ(test::QueryOne(places, "SELECT group_concat(place_id) FROM moz_annos"), "1");
    EXPECT_EQ(test::QueryOne(places, "SELECT group_concat(place_id) FROM moz_places_extra"), "1");
    // gone.example and orphan-gone.example go. The remaining origin gets frecency 0 and is marked
    // for recalculation.
    EXPECT_EQ(test::QueryAll(places, "SELECT host || ' ' || frecency || ' ' || recalc_frecency FROM moz_origins"),
              (std::vector<std::string>{"kept.example 0 1"}));
    // Count 3, sum 1505 and sum of squares 1170025 all become 0.
    EXPECT_EQ(test::QueryOne(places, "SELECT group_concat(key || '=' || value) FROM moz_meta"),
              "origin_frecency_count=0,origin_frecency_sum=0,origin_frecency_sum_of_squares=0");
    // The file must pass SQLite's integrity check after the deletes.
    EXPECT_EQ(test::QueryOne(places, "PRAGMA integrity_check"), "ok");

    // The icons of the pages kept only.
    const std::string favicons = dir / "favicons.sqlite";
    // Only page 1 is left of the icon pages.
    EXPECT_EQ(test::QueryAll(favicons, "SELECT page_url FROM moz_pages_w_icons"),
              (std::vector<std::string>{"https://kept.example/bookmark"}));
    // Icon 2 goes with the last gone page that used it, and the orphan icon 3 goes too.
    EXPECT_EQ(test::QueryAll(favicons, "SELECT icon_url FROM moz_icons"),
              (std::vector<std::string>{"https://kept.example/favicon.ico"}));
    // One link remains, page 1 to icon 1.
    EXPECT_EQ(test::QueryOne(favicons, "SELECT count(*) FROM moz_icons_to_pages"), "1");

    // Nothing of a page that went is left in any file, the logs included;
    // both databases are still there, and their logs emptied.
    const auto after = Snapshot(dir.Path());
    // Neither database nor its log still holds "gone".
    EXPECT_EQ(FilesHolding(after, kGone, {"places", "favicons"}), std::vector<std::string>());
    // (What is not history is not touched.)
    EXPECT_EQ(FilesHolding(after, kGone, {"cookies"}), (std::vector<std::string>{"cookies.sqlite-wal"}));
    EXPECT_TRUE(after.count("places.sqlite") && after.count("favicons.sqlite"));
    // The log is left at zero bytes, not removed.
    EXPECT_EQ(test::FileBytes(places + "-wal"), "");
}

// Chromium's history: the rows of the bookmarked addresses stay, reset;
// every other table of the history is emptied, in History and in the
// databases that go with it. Bookmarks is only read.
TEST(BrowserDatabases, ChromiumHistoryKeepsBookmarkedAddressesOnly) {
    test::TempDir dir("history");
    const int gone = 25;
    MakeChromiumProfile(dir.Path(), gone);
    const std::string history = dir / "History";
    // A sample gone address sits in the History log before cleaning.
    ASSERT_NE(test::FileBytes(history + "-wal").find("gone.example/page-3"), std::string::npos);
    // The databases made in WAL mode hold "gone" only in their logs. The three made without it
    // hold it in the main file.
    ASSERT_EQ(FilesHolding(Snapshot(dir.Path()), kGone, {"History", "Favicons", "Top Sites", "Shortcuts", "Network Action"}),
              (std::vector<std::string>{"Favicons-wal", "History-wal", "Network Action Predictor", "Shortcuts",
                                        "Top Sites"}));

    const std::vector<TDbReport> reports =
        CleanProfileDatabases(TEngine::Chromium, win::Widen(dir.Path()), TItem::History, TKeptSites(), Clean());
    ASSERT_EQ(reports.size(), 5u);
    const char* names[] = {"History", "Favicons", "Top Sites", "Shortcuts", "Network Action Predictor"};
    for (size_t i = 0; i < reports.size(); ++i) {
        // The report order is History first, then the databases that go with it.
        EXPECT_EQ(reports[i].File, win::Widen(dir / names[i]));
        EXPECT_TRUE(reports[i].Result.Ok()) << names[i] << ": " << reports[i].Result.Message;
        EXPECT_TRUE(reports[i].Committed) << names[i];
    }
    TDbCounts expected;
    expected.Pages = gone;
    // 3 fixed visits plus two for each of the 25 gone pages: 53.
    expected.Visits = 3 + 2 * gone;
    expected.Downloads = 1;
    // The single search counted in History.
    expected.Searches = 1;
    // Bookmarks names four addresses, but only three have a urls row, so 3 pages are kept.
    expected.KeptPages = 3;
    EXPECT_EQ(Counts(reports[0].Counts), Counts(expected));
    TDbCounts shortcuts;
    shortcuts.Searches = 1;
    // Shortcuts reports only its one typed shortcut, counted as a search.
    EXPECT_EQ(Counts(reports[3].Counts), Counts(shortcuts));

    // The kept rows are reset to no visits, no typed count, last_visit_time 0 and not hidden,
    // although url 2 was hidden before.
    EXPECT_EQ(test::QueryAll(history, "SELECT url || ' ' || visit_count || ' ' || typed_count || ' ' || "
                                      "last_visit_time || ' ' || hidden FROM urls ORDER BY url"),
              (std::vector<std::string>{"https://kept.example/bar 0 0 0 0", "https://kept.example/nested 0 0 0 0",
                                        "https://kept.example/other 0 0 0 0"}));
    for (const char* table :
         {"visits", "visit_source", "keyword_search_terms", "downloads", "downloads_url_chains", "downloads_slices",
          "segments", "segment_usage", "content_annotations", "context_annotations", "clusters", "clusters_and_visits",
          "cluster_keywords", "cluster_visit_duplicates", "visited_links", "history_sync_metadata"})
        EXPECT_EQ(test::QueryOne(history, std::string("SELECT count(*) FROM ") + table), "0") << table;
    // The meta table keeps both keys.
    EXPECT_EQ(test::QueryOne(history, "SELECT group_concat(key) FROM meta"), "last_compatible_version,version");
    EXPECT_EQ(test::QueryOne(history, "PRAGMA integrity_check"), "ok");
    const std::string favicons = dir / "Favicons";
    // Only the kept address's mapping is left.
    EXPECT_EQ(test::QueryAll(favicons, "SELECT page_url FROM icon_mapping"),
              (std::vector<std::string>{"https://kept.example/bar"}));
    // Icon 2 goes with the last mapping that used it, and its bitmap with it.
    EXPECT_EQ(test::QueryOne(favicons, "SELECT group_concat(url) FROM favicons"), "https://kept.example/favicon.ico");
    EXPECT_EQ(test::QueryOne(favicons, "SELECT group_concat(icon_id) FROM favicon_bitmaps"), "1");
    // The three smaller databases end with empty tables.
    EXPECT_EQ(test::QueryOne(dir / "Top Sites", "SELECT count(*) FROM top_sites"), "0");
    EXPECT_EQ(test::QueryOne(dir / "Shortcuts", "SELECT count(*) FROM omni_box_shortcuts"), "0");
    EXPECT_EQ(test::QueryOne(dir / "Network Action Predictor", "SELECT count(*) FROM network_action_predictor"), "0");

    const auto after = Snapshot(dir.Path());
    const std::initializer_list<const char*> cleaned = {"History", "Favicons", "Top Sites", "Shortcuts",
                                                        "Network Action Predictor"};
    EXPECT_EQ(FilesHolding(after, kGone, cleaned), std::vector<std::string>());
    // Both cookie databases keep their gone rows in their logs, left as they were by a history
    // cleaning.
    EXPECT_EQ(FilesHolding(after, kGone, {"Cookies", "Network\\Cookies"}),
              (std::vector<std::string>{"Cookies-wal", "Network\\Cookies-wal"}));
    // Bookmarks is byte for byte the text that was written.
    EXPECT_EQ(after.at("Bookmarks"), kBookmarks);
    for (const char* name : names) EXPECT_TRUE(after.count(name)) << name;
}

// A preview opens each database to read only, counts what a cleaning would
// remove, and changes no byte of any file. Its counts are the cleaning's.
TEST(BrowserDatabases, PreviewCountsWhatACleaningRemovesAndChangesNothing) {
    const TKeptSites kept = KeptSites();
    const struct {
        TEngine engine;
        TItem item;
        size_t reports;
    } cases[] = {
        {TEngine::Gecko, TItem::History, 2},     {TEngine::Gecko, TItem::Cookies, 1},
        {TEngine::Gecko, TItem::Forms, 1},       {TEngine::Chromium, TItem::History, 5},
        {TEngine::Chromium, TItem::Cookies, 2},  {TEngine::Chromium, TItem::Forms, 1},
        {TEngine::Chromium, TItem::Passwords, 2},
    };
    // Each case gets a fresh folder, so the preview and the cleaning after it see the same data.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.engine == TEngine::Gecko ? "Firefox " : "Chromium ") + browsers::ItemKey(c.item));
        test::TempDir dir("apercu");
        if (c.engine == TEngine::Gecko) {
            MakeFirefoxProfile(dir.Path());
        } else {
            MakeChromiumProfile(dir.Path());
            // Web Data and Login Data are added only for this engine's forms and passwords cases.
            // No "Login Data For Account" is made.
            Make(dir / "Web Data", std::string("PRAGMA journal_mode=WAL;") + kWebDataSchema +
                                       "INSERT INTO autofill(name, value, value_lower) VALUES ('q', 'gone', 'gone');");
            Make(dir / "Login Data", std::string(kLoginDataSchema) +
                                         "INSERT INTO logins(origin_url, signon_realm, date_created, blacklisted_by_user, scheme, username_value) "
                                         "VALUES ('https://gone.example/', 'https://gone.example/', 1, 0, 0, 'moi');");
        }
        const auto before = Snapshot(dir.Path());
        const std::vector<TDbReport> preview =
            CleanProfileDatabases(c.engine, win::Widen(dir.Path()), c.item, kept, Preview());
        // The preview changes no byte of any file, logs included (Snapshot leaves out "-shm").
        EXPECT_EQ(Snapshot(dir.Path()), before);
        // The real cleaning runs second on the same files, so its counts are the ones the preview
        // had to predict.
        const std::vector<TDbReport> cleaned =
            CleanProfileDatabases(c.engine, win::Widen(dir.Path()), c.item, kept, Clean());
        // Both runs give the same number of reports, in the same order, so index i pairs a preview
        // with its cleaning.
        ASSERT_EQ(preview.size(), c.reports);
        ASSERT_EQ(cleaned.size(), c.reports);
        for (size_t i = 0; i < preview.size(); ++i) {
            SCOPED_TRACE(Name(preview[i]));
            EXPECT_TRUE(preview[i].Result.Ok()) << preview[i].Result.Message;
            // A preview never commits.
            EXPECT_FALSE(preview[i].Committed);
            // The preview finds the same files missing as the cleaning.
            EXPECT_EQ(preview[i].Missing, cleaned[i].Missing);
            EXPECT_EQ(Counts(preview[i].Counts), Counts(cleaned[i].Counts));
        }
        // The first password database holds its one login, and the second is missing in this
        // profile.
        if (c.engine == TEngine::Chromium && c.item == TItem::Passwords) {
            EXPECT_TRUE(preview[1].Missing);  // no "Login Data For Account"
            EXPECT_EQ(preview[0].Counts.Passwords, 1);
        }
        // The cleaning that followed did change files, so the equality after the preview was a
        // real check.
        EXPECT_NE(Snapshot(dir.Path()), before);
    }
}

// Kept sites' cookies stay, in Firefox and in both places where Chromium
// keeps its cookies; the others go, with what they held.
TEST(BrowserDatabases, CookiesOfKeptSitesStay) {
    std::vector<std::string> keptHosts;
    TDbCounts expected;
    std::set<std::string> goneSites, keptSites;
    // Kept rows: 2 + 1 + 1 + 1 + 1 = 6 over 4 sites. Gone rows: 1 + 2 + 1 + 1 + 1 = 6 over 5
    // sites.
    for (const CookieHost& h : kCookieHosts) {
        // A leading dot is dropped, so ".example.com" and "example.com" count as one site.
        const std::string site = h.host[0] == '.' ? h.host + 1 : h.host;
        if (h.kept) {
            keptHosts.push_back(h.host);
            expected.KeptCookies += h.cookies;
            keptSites.insert(site);
        } else {
            expected.Cookies += h.cookies;
            goneSites.insert(site);
        }
    }
    expected.CookieSites = static_cast<int64_t>(goneSites.size());
    expected.KeptSites = static_cast<int64_t>(keptSites.size());
    ASSERT_EQ(expected.CookieSites, 5);  // ".tracker.net" and "ads.tracker.net" are two
    ASSERT_EQ(expected.KeptSites, 4);    // ".example.com" and "example.com" are one

    const TKeptSites kept = KeptSites();
    const struct {
        TEngine engine;
        const char* file;
        const char* query;
    } cases[] = {
        {TEngine::Gecko, "cookies.sqlite", "SELECT DISTINCT host FROM moz_cookies ORDER BY host"},
        {TEngine::Chromium, "Network\\Cookies", "SELECT DISTINCT host_key FROM cookies ORDER BY host_key"},
        {TEngine::Chromium, "Cookies", "SELECT DISTINCT host_key FROM cookies ORDER BY host_key"},
    };
    // Each case makes one cookie file in a fresh folder that always has a Network subfolder.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        test::TempDir dir("cookies");
        test::MakeFolder(dir / "Network");
        // The other layout's file is not there: it is passed over.
        Make(dir / c.file, CookiesSql(c.engine == TEngine::Gecko));
        const std::vector<TDbReport> reports =
            CleanProfileDatabases(c.engine, win::Widen(dir.Path()), TItem::Cookies, kept, Clean());
        // Gecko has one cookie file and the other engine two. The one not made is reported
        // Missing.
        ASSERT_EQ(reports.size(), c.engine == TEngine::Gecko ? 1u : 2u);
        for (const TDbReport& r : reports) {
            if (r.File != win::Widen(dir / c.file)) {
                EXPECT_TRUE(r.Missing) << Name(r);
                continue;
            }
            EXPECT_TRUE(r.Result.Ok()) << r.Result.Message;
            EXPECT_EQ(Counts(r.Counts), Counts(expected));
        }
        // Only the kept hosts' rows remain, compared as a sorted list of distinct hosts.
        EXPECT_EQ(test::QueryAll(dir / c.file, c.query), Sorted(keptHosts));
        // The empty prefix searches every file in the folder, logs included.
        EXPECT_EQ(FilesHolding(Snapshot(dir.Path()), kGone, {""}), std::vector<std::string>());
    }
}

// A database that cannot be cleaned safely is left byte for byte: damaged,
// needing what this SQLite lacks, carrying a trigger of its own, held by
// another program. No file is ever removed.
void AddBrowserFunctions(sqlite3* db) {
    // Compares bytes like memcmp over the shorter length, and on a tie puts the shorter first:
    // "ab" against "abc" gives 2 - 3 = -1. Only the connection that makes a fixture registers it,
    // so a cleaner's own connection meets a collation it does not know.
    sqlite3_create_collation(db, "browser_host", SQLITE_UTF8, nullptr,
                             [](void*, int n1, const void* a, int n2, const void* b) {
                                 const int c = memcmp(a, b, static_cast<size_t>(std::min(n1, n2)));
                                 return c ? c : n1 - n2;
                             });
    // Returns 7 for any argument, so the CHECK in the check case always holds on the making
    // connection. SQLITE_DETERMINISTIC lets SQLite accept it in an index expression.
    sqlite3_create_function(
        db, "browser_hash", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
        [](sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_int(ctx, 7); }, nullptr, nullptr);
}

TEST(BrowserDatabases, WhatCannotBeCleanedSafelyIsLeftByteForByte) {
    const TKeptSites kept = KeptSites();
    // Shorthands for the single-file cleaners. history gets kChromiumKept directly, so no
    // Bookmarks file is needed.
    auto places = [](const std::string& dir) { return browsers::CleanFirefoxHistory(win::Widen(dir + "\\places.sqlite"), Clean()); };
    auto history = [](const std::string& dir) {
        return browsers::CleanChromiumHistory(win::Widen(dir + "\\History"), kChromiumKept, Clean());
    };
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
        std::function<TDbReport(const std::string&)> clean;
        TSqliteKind kind;
        const char* words;
    } cases[] = {
        {"pages damaged",
         [](const std::string& dir) {
             // 300 gone pages make a file over 40000 bytes, so the overwritten span from 8 * 4096
             // = 32768 to 36863 lies wholly inside it.
             ASSERT_EQ(test::MakeDb(dir + "\\places.sqlite", FirefoxPlacesSql(300)), "");
             std::string bytes = test::FileBytes(dir + "\\places.sqlite");
             ASSERT_GT(bytes.size(), 40000u);
             // The expected words for this case are empty, so any message passes as long as the
             // kind is Damaged.
             for (size_t i = 8 * 4096; i < 9 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
             test::WriteAll(dir + "\\places.sqlite", bytes);
         },
         places, TSqliteKind::Damaged, ""},
        {"no database", [](const std::string& dir) { test::WriteAll(dir + "\\places.sqlite", std::string(5000, 'x')); },
         places, TSqliteKind::Damaged, "not a database"},
        {"unknown collation",
         [](const std::string& dir) {
             // The index on host needs the browser_host collation, so the schema cannot be used
             // without it.
             Make(dir + "\\cookies.sqlite",
                  "PRAGMA journal_mode=WAL; CREATE TABLE moz_cookies (id INTEGER PRIMARY KEY, name TEXT, value TEXT, "
                  "host TEXT COLLATE browser_host, path TEXT);"
                  "CREATE INDEX moz_cookies_host ON moz_cookies(host);"
                  "INSERT INTO moz_cookies(name, value, host, path) VALUES ('a', 'gone', 'gone.example', '/');",
                  AddBrowserFunctions);
         },
         [&](const std::string& dir) { return browsers::CleanFirefoxCookies(win::Widen(dir + "\\cookies.sqlite"), kept, Clean()); },
         TSqliteKind::Unsupported, "browser_host"},
        {"trigger calling an unknown function",
         [](const std::string& dir) {
             // The AFTER DELETE trigger calls a function that no connection here defines.
             Make(dir + "\\places.sqlite",
                  FirefoxPlacesSql(5) + "CREATE TRIGGER moz_places_afterdelete AFTER DELETE ON moz_places "
                                        "BEGIN SELECT browser_hash(OLD.url); END;");
         },
         places, TSqliteKind::Unsupported, "moz_places_afterdelete"},
        {"trigger removing the bookmarks",
         [](const std::string& dir) {
             // This trigger would empty moz_bookmarks as soon as visits are deleted. The cleaning
             // must refuse it, naming it, rather than run it.
             Make(dir + "\\places.sqlite", FirefoxPlacesSql(5) + "CREATE TRIGGER moz_visits_gone AFTER DELETE ON moz_historyvisits "
                                                                 "BEGIN DELETE FROM moz_bookmarks; END;");
         },
         places, TSqliteKind::Unsupported, "moz_visits_gone"},
        {"check calling an unknown function, met halfway",
         [](const std::string& dir) {
             // A History with 5 gone pages, whose urls table then gets a CHECK.
             std::string sql = ChromiumHistorySql(5);
             const std::string from = "hidden INTEGER DEFAULT 0 NOT NULL);";
             // The CHECK comes into play only when a urls row is written, after earlier steps of
             // the cleaning have run.
             sql.replace(sql.find(from), from.size(), "hidden INTEGER DEFAULT 0 NOT NULL CHECK (browser_hash(hidden) = 7));");

             Make(dir + "\\History", sql, AddBrowserFunctions);
         },
         history, TSqliteKind::Unsupported, "browser_hash"},
        {"index on an unknown function",
         [](const std::string& dir) {
             // The index expression uses browser_hash(url).
             Make(dir + "\\places.sqlite", FirefoxPlacesSql(5) + "CREATE INDEX moz_places_hashed ON moz_places(browser_hash(url));",
                  AddBrowserFunctions);
         },
         places, TSqliteKind::Unsupported, "browser_hash"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir("laissee");
        c.make(dir.Path());
        // A failing ASSERT inside make leaves only that lambda. This check stops the test before
        // it cleans a half-made fixture.
        if (HasFatalFailure()) return;
        const auto before = Snapshot(dir.Path());
        const TDbReport r = c.clean(dir.Path());
        // Compared by name so that a mismatch prints both kinds.
        EXPECT_STREQ(KindName(r.Result.Kind), KindName(c.kind)) << r.Result.Message;
        // The message must name the cause. Empty words match any message.
        EXPECT_NE(r.Result.Message.find(c.words), std::string::npos) << r.Result.Message;
        EXPECT_FALSE(r.Committed);
        // Every file, logs included, is unchanged.
        EXPECT_EQ(Snapshot(dir.Path()), before);
    }
}

// A database that another program is writing (or holds whole) answers Busy
// within the wait given, and is left byte for byte.
TEST(BrowserDatabases, HeldDatabaseIsLeftByteForByte) {
    const struct {
        const char* name;
        // Statements run on the holding connection, in order.
        std::vector<const char*> hold;
    } cases[] = {
        {"a writer", {"BEGIN IMMEDIATE"}},
        // As Chromium holds its databases while it runs.
        {"held whole", {"PRAGMA locking_mode = EXCLUSIVE", "BEGIN EXCLUSIVE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir("tenue");
        MakeFirefoxProfile(dir.Path(), 10);
        const std::string places = dir / "places.sqlite";
        win::TSqliteResult r;
        // A second connection, opened before the cleaning, that keeps its lock until the ROLLBACK
        // at the end of the loop body.
        win::SqliteDb holder = win::SqliteDb::Open(win::Widen(places), r);
        ASSERT_TRUE(r.Ok()) << r.Message;
        for (const char* sql : c.hold) ASSERT_TRUE(holder.Exec(sql).Ok()) << sql;
        // An uncommitted write, so the holder keeps a write lock for the whole cleaning.
        ASSERT_TRUE(holder.Exec("UPDATE moz_places SET title = 'en cours' WHERE id = 1").Ok());
        const auto before = Snapshot(dir.Path());
        // The unsigned difference below stays right even if the tick count wraps in between.
        const DWORD start = ::GetTickCount();
        // The busy wait here is 200 ms.
        const std::vector<TDbReport> reports =
            CleanProfileDatabases(TEngine::Gecko, win::Widen(dir.Path()), TItem::History, TKeptSites(), Clean(200));
        // Despite the wait, the whole call must return within 3 seconds.
        EXPECT_LT(::GetTickCount() - start, 3000u);
        ASSERT_EQ(reports.size(), 2u);
        EXPECT_STREQ(KindName(reports[0].Result.Kind), "Busy") << reports[0].Result.Message;
        EXPECT_FALSE(reports[0].Committed);
        // Its icons wait for it.
        EXPECT_STREQ(KindName(reports[1].Result.Kind), "Refused");
        EXPECT_FALSE(reports[1].Committed);
        EXPECT_EQ(Snapshot(dir.Path()), before);
        // Releases the lock and drops the change. The holder is destroyed before dir, which was
        // declared first, so the folder is free when it goes.
        ASSERT_TRUE(holder.Exec("ROLLBACK").Ok());
    }
}

// Tables that a version of the browser does not have are passed over; a
// profile without its databases has nothing cleaned and nothing made.
TEST(BrowserDatabases, MissingTablesAndFilesArePassedOver) {
    test::TempDir dir("anciennes");
    Make(dir / "places.sqlite",
         "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR, visit_count INTEGER DEFAULT 0);"
         "CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER DEFAULT NULL, parent INTEGER);"
         "INSERT INTO moz_places VALUES (1, 'https://kept.example/', 'k', 3), (2, 'https://gone.example/', 'g', 1);"
         "INSERT INTO moz_bookmarks VALUES (1, 1, 1, 0);");
    // History with only urls and visits.
    Make(dir / "History",
         "CREATE TABLE urls(id INTEGER PRIMARY KEY,url LONGVARCHAR,title LONGVARCHAR,visit_count INTEGER DEFAULT 0 NOT NULL,"
         "last_visit_time INTEGER NOT NULL);"
         "CREATE TABLE visits(id INTEGER PRIMARY KEY,url INTEGER NOT NULL,visit_time INTEGER NOT NULL);"
         "INSERT INTO urls VALUES (1, 'https://kept.example/bar', 'k', 2, 5), (2, 'https://gone.example/', 'g', 1, 5);"
         "INSERT INTO visits VALUES (1, 1, 5), (2, 2, 5);");
    const TDbReport firefox = browsers::CleanFirefoxHistory(win::Widen(dir / "places.sqlite"), Clean());
    EXPECT_TRUE(firefox.Result.Ok()) << firefox.Result.Message;
    // Place 2, which has no bookmark, is the one page removed.
    EXPECT_EQ(firefox.Counts.Pages, 1);
    EXPECT_EQ(test::QueryOne(dir / "places.sqlite", "SELECT url || ' ' || visit_count FROM moz_places"),
              "https://kept.example/ 0");
    // With one kept address given, url 2 and both visits go: pages 1, visits 2, kept pages 1.
    const TDbReport chromium =
        browsers::CleanChromiumHistory(win::Widen(dir / "History"), {"https://kept.example/bar"}, Clean());
    EXPECT_TRUE(chromium.Result.Ok()) << chromium.Result.Message;
    EXPECT_EQ(Counts(chromium.Counts), "pages 1, visites 2, téléchargements 0, recherches 0, cookies 0 de 0 sites, "
                                       "gardés 0 de 0 sites, formulaires 0, mots de passe 0, pages gardées 1");
    // The kept row's visit count and last visit time are reset to 0.
    EXPECT_EQ(test::QueryOne(dir / "History", "SELECT url || ' ' || visit_count || ' ' || last_visit_time FROM urls"),
              "https://kept.example/bar 0 0");

    test::TempDir empty("vide");
    const TKeptSites kept;
    // Every engine, item and mode on an empty folder: each report, if any, must be Missing and Ok.
    for (const TEngine engine : {TEngine::Gecko, TEngine::Chromium}) {
        for (const TItem item : {TItem::History, TItem::Cookies, TItem::Forms, TItem::Passwords, TItem::Cache}) {
            for (const bool preview : {false, true}) {
                for (const TDbReport& r :
                     CleanProfileDatabases(engine, win::Widen(empty.Path()), item, kept, preview ? Preview() : Clean())) {
                    EXPECT_TRUE(r.Missing) << Name(r);
                    EXPECT_TRUE(r.Result.Ok()) << Name(r);
                }
            }
        }
    }
    // Nothing was created, not even an empty database or log.
    EXPECT_TRUE(Snapshot(empty.Path()).empty());
}

// The addresses of Chromium's bookmarks, from every root and folder; a file
// that is there and cannot be read as bookmarks leaves the history alone.
TEST(BrowserDatabases, ChromiumBookmarksReadOrHistoryLeftAlone) {
    test::TempDir dir("favoris");
    {
        std::vector<std::string> urls;
        std::string error;
        // A missing file counts as success with an empty list.
        ASSERT_TRUE(browsers::ReadChromiumBookmarks(win::Widen(dir / "Bookmarks"), urls, &error));
        EXPECT_TRUE(urls.empty());  // no file: nothing bookmarked
        test::WriteAll(dir / "Bookmarks", kBookmarks);
        ASSERT_TRUE(browsers::ReadChromiumBookmarks(win::Widen(dir / "Bookmarks"), urls, &error)) << error;
        // Addresses come in file order, depth first: the bar, its folder, then "other". The empty
        // "synced" root adds none.
        EXPECT_EQ(urls, (std::vector<std::string>{"https://kept.example/bar", "https://kept.example/nested",
                                                  "https://kept.example/other", "https://kept.example/never-visited"}));
    }
    // Each case breaks the file in a different way: cut after 300 characters, not JSON, a missing
    // or wrongly typed part, a bad byte in an address, or a folder.
    const struct {
        const char* name;
        std::string bytes;  // empty: a folder named Bookmarks
    } cases[] = {
        {"cut short", std::string(kBookmarks).substr(0, 300)},
        {"not JSON", "roots: bookmark_bar"},
        {"no roots", R"({"version": 1})"},
        {"roots not an object", R"({"roots": [1, 2]})"},
        {"address not a text", R"({"roots": {"other": {"type": "folder", "children": [{"type": "url", "url": 5}]}}})"},
        {"children not a list", R"({"roots": {"bookmark_bar": {"type": "folder", "children": {"a": 1}}}})"},
        {"not UTF-8", "{\"roots\": {\"other\": {\"type\": \"folder\", \"children\": [{\"type\": \"url\", \"url\": \"https://caf\xE9.example/\"}]}}}"},
        {"a folder", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir profile("favoris");
        // Each case starts from a full profile whose Bookmarks file is then replaced.
        MakeChromiumProfile(profile.Path(), 5);
        ::DeleteFileA((profile / "Bookmarks").c_str());
        if (c.bytes.empty())
            test::MakeFolder(profile / "Bookmarks");
        else
            test::WriteAll(profile / "Bookmarks", c.bytes);
        // The list starts non-empty, so the check below shows it is cleared on failure.
        std::vector<std::string> urls = {"x"};
        std::string error;
        EXPECT_FALSE(browsers::ReadChromiumBookmarks(win::Widen(profile / "Bookmarks"), urls, &error));
        EXPECT_TRUE(urls.empty());
        // The error must mention both the bookmarks ("favoris") and the history ("historique").
        EXPECT_NE(error.find("favoris"), std::string::npos) << error;
        EXPECT_NE(error.find("historique"), std::string::npos) << error;
        EXPECT_TRUE(test::PlainSpacesAtSigns(error).empty()) << error;

        const auto before = Snapshot(profile.Path());
        const std::vector<TDbReport> reports =
            CleanProfileDatabases(TEngine::Chromium, win::Widen(profile.Path()), TItem::History, TKeptSites(), Clean());
        ASSERT_EQ(reports.size(), 5u);
        // History and Favicons, the first two reports, are refused with exactly the reader's
        // message.
        for (size_t i = 0; i < 2; ++i) {  // History and its icons
            EXPECT_STREQ(KindName(reports[i].Result.Kind), "Refused") << Name(reports[i]);
            EXPECT_EQ(reports[i].Result.Message, error);
            EXPECT_FALSE(reports[i].Committed);
        }
        const auto after = Snapshot(profile.Path());
        // Their main files and logs keep every byte.
        for (const char* name : {"History", "History-wal", "Favicons", "Favicons-wal"})
            EXPECT_EQ(after.at(name), before.at(name)) << name;
        // What does not depend on the bookmarks is cleaned.
        EXPECT_TRUE(reports[2].Committed);
        // Top Sites is still emptied.
        EXPECT_EQ(test::QueryOne(profile / "Top Sites", "SELECT count(*) FROM top_sites"), "0");
    }
}

// Forms: Firefox's form history whole; Chromium's autofill entries only,
// never the saved cards, addresses or search engines of "Web Data".
// Passwords: Chromium's logins and what is noted about them.
TEST(BrowserDatabases, FormsAndPasswordsTakeTheirTablesOnly) {
    test::TempDir dir("formulaires");
    MakeFirefoxProfile(dir.Path(), 2);
    // Three autofill rows, plus a card, an address profile and a search engine that must all
    // survive.
    Make(dir / "Web Data", std::string("PRAGMA journal_mode=WAL;") + kWebDataSchema + R"(
INSERT INTO autofill(name, value, value_lower, count) VALUES ('email', 'gone@mail.example', 'gone@mail.example', 4), ('q', 'gone words', 'gone words', 1), ('city', 'Gone', 'gone', 1);
INSERT INTO credit_cards(guid, name_on_card, expiration_month, expiration_year) VALUES ('card-1', 'Marie Carte', 4, 2031);
INSERT INTO autofill_profiles(guid, label) VALUES ('profile-1', 'Domicile');
INSERT INTO keywords(id, short_name, keyword, favicon_url, url) VALUES (2, 'Moteur', 'm.example', '', 'https://m.example/?q={searchTerms}');
)");
    // Two login databases, each with two logins, a flagged credential on login 1 and a note on
    // login 2. The secrets hold "gone" text.
    for (const char* name : {"Login Data", "Login Data For Account"})
        Make(dir / name, std::string(kLoginDataSchema) + R"(
INSERT INTO logins(id, origin_url, signon_realm, date_created, blacklisted_by_user, scheme, username_value, password_value) VALUES
 (1, 'https://gone.example/', 'https://gone.example/', 1, 0, 0, 'moi', CAST('gone secret' AS BLOB)),
 (2, 'https://other.example/', 'https://other.example/', 1, 0, 0, 'toi', CAST('gone other' AS BLOB));
INSERT INTO insecure_credentials(parent_id, insecurity_type, create_time) VALUES (1, 0, 1);
INSERT INTO password_notes(parent_id, key, value, date_created) VALUES (2, 'note', CAST('gone note' AS BLOB), 1);
)");
    const TKeptSites kept;
    // For Gecko, forms means formhistory.sqlite only, so there is one report.
    std::vector<TDbReport> reports = CleanProfileDatabases(TEngine::Gecko, win::Widen(dir.Path()), TItem::Forms, kept, Clean());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].Result.Ok()) << reports[0].Result.Message;
    // The two moz_formhistory rows.
    EXPECT_EQ(reports[0].Counts.FormEntries, 2);
    for (const char* table : {"moz_formhistory", "moz_sources", "moz_history_to_sources", "moz_deleted_formhistory"})
        EXPECT_EQ(test::QueryOne(dir / "formhistory.sqlite", std::string("SELECT count(*) FROM ") + table), "0") << table;
    // Firefox keeps its passwords in a JSON file: no database for them.
    EXPECT_TRUE(CleanProfileDatabases(TEngine::Gecko, win::Widen(dir.Path()), TItem::Passwords, kept, Clean()).empty());

    // This engine's forms cleaning touches only Web Data.
    reports = CleanProfileDatabases(TEngine::Chromium, win::Widen(dir.Path()), TItem::Forms, kept, Clean());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].Result.Ok()) << reports[0].Result.Message;
    // The three autofill rows.
    EXPECT_EQ(reports[0].Counts.FormEntries, 3);
    const std::string webData = dir / "Web Data";
    EXPECT_EQ(test::QueryOne(webData, "SELECT count(*) FROM autofill"), "0");
    // The card, the address profile and the search engine keep their rows.
    EXPECT_EQ(test::QueryOne(webData, "SELECT name_on_card FROM credit_cards"), "Marie Carte");
    EXPECT_EQ(test::QueryOne(webData, "SELECT label FROM autofill_profiles"), "Domicile");
    EXPECT_EQ(test::QueryOne(webData, "SELECT short_name FROM keywords"), "Moteur");

    reports = CleanProfileDatabases(TEngine::Chromium, win::Widen(dir.Path()), TItem::Passwords, kept, Clean());
    ASSERT_EQ(reports.size(), 2u);
    for (const TDbReport& r : reports) {
        EXPECT_TRUE(r.Result.Ok()) << Name(r) << ": " << r.Result.Message;
        // Each file reports its own two logins.
        EXPECT_EQ(r.Counts.Passwords, 2) << Name(r);
        // The three tables end empty, the flagged credential and the note included.
        for (const char* table : {"logins", "insecure_credentials", "password_notes"})
            EXPECT_EQ(test::QueryOne(Name(r), std::string("SELECT count(*) FROM ") + table), "0") << table;
    }
    // The "Login Data" prefix also covers "Login Data For Account".
    EXPECT_EQ(FilesHolding(Snapshot(dir.Path()), kGone, {"formhistory", "Web Data", "Login Data"}),
              std::vector<std::string>());
}

// A database that the user keeps is not even opened.
TEST(BrowserDatabases, AKeptDatabaseIsNotOpened) {
    test::TempDir dir("gardee");
    MakeFirefoxProfile(dir.Path(), 2);
    const auto before = Snapshot(dir.Path());
    TDbMode mode = Clean();
    // Any path containing places.sqlite counts as kept.
    mode.Kept = [](const std::wstring& file) { return file.find(L"places.sqlite") != std::wstring::npos; };
    const std::vector<TDbReport> reports =
        CleanProfileDatabases(TEngine::Gecko, win::Widen(dir.Path()), TItem::History, TKeptSites(), mode);
    ASSERT_FALSE(reports.empty());
    // The first report, for places.sqlite, is refused.
    EXPECT_EQ(reports[0].Result.Kind, win::TSqliteKind::Refused);
    // The whole folder is unchanged, so the icon database was left alone as well.
    EXPECT_EQ(Snapshot(dir.Path()), before);
}

// The record of pages that the Chromium family keeps beside its profiles:
// its addresses and their measures go, its own counters stay.
TEST(BrowserDatabases, ChromiumPageRecordLosesItsAddresses) {
    test::TempDir dir("mesures");
    const std::string ukm = dir / "ukm_db";
    // metrics rows refer to urls through url_id, and uma_metrics holds no address.
    Make(ukm, R"(PRAGMA journal_mode=WAL;
CREATE TABLE metrics(id INTEGER PRIMARY KEY NOT NULL,event_timestamp INTEGER NOT NULL,ukm_source_id INTEGER NOT NULL,url_id INTEGER NOT NULL,event_id INTEGER NOT NULL,event_hash TEXT NOT NULL,metric_hash TEXT NOT NULL,metric_value INTEGER NOT NULL);
CREATE TABLE urls(url_id INTEGER PRIMARY KEY NOT NULL,url TEXT NOT NULL,last_timestamp INTEGER NOT NULL,counter INTEGER,title TEXT,profile_id TEXT);
CREATE TABLE uma_metrics(id INTEGER PRIMARY KEY NOT NULL,event_timestamp INTEGER NOT NULL,profile_id INTEGER NOT NULL,type INTEGER NOT NULL,metric_hash TEXT NOT NULL,metric_value INTEGER NOT NULL);
INSERT INTO urls VALUES (1, 'https://gone.example/page', 1, 1, 'gone title', 'Default');
INSERT INTO metrics VALUES (1, 1, 7, 1, 1, 'e', 'm', 3);
INSERT INTO uma_metrics VALUES (1, 1, 0, 1, 'uma', 5);
)");
    // Called without a namespace: argument-dependent lookup finds it through the TDbMode argument.
    const TDbReport r = CleanChromiumPageRecord(win::Widen(ukm), Clean());
    ASSERT_TRUE(r.Result.Ok()) << r.Result.Message;
    EXPECT_EQ(test::QueryOne(ukm, "SELECT count(*) FROM urls"), "0");
    // The metrics of the removed address go with it.
    EXPECT_EQ(test::QueryOne(ukm, "SELECT count(*) FROM metrics"), "0");
    // The row with no address stays.
    EXPECT_EQ(test::QueryOne(ukm, "SELECT count(*) FROM uma_metrics"), "1");
    EXPECT_EQ(FilesHolding(Snapshot(dir.Path()), kGone, {"ukm_db"}), std::vector<std::string>());
}

// Compacting rewrites the database without its free pages, after the
// commit; the rows kept are all there.
TEST(BrowserDatabases, CompactingShrinksTheFile) {
    test::TempDir dir("compacter");
    // 2000 gone pages, so removing them frees many database pages.
    Make(dir / "History", ChromiumHistorySql(2000));
    TDbMode mode = Clean();
    mode.Compact = true;
    // A first cleaning without compacting: the free pages stay.
    TDbReport r = browsers::CleanChromiumHistory(win::Widen(dir / "History"), kChromiumKept, Clean());
    ASSERT_TRUE(r.Result.Ok()) << r.Result.Message;
    // Without mode.Compact the report says nothing was compacted.
    EXPECT_FALSE(r.Compacted);
    const size_t loose = test::FileBytes(dir / "History").size();
    // More than 50 free pages are left behind.
    EXPECT_GT(std::stoi(test::QueryOne(dir / "History", "PRAGMA freelist_count")), 50);
    // Runs again on the already cleaned file: nothing is left to delete, but this run compacts.
    r = browsers::CleanChromiumHistory(win::Widen(dir / "History"), kChromiumKept, mode);
    ASSERT_TRUE(r.Result.Ok()) << r.Result.Message;
    EXPECT_TRUE(r.Compacted);
    EXPECT_EQ(test::QueryOne(dir / "History", "PRAGMA freelist_count"), "0");
    // The file ends smaller than after the first run.
    EXPECT_LT(test::FileBytes(dir / "History").size(), loose);
    // The three bookmarked rows survive both runs.
    EXPECT_EQ(test::QueryOne(dir / "History", "SELECT count(*) FROM urls"), "3");
    EXPECT_EQ(test::QueryOne(dir / "History", "PRAGMA integrity_check"), "ok");
}

// The script given to SQLite's shell is the cleaning's own SQL: run there,
// it leaves the database as the program leaves it.
TEST(BrowserDatabases, FirefoxHistoryScriptIsTheSameWork) {
    test::TempDir dir("script");
    Make(dir / "places.sqlite", FirefoxPlacesSql(10));
    std::string script;
    // The script is built from the uncleaned file, before the cleaning below changes it.
    const win::TSqliteResult r = browsers::FirefoxHistoryScript(win::Widen(dir / "places.sqlite"), script);
    ASSERT_TRUE(r.Ok()) << r.Message;
    // With secure_delete on, SQLite overwrites freed content with zeros.
    EXPECT_EQ(script.rfind("PRAGMA secure_delete = ON;\n", 0), 0u) << script;
    EXPECT_NE(script.find("BEGIN IMMEDIATE;\n"), std::string::npos);
    // The checkpoint with TRUNCATE follows the commit, which empties the log.
    EXPECT_NE(script.find("COMMIT;\nPRAGMA wal_checkpoint(TRUNCATE);\n"), std::string::npos);
    // Run by SQLite itself on a copy.
    ASSERT_TRUE(::CopyFileA((dir / "places.sqlite").c_str(), (dir / "copy.sqlite").c_str(), TRUE));
    ASSERT_TRUE(::CopyFileA((dir / "places.sqlite-wal").c_str(), (dir / "copy.sqlite-wal").c_str(), TRUE));
    // MakeDb runs the script on the copy.
    EXPECT_EQ(test::MakeDb(dir / "copy.sqlite", script), "");
    const TDbReport cleaned = browsers::CleanFirefoxHistory(win::Widen(dir / "places.sqlite"), Clean());
    ASSERT_TRUE(cleaned.Result.Ok()) << cleaned.Result.Message;
    // The places, visit count, origins and annotations of the copy must match those of the file
    // the program cleaned.
    for (const char* query : {"SELECT group_concat(url || visit_count || frecency || foreign_count) FROM moz_places",
                              "SELECT count(*) FROM moz_historyvisits", "SELECT group_concat(host) FROM moz_origins",
                              "SELECT group_concat(place_id) FROM moz_annos"})
        EXPECT_EQ(test::QueryAll(dir / "copy.sqlite", query), test::QueryAll(dir / "places.sqlite", query)) << query;
}
