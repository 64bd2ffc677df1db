#pragma once
// TTrayIcon puts one icon with a tooltip into the notification area of the
// task bar, reports left clicks and double clicks on it, and on a right click
// opens a popup menu at the pointer. It owns a hidden window that receives
// the shell's callback messages.
#include "win/Controls.h"
#include "win/Handle.h"
#include "win/Window.h"
#include "win/Win.h"

#include <functional>
#include <memory>
#include <string>

class TTrayIcon;

using TTrayNotifyEvent = std::function<void(TTrayIcon* Sender)>;
// Sender, Button, Shift, X, Y (screen coordinates).
using TTrayMouseEvent =
    std::function<void(TTrayIcon* Sender, win::TMouseButton Button, unsigned Shift, int X, int Y)>;

// The record's first layout, 88 bytes with a 64-byte tip: every shell knows it.
struct TNotifyIconData {
    DWORD cbSize;
    HWND hWnd;
    UINT uID;
    UINT uFlags;
    UINT uCallbackMessage;
    HICON hIcon;
    CHAR szTip[64];
};
static_assert(sizeof(TNotifyIconData) == 88, "the shell's first icon record is 88 bytes");

class TTrayIcon {
public:
    static constexpr UINT kCallbackMessage = WM_USER + 1;  // 1025, from the shell
    static constexpr UINT kRefreshMessage = WM_USER + 2;   // 1026, posted to ourselves
    static constexpr size_t kMaxToolTip = 62;

    TTrayIcon();
    ~TTrayIcon();
    TTrayIcon(const TTrayIcon&) = delete;
    TTrayIcon& operator=(const TTrayIcon&) = delete;

    bool Active() const { return FActive; }
    // Adds the icon for true, removes it for false; nothing when unchanged.
    // Holds the new value whatever the shell answers.
    void SetActive(bool Value);

    // Showing the icon while a form is designed: this program is never
    // designed, so the assignment is ignored, as at run time.
    bool ShowDesigning() const { return false; }
    void SetShowDesigning(bool) {}

    // The picture shown; the component keeps its own copy.
    HICON Icon() const { return FIcon.get(); }
    void SetIcon(HICON Value);

    const std::string& ToolTip() const { return FToolTip; }
    // Cut to its first 62 characters, so that the tip keeps room for its NUL.
    void SetToolTip(const std::string& Value);

    TTrayNotifyEvent OnClick;
    TTrayNotifyEvent OnDblClick;
    TTrayMouseEvent OnRightClick;
    // Referenced, not owned: the menu lives on the same window as the icon.
    win::TPopupMenu* PopupMenu = nullptr;

    void FillIconData();
    bool AddIcon();
    bool ModifyIcon();
    bool DeleteIcon();
    void DoRightClick();

    HWND WindowHandle() const;
    const TNotifyIconData& IconData() const { return FIconData; }

    // How the component talks to the shell: Shell_NotifyIconA by default.
    // Tests put a recorder in its place.
    std::function<BOOL(DWORD message, TNotifyIconData* data)> ShellNotify;

private:
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

    TNotifyIconData FIconData = {};
    win::UniqueIcon FIcon;
    std::string FToolTip;
    bool FActive = false;
    UINT FTaskbarCreated = 0;
    std::unique_ptr<win::TMessageWindow> FWindow;
};
