/*
 * Lists the processes in a system snapshot with their program file names and, where the system
 * allows, their full paths. It also posts WM_CLOSE to the visible top-level windows without an
 * owner of the given processes. EnumWindows hands each window to a callback that shares a request
 * holding the id list and a counter.
 */
#include "win/Processes.h"

#include "win/Handle.h"

#include <tlhelp32.h>

#include <algorithm>

namespace win {

std::vector<TProcessInfo> RunningProcesses() {
    std::vector<TProcessInfo> list;
    UniqueFile snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return list;
    PROCESSENTRY32W entry = {};
    // Process32FirstW needs dwSize set to the structure's size before the first call.
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more;
         more = ::Process32NextW(snapshot.get(), &entry)) {
        TProcessInfo p;
        p.Id = entry.th32ProcessID;
        p.Image = entry.szExeFile;
        // Only the name may be told: what stands before it is dropped.
        const size_t slash = p.Image.find_last_of(L"\\/");
        if (slash != std::wstring::npos) p.Image.erase(0, slash + 1);
        // A process that cannot be queried still stays in the list, only with an empty Path.
        if (UniqueFile process{::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, p.Id)}) {
            wchar_t path[MAX_PATH * 2];
            DWORD size = MAX_PATH * 2;
            // On success size holds the characters written without the NUL, so assign takes
            // exactly the path.
            if (::QueryFullProcessImageNameW(process.get(), 0, path, &size)) p.Path.assign(path, size);
        }
        list.push_back(std::move(p));
    }
    return list;
}

namespace {

struct TCloseRequest {
    const std::vector<DWORD>* ids;
    int asked;
};

BOOL CALLBACK AskToClose(HWND hwnd, LPARAM data) {
    auto& request = *reinterpret_cast<TCloseRequest*>(data);
    DWORD id = 0;
    ::GetWindowThreadProcessId(hwnd, &id);
    // Windows of other processes are passed over; returning TRUE keeps the enumeration going.
    if (std::find(request.ids->begin(), request.ids->end(), id) == request.ids->end()) return TRUE;
    // Hidden windows and owned windows such as dialogs are skipped.
    if (!::IsWindowVisible(hwnd) || ::GetWindow(hwnd, GW_OWNER)) return TRUE;
    // Counted only when the post succeeded; the window itself may still decline to close.
    if (::PostMessageW(hwnd, WM_CLOSE, 0, 0)) ++request.asked;
    return TRUE;
}

}  // namespace

int AskWindowsToClose(const std::vector<DWORD>& processIds) {
    TCloseRequest request{&processIds, 0};
    ::EnumWindows(AskToClose, reinterpret_cast<LPARAM>(&request));
    return request.asked;
}

}  // namespace win
