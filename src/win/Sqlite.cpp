#include "win/Sqlite.h"

#include "win/Files.h"
#include "win/OwnFile.h"

#include <sqlite3.h>

namespace win {

namespace {

bool StartsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

TSqliteResult Refused(const char* why) {
    TSqliteResult r;
    r.Code = SQLITE_MISUSE;
    r.Kind = TSqliteKind::Refused;
    r.Message = why;
    return r;
}

TSqliteResult ResultOf(int code, const char* message) {
    TSqliteResult r;
    r.Code = code;
    r.Kind = SqliteKindOf(code, message ? message : "");
    // SQLite speaks UTF-8 (a name from the schema may be in its text); the
    // program's messages are ANSI.
    if (!r.Ok()) r.Message = Narrow(WidenUtf8(message ? message : sqlite3_errstr(code)));
    return r;
}

// "C:\..." or "\\...": a path that does not depend on the current folder,
// and that SQLite never reads as a "file:" URI.
bool IsFullPath(const std::wstring& path) {
    if (path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/')) {
        const wchar_t d = path[0];
        return (d >= L'A' && d <= L'Z') || (d >= L'a' && d <= L'z');
    }
    return path.size() >= 3 && path[0] == L'\\' && path[1] == L'\\';
}

}  // namespace

TSqliteKind SqliteKindOf(int code, std::string_view message) {
    switch (code & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return TSqliteKind::Ok;
    case SQLITE_CANTOPEN:
        return TSqliteKind::CantOpen;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return TSqliteKind::Busy;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return TSqliteKind::Damaged;
    case SQLITE_ERROR:
        if (code == SQLITE_ERROR_MISSING_COLLSEQ ||
            StartsWith(message, "no such collation sequence") ||
            StartsWith(message, "no such function") || StartsWith(message, "no such module") ||
            // What a schema's CHECK, index or default calls and this SQLite lacks.
            StartsWith(message, "unknown function"))
            return TSqliteKind::Unsupported;
        return TSqliteKind::Other;
    default:
        return TSqliteKind::Other;
    }
}

std::optional<std::string> QuotedSqlName(std::string_view name) {
    if (name.empty()) return std::nullopt;
    for (const char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        c == '_';
        if (!ok) return std::nullopt;
    }
    return "\"" + std::string(name) + "\"";
}

void CloseSqliteStatement(sqlite3_stmt* statement) noexcept { sqlite3_finalize(statement); }
// The _v2 close: a statement still open keeps the connection until it is
// finalized, rather than failing the close and leaking both.
void CloseSqliteDatabase(sqlite3* db) noexcept { sqlite3_close_v2(db); }

// ---------------------------------------------------------------------------

TSqliteResult SqliteStatement::Answer(int code) const {
    return ResultOf(code, code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE
                              ? nullptr
                              : sqlite3_errmsg(db_));
}

TSqliteResult SqliteStatement::Bind(int index, int64_t value) {
    return Answer(sqlite3_bind_int64(get(), index, value));
}

TSqliteResult SqliteStatement::Bind(int index, std::string_view text) {
    // A null pointer would bind NULL: an empty text stays a text.
    return Answer(sqlite3_bind_text64(get(), index, text.data() ? text.data() : "", text.size(),
                                      SQLITE_TRANSIENT, SQLITE_UTF8));
}

TSqliteResult SqliteStatement::BindBlob(int index, std::string_view bytes) {
    return Answer(sqlite3_bind_blob64(get(), index, bytes.data() ? bytes.data() : "", bytes.size(),
                                      SQLITE_TRANSIENT));
}

TSqliteResult SqliteStatement::BindNull(int index) { return Answer(sqlite3_bind_null(get(), index)); }

TSqliteResult SqliteStatement::Reset() {
    row_ = false;
    sqlite3_clear_bindings(get());
    return Answer(sqlite3_reset(get()));
}

TSqliteResult SqliteStatement::Step() {
    const int code = sqlite3_step(get());
    row_ = code == SQLITE_ROW;
    return Answer(code);
}

TSqliteResult SqliteStatement::Run() {
    for (;;) {
        TSqliteResult r = Step();
        if (!r.Ok() || !row_) return r;
    }
}

int SqliteStatement::ColumnCount() const { return sqlite3_column_count(get()); }

bool SqliteStatement::IsNull(int column) const {
    return sqlite3_column_type(get(), column) == SQLITE_NULL;
}

int64_t SqliteStatement::Int(int column) const { return sqlite3_column_int64(get(), column); }

std::string SqliteStatement::Text(int column) const {
    // The pointer first, then the size: asking for the size first could
    // convert the value after it was measured.
    const void* bytes = sqlite3_column_type(get(), column) == SQLITE_BLOB
                            ? sqlite3_column_blob(get(), column)
                            : static_cast<const void*>(sqlite3_column_text(get(), column));
    const int size = sqlite3_column_bytes(get(), column);
    if (!bytes || size <= 0) return std::string();
    return std::string(static_cast<const char*>(bytes), static_cast<size_t>(size));
}

// ---------------------------------------------------------------------------

SqliteDb SqliteDb::Open(const std::wstring& path, TSqliteResult& result, int busyMs,
                       TSqliteAccess access) {
    result = TSqliteResult();
    if (!IsFullPath(path)) {
        result = Refused("le chemin de la base n'est pas complet");
        return SqliteDb();
    }
    const std::wstring openable = OpenablePath(path);
    if (openable.empty() || openable.compare(0, 4, L"\\\\.\\") == 0) {
        result = Refused("ce n'est pas un fichier sur disque");
        return SqliteDb();
    }
    // SQLite takes UTF-8 and turns it back into the wide name: a name that
    // does not survive the way there and back (a lone surrogate) would open
    // some other file.
    const std::string utf8 = NarrowUtf8(openable);
    if (WidenUtf8(utf8) != openable) {
        result = Refused("le nom de la base ne s'écrit pas en UTF-8");
        return SqliteDb();
    }

    // A log that its program left with pages in it: copying them into the
    // database when the connection closes would change the file.
    WIN32_FILE_ATTRIBUTE_DATA log{};
    const bool logWithPages =
        ::GetFileAttributesExW((openable + L"-wal").c_str(), GetFileExInfoStandard, &log) &&
        (log.nFileSizeLow != 0 || log.nFileSizeHigh != 0);

    SqliteDb db;
    // Without SQLITE_OPEN_CREATE: a file that is not there is not made. The
    // long-path system layer takes the "\\?\" form past 260 characters.
    const int flags = access == TSqliteAccess::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    const int code = sqlite3_open_v2(utf8.c_str(), db.db_.put(), flags | SQLITE_OPEN_EXRESCODE,
                                     "win32-longpath");
    if (code != SQLITE_OK) {
        result = db.valid() ? db.Answer(code) : ResultOf(code, nullptr);
        return SqliteDb();
    }
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), busyMs);
    // Before the schema is read: both settings count from the first
    // statement on. A setting that does not hold closes the connection.
    int defensive = 0, trusted = 1;
    if (sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, &defensive) != SQLITE_OK ||
        sqlite3_db_config(db.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &trusted) != SQLITE_OK ||
        defensive != 1 || trusted != 0) {
        result = Refused("la base n'a pas pu être ouverte en mode défensif");
        result.Kind = TSqliteKind::Other;
        return SqliteDb();
    }
    db.CheckpointOnClose(!logWithPages);
    // The schema is read on the first statement: a file of garbage and a
    // database locked by another program answer here.
    TSqliteResult r;
    SqliteStatement schema = db.Prepare("SELECT count(*) FROM sqlite_master", r);
    if (r.Ok()) r = schema.Run();
    if (!r.Ok()) {
        result = r;
        return SqliteDb();
    }
    return db;
}

