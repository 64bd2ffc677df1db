#include "cleaning/steps/TempFolders.h"

#include "cleaning/KeepList.h"
#include "win/Files.h"
#include "win/Strings.h"
#include "win/Win.h"

#include <string>
#include <utility>
#include <vector>

std::vector<TTempSubfolder> MovableTempSubfolders(const std::wstring& temp, const TKeepList* keep) {
    // Only plain folders go: hidden, system, read-only and archived ones, and
    // junctions, stay where they are; so does a folder with a link inside, or
    // with something that the user keeps.
    std::vector<TTempSubfolder> movable;
    win::TDirListing listing;
    if (!listing.Open(temp)) return movable;
    std::vector<std::wstring> plain;
    std::vector<win::TDirEntry> batch;
    while (listing.Next(batch)) {
        for (const win::TDirEntry& e : batch) {
            if (!win::IsJoinableName(e.Name.data(), e.Name.size())) continue;
            if (e.Attributes == FILE_ATTRIBUTE_DIRECTORY) plain.emplace_back(e.Name);
        }
    }
    for (const std::wstring& name : plain) {
        const std::wstring path = win::WithLongPrefix(temp) + L"\\" + name;
        // The shell reads plain paths: a name that it would spell otherwise
        // (a final dot or blank) is not handed to it.
        if (win::HasTrimmedComponent(path)) continue;
        TTempSubfolder sub{path, 0, 0};
        if (HoldsNoLink(path, keep, &sub.Bytes, &sub.Content)) movable.push_back(std::move(sub));
    }
    return movable;
}

void RemoveTempSubfolders(const std::wstring& temp, const std::function<bool()>& stopped,
                          const std::function<bool(const std::wstring&)>& move) {
    for (const TTempSubfolder& sub : MovableTempSubfolders(temp, nullptr)) {
        if (stopped && stopped()) return;
        if (move)
            move(sub.Path);
        else
            RemoveFolderW(sub.Path);
    }
}

std::string TTempFoldersStep::Name() const {
    return kStepTempFolders;
}

void TTempFoldersStep::Each(TStepContext& context) {
    // Like the folder targets, the temporary folder is resolved first, and a
    // value that leads to a drive root or a folder of the system is left
    // alone.
    const TFolderTarget temp = context.Resolve(folder_);
    if (temp.State != TTargetState::Ready || context.KeepList().KeepsFolder(temp.Path)) return;
    for (const TTempSubfolder& sub : MovableTempSubfolders(temp.Path, &context.KeepList())) {
        if (context.Stop().QuitRequested()) return;
        context.Folder(sub.Path, sub.Bytes, sub.Content);
    }
}
