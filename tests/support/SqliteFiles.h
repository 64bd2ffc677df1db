#pragma once
// Databases made and read with SQLite itself, beside the program's own way
// in (which never makes a database): the fixtures of the tests and of the
// benchmarks, and a second opinion on what the program left in them.
#include <map>
#include <string>
#include <vector>

#include "win/Sqlite.h"

struct sqlite3;

namespace test {

// What a fixture registers before its SQL runs (a browser's own collation
// or function, for a schema that needs it).
using TDbSetup = void (*)(sqlite3*);

// Makes the database (or opens the one there) and runs `sql` in it. With
// `keepLog`, the connection closes without copying its write-ahead log into
// the database: the "-wal" file stays with what was written, as a browser
// that was stopped leaves it. Empty when done, SQLite's text otherwise.
std::string MakeDb(const std::string& path, const std::string& sql, bool keepLog = false,
                   TDbSetup setup = nullptr);

// The values of a query (first column, one a row, NULL as "(null)"), read on
// a connection of its own; "(error) ..." when it cannot be run.
std::vector<std::string> QueryAll(const std::string& path, const std::string& sql);
// The first value, "(none)" without a row.
std::string QueryOne(const std::string& path, const std::string& sql);

// The file's bytes, read beside the connections that hold it open; empty
// when it is not there.
std::string FileBytes(const std::string& path);

// Every file of the folder (not below it) with its bytes.
std::map<std::string, std::string> FolderBytes(const std::string& folder);

// The kind's name, for the failure messages of the tests.
const char* SqliteKindName(win::TSqliteKind kind);

}  // namespace test
