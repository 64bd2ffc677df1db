/*
 * Tests TTrayIcon against a ShellRecorder that replaces its shell call, keeping a copy of each
 * record sent and returning a chosen answer. The tests check the record's fixed fields and that
 * setters reach the shell only while the icon is active. They also check that SetActive sends
 * NIM_ADD or NIM_DELETE only on a change, the tooltip limit, the extra update for an icon added
 * without a tip, the routing of callback messages to handlers, the popup menu, re-adding after the
 * taskbar is rebuilt, and one round trip through the real shell.
 */
#include "components/TrayIcon.h"
#include "support/TestSupport.h"
#include "win/App.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stands in for the shell: records every command with a copy of the record.
// Each test makes it before the icon, so that it outlives the icon, whose
// destruction still tells the shell that it goes.
struct ShellRecorder {
    struct Call {
        DWORD message;
        // A copy taken at call time, so later changes to the component's record do not alter what
        // was recorded.
        TNotifyIconData data;
    };
    std::vector<Call> calls;
    // What every recorded shell call returns; set it before the call under test.
    BOOL answer = TRUE;
    void Attach(TTrayIcon& t) {
        t.ShellNotify = [this](DWORD m, TNotifyIconData* d) {
            calls.push_back({m, *d});
            return answer;
        };
    }
    std::vector<DWORD> Messages() const {
        std::vector<DWORD> out;
        for (const auto& c : calls) out.push_back(c.message);
        return out;
    }
};

// Handles the messages posted to this thread, such as any the icon posted for itself, before the
// test checks the calls.
void DrainMessages() {
    win::Application().ProcessMessages();
}

}  // namespace

// The icon sent to the shell is not the handle passed to SetIcon but the component's own copy.
TEST(TrayIcon, TheRecordHoldsItsFixedValues) {
    ShellRecorder shell;
    TTrayIcon t;
    shell.Attach(t);
    HICON icon = ::LoadIconA(nullptr, IDI_APPLICATION);
    t.SetIcon(icon);
    t.SetToolTip("Balayo 2001");
    t.SetActive(true);
    ASSERT_EQ(shell.Messages(), std::vector<DWORD>{NIM_ADD});
    const TNotifyIconData& d = shell.calls[0].data;
    EXPECT_EQ(d.cbSize, 88u);
    EXPECT_EQ(d.hWnd, t.WindowHandle());
    EXPECT_NE(d.hWnd, nullptr);
    EXPECT_EQ(d.uID, 0u);
    EXPECT_EQ(d.uFlags, 7u);
    EXPECT_EQ(d.uCallbackMessage, 1025u);
    EXPECT_NE(d.hIcon, nullptr);
    EXPECT_NE(d.hIcon, icon);  // the component's own copy
    EXPECT_STREQ(d.szTip, "Balayo 2001");
}

// While the icon is inactive, setters change only the record. A repeated SetActive with the same
// value sends nothing, and a tip change while active sends one NIM_MODIFY carrying the new text.
TEST(TrayIcon, SettersWhileInactiveOnlyFillTheRecord) {
    ShellRecorder shell;
    TTrayIcon t;
    shell.Attach(t);
    t.SetToolTip("un");
    t.SetIcon(::LoadIconA(nullptr, IDI_APPLICATION));
    EXPECT_TRUE(shell.calls.empty());
    EXPECT_STREQ(t.IconData().szTip, "un");
    t.SetActive(true);
    t.SetActive(true);  // the same value adds nothing
    t.SetToolTip("deux");
    t.SetActive(false);
    t.SetActive(false);
    EXPECT_EQ(shell.Messages(), (std::vector<DWORD>{NIM_ADD, NIM_MODIFY, NIM_DELETE}));
    EXPECT_STREQ(shell.calls[1].data.szTip, "deux");
}

// A FALSE answer from the shell does not undo SetActive(true).
TEST(TrayIcon, ActiveHoldsWhatWasAssignedWhateverTheShellSays) {
    ShellRecorder shell;
    TTrayIcon t;
    shell.answer = FALSE;
    shell.Attach(t);
    t.SetActive(true);
    EXPECT_TRUE(t.Active());
}

// At most 62 characters are kept, and szTip[63] is a terminator in every case, including the empty
// tip.
TEST(TrayIcon, ToolTipIsCutTo62Characters) {
    struct {
        size_t length;
        size_t kept;
    } cases[] = {{0, 0}, {61, 61}, {62, 62}, {63, 62}, {200, 62}};
    for (const auto& c : cases) {
        ShellRecorder shell;
        TTrayIcon t;
        shell.Attach(t);
        std::string tip(c.length, 'x');
        t.SetToolTip(tip);
        EXPECT_EQ(t.ToolTip().size(), c.kept);
        EXPECT_EQ(std::string(t.IconData().szTip).size(), c.kept);
        EXPECT_EQ(t.IconData().szTip[63], '\0');
    }
}

