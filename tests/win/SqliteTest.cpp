/*
 * Tests the win::SqliteDb wrapper against real database files made in temporary folders. It covers
 * which paths Open accepts, how values are bound, one-statement Exec, table name checks,
 * transactions that roll back at scope exit, lock waits, missing collations and functions,
 * integrity checks, secure deletion with WAL checkpoints, and read-only or defensive opening.
 * Databases are built with test::MakeDb, used through SqliteDb, and then checked again with
 * QueryOne on a separate connection. TSqliteResult carries Kind, Code and Message, and kinds are
 * compared by name through KindName so that failures print readable text.
 */
#include "win/Sqlite.h"

#include "support/SqliteFiles.h"
#include "support/TestSupport.h"
#include "win/Files.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using win::SqliteDb;
using win::TSqliteKind;
using win::TSqliteResult;

// Makes a database with SQLite itself (creation allowed, unlike the program's
// own opening) and runs `sql` in it. `setup` may register what the schema
// needs before the SQL runs.
void MakeDb(const std::string& path, const std::string& sql, test::TDbSetup setup = nullptr) {
    // In gtest, ASSERT ends only this helper and not the calling test. A failed build shows up as
    // the returned error text.
    ASSERT_EQ(test::MakeDb(path, sql, false, setup), "");
}

using test::FileBytes;
using test::QueryOne;

// Returns the folder's names without . and .., and an unreadable or missing folder gives an empty
// set. Comparing the sets before and after an operation shows whether it made or removed any file.
std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = ::FindFirstFileA((folder + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = fd.cFileName;
        if (name != "." && name != "..") names.insert(name);
    } while (::FindNextFileA(h, &fd));
    ::FindClose(h);
    return names;
}

// Uses EXPECT rather than ASSERT so that the caller still gets the handle. A failed open is
// reported, but the test carries on with an invalid db.
SqliteDb OpenOk(const std::string& path, int busyMs = SqliteDb::kDefaultBusyMs) {
    TSqliteResult r;
    SqliteDb db = SqliteDb::Open(win::Widen(path), r, busyMs);
    EXPECT_TRUE(r.Ok()) << path << ": " << r.Message;
    EXPECT_TRUE(db.valid());
    return db;
}

// The rows of a table, as the connection sees them.
int64_t Count(SqliteDb& db, const char* table) {
    TSqliteResult r;
    win::SqliteStatement st = db.Prepare(std::string("SELECT count(*) FROM ") + table, r);
    // Any failure, whether in preparing, stepping or a missing row, gives -1, which no real count
    // can be.
    if (!r.Ok() || !st.Step().Ok() || !st.HasRow()) return -1;
    return st.Int(0);
}

const char* KindName(TSqliteKind kind) { return test::SqliteKindName(kind); }

}  // namespace

// Opening takes an existing database file by a full path, and nothing else;
// whatever it refuses, it makes no file.
TEST(Sqlite, OpenRefusesWhatIsNoDatabaseAndMakesNothing) {
    test::TempDir dir("sqlite");
    MakeDb(dir / "real.db", "CREATE TABLE t(x);");
    test::WriteAll(dir / "garbage.db", std::string(3000, 'x') + "not a database at all");
    test::WriteAll(dir / "empty.db", "");
    test::MakeFolder(dir / "folder.db");
    // A file named with U+FFFD, which a lone surrogate would turn into on
    // its way to UTF-8.
    const std::wstring wdir = win::Widen(dir.Path());
    // This file exists so that the lone surrogate case below, whose path would convert to this
    // very name, is refused by the UTF-8 check rather than because the file is absent.
    MakeDb(win::NarrowUtf8(wdir + L"\\a\xFFFD.db"), "CREATE TABLE t(x);");
    // Making dir the current folder means real.db and .\real.db would find the file, so their
    // refusal comes only from the path not being full.
    test::CurrentFolder here(dir.Path());

    struct {
        std::wstring path;
        TSqliteKind kind;
        const char* words;  // in the message
    } cases[] = {
        {wdir + L"\\missing.db", TSqliteKind::CantOpen, "unable to open"},
        {wdir + L"\\no folder\\missing.db", TSqliteKind::CantOpen, "unable to open"},
        {wdir + L"\\folder.db", TSqliteKind::CantOpen, "unable to open"},
        {wdir + L"\\garbage.db", TSqliteKind::Damaged, "file is not a database"},
        {L"real.db", TSqliteKind::Refused, "pas complet"},
        {L".\\real.db", TSqliteKind::Refused, "pas complet"},
        {L"file:real.db", TSqliteKind::Refused, "pas complet"},
        {L"file:" + wdir + L"\\real.db", TSqliteKind::Refused, "pas complet"},
        {wdir + L"\\NUL", TSqliteKind::Refused, "pas un fichier sur disque"},
        {wdir + L"\\a\xD800.db", TSqliteKind::Refused, "UTF-8"},
    };
    // The snapshot is taken after every setup file exists, so any file Open makes, even for a
    // refused or missing path, shows up in the comparison below.
    const std::set<std::string> before = Entries(dir.Path());
    for (const auto& c : cases) {
        const std::string shown = win::NarrowUtf8(c.path);
        TSqliteResult r;
        SqliteDb db = SqliteDb::Open(c.path, r);
        EXPECT_FALSE(db.valid()) << shown;
        EXPECT_STREQ(KindName(r.Kind), KindName(c.kind)) << shown << ": " << r.Message;
        EXPECT_NE(r.Message.find(c.words), std::string::npos) << shown << ": " << r.Message;
        // Every refusal also carries a nonzero code, so callers can test Code alone.
        EXPECT_NE(r.Code, SQLITE_OK) << shown;
    }
    EXPECT_EQ(Entries(dir.Path()), before);
    // Open must not create missing folders on the way either.
    EXPECT_FALSE(test::Exists(dir / "no folder"));

    // What it opens: a file of no bytes is an empty database.
    for (const std::wstring& path :
         {wdir + L"\\real.db", L"\\\\?\\" + wdir + L"\\real.db", wdir + L"/real.db",
          wdir + L"\\empty.db", wdir + L"\\a\xFFFD.db"}) {
        TSqliteResult r;
        SqliteDb db = SqliteDb::Open(path, r);
        EXPECT_TRUE(r.Ok()) << win::NarrowUtf8(path) << ": " << r.Message;
        EXPECT_TRUE(db.valid());
    }
}

