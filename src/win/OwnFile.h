#pragma once
// The files that the program writes for itself (its options, keep-list,
// journal, the preview window's size, a list that the user asked for), and
// only as themselves. Whatever stands at such a path is looked at first: a
// link put in its place (which would carry the writing to some other file), a
// link to nothing (which the system would create at its target), a file with
// other names (whose other names would change too), a device, a pipe or a
// folder is refused, with the reason in French. A whole file is written into
// a new file beside it and moved over it, so it is never left half written
// and an entry is replaced, never written through.
#include "win/Handle.h"
#include "win/Win.h"

#include <cstdint>
#include <functional>
#include <string>

namespace win {

// What stands at a path.
enum class TOwnFileKind {
    Missing,       // nothing: the file may be made there
    Plain,         // a file on disk, with this one name, itself
    Link,          // a link or reparse point, which leads elsewhere
    DanglingLink,  // a link to nothing
    HardLink,      // a file that has other names too
    Device,        // a device or a pipe, not a file on disk
    Folder,        // a folder
    Unknown,       // the system could not tell (Error says why)
};

struct TOwnFileCheck {
    TOwnFileKind Kind = TOwnFileKind::Unknown;
    DWORD Error = 0;  // the system's code, for Unknown
    // Whether the program may write its file there.
    bool Writable() const { return Kind == TOwnFileKind::Missing || Kind == TOwnFileKind::Plain; }
};

// Looks at what stands at `path` (a full path, with or without "\\?\";
// "\\.\" names a device). Nothing is followed, written or left behind: when
// nothing answers to the path, a file is made there for an instant with
// CREATE_NEW and deleted on closing, because only that tells a link to
// nothing (which such a creation refuses) from no entry at all.
TOwnFileCheck CheckOwnFile(const std::wstring& path);

// Why a check refuses, in French and without the file's name ("c'est un
// lien vers un autre emplacement"); empty for a check that allows writing.
std::string OwnFileRefusal(const TOwnFileCheck& check);

// What became of a write.
struct TOwnFileResult {
    DWORD Error = 0;      // 0: done; otherwise the system's code, or
                          // ERROR_CANT_ACCESS_FILE when the check refused
    TOwnFileKind Kind = TOwnFileKind::Unknown;  // what stood at the path
    std::string Reason;   // French, without the file's name
    std::string Message;  // French, naming the file: "Impossible d'enregistrer X : ..."
    bool Ok() const { return Error == 0; }
};

// Puts `bytes` in place of the whole file at `path`, refused unless the
// check finds nothing there or a plain file. The bytes go into a file made
// new beside it (CREATE_NEW under a name that nothing has), which is then
// moved over the path (MoveFileExW, replacing the entry itself). On any
// failure the file is as it was and the new file is gone.
TOwnFileResult WriteOwnFile(const std::wstring& path, const std::string& bytes);

// The same for a file that another component writes by its name (a
// shortcut that the shell saves): `save` writes it under a name beside it
// that nothing has (ending with `suffix`) and answers 0 or the system's
// code; the new file is then moved over the path. On any failure the file
// is as it was and the new file is gone.
TOwnFileResult SaveOwnFileBeside(const std::wstring& path, const std::wstring& suffix,
                                 const std::function<DWORD(const std::wstring& temp)>& save);

// Opens the file at `path` to add to its end, sharing it with `share`: an
// existing file only when it is itself, with one name, on disk and no
// folder; a missing one is made with CREATE_NEW (a link to nothing is
// refused, and what it points to is never made). Gives an invalid handle
// and says why in `result` otherwise; `size` receives the file's size.
UniqueFile OpenOwnFileForAppend(const std::wstring& path, TOwnFileResult& result,
                                int64_t* size = nullptr, DWORD share = FILE_SHARE_READ);

// Whether two paths lead to the same file or place, however they are
// spelt: the same place (their folders with links followed and long names,
// their own long names: a file not there yet is still told), or the same
// file once links are followed, by volume and file index (which also tells
// one file under two names).
bool SameFileOrPlace(const std::wstring& a, const std::wstring& b);

// The path in the form that the wide functions take without the old rules
// (260 characters, final dots): "\\?\C:\..." or "\\?\UNC\server\...",
// made full first. A "\\.\" path names a device and stays as it is (the
// system gives that form for "C:\x\NUL" and "C:\x\nul.txt" too). Empty
// when the system cannot make it full.
std::wstring OpenablePath(const std::wstring& path);

// The program file's own path.
std::wstring ProgramFilePath();

}  // namespace win
