/*
 * Makes and inspects SQLite fixture files through the win32-longpath VFS. Each call opens its own
 * connection and closes it before returning, and errors come back as text rather than as
 * exceptions. FileBytes and FolderBytes read files straight from disk.
 */
#include "support/SqliteFiles.h"

#include "win/Handle.h"
#include "win/Win.h"

#include <sqlite3.h>

namespace test {

std::string MakeDb(const std::string& path, const std::string& sql, bool keepLog, TDbSetup setup) {
    sqlite3* db = nullptr;
    // A failed open may still hand back a handle, so it is closed before the message is returned.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, "win32-longpath") !=
        SQLITE_OK) {
        sqlite3_close_v2(db);
        return "cannot open " + path;
    }
    // setup runs before the SQL, so any collation or function it registers is there when the
    // schema uses it.
    if (setup) setup(db);
    if (keepLog) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    char* error = nullptr;
    // sqlite3_exec runs every statement in the text in turn and stops at the first error.
    const int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    std::string text = code == SQLITE_OK ? "" : (error ? error : "error");
    sqlite3_free(error);
    sqlite3_close_v2(db);
    return text;
}

std::vector<std::string> QueryAll(const std::string& path, const std::string& sql) {
    std::vector<std::string> values;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, "win32-longpath") != SQLITE_OK) {
        sqlite3_close_v2(db);
        return {"(error) open"};
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        // A statement that does not prepare gives a single error entry.
        values = {std::string("(error) ") + sqlite3_errmsg(db)};
    } else {
        int code;
        while ((code = sqlite3_step(st)) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            values.push_back(t ? reinterpret_cast<const char*>(t) : "(null)");
        }
        // An error partway through replaces any rows already read, so the caller sees only the
        // error.
        if (code != SQLITE_DONE) values = {std::string("(error) ") + sqlite3_errmsg(db)};
    }
    // finalize accepts a null statement, so it runs on both paths.
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    return values;
}

std::string QueryOne(const std::string& path, const std::string& sql) {
    const std::vector<std::string> values = QueryAll(path, sql);
    // An error shows up here as its "(error) ..." entry.
    return values.empty() ? "(none)" : values.front();
}

std::string FileBytes(const std::string& path) {
    // Sharing read, write and delete lets the file be read while database connections hold it
    // open.
    win::UniqueFile f(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, 0, nullptr));
    if (!f) return std::string();
    std::string out;
    char buf[65536];
    DWORD n = 0;
    while (::ReadFile(f.get(), buf, sizeof buf, &n, nullptr) && n > 0) out.append(buf, n);
    return out;
}

std::map<std::string, std::string> FolderBytes(const std::string& folder) {
    std::map<std::string, std::string> files;
    WIN32_FIND_DATAA fd;
    HANDLE h = ::FindFirstFileA((folder + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return files;
    do {
        // Folders, including "." and "..", are skipped, so only the files at this level are read.
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        // The map keeps names sorted, whatever order the search returns them in.
        files[fd.cFileName] = FileBytes(folder + "\\" + fd.cFileName);
    } while (::FindNextFileA(h, &fd));
    ::FindClose(h);
    return files;
}

const char* SqliteKindName(win::TSqliteKind kind) {
    switch (kind) {
    case win::TSqliteKind::Ok: return "Ok";
    case win::TSqliteKind::CantOpen: return "CantOpen";
    case win::TSqliteKind::Busy: return "Busy";
    case win::TSqliteKind::Damaged: return "Damaged";
    case win::TSqliteKind::Unsupported: return "Unsupported";
    case win::TSqliteKind::Refused: return "Refused";
    case win::TSqliteKind::Other: return "Other";
    }
    return "?";
}

}  // namespace test
