#pragma once
// What the test programs share: throwaway folders, fixture files, and the
// recorder that stands in for message boxes.
#include "win/Win.h"

#include <cstdint>
#include <string>
#include <vector>

namespace test {

// A new empty folder under the system's temporary folder, removed with
// everything in it when the object goes away. Removal never follows a
// junction or link: it unlinks them.
class TempDir {
public:
    explicit TempDir(const std::string& tag = "t");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    // Path() + "\" + relative
    std::string operator/(const std::string& relative) const { return path_ + "\\" + relative; }

private:
    std::string path_;
};

void RemoveTree(const std::string& folder);

// The folder as the system spells it, links resolved ("C:\\users\\..."), as
// a run shows a folder that it walks; empty when there is no such folder.
std::string Resolved(const std::string& folder);

// Makes the file with `size` bytes, creating the folders on its way, and
// gives it the attributes when they are not 0.
void MakeFile(const std::string& path, int64_t size = 1, DWORD attributes = 0);
void MakeFolder(const std::string& path, DWORD attributes = 0);
bool Exists(const std::string& path);
std::string ReadAll(const std::string& path);
void WriteAll(const std::string& path, const std::string& bytes);
// The lines of a text whose lines end with CR LF (a journal, a saved list).
std::vector<std::string> Lines(const std::string& text);

// Where a French text breaks its typography: a plain space (not the
// non-breaking "\xA0") before ":", ";", "!", "?" or "»", or after "«". The
// offsets of the faults, none for a text that keeps every sign with its
// word.
std::vector<size_t> PlainSpacesAtSigns(const std::string& text);

// Message boxes shown while a test runs, oldest first.
struct ShownBox {
    std::string text, caption;
    UINT flags;
};
std::vector<ShownBox>& ShownBoxes();
int RecordMessageBox(const std::string& text, const std::string& caption, UINT flags);

// Turns a Windows path of the prefix's drive C: into the Linux path of the
// same file, for tests that make links the way the prefix's own links are.
std::string UnixPathOf(const std::string& windowsPath);

// Makes `link` a Unix symbolic link to the folder `target` (both Windows
// paths inside the prefix), the way the prefix's own links into the Linux
// home are made: Windows programs see it as a folder with the reparse-point
// attribute. Runs /bin/ln, which Wine starts as a Unix program.
bool MakeUnixLink(const std::string& link, const std::string& target);

// Runs a Unix shell script (text in UTF-8, Unix paths) and waits for it:
// how tests make names that Linux allows and Windows does not. True when it
// ended with 0.
bool RunUnixScript(const std::string& script);

// Sets the current folder for the life of the object, then puts it back.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::string& folder);
    ~CurrentFolder();
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::string saved_;
};

}  // namespace test
