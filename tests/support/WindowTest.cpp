#include "support/WindowTest.h"

#include "options/OptionsFile.h"
#include "win/App.h"

namespace test {

bool RealMouse(const std::string& xdotoolArguments) {
    // Wine does not tell when a Linux program it started has ended: the
    // program leaves a mark when it is done.
    TempDir marks("mouse");
    const std::string done = marks / "done";
    const std::string doneUnix = UnixPathOf(done);
    if (doneUnix.empty()) return false;
    std::string command = "/bin/sh -c \"/usr/bin/xdotool " + xdotoolArguments +
                          "; /usr/bin/touch '" + doneUnix + "'\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                          &pi))
        return false;
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    // A modal loop that the input started and never ended (the system's own
    // window move, say) would hold the test for ever: the capture is taken
    // from it after a while, which ends such loops, and the test fails on
    // what it finds instead. Esc ends the system's move loop as well.
    struct Watchdog {
        static void CALLBACK Fire(HWND, UINT, UINT_PTR id, DWORD) {
            ::KillTimer(nullptr, id);
            ::ReleaseCapture();
            ::PostThreadMessageA(::GetCurrentThreadId(), WM_KEYDOWN, VK_ESCAPE, 0);
        }
    };
    const UINT_PTR watchdog = ::SetTimer(nullptr, 0, 15000, Watchdog::Fire);
    // The windows go on handling their messages meanwhile: Wine reads the
    // display's events as the message queue is looked at.
    const DWORD start = ::GetTickCount();
    while (!Exists(done) && ::GetTickCount() - start < 20000) {
        win::Application().ProcessMessages();
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    // The last events may still be on their way.
    for (int i = 0; i < 5; ++i) {
        ::Sleep(20);
        win::Application().ProcessMessages();
    }
    ::KillTimer(nullptr, watchdog);
    return Exists(done);
}

void PressKey(WPARAM key, bool shift, bool ctrl) {
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    const BYTE before[2] = {keys[VK_SHIFT], keys[VK_CONTROL]};
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    ::SetKeyboardState(keys);
    HWND target = ::GetFocus() ? ::GetFocus() : ::GetActiveWindow();
    ::PostMessageA(target, WM_KEYDOWN, key, 1);
    ::PostMessageA(target, WM_KEYUP, key, 0xC0000001);
    win::Application().ProcessMessages();
    keys[VK_SHIFT] = before[0];
    keys[VK_CONTROL] = before[1];
    ::SetKeyboardState(keys);
}

void PressAlt(char letter) {
    HWND target = ::GetFocus() ? ::GetFocus() : ::GetActiveWindow();
    // The context bit: Alt is down.
    ::PostMessageA(target, WM_SYSCHAR, static_cast<unsigned char>(letter), 0x20000001);
    win::Application().ProcessMessages();
}

HWND FocusedControl(HWND form) {
    HWND f = ::GetFocus();
    if (!f || f == form || !::IsChild(form, f)) return nullptr;
    for (HWND p = ::GetParent(f); p && p != form; p = ::GetParent(f)) {
        if (::GetWindowLongA(p, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) break;
        f = p;
    }
    return f;
}

std::vector<HWND> TabWalk(HWND form, size_t count, bool backward) {
    std::vector<HWND> reached;
    for (size_t i = 0; i < count; ++i) {
        PressKey(VK_TAB, backward);
        reached.push_back(FocusedControl(form));
    }
    return reached;
}

void Activate(HWND form) {
    ::SetForegroundWindow(form);
    ::SetActiveWindow(form);
    win::Application().ProcessMessages();
}

void WindowTest::SetUp() {
    ShownBoxes().clear();
    win::Application().Terminated = false;
    CleanOptions = TCleanOptions();
    folder = dir.Path() + "\\";
}

void WindowTest::TearDown() {
    // What the destroyed windows left in the queue is handled now, while
    // the test's objects are gone and nothing can reach them.
    win::Application().ProcessMessages();
    win::Application().Terminated = false;
    win::Application().OnHelp = nullptr;
    CleanOptions = TCleanOptions();
}

}  // namespace test