TSqliteResult SqliteDb::Answer(int code) const {
    return ResultOf(code, code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE
                              ? nullptr
                              : sqlite3_errmsg(get()));
}

SqliteStatement SqliteDb::Prepare(std::string_view sql, TSqliteResult& result) {
    if (!valid()) {
        result = Refused("la base n'est pas ouverte");
        return SqliteStatement();
    }
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    const int code = sqlite3_prepare_v2(get(), sql.data(), static_cast<int>(sql.size()), &raw, &tail);
    SqliteStatement statement(get(), raw);
    result = Answer(code);
    if (!result.Ok()) return SqliteStatement();
    if (!raw) {
        result = Refused("aucune instruction SQL");
        return SqliteStatement();
    }
    for (const char* p = tail; p && p < sql.data() + sql.size(); ++p) {
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n' && *p != ';') {
            result = Refused("une seule instruction SQL à la fois");
            return SqliteStatement();
        }
    }
    return statement;
}

TSqliteResult SqliteDb::Exec(std::string_view sql) {
    TSqliteResult r;
    SqliteStatement statement = Prepare(sql, r);
    return r.Ok() ? statement.Run() : r;
}

TSqliteResult SqliteDb::TableExists(std::string_view name, bool& exists) {
    exists = false;
    TSqliteResult r;
    SqliteStatement query =
        Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE", r);
    if (r.Ok()) r = query.Bind(1, name);
    if (r.Ok()) r = query.Step();
    if (r.Ok()) exists = query.HasRow();
    return r;
}

