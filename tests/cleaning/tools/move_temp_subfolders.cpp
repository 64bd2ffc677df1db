// move_temp_subfolders.exe FOLDER: the run's temporary-subfolders step on
// FOLDER, as a run with Temp=FOLDER makes it; for the shell tests, which
// choose where Wine's recycle bin is.
#include "cleaning/Targets.h"
#include "cleaning/steps/Steps.h"
#include "win/Files.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: move_temp_subfolders FOLDER\n");
        return 2;
    }
    const TProtectedFolders protectedFolders;
    const TFolderTarget temp = ResolveFolderTarget(argv[1], protectedFolders);
    if (temp.State != TTargetState::Ready) {
        std::fprintf(stderr, "not a folder to clean: %s\n", argv[1]);
        return 1;
    }
    RemoveTempSubfolders(temp.Path);
    return 0;
}