// Profiles may lie deep in a user's folders: a path longer than SQLite's
// own Windows layer takes (260 characters of up to 4 bytes), and a name
// beyond the ANSI code page, open as any other.
TEST(Sqlite, OpensLongAndUnicodePaths) {
    test::TempDir dir("sqlite");
    // The long prefix lets CreateDirectoryW go past MAX_PATH as the folders nest deeper.
    std::wstring deep = win::WithLongPrefix(win::Widen(dir.Path()));
    for (int i = 0; i < 12; ++i) {
        // Each level adds 101 characters (a backslash and 100 letters), so twelve levels add 1212,
        // well past the 1040 checked at the end.
        deep += L"\\" + std::wstring(100, static_cast<wchar_t>(L'a' + i));
        ASSERT_TRUE(::CreateDirectoryW(deep.c_str(), nullptr));
    }
    const std::wstring paths[] = {deep + L"\\History", win::Widen(dir.Path()) + L"\\\x0416\x65E5.db"};
    for (const std::wstring& path : paths) {
        ASSERT_GT(path.size(), 0u);
        // The creating connection gets the path in UTF-8, while Open gets the wide form.
        MakeDb(win::NarrowUtf8(path), "CREATE TABLE urls(url); INSERT INTO urls VALUES('x');");
        TSqliteResult r;
        SqliteDb db = SqliteDb::Open(path, r);
        ASSERT_TRUE(r.Ok()) << r.Message;
        bool exists = false;
        EXPECT_TRUE(db.TableExists("urls", exists).Ok());
        EXPECT_TRUE(exists);
        EXPECT_TRUE(db.Exec("DELETE FROM urls").Ok());
        // Changes reports the one row the DELETE removed, which shows that the write went through.
        EXPECT_EQ(db.Changes(), 1);
    }
    // This check confirms that the first path really went past the limit named above.
    EXPECT_GT(paths[0].size(), 1040u);
}

