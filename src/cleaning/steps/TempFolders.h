#pragma once
// The temporary folder's plain subfolders, moved whole to the recycle bin:
// only those that hold no link and nothing that the user keeps.
#include "cleaning/FolderContent.h"
#include "cleaning/steps/Step.h"
#include "win/RecycleBin.h"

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
