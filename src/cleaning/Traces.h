#pragma once
// The steps of every cleaning run that follow its registry-backup walk: the
// typed-addresses list and the find-files history in the registry, the other
// browsers' cookies, history and cache, the temporary folder's plain
// subfolders, the system's URL history store and its URL cache.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class TCleaningRun;
class TKeepList;
class TIECache;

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
// Only to the recycle bin: when the bin cannot take it, the folder stays
// where it is (it is never deleted for good instead). True when the shell
// reports that it went.
bool RemoveFolder(const std::string& path);
bool RemoveFolderW(const std::wstring& path);

// Whether nothing in the folder's tree is a link or something else that is
// not where its path says (a folder holding one is not moved: a removal
// that went through it would reach what the link points to). `folder` is a
// "\\?\" path.
// With `keep`, a folder that holds something kept does not qualify either;
// `bytes` receives the sizes of its files added up, `content` a digest of
// the paths, sizes and last writes of all it holds (the same content gives
// the same digest).
bool HoldsNoLink(const std::wstring& folder, const TKeepList* keep = nullptr,
                 int64_t* bytes = nullptr, uint64_t* content = nullptr);

// A temporary subfolder that the step moves: its path, size and content
// digest (HoldsNoLink).
// One entry's part of a folder's content digest: its path, size and last
// write, mixed so that the parts add up in any order (and a part taken away
// is as if the entry were not there).
uint64_t EntryDigest(const std::wstring& path, int64_t size, int64_t writeTime, bool folder);

struct TTempSubfolder {
    std::wstring Path;
    int64_t Bytes = 0;
    uint64_t Content = 0;
};
std::vector<TTempSubfolder> MovableTempSubfolders(const std::wstring& temp, const TKeepList* keep);

// The typed addresses (url1, url2... up to the first gap) and the find-files
// history: how many values there are, removed unless `countOnly`.
int ClearTypedUrls(bool countOnly = false);
int ClearFindHistory(bool countOnly = false);
// The URL cache's entries that the run deletes: counted, or deleted.
int64_t CountUrlCache(TIECache& cache);
void ClearUrlCache(TCleaningRun& run);

// Moves the plain subfolders of the temporary folder (attributes exactly
// "folder", nothing else) that hold no link to the recycle bin. `temp` is
// the folder resolved (ResolveFolderTarget). `stopped`, when given, is asked
// before each move.
// `move` does the moving (RemoveFolderW unless told otherwise).
void RemoveTempSubfolders(const std::wstring& temp, const std::function<bool()>& stopped = nullptr,
                          const std::function<bool(const std::wstring&)>& move = nullptr);

// The registry paths of the lists that the run clears.
extern const char* const kTypedUrlsKey;
extern const char* const kDocFindKey;
extern const char* const kNetscapeKey;
extern const char* const kOperaKey;