// Values go in through parameters with every byte they hold: quotes, NULs
// and SQL in a text are a text's letters.
TEST(Sqlite, BoundValuesAreStoredAsTheyAre) {
    test::TempDir dir("sqlite");
    const std::string path = dir / "v.db";
    MakeDb(path, "CREATE TABLE t(id INTEGER PRIMARY KEY, v); CREATE TABLE keep(x); INSERT INTO keep VALUES(1);");
    const std::string texts[] = {
        "it's",
        "say \"hi\"",
        std::string("a\0b", 3),
        std::string("\0", 1),
        "",
        "'); DROP TABLE keep; --",
        "\" OR 1=1 --",
        "\xC3\xA9t\xC3\xA9",  // UTF-8 "été"
        "?1 :name @x $y",
    };
    SqliteDb db = OpenOk(path);
    TSqliteResult r;
    // The statement uses numbered parameters ?1 and ?2. Ids count from 1 in the same order as
    // texts, so the reading loop can rebuild each id.
    win::SqliteStatement insert = db.Prepare("INSERT INTO t(id, v) VALUES(?1, ?2)", r);
    ASSERT_TRUE(r.Ok()) << r.Message;
    int id = 0;
    for (const std::string& text : texts) {
        ASSERT_TRUE(insert.Bind(1, static_cast<int64_t>(++id)).Ok());
        ASSERT_TRUE(insert.Bind(2, text).Ok());
        ASSERT_TRUE(insert.Run().Ok());
        // Resetting after each run lets the same prepared insert execute again with new bindings.
        ASSERT_TRUE(insert.Reset().Ok());
    }
    // Five bytes that mix NULs, a high byte and both quote marks.
    const std::string blob("\0\xFF'\"\0", 5);
    ASSERT_TRUE(insert.Bind(1, static_cast<int64_t>(100)).Ok());
    ASSERT_TRUE(insert.BindBlob(2, blob).Ok());
    ASSERT_TRUE(insert.Run().Ok());
    ASSERT_TRUE(insert.Reset().Ok());
    ASSERT_TRUE(insert.Bind(1, static_cast<int64_t>(101)).Ok());
    ASSERT_TRUE(insert.BindNull(2).Ok());
    ASSERT_TRUE(insert.Run().Ok());
    ASSERT_TRUE(insert.Reset().Ok());
    // A text that points nowhere is still a text, and no NULL.
    ASSERT_TRUE(insert.Bind(1, static_cast<int64_t>(102)).Ok());
    ASSERT_TRUE(insert.Bind(2, std::string_view()).Ok());
    ASSERT_TRUE(insert.Run().Ok());
    ASSERT_TRUE(insert.Reset().Ok());
    ASSERT_TRUE(insert.Bind(1, static_cast<int64_t>(103)).Ok());
    // An empty blob view is likewise stored as a zero-length blob, not as NULL.
    ASSERT_TRUE(insert.BindBlob(2, std::string_view()).Ok());
    ASSERT_TRUE(insert.Run().Ok());

    win::SqliteStatement select =
        db.Prepare("SELECT v, typeof(v), length(CAST(v AS BLOB)) FROM t WHERE id = ?1", r);
    ASSERT_TRUE(r.Ok()) << r.Message;
    id = 0;
    for (const std::string& text : texts) {
        ASSERT_TRUE(select.Bind(1, static_cast<int64_t>(++id)).Ok());
        ASSERT_TRUE(select.Step().Ok());
        ASSERT_TRUE(select.HasRow());
        EXPECT_EQ(select.Text(0), text) << id;
        EXPECT_EQ(select.Text(1), "text") << id;
        EXPECT_EQ(select.Int(2), static_cast<int64_t>(text.size())) << id;
        EXPECT_FALSE(select.IsNull(0)) << id;
        ASSERT_TRUE(select.Reset().Ok());
    }
    struct {
        int64_t id;
        std::string value, type;
        bool null;
    } others[] = {{100, blob, "blob", false},
                  {101, "", "null", true},
                  {102, "", "text", false},
                  {103, "", "blob", false}};
    // Row 101 reads back as empty text with IsNull true, while rows 102 and 103 also read as empty
    // but are not null. typeof tells text from blob.
    for (const auto& o : others) {
        ASSERT_TRUE(select.Bind(1, o.id).Ok());
        ASSERT_TRUE(select.Step().Ok());
        ASSERT_TRUE(select.HasRow());
        EXPECT_EQ(select.Text(0), o.value) << o.id;
        EXPECT_EQ(select.Text(1), o.type) << o.id;
        EXPECT_EQ(select.IsNull(0), o.null) << o.id;
        ASSERT_TRUE(select.Reset().Ok());
    }
    bool exists = false;
    // The keep table survives, so the text holding DROP TABLE was stored and never run.
    EXPECT_TRUE(db.TableExists("keep", exists).Ok());
    EXPECT_TRUE(exists);
}

// A statement is one statement: a second one behind it is refused, not run.
TEST(Sqlite, OneStatementAtATime) {
    test::TempDir dir("sqlite");
    const std::string path = dir / "one.db";
    MakeDb(path, "CREATE TABLE t(x); INSERT INTO t VALUES(1), (2);");
    SqliteDb db = OpenOk(path);
    struct {
        const char* sql;
        TSqliteKind kind;
    } cases[] = {
        {"DELETE FROM t WHERE x = 1; DROP TABLE t", TSqliteKind::Refused},
        {"DELETE FROM t WHERE x = 1; -- DROP TABLE t", TSqliteKind::Refused},
        {"", TSqliteKind::Refused},
        {" ; ", TSqliteKind::Refused},
        {"DELETE FROM nowhere", TSqliteKind::Other},
        {"SELECT * FROM t;  \r\n", TSqliteKind::Ok},
        {"SELECT * FROM t", TSqliteKind::Ok},
    };
    // Every case runs through Exec on the same connection, and a refused case must not run even
    // its first statement.
    for (const auto& c : cases) {
        const TSqliteResult r = db.Exec(c.sql);
        EXPECT_STREQ(KindName(r.Kind), KindName(c.kind)) << c.sql << ": " << r.Message;
    }
    // Two rows remain, checked from a separate connection. This shows that the DELETE of x = 1
    // placed before a refused second statement never ran.
    EXPECT_EQ(QueryOne(path, "SELECT count(*) FROM t"), "2");
}

