#pragma once
// The recycle bin, as the program reaches it through the shell.
#include <cstdint>
#include <string>

// Moves a folder with all its contents to the recycle bin, without asking.
// Only to the recycle bin: when the bin cannot take it, the folder stays
// where it is (it is never deleted for good instead). True when the shell
// reports that it went.
bool RemoveFolder(const std::string& path);
bool RemoveFolderW(const std::wstring& path);

// What the current user's recycle bins hold, on every drive (the shell
// counts only the bins of the user who asks). False when the shell cannot
// say.
struct TRecycleBinContent {
    int64_t Items = 0;
    int64_t Bytes = 0;
};
bool QueryRecycleBin(TRecycleBinContent& content);
// Empties the current user's bins on every drive, without the shell's
// question, progress window or sound. True when the shell says it did.
bool EmptyRecycleBin();
