#pragma once
// The temporary folder's plain subfolders, moved whole to the recycle bin:
// only those that hold no link and nothing that the user keeps.
#include "cleaning/steps/Step.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TKeepList;

class TTempFoldersStep : public TStep {
public:
    explicit TTempFoldersStep(std::string folder) : folder_(std::move(folder)) {}
    std::string Name() const override;
    void Preview(TStepContext& context) override { Each(context); }
    void Clean(TStepContext& context) override { Each(context); }

private:
    // Each folder that goes is told to the context, which moves it (or
    // lists it in a preview).
    void Each(TStepContext& context);
    std::string folder_;
};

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

// One entry's part of a folder's content digest: its path, size and last
// write, mixed so that the parts add up in any order (and a part taken away
// is as if the entry were not there).
uint64_t EntryDigest(const std::wstring& path, int64_t size, int64_t writeTime, bool folder);

// A temporary subfolder that the step moves: its path, size and content
// digest (HoldsNoLink).
struct TTempSubfolder {
    std::wstring Path;
    int64_t Bytes = 0;
    uint64_t Content = 0;
};
std::vector<TTempSubfolder> MovableTempSubfolders(const std::wstring& temp, const TKeepList* keep);

// Moves the plain subfolders of the temporary folder (attributes exactly
// "folder", nothing else) that hold no link to the recycle bin. `temp` is
// the folder resolved (ResolveFolderTarget). `stopped`, when given, is asked
// before each move.
// `move` does the moving (RemoveFolderW unless told otherwise).
void RemoveTempSubfolders(const std::wstring& temp, const std::function<bool()>& stopped = nullptr,
                          const std::function<bool(const std::wstring&)>& move = nullptr);
