#pragma once
// The steps of every cleaning run that follow its registry-backup walk: the
// typed-addresses list and the find-files history in the registry, the other
// browsers' cookies, history and cache, the temporary folder's plain
// subfolders, the system's URL history store and its URL cache.
#include <string>

class TCleaningRun;

// Runs the steps in their order on the run's walker, options and components.
void RunTraceSteps(TCleaningRun& run);

// The registry step alone: clears TypedURLs (and the find-files history) as
// the options say and looks up the Netscape and Opera folders in place of
// their "OK" markers. The registry object is released on every path.
void ClearRegistryTraces(TCleaningRun& run);

// Netscape keeps its users' folders beside the program's folder: the install
// directory without its last 13 characters ("\Communicator"), then "\Users".
std::string NetscapeUsersFolder(const std::string& installDirectory);

// Moves a folder with all its contents to the recycle bin, without asking.
// True when the shell reports success.
bool RemoveFolder(const std::string& path);

// Moves the plain subfolders of the temporary folder (attributes exactly
// "folder", nothing else) to the recycle bin.
void RemoveTempSubfolders(const std::string& temp);

// The registry paths of the lists that the run clears.
extern const char* const kTypedUrlsKey;
extern const char* const kDocFindKey;
extern const char* const kNetscapeKey;
extern const char* const kOperaKey;