// Only non-empty names of ASCII letters, digits and underscores pass, wrapped in double quotes.
// Anything else, including non-ASCII letters in either encoding, gives no value.
TEST(Sqlite, QuotedNamesOnlyOfLettersDigitsAndUnderscores) {
    struct {
        const char* name;
        const char* quoted;  // null: refused
    } cases[] = {
        {"moz_places", "\"moz_places\""},
        {"urls", "\"urls\""},
        {"Visits2", "\"Visits2\""},
        {"_", "\"_\""},
        {"", nullptr},
        {"a b", nullptr},
        {"a\"b", nullptr},
        {"a'b", nullptr},
        {"a;b", nullptr},
        {"a-b", nullptr},
        {"a.b", nullptr},
        {"[t]", nullptr},
        {"`t`", nullptr},
        {"t\n", nullptr},
        {"\xC3\xA9t\xC3\xA9", nullptr},  // UTF-8 "été"
        {"\xE9t\xE9", nullptr},          // ANSI "été"
    };
    for (const auto& c : cases) {
        const auto quoted = win::QuotedSqlName(c.name);
        if (c.quoted) {
            ASSERT_TRUE(quoted.has_value()) << c.name;
            EXPECT_EQ(*quoted, c.quoted);
        } else {
            EXPECT_FALSE(quoted.has_value()) << c.name;
        }
    }
    // The name is built with an explicit length so that the NUL is part of it. As a plain C string
    // it would end at a and be accepted.
    EXPECT_FALSE(win::QuotedSqlName(std::string("a\0b", 3)).has_value());
}

TEST(Sqlite, TableExistsNamesTablesOnly) {
    test::TempDir dir("sqlite");
    const std::string path = dir / "s.db";
    MakeDb(path,
           "CREATE TABLE urls(url); CREATE INDEX urls_index ON urls(url);"
           "CREATE VIEW urls_view AS SELECT url FROM urls;");
    SqliteDb db = OpenOk(path);
    struct {
        std::string name;
        bool exists;
    } cases[] = {
        {"urls", true},        {"URLS", true},       {"urls_index", false}, {"urls_view", false},
        {"visits", false},     {"sqlite_master", false}, {"urls' OR '1'='1", false},
        {std::string("urls\0", 5), false}, {"", false},
    };
    // Matching ignores case but covers tables only. Indexes, views, the schema table, quoted SQL,
    // a name with a trailing NUL and the empty name all answer false without an error.
    for (const auto& c : cases) {
        // Starting from the opposite of the expected answer shows that TableExists really set the
        // flag.
        bool exists = !c.exists;
        EXPECT_TRUE(db.TableExists(c.name, exists).Ok()) << c.name;
        EXPECT_EQ(exists, c.exists) << c.name;
    }
}

// A transaction that ends uncommitted (an exception, a return) leaves the
// database as it was; a committed one stays.
TEST(Sqlite, TransactionRollsBackUnlessCommitted) {
    test::TempDir dir("sqlite");
    const std::string path = dir / "tx.db";
    MakeDb(path, "CREATE TABLE t(x); INSERT INTO t VALUES(1), (2), (3);");
    SqliteDb db = OpenOk(path);

    // The throw leaves the block while tx is still active, so its destructor must roll the delete
    // back.
    EXPECT_THROW(
        {
            TSqliteResult r;
            win::SqliteTransaction tx(db, r);
            ASSERT_TRUE(r.Ok()) << r.Message;
            ASSERT_TRUE(db.Exec("DELETE FROM t WHERE x = 1").Ok());
            throw std::runtime_error("stopped half way");
        },
        std::runtime_error);
    // Autocommit being on means no transaction is left open on the connection.
    EXPECT_TRUE(sqlite3_get_autocommit(db.get()));
    EXPECT_EQ(Count(db, "t"), 3);
    // The count is also checked from a second connection, so the rollback reached the file and not
    // just this connection's view.
    EXPECT_EQ(QueryOne(path, "SELECT count(*) FROM t"), "3");

    {
        TSqliteResult r;
        win::SqliteTransaction tx(db, r);
        ASSERT_TRUE(r.Ok());
        ASSERT_TRUE(db.Exec("DELETE FROM t").Ok());
        // A statement that fails does not end the transaction: its end does.
        EXPECT_FALSE(db.Exec("DELETE FROM nowhere").Ok());
    }
    EXPECT_TRUE(sqlite3_get_autocommit(db.get()));
    // All three rows are back, because the failing statement did not end the transaction and the
    // end of the block rolled the DELETE back.
    EXPECT_EQ(Count(db, "t"), 3);

    {
        TSqliteResult r;
        win::SqliteTransaction tx(db, r);
        ASSERT_TRUE(r.Ok());
        ASSERT_TRUE(db.Exec("DELETE FROM t WHERE x = 2").Ok());
        EXPECT_TRUE(tx.Commit().Ok());
        EXPECT_FALSE(tx.active());
        // A second Commit on a finished transaction is refused rather than run.
        EXPECT_EQ(tx.Commit().Kind, TSqliteKind::Refused);
    }
    EXPECT_EQ(QueryOne(path, "SELECT group_concat(x) FROM t"), "1,3");
}

