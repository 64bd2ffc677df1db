#pragma once
// The folders that a run empties or searches, taken from the options file or
// the registry, are resolved once into the one place they really are, and
// that place is what is checked and what is walked.
#include "win/Files.h"

#include <string>
#include <vector>

// Folders that are never emptied, searched or moved: every drive root, the
// Windows folder, the system folders, the Program Files folders, the
// profiles folder and every profile root, the program's own folder, and any
// folder that holds one of them. Built once per run.
class TProtectedFolders {
public:
    TProtectedFolders();
    // Whether a resolved folder ("\\?\C:\..." as ResolveFolderTarget gives
    // it) must be left alone.
    bool Covers(const std::wstring& resolved) const;
    // Tests add folders of their own.
    void Add(const std::wstring& folder);

private:
    std::vector<std::wstring> folders_;  // resolved, compared without regard to case
    std::wstring profiles_;              // the profiles folder: its children are profile roots
};

enum class TTargetState {
    Ready,    // Path is the folder to walk
    Missing,  // no such folder: nothing to do
    Refused,  // not a full local path, or a protected folder: left alone
};

struct TFolderTarget {
    TTargetState State = TTargetState::Missing;
    std::wstring Path;    // "\\?\C:\...", links resolved, long names
    std::string Display;  // the same, as shown
};

// Resolves a folder value. Only a fully qualified local path ("X:\...") is
// taken: relative and drive-relative values, namespace and device prefixes
// and UNC paths are refused. "." and ".." segments, repeated separators and
// the dots and blanks that end a segment are removed, short names made long,
// and a folder that is a link is followed to where it leads; the protection
// is checked on that final place.
TFolderTarget ResolveFolderTarget(const std::string& value, const TProtectedFolders& protectedFolders);
// The same for a folder that the program found itself (a browser's profile):
// a full local path, "X:\..." or "\\?\X:\..." (wide, so that no name is lost
// to the code page), resolved and checked in the same way.
TFolderTarget ResolveFolderPath(const std::wstring& path, const TProtectedFolders& protectedFolders);

// The folder as it is, links followed ("\\?\C:\..."), or empty when there
// is no such folder.
using win::CanonicalFolder;

// Whether a folder value would be refused or names a protected folder.
bool IsProtectedFolder(const std::string& folder);