void SqliteDb::CheckpointOnClose(bool on) {
    if (valid()) sqlite3_db_config(get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, on ? 0 : 1, nullptr);
}

int64_t SqliteDb::Changes() const { return valid() ? sqlite3_changes64(get()) : 0; }

TSqliteResult SqliteDb::SecureDelete() {
    TSqliteResult r;
    SqliteStatement pragma = Prepare("PRAGMA secure_delete = ON", r);
    if (r.Ok()) r = pragma.Step();
    if (r.Ok() && (!pragma.HasRow() || pragma.Int(0) != 1)) {
        r = Refused("l'effacement sûr n'a pas pu être activé");
        r.Kind = TSqliteKind::Other;
    }
    return r;
}

TSqliteResult SqliteDb::IntegrityCheck() {
    TSqliteResult r;
    SqliteStatement pragma = Prepare("PRAGMA integrity_check", r);
    std::string lines;
    while (r.Ok()) {
        r = pragma.Step();
        if (!r.Ok() || !pragma.HasRow()) break;
        if (!lines.empty()) lines += '\n';
        lines += pragma.Text(0);
    }
    if (r.Ok() && lines != "ok") {
        r.Code = SQLITE_CORRUPT;
        r.Kind = TSqliteKind::Damaged;
        r.Message = lines;
    }
    return r;
}

TSqliteResult SqliteDb::CheckpointTruncate() {
    TSqliteResult r;
    SqliteStatement pragma = Prepare("PRAGMA wal_checkpoint(TRUNCATE)", r);
    if (r.Ok()) r = pragma.Step();
    // Its row: whether it was kept from finishing, the log's pages, the
    // pages copied (-1 and -1 without a log).
    if (r.Ok() && pragma.HasRow() && pragma.Int(0) != 0) {
        r.Code = SQLITE_BUSY;
        r.Kind = TSqliteKind::Busy;
        r.Message = "le journal d'écriture n'a pas pu être vidé : une autre connexion s'en sert";
    }
    return r;
}

// ---------------------------------------------------------------------------

SqliteTransaction::SqliteTransaction(SqliteDb& db, TSqliteResult& result) : db_(db) {
    result = db_.Exec("BEGIN IMMEDIATE");
    active_ = result.Ok();
}

SqliteTransaction::~SqliteTransaction() {
    // SQLite has already rolled back after some errors (a full disk, a
    // busy commit): then there is nothing left to undo.
    if (active_ && !sqlite3_get_autocommit(db_.get()))
        sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

TSqliteResult SqliteTransaction::Commit() {
    if (!active_) return Refused("aucune transaction en cours");
    TSqliteResult r = db_.Exec("COMMIT");
    if (!r.Ok() && !sqlite3_get_autocommit(db_.get()))
        sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    active_ = false;
    return r;
}

}  // namespace win
