#pragma once
// Files as the cleaning sees them: wide names and "\\?\" paths, so that the
// name removed is exactly the name listed (no best-fit conversion, no
// trailing-dot rule, no 260-character limit). ANSI forms are for display.
#include "win/Handle.h"
#include "win/Win.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace win {

// ANSI code page <-> UTF-16. Narrow replaces what the code page lacks.
std::wstring Widen(const std::string& ansi);
std::string Narrow(std::wstring_view wide);
std::wstring WidenUtf8(const std::string& utf8);
std::string NarrowUtf8(std::wstring_view wide);

// "\\?\C:\x" <-> "C:\x".
std::wstring WithLongPrefix(const std::wstring& path);
std::wstring WithoutLongPrefix(const std::wstring& path);

// The path without its "\\?\" prefix and its final backslashes, except a
// drive root's: "C:\Windows", "C:\".
std::wstring BarePath(const std::wstring& path);
// Two spellings alike but for the case of letters (ordinal comparison).
bool EqualNoCase(std::wstring_view a, std::wstring_view b);
// Whether the bare path `inner` is `outer` or lies under it, case aside.
bool IsAtOrUnder(std::wstring_view inner, std::wstring_view outer);

// Reads an open file from where it stands to its end, at most `limit`
// bytes: true with the bytes; false with the system's code in `error`
// (ERROR_FILE_TOO_LARGE when there is more than `limit`).
bool ReadWholeFile(HANDLE file, std::string& bytes, size_t limit, DWORD* error = nullptr);

// The folder that the path leads to, as it is (links followed, as
// FinalPathOf spells it), or empty when there is no such folder.
std::wstring CanonicalFolder(const std::wstring& path);

// The full path of a path, as the system makes it ("." and "..", repeated
// separators and the dots and blanks that end a component gone); empty when
// it cannot.
std::wstring FullPathOf(const std::wstring& path);

// The path with its short (8.3) names made long, as far as the entries are
// there: the components that are not there are kept as written. The path as
// given when the system cannot say.
std::wstring LongPathOf(const std::wstring& path);

// The form in which two spellings of one place compare equal: no "\\?\"
// prefix, "\" for "/", no final backslash, components without the dots and
// blanks that end them (which the system drops), composed Unicode (NFC) and
// upper case. "C:\Users\Zoé\x.txt ", "\\?\c:/users/Zoe\u0301/X.TXT" give one
// key. Names only this file system tells apart (a final dot or blank) give
// one key too: what compares by key errs on the side of the look-alike.
std::wstring PathKey(std::wstring_view path);
// The same for a single name, or a pattern (no separators handled).
std::wstring NameKey(std::wstring_view name);
// A UTF-16 unit in upper case, as the system has it (from a table made once).
wchar_t UpperChar(wchar_t c);

// Whether "C:\..." (a letter, a colon and a backslash) begins the path.
bool IsDrivePath(const std::wstring& path);

// The path the system gives for an open handle, links resolved, in the form
// "\\?\C:\...", without a trailing backslash except at a drive root; empty
// when it cannot say.
std::wstring FinalPathOf(HANDLE handle);

// Two paths name the same place: "\\?\" prefixes, a final backslash, the
// case of letters and the dots and blanks that end a component (which the
// system drops when it spells a path) do not count.
bool SamePath(const std::wstring& a, const std::wstring& b);

// Whether some component of the path ends with a dot or a blank: a name
// that only another system can make, and that the system spells without
// them.
bool HasTrimmedComponent(const std::wstring& path);

// A listed name that may be joined to its folder: not "." or ".." by any
// spelling (only dots and blanks), and nothing that a path would read as a
// separator, a drive, a stream or a wildcard.
bool IsJoinableName(const wchar_t* name, size_t length);

// One entry of a folder listing. Its name lies in the listing's buffer: it
// holds until the next batch.
struct TDirEntry {
    std::wstring_view Name;
    DWORD Attributes = 0;
    int64_t Size = 0;
    int64_t WriteTime = 0;  // last written, as a FILETIME
    int64_t CreationTime = 0;  // made (here: a copy or an extraction is new), as a FILETIME
};

// Lists a folder through a handle opened on the folder itself, never
// through a link: Open fails unless the handle is the folder that the path
// names (a link, or a folder that is not where the path says, is refused).
class TDirListing {
public:
    // The listing reads into `buffer` when given (a walk lends the same one
    // to each of its folders in turn), otherwise into one of its own.
    static constexpr size_t kBufferSize = 64 * 1024;
    explicit TDirListing(char* buffer = nullptr);
    TDirListing(const TDirListing&) = delete;
    TDirListing& operator=(const TDirListing&) = delete;

    // Opens the folder. `path` is a "\\?\" path. Unless `listed`, the
    // system must spell the opened folder's path as `path` (which a link
    // would not). When `listed`, the path was built from the listing of its
    // parent, where the entry was a plain folder (no link): the opened
    // folder is then only checked to be a folder and no link itself, which
    // costs no further call to the system.
    bool Open(const std::wstring& path, bool listed = false);
    // Opens the folder that `path` leads to, links followed, and gives where
    // it is ("\\?\C:\...", as FinalPathOf spells it): one opening both
    // resolves and lists it.
    bool OpenFollowing(const std::wstring& path, std::wstring& final);
    // Fills `entries` with the next batch; false at the end.
    bool Next(std::vector<TDirEntry>& entries);
    DWORD Error() const { return error_; }

private:
    UniqueFile handle_;
    std::unique_ptr<char[]> own_;
    char* buffer_;
    DWORD error_ = 0;
};

// Whether an open handle is the entry at `path` (a "\\?\" path): the
// system spells its path the same way (a link leads elsewhere).
bool IsHandleItself(HANDLE handle, const std::wstring& path);

// Whether the entry at `path` (a "\\?\" path built from a listing) is
// itself: opened without following links, the system names it by that path.
bool IsEntryItself(const std::wstring& path);

// What became of a file that a listing reported.
enum class TRemoval {
    Removed,   // it is gone
    Gone,      // it was no longer there
    NotItself, // the path leads elsewhere (a link): left in place
    SeveralNames, // a read-only, hidden or system file with other names (hard
                  // links): its attributes are its other names' too, so it
                  // is left in place with them
    Failed,    // in use, no access...: left in place, attributes as before
    StillThere, // the system said it was removed, and it is still there
};

// Removes the file at `path` (a "\\?\" path built from a listing) as itself:
// opened without following links, checked to be the entry listed, deleted
// through that handle. The read-only, hidden and system attributes are
// cleared first when `listedAttributes` has them (and given back when the
// removal fails). `error` receives the system's code of a failure.
TRemoval RemoveListedFile(const std::wstring& path, DWORD listedAttributes, DWORD* error = nullptr);

}  // namespace win