// A database that another connection holds answers Busy once the wait is
// over, however it is held, and is left as it was.
TEST(Sqlite, HeldDatabaseAnswersBusyWithinTheWait) {
    struct {
        const char* name;
        const char* mode;      // journal mode of the database
        const char* holding;   // what the other connection does
        bool busyAtOpen;       // a reader is kept out already (else: the writer)
    } cases[] = {
        {"exclusive", "DELETE", "BEGIN EXCLUSIVE", true},
        {"writer, rollback journal", "DELETE", "BEGIN IMMEDIATE", false},
        {"writer, WAL", "WAL", "BEGIN IMMEDIATE", false},
        {"exclusive, WAL", "WAL", "BEGIN EXCLUSIVE", false},
    };
    // This is the wait passed to Open. The checks below require the Busy answer to come after
    // about this long and before waitMs plus 2000 ms.
    const int waitMs = 300;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir("sqlite");
        const std::string path = dir / "held.db";
        MakeDb(path, std::string("PRAGMA journal_mode=") + c.mode +
                         "; CREATE TABLE t(x); INSERT INTO t VALUES(1);");
        SqliteDb holder = OpenOk(path);
        // The holder takes its lock and writes a row inside the open transaction, so the row count
        // later shows whether the holder's work was undone.
        ASSERT_TRUE(holder.Exec(c.holding).Ok());
        ASSERT_TRUE(holder.Exec("INSERT INTO t VALUES(2)").Ok());

        const DWORD start = ::GetTickCount();
        TSqliteResult r;
        // With the rollback journal under BEGIN EXCLUSIVE, reading is already locked out and Open
        // itself answers Busy. In the other cases Open succeeds, and starting a transaction is
        // what fails.
        SqliteDb db = SqliteDb::Open(win::Widen(path), r, waitMs);
        if (!c.busyAtOpen) {
            ASSERT_TRUE(r.Ok()) << r.Message;
            win::SqliteTransaction tx(db, r);
            EXPECT_FALSE(tx.active());
        }
        // Unsigned subtraction gives the right span even if the tick count wraps between the two
        // reads.
        const DWORD elapsed = ::GetTickCount() - start;
        EXPECT_STREQ(KindName(r.Kind), KindName(TSqliteKind::Busy)) << r.Message;
        EXPECT_NE(r.Message.find("locked"), std::string::npos) << r.Message;
        // The 20 ms of slack allows for the coarse resolution of GetTickCount.
        EXPECT_GE(elapsed + 20, static_cast<DWORD>(waitMs));
        EXPECT_LT(elapsed, static_cast<DWORD>(waitMs + 2000));

        ASSERT_TRUE(holder.Exec("ROLLBACK").Ok());
        // After the holder's rollback one row remains, so neither the held insert nor anything
        // from the waiting connection got in.
        EXPECT_EQ(QueryOne(path, "SELECT count(*) FROM t"), "1");
    }
}

// What this SQLite lacks (a browser's own collation or function) answers
// Unsupported, and the database is left as it was.
int CompareBytes(void*, int n1, const void* a, int n2, const void* b) {
    // Orders by bytes over the shorter length, then by length. Comparing ab with abc gives memcmp
    // 0, so the result is 2 - 3 = -1.
    const int c = memcmp(a, b, static_cast<size_t>(std::min(n1, n2)));
    return c ? c : n1 - n2;
}

// Registers both collations and the function on the creating connection only, so the schema can
// use them while the connections opened by SqliteDb::Open here do not have them.
void AddForeignHelpers(sqlite3* db) {
    sqlite3_create_collation(db, "something_unknown", SQLITE_UTF8, nullptr, CompareBytes);
    sqlite3_create_collation(db, "tri_\xC3\xA9t\xC3\xA9", SQLITE_UTF8, nullptr, CompareBytes);
    sqlite3_create_function(
        db, "browser_hash", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
        [](sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_int(ctx, 7); }, nullptr,
        nullptr);
}