// Without a tip set before the add, one NIM_MODIFY follows once messages are drained; with a tip,
// the NIM_ADD alone is enough.
TEST(TrayIcon, AnIconAddedWithoutATipIsUpdatedOnceMore) {
    for (bool withTip : {false, true}) {
        ShellRecorder shell;
        TTrayIcon t;
        shell.Attach(t);
        if (withTip) t.SetToolTip("Balayo 2001");
        t.SetActive(true);
        DrainMessages();
        const std::vector<DWORD> expected =
            withTip ? std::vector<DWORD>{NIM_ADD} : std::vector<DWORD>{NIM_ADD, NIM_MODIFY};
        EXPECT_EQ(shell.Messages(), expected);
    }
}

// The mouse message arrives in lParam. Every left button-up gives a click, including the one after
// the double click. The middle button, moves and the right button-down give nothing, and only the
// right button-up calls OnRightClick.
TEST(TrayIcon, ShellCallbacksReachTheirHandlers) {
    ShellRecorder shell;
    TTrayIcon t;
    shell.Attach(t);
    std::vector<std::string> events;
    t.OnClick = [&](TTrayIcon* s) { events.push_back(s == &t ? "click" : "?"); };
    t.OnDblClick = [&](TTrayIcon*) { events.push_back("double"); };
    t.OnRightClick = [&](TTrayIcon*, win::TMouseButton b, unsigned, int, int) {
        events.push_back(b == win::TMouseButton::Right ? "right" : "?");
    };
    // The shell's usual sequence for a double click, then the other buttons
    // and a move.
    for (LPARAM m : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_MBUTTONUP,
                     WM_MOUSEMOVE, WM_RBUTTONDOWN, WM_RBUTTONUP})
        ::SendMessageA(t.WindowHandle(), 1025, 0, m);
    EXPECT_EQ(events, (std::vector<std::string>{"click", "double", "click", "right"}));
}

// The pointer is put at 100,120 before the right click. OnRightClick runs only after the menu has
// closed, yet it receives 100,120 rather than the position the timer set.
TEST(TrayIcon, RightClickOpensTheMenuAtThePointerThenReportsThePositionReadBefore) {
    ShellRecorder shell;
    TTrayIcon t;
    shell.Attach(t);
    ::SetCursorPos(100, 120);
    win::TPopupMenu menu;
    menu.Items.push_back({"Afficher Balayo", [] {}});
    menu.Owner = t.WindowHandle();  // no application window in this test
    t.PopupMenu = &menu;
    std::vector<std::string> events;
    // While the menu is open, move the pointer elsewhere and close the menu.
    struct Closer {
        // Static storage because a TIMERPROC cannot capture; it points at the test's events
        // vector.
        static std::vector<std::string>*& Log() {
            static std::vector<std::string>* log = nullptr;
            return log;
        }
        static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
            ::KillTimer(nullptr, id);
            Log()->push_back("menu open");
            ::SetCursorPos(300, 310);
            ::EndMenu();
        }
    };
    Closer::Log() = &events;
    ::SetTimer(nullptr, 0, 50, Closer::Tick);
    int x = -1, y = -1;
    t.OnRightClick = [&](TTrayIcon*, win::TMouseButton, unsigned, int X, int Y) {
        events.push_back("right");
        x = X;
        y = Y;
    };
    ::SendMessageA(t.WindowHandle(), 1025, 0, WM_RBUTTONUP);
    EXPECT_EQ(events, (std::vector<std::string>{"menu open", "right"}));
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 120);
}

// TaskbarCreated is a registered message that is broadcast when the taskbar is rebuilt. An
// inactive icon ignores it, and an active one sends NIM_ADD again.
TEST(TrayIcon, TheIconComesBackWhenTheTaskBarIsMadeAnew) {
    ShellRecorder shell;
    TTrayIcon t;
    shell.Attach(t);
    const UINT taskbarCreated = ::RegisterWindowMessageA("TaskbarCreated");
    ::SendMessageA(t.WindowHandle(), taskbarCreated, 0, 0);
    EXPECT_TRUE(shell.calls.empty());  // inactive: nothing to put back
    t.SetToolTip("Balayo 2001");
    t.SetActive(true);
    ::SendMessageA(t.WindowHandle(), taskbarCreated, 0, 0);
    EXPECT_EQ(shell.Messages(), (std::vector<DWORD>{NIM_ADD, NIM_ADD}));
}

// No ShellRecorder is attached, so AddIcon and DeleteIcon go through the component's default shell
// call.
TEST(TrayIcon, TheRealShellTakesTheRecord) {
    TTrayIcon t;
    t.SetIcon(::LoadIconA(nullptr, IDI_APPLICATION));
    t.SetToolTip("Balayo 2001");
    EXPECT_TRUE(t.AddIcon());
    EXPECT_TRUE(t.DeleteIcon());
}
