#pragma once
// The programs running in the user's session, as far as the program needs
// them: to ask a browser politely to close, as a click on its windows' close
// boxes would. Nothing here ends a process.
#include "win/Win.h"

#include <string>
#include <vector>

namespace win {

struct TProcessInfo {
    DWORD Id = 0;
    std::wstring Image;  // its program file's name: "chrome.exe"
    std::wstring Path;   // its program file's full path; empty when the
                         // system does not tell it (another user's process)
};

// The processes running now (a snapshot of the system's list).
std::vector<TProcessInfo> RunningProcesses();

// Posts WM_CLOSE to every visible top-level window without an owner of these
// processes: what the close box of each window would ask. Returns how many
// windows were asked.
int AskWindowsToClose(const std::vector<DWORD>& processIds);

}  // namespace win