TEST(Sqlite, WhatThisSqliteLacksAnswersUnsupported) {
    test::TempDir dir("sqlite");
    const std::string path = dir / "foreign.db";
    MakeDb(path,
           "CREATE TABLE hosts(host TEXT COLLATE something_unknown);"
           "CREATE INDEX hosts_host ON hosts(host);"
           "CREATE TABLE names(name TEXT COLLATE tri_\xC3\xA9t\xC3\xA9);"
           "CREATE TABLE urls(url TEXT, hash INTEGER);"
           "CREATE TRIGGER urls_hash AFTER DELETE ON urls BEGIN SELECT browser_hash(old.url); END;"
           "CREATE VIEW hashed AS SELECT browser_hash(url) FROM urls;"
           "INSERT INTO hosts VALUES('a.example'), ('b.example');"
           "INSERT INTO urls VALUES('http://a.example/', 1);",
           AddForeignHelpers);
    SqliteDb db = OpenOk(path);
    struct {
        const char* sql;
        const char* words;
    } cases[] = {
        {"DELETE FROM hosts WHERE host = 'a.example'", "no such collation sequence: something_unknown"},
        {"SELECT * FROM hosts ORDER BY host", "no such collation sequence"},
        {"INSERT INTO hosts VALUES('c.example')", "no such collation sequence"},
        // The name from the schema, in the program's ANSI code page.
        {"SELECT * FROM names ORDER BY name", "no such collation sequence: tri_\xE9t\xE9"},
        {"DELETE FROM urls", "no such function: browser_hash"},
        {"SELECT * FROM hashed", "no such function: browser_hash"},
    };
    for (const auto& c : cases) {
        TSqliteResult r;
        {
            // Each statement runs in a transaction that ends with the block, so any partial change
            // is rolled back before the checks.
            win::SqliteTransaction tx(db, r);
            ASSERT_TRUE(r.Ok());
            // r is overwritten with the Exec result, and that result is what the checks read after
            // tx has ended.
            r = db.Exec(c.sql);
        }
        EXPECT_STREQ(KindName(r.Kind), KindName(TSqliteKind::Unsupported)) << c.sql << ": " << r.Message;
        // Masking with 0xFF keeps the primary result code, so extended error codes still compare
        // equal to SQLITE_ERROR.
        EXPECT_EQ(r.Code & 0xFF, SQLITE_ERROR) << c.sql;
        EXPECT_NE(r.Message.find(c.words), std::string::npos) << c.sql << ": " << r.Message;
    }
    // The check needs the unknown collation to walk the hosts index, so it too answers
    // Unsupported.
    const TSqliteResult check = db.IntegrityCheck();
    EXPECT_STREQ(KindName(check.Kind), KindName(TSqliteKind::Unsupported)) << check.Message;
    // Counts from a fresh connection show that every failed statement left the rows as they were.
    EXPECT_EQ(QueryOne(path, "SELECT count(*) FROM hosts"), "2");
    EXPECT_EQ(QueryOne(path, "SELECT count(*) FROM urls"), "1");

    // The kinds for the codes and texts alone.
    struct {
        int code;
        const char* message;
        TSqliteKind kind;
    } kinds[] = {
        {SQLITE_OK, "", TSqliteKind::Ok},
        {SQLITE_DONE, "", TSqliteKind::Ok},
        {SQLITE_BUSY, "database is locked", TSqliteKind::Busy},
        {SQLITE_BUSY_SNAPSHOT, "", TSqliteKind::Busy},
        {SQLITE_LOCKED, "database table is locked", TSqliteKind::Busy},
        {SQLITE_CORRUPT, "database disk image is malformed", TSqliteKind::Damaged},
        {SQLITE_CORRUPT_INDEX, "", TSqliteKind::Damaged},
        {SQLITE_NOTADB, "file is not a database", TSqliteKind::Damaged},
        {SQLITE_CANTOPEN, "unable to open database file", TSqliteKind::CantOpen},
        {SQLITE_ERROR, "no such collation sequence: x", TSqliteKind::Unsupported},
        {SQLITE_ERROR_MISSING_COLLSEQ, "", TSqliteKind::Unsupported},
        {SQLITE_ERROR, "no such function: x", TSqliteKind::Unsupported},
        {SQLITE_ERROR, "no such module: fts9", TSqliteKind::Unsupported},
        {SQLITE_ERROR, "unknown function: browser_hash()", TSqliteKind::Unsupported},
        {SQLITE_ERROR, "no such table: x", TSqliteKind::Other},
        {SQLITE_ERROR, "near \"x\": syntax error", TSqliteKind::Other},
        {SQLITE_FULL, "database or disk is full", TSqliteKind::Other},
        {SQLITE_READONLY, "attempt to write a readonly database", TSqliteKind::Other},
        {SQLITE_IOERR_WRITE, "disk I/O error", TSqliteKind::Other},
    };
    // SqliteKindOf decides from the code and the text alone. Extended codes follow their primary
    // code, SQLITE_LOCKED counts as Busy, and for a plain SQLITE_ERROR the message tells
    // Unsupported from Other.
    for (const auto& k : kinds)
        EXPECT_STREQ(KindName(win::SqliteKindOf(k.code, k.message)), KindName(k.kind))
            << k.code << " " << k.message;
}

TEST(Sqlite, IntegrityCheckSaysOkOrWhatIsWrong) {
    test::TempDir dir("sqlite");
    const std::string path = dir / "check.db";
    std::string sql = "BEGIN; CREATE TABLE t(x TEXT); CREATE INDEX t_x ON t(x);";
    for (int i = 0; i < 400; ++i) sql += "INSERT INTO t VALUES('row " + std::to_string(i) + "');";
    // The BEGIN and COMMIT around the 400 inserts make them a single write.
    MakeDb(path, sql + "COMMIT;");
    {
        SqliteDb db = OpenOk(path);
        const TSqliteResult r = db.IntegrityCheck();
        EXPECT_TRUE(r.Ok()) << r.Message;
    }
    // The index's rows say another text than the table's: only a check
    // notices it.
    MakeDb(path, "PRAGMA writable_schema=ON;"
                 "UPDATE sqlite_master SET sql = 'CREATE INDEX t_x ON t(x DESC)' WHERE name = 't_x';");
    // The index is now declared DESC while its stored entries were built ascending. The check must
    // report this mismatch with SQLITE_CORRUPT and name t_x.
    SqliteDb db = OpenOk(path);
    const TSqliteResult r = db.IntegrityCheck();
    EXPECT_STREQ(KindName(r.Kind), KindName(TSqliteKind::Damaged));
    EXPECT_EQ(r.Code, SQLITE_CORRUPT);
    EXPECT_NE(r.Message.find("t_x"), std::string::npos) << r.Message;
}

