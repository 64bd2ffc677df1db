#pragma once
// Hostile entries that a test puts where the program expects one of its
// files: made by Linux programs (ln, mkfifo), as another user or program of
// the machine would make them.
#include <string>

namespace test {

enum class Planted {
    FileLink,      // a Unix link to the file `target`
    DanglingLink,  // a Unix link to `target`, which is not there
    HardLink,      // a second name of the file `target`
    FolderLink,    // a Unix link to the folder `target`
    Fifo,          // a named pipe (no target)
    Folder,        // a folder (no target)
};

const char* PlantedName(Planted kind);

// Puts the entry at `path` (Windows paths inside the prefix). True when it
// is there.
bool Plant(Planted kind, const std::string& path, const std::string& target = std::string());

}  // namespace test
