// Stands in for a running browser in the tests of the window "Navigateurs":
// holds a lock file open without sharing, as a browser holds its profile's,
// and shows a top-level window. Asked to close (WM_CLOSE), it lets go of the
// lock and ends; with "tetu" after the lock's path, it stays as it is, as a
// browser that waits for an answer in one of its dialogs would.
//
//   browser_stand_in.exe LOCKFILE [tetu]
#include "win/Win.h"

#include <cstring>

namespace {

HANDLE lock = INVALID_HANDLE_VALUE;
bool stubborn = false;

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CLOSE:
        if (stubborn) return 0;
        ::CloseHandle(lock);
        lock = INVALID_HANDLE_VALUE;
        ::DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    stubborn = argc > 2 && std::strcmp(argv[2], "tetu") == 0;
    lock = ::CreateFileA(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (lock == INVALID_HANDLE_VALUE) return 3;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "BalayoBrowserStandIn";
    ::RegisterClassA(&wc);
    HWND hwnd = ::CreateWindowExA(0, wc.lpszClassName, "Navigateur de test", WS_OVERLAPPEDWINDOW, 10,
                                  10, 200, 100, nullptr, nullptr, wc.hInstance, nullptr);
    if (!hwnd) return 4;
    ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    MSG msg;
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    if (lock != INVALID_HANDLE_VALUE) ::CloseHandle(lock);
    return 0;
}