// Deleted rows leave no trace in the files: overwritten where they stood,
// and the write-ahead log emptied after the commit.
TEST(Sqlite, DeletedRowsLeaveNothingInTheDatabaseOrItsLog) {
    test::TempDir dir("sqlite");
    const std::string path = dir / "History";
    // The WAL mode set at creation is kept in the file, so the connection under test also runs in
    // WAL.
    std::string sql = "PRAGMA journal_mode=WAL; BEGIN; CREATE TABLE urls(url TEXT);";
    for (int i = 0; i < 50; ++i)
        sql += "INSERT INTO urls VALUES('https://kept.example/" + std::to_string(i) + "');";
    MakeDb(path, sql + "COMMIT;");

    // As built, a connection overwrites what it deletes even before it asks.
    EXPECT_EQ(QueryOne(path, "PRAGMA secure_delete"), "1");

    SqliteDb db = OpenOk(path);
    ASSERT_EQ(QueryOne(path, "PRAGMA journal_mode"), "wal");
    // The insert runs in autocommit, so each insert is its own committed write to the log.
    auto insert = [&](const char* url) {
        TSqliteResult r;
        win::SqliteStatement st = db.Prepare("INSERT INTO urls VALUES(?1)", r);
        ASSERT_TRUE(r.Ok());
        ASSERT_TRUE(st.Bind(1, std::string_view(url)).Ok());
        ASSERT_TRUE(st.Run().Ok());
    };
    // Deletes inside a transaction and commits it, checking that exactly one row went.
    auto remove = [&](const char* url) {
        TSqliteResult r;
        win::SqliteTransaction tx(db, r);
        ASSERT_TRUE(r.Ok()) << r.Message;
        win::SqliteStatement st = db.Prepare("DELETE FROM urls WHERE url = ?1", r);
        ASSERT_TRUE(r.Ok());
        ASSERT_TRUE(st.Bind(1, std::string_view(url)).Ok());
        ASSERT_TRUE(st.Run().Ok());
        EXPECT_EQ(db.Changes(), 1);
        ASSERT_TRUE(tx.Commit().Ok());
    };
    auto foundIn = [](const std::string& bytes, const char* text) {
        return bytes.find(text) != std::string::npos;
    };
    const std::string wal = path + "-wal";

    // Without secure deletion, a deleted text stays in the database's pages.
    ASSERT_TRUE(db.Exec("PRAGMA secure_delete = OFF").Ok());
    insert("https://plain.example/visited");
    remove("https://plain.example/visited");
    ASSERT_TRUE(db.CheckpointTruncate().Ok());
    EXPECT_TRUE(foundIn(FileBytes(path), "plain.example/visited"));

    ASSERT_TRUE(db.SecureDelete().Ok());
    {
        TSqliteResult r;
        win::SqliteStatement st = db.Prepare("PRAGMA secure_delete", r);
        ASSERT_TRUE(st.Step().Ok());
        EXPECT_EQ(st.Int(0), 1);
    }
    insert("https://secret.example/visited");
    // The checkpoint copies the first secret into the main file, while the second stays only in
    // the log, so both files hold a row that is about to be deleted.
    ASSERT_TRUE(db.CheckpointTruncate().Ok());
    insert("https://secret.example/again");
    EXPECT_TRUE(foundIn(FileBytes(path), "secret.example/visited"));
    // Before the checkpoint, the log still holds what was deleted.
    remove("https://secret.example/visited");
    remove("https://secret.example/again");
    EXPECT_TRUE(foundIn(FileBytes(wal), "secret.example/again"));

    // After the truncating checkpoint, the log file still exists but holds zero bytes and neither
    // file holds a secret. The kept row is still found, which shows the search reads real content.
    ASSERT_TRUE(db.CheckpointTruncate().Ok());
    const std::string dbBytes = FileBytes(path), walBytes = FileBytes(wal);
    EXPECT_TRUE(test::Exists(wal));
    EXPECT_EQ(walBytes.size(), 0u);
    EXPECT_FALSE(foundIn(dbBytes, "secret.example"));
    EXPECT_FALSE(foundIn(walBytes, "secret.example"));
    EXPECT_TRUE(foundIn(dbBytes, "kept.example/49"));
    EXPECT_TRUE(db.IntegrityCheck().Ok());
    // The 50 rows are exactly the kept ones, with no secret row among them.
    EXPECT_EQ(QueryOne(path, "SELECT count(*) FROM urls"), "50");
}

