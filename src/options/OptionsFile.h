#pragma once
// The options file options.ini beside the program, and CleanOptions, the one
// program-wide set of cleaning options that it is read into.
#include <array>
#include <string>
#include <vector>

struct TCleanOptions {
    // The six folder values: empty means off, otherwise the folder.
    std::string Cache, History, Recent, Cookies, Temp, Sbdr;
    // Empty means off, anything else on.
    std::string DocFind, TypedURL;
    // Empty: off. "OK": on, the browser's folder still to be looked up.
    // Anything else: the folder that the run under way has looked up.
    std::string Netscape, Opera;
    // Slots 1 to 20 (slot 0 is not used); an empty slot is skipped.
    std::array<std::string, 21> Patterns;
    bool OptionsConfirmed = false;
};

extern TCleanOptions CleanOptions;

constexpr int kPatternSlots = 20;

// The program's folder followed by "options.ini".
std::string OptionsFilePath();

// Fills the options from the file. Never fails: a missing file, section or
// key reads as empty. OptionsConfirmed is left as it is.
void ReadOptionsFile(TCleanOptions& options, const std::string& path = OptionsFilePath());

// Whether options were ever saved: the options file is there (a file, not
// a folder).
bool OptionsFileSaved(const std::string& path);

// Whether the options file can be read: true when it can, or when there is
// none (nothing saved yet, which reads as empty). False when it is there and
// cannot be read whole (held by another program, no access, a folder, a link
// that leads nowhere, a read error): `error` then holds a French message
// naming the file. Read as empty, such a file would give a run that cleans
// nothing and says it is done.
bool OptionsFileReadable(const std::string& path, std::string* error);

// Writes the lines, each followed by CR LF, as the whole file. The file is
// written beside its place and then put in place in one step, so it is never
// left half written; a failure raises win::EOSError with the system's text.
void WriteOptionsFile(const std::vector<std::string>& lines,
                      const std::string& path = OptionsFilePath());

// A pattern may only name files of any folder: no folder part ("\", "/", a
// drive colon, ".."), and not one made only of "*", "?" and "." (which would
// match every file of the drive). Empty patterns are not safe either.
bool IsSafePattern(const std::string& pattern);
