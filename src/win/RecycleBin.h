#pragma once
// The recycle bin, as the program reaches it through the shell.
#include <string>

// Moves a folder with all its contents to the recycle bin, without asking.
// Only to the recycle bin: when the bin cannot take it, the folder stays
// where it is (it is never deleted for good instead). True when the shell
// reports that it went.
bool RemoveFolder(const std::string& path);
bool RemoveFolderW(const std::wstring& path);