// A checkpoint that a reader keeps from finishing says so; a database
// without a log has nothing to empty.
TEST(Sqlite, CheckpointAnswersBusyWhileAReaderHoldsTheLog) {
    test::TempDir dir("sqlite");
    const std::string walPath = dir / "wal.db", plainPath = dir / "plain.db";
    MakeDb(walPath, "PRAGMA journal_mode=WAL; CREATE TABLE t(x); INSERT INTO t VALUES(1);");
    MakeDb(plainPath, "CREATE TABLE t(x); INSERT INTO t VALUES(1);");
    {
        SqliteDb plain = OpenOk(plainPath);
        // A database in rollback journal mode has no log, and the truncating checkpoint still
        // answers Ok.
        EXPECT_TRUE(plain.CheckpointTruncate().Ok());
    }
    // A 200 ms busy wait for the checkpointing connection makes the Busy answer come quickly.
    SqliteDb db = OpenOk(walPath, 200);
    SqliteDb reader = OpenOk(walPath);
    ASSERT_TRUE(db.Exec("INSERT INTO t VALUES(2)").Ok());
    ASSERT_TRUE(reader.Exec("BEGIN").Ok());
    TSqliteResult r;
    win::SqliteStatement read = reader.Prepare("SELECT x FROM t", r);
    // Stepping the select inside BEGIN starts a read transaction that pins the log as it is now.
    ASSERT_TRUE(read.Step().Ok());
    ASSERT_TRUE(db.Exec("DELETE FROM t WHERE x = 1").Ok());
    // The log cannot be reset while the reader still uses it, so the truncating checkpoint answers
    // Busy.
    r = db.CheckpointTruncate();
    EXPECT_STREQ(KindName(r.Kind), KindName(TSqliteKind::Busy)) << r.Message;
    // Replacing read with an empty statement releases it, so after COMMIT the reader holds
    // nothing.
    read = win::SqliteStatement();
    ASSERT_TRUE(reader.Exec("COMMIT").Ok());
    r = db.CheckpointTruncate();
    EXPECT_TRUE(r.Ok()) << r.Message;
    EXPECT_EQ(FileBytes(walPath + "-wal").size(), 0u);
}

// Another program's database may have been made to harm: the connection
// never lets a statement rewrite the schema or the raw pages, trusts no
// function that the schema names, and one opened to read changes nothing.
TEST(Sqlite, OtherProgramsDatabasesAreOpenedDefensively) {
    test::TempDir dir("sqlite");
    const std::string path = dir / "foreign.db";
    MakeDb(path, "CREATE TABLE t(x TEXT); INSERT INTO t VALUES('kept');");
    {
        SqliteDb db = OpenOk(path);
        TSqliteResult r;
        win::SqliteStatement trusted = db.Prepare("PRAGMA trusted_schema", r);
        ASSERT_TRUE(trusted.Step().Ok());
        // trusted_schema reads 0 on a connection from Open.
        EXPECT_EQ(trusted.Int(0), 0);
        trusted = win::SqliteStatement();
        db.Exec("PRAGMA writable_schema = ON");
        for (const char* sql : {"UPDATE sqlite_master SET sql = 'CREATE TABLE t(y)' WHERE name = 't'",
                                "DELETE FROM sqlite_master WHERE name = 't'"}) {
            r = db.Exec(sql);
            EXPECT_FALSE(r.Ok()) << sql;
        }
    }
    // A separate connection shows that the schema text is unchanged.
    EXPECT_EQ(QueryOne(path, "SELECT sql FROM sqlite_master WHERE name = 't'"), "CREATE TABLE t(x TEXT)");

    // These are the file's bytes before the read-only connection opens, and they must match after
    // it closes.
    const std::string bytes = FileBytes(path);
    TSqliteResult r;
    SqliteDb reader = SqliteDb::Open(win::Widen(path), r, 200, win::TSqliteAccess::ReadOnly);
    ASSERT_TRUE(r.Ok()) << r.Message;
    EXPECT_EQ(Count(reader, "t"), 1);
    for (const char* sql : {"INSERT INTO t VALUES('added')", "DELETE FROM t", "CREATE TABLE u(x)"}) {
        r = reader.Exec(sql);
        EXPECT_FALSE(r.Ok()) << sql;
        // ROLLBACK runs after each attempt so that no transaction a failed statement might leave
        // open carries into the next one. Its result is ignored.
        reader.Exec("ROLLBACK");
    }
    // Its own temporary tables are its own.
    EXPECT_TRUE(reader.Exec("CREATE TEMP TABLE mine(v)").Ok());
    EXPECT_TRUE(reader.Exec("INSERT INTO temp.mine VALUES(1)").Ok());
    // Assigning an empty handle closes the reader before the file is compared.
    reader = SqliteDb();
    EXPECT_EQ(FileBytes(path), bytes);
    // Only the database file remains, so the read-only session left no journal, log or other side
    // file in the folder.
    EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"foreign.db"}));
}
