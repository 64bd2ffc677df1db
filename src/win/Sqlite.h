#pragma once
// Other programs' SQLite databases (a browser's history, cookies, form
// entries), opened as they are and changed only through statements whose
// values are bound, never written into the SQL. Nothing here raises: every
// call answers a TSqliteResult that tells apart what the caller must tell
// apart (the database held by another program, damaged, needing what this
// SQLite lacks, something else), with SQLite's own text. A caller that gets
// anything but Ok leaves the database as it was: a transaction that is not
// committed is rolled back, and no database is ever made or removed here
// (SQLite's own "-journal", "-wal" and "-shm" files beside it come and go as
// SQLite needs them).
#include "win/Handle.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace win {

// What became of a call, as the caller must act on it.
enum class TSqliteKind {
    Ok,
    CantOpen,     // the file could not be opened: not there, no access, a folder
    Busy,         // another connection or program holds it (busy or locked)
    Damaged,      // damaged, or no database at all
    Unsupported,  // it needs a collation, function or module that this SQLite lacks
    Refused,      // refused here before SQLite was asked (Message says why, in French)
    Other,        // any other error
};

struct TSqliteResult {
    int Code = 0;  // SQLite's extended result code (0: SQLITE_OK)
    TSqliteKind Kind = TSqliteKind::Ok;
    std::string Message;  // SQLite's text (in English), or ours (in French); ANSI
    bool Ok() const { return Kind == TSqliteKind::Ok; }
};

// The kind for SQLite's result code and text: "no such collation sequence",
// "no such function", "unknown function" (called by the schema itself) and
// "no such module" are SQLite's errors for a schema or a statement that
// needs what this build lacks.
TSqliteKind SqliteKindOf(int code, std::string_view message);

// A table or column name quoted for SQL ("moz_places" -> "\"moz_places\""),
// for the names that a caller takes from its own fixed lists. Anything but
// ASCII letters, digits and "_" (and the empty name) is refused: no name
// from outside the program is ever spliced into a statement.
std::optional<std::string> QuotedSqlName(std::string_view name);

void CloseSqliteStatement(sqlite3_stmt* statement) noexcept;
void CloseSqliteDatabase(sqlite3* db) noexcept;

// A prepared statement: values bound by position (from 1), then Step, then
// the columns (from 0) while HasRow.
class SqliteStatement {
public:
    SqliteStatement() = default;
    SqliteStatement(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}

    bool valid() const { return statement_.valid(); }
    sqlite3_stmt* get() const { return statement_.get(); }

    // Texts and blobs are stored with every byte they hold, NULs and quotes
    // included.
    TSqliteResult Bind(int index, int64_t value);
    TSqliteResult Bind(int index, std::string_view text);
    TSqliteResult BindBlob(int index, std::string_view bytes);
    TSqliteResult BindNull(int index);
    // Takes the bindings away and makes the statement ready to run again.
    TSqliteResult Reset();

    // Runs the statement to its next row (HasRow) or to its end.
    TSqliteResult Step();
    bool HasRow() const { return row_; }
    // Runs the statement to its end, taking no rows.
    TSqliteResult Run();

    int ColumnCount() const;
    bool IsNull(int column) const;
    int64_t Int(int column) const;
    // The text or blob with every byte it holds.
    std::string Text(int column) const;

private:
    TSqliteResult Answer(int code) const;

    sqlite3* db_ = nullptr;  // not owned: its connection's, for its error text
    UniqueNull<sqlite3_stmt*, CloseSqliteStatement> statement_;
    bool row_ = false;
};

// How a database is opened: to change it, or only to read it (a preview),
// in which case SQLite itself refuses every write.
enum class TSqliteAccess { ReadWrite, ReadOnly };

// A connection to an existing database file.
class SqliteDb {
public:
    static constexpr int kDefaultBusyMs = 2000;

    SqliteDb() = default;

    // Opens the database at `path` (a full path, "C:\..." or "\\?\...") to
    // read and write, waiting up to `busyMs` whenever another connection
    // holds it, and reads its schema once, so that a file that is no
    // database, or one held by another program, answers here. A file that
    // is not there is never made. Gives a closed SqliteDb otherwise, and
    // says why in `result`.
    //
    // The file is another program's and may have been made to harm: the
    // connection is defensive (no writable schema, no change to the
    // database's own shadow tables or raw pages) and trusts nothing in the
    // schema, so that a view, a trigger, a default or an index that calls a
    // function only runs the harmless built-in ones.
    static SqliteDb Open(const std::wstring& path, TSqliteResult& result,
                         int busyMs = kDefaultBusyMs,
                         TSqliteAccess access = TSqliteAccess::ReadWrite);

    bool valid() const { return db_.valid(); }
    sqlite3* get() const { return db_.get(); }

    // One statement (a second one after it is refused); values go in through
    // its parameters only.
    SqliteStatement Prepare(std::string_view sql, TSqliteResult& result);
    // Prepares and runs one statement that gives no rows worth reading.
    TSqliteResult Exec(std::string_view sql);

    // Whether the database has a table of that name (as SQLite compares
    // names: ASCII case aside).
    TSqliteResult TableExists(std::string_view name, bool& exists);

    // The rows that the last INSERT, UPDATE or DELETE changed.
    int64_t Changes() const;

    // PRAGMA secure_delete=ON: what is deleted from now on is overwritten
    // with zeros. Answers an error unless SQLite says it is on.
    TSqliteResult SecureDelete();
    // PRAGMA integrity_check: Ok when SQLite answers "ok"; Damaged with its
    // lines (one per problem, separated by "\n") otherwise.
    TSqliteResult IntegrityCheck();
    // PRAGMA wal_checkpoint(TRUNCATE): the write-ahead log is copied into
    // the database and emptied, so that nothing deleted lives on in it.
    // Busy when another connection kept it from finishing. Ok for a database
    // without a log.
    TSqliteResult CheckpointTruncate();

    // Whether closing the connection copies the write-ahead log into the
    // database (and removes the log), as SQLite does when the last
    // connection closes. Open turns it off when the database has a log with
    // something in it (left by its program): a database that is only read,
    // or left as it was, then keeps its files exactly as they were. Without
    // such a log it stays on, so that the log that opening made goes again.
    // A caller that emptied the log itself turns it back on.
    void CheckpointOnClose(bool on);

    // The answer for SQLite's code, with the connection's text.
    TSqliteResult Answer(int code) const;

private:
    UniqueNull<sqlite3*, CloseSqliteDatabase> db_;
};

// A write transaction (BEGIN IMMEDIATE, so that another writer shows as Busy
// before anything is changed) rolled back when it ends uncommitted: by an
// early return, an error or an exception.
class SqliteTransaction {
public:
    SqliteTransaction(SqliteDb& db, TSqliteResult& result);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    bool active() const { return active_; }
    // Commits; a failed commit is rolled back.
    TSqliteResult Commit();

private:
    SqliteDb& db_;
    bool active_ = false;
};

}  // namespace win
