/*
 * Keeps one icon in the task bar's notification area in step with the Active, Icon and ToolTip
 * properties. Each change refills the single FIconData record and sends it through ShellNotify.
 * The hidden window's WndProc turns the shell's callback messages into OnClick, OnDblClick and a
 * right click with its menu. It also handles two other messages: the tooltip refresh it posts to
 * itself, and the shell's restart notice, on which it adds the icon again.
 */
#include "components/TrayIcon.h"

#include "win/App.h"

#include <cstring>

TTrayIcon::TTrayIcon() {
    ShellNotify = [](DWORD message, TNotifyIconData* data) {
        return ::Shell_NotifyIconA(message, reinterpret_cast<NOTIFYICONDATAA*>(data));
    };
    // When the shell's task bar is made anew (the shell restarted), every
    // program must put its icon back: the shell says so with this message.
    FTaskbarCreated = ::RegisterWindowMessageA("TaskbarCreated");
    FWindow = std::make_unique<win::TMessageWindow>(
        [this](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return WndProc(hwnd, msg, wp, lp); });
}

TTrayIcon::~TTrayIcon() {
    if (FActive) DeleteIcon();
}

HWND TTrayIcon::WindowHandle() const {
    return FWindow ? FWindow->Handle() : nullptr;
}

void TTrayIcon::FillIconData() {
    // Reset on every fill, so the record always carries the 88-byte first layout.
    FIconData.cbSize = sizeof(TNotifyIconData);
    FIconData.hWnd = WindowHandle();
    FIconData.uID = 0;
    FIconData.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;  // 7
    FIconData.hIcon = FIcon.get();
    std::memset(FIconData.szTip, 0, sizeof FIconData.szTip);
    // The tip is zeroed first and at most 62 bytes are copied into the 64, so a NUL always ends
    // it.
    std::memcpy(FIconData.szTip, FToolTip.data(), std::min(FToolTip.size(), kMaxToolTip));
    FIconData.uCallbackMessage = kCallbackMessage;
}

bool TTrayIcon::AddIcon() {
    FillIconData();
    bool ok = ShellNotify(NIM_ADD, &FIconData) != FALSE;
    // An icon added without a tip gets it once more when the message loop
    // comes round to this message.
    if (FToolTip.empty()) ::PostMessageA(WindowHandle(), kRefreshMessage, 0, 0);
    return ok;
}

bool TTrayIcon::ModifyIcon() {
    FillIconData();
    // While inactive the record is still refreshed, but the shell is not asked; the answer is
    // true.
    if (!FActive) return true;
    return ShellNotify(NIM_MODIFY, &FIconData) != FALSE;
}

bool TTrayIcon::DeleteIcon() {
    // Sends the record as last filled, without refilling it.
    return ShellNotify(NIM_DELETE, &FIconData) != FALSE;
}

void TTrayIcon::SetActive(bool Value) {
    if (Value == FActive) return;
    // Set before AddIcon, so the refresh that AddIcon may post finds the icon active and modifies
    // it.
    FActive = Value;
    if (Value)
        AddIcon();
    else
        DeleteIcon();
}

void TTrayIcon::SetIcon(HICON Value) {
    // A handle equal to the one held is left as is, so the held copy is never replaced by a copy
    // of itself. A null handle always clears the icon.
    if (Value && Value == FIcon.get()) return;
    FIcon.reset(Value ? ::CopyIcon(Value) : nullptr);
    ModifyIcon();
}

void TTrayIcon::SetToolTip(const std::string& Value) {
    FToolTip = Value.size() > kMaxToolTip ? Value.substr(0, kMaxToolTip) : Value;
    ModifyIcon();
}

void TTrayIcon::DoRightClick() {
    POINT pt = {};
    ::GetCursorPos(&pt);
    if (PopupMenu) {
        // Without the foreground, the menu would not close when the user
        // clicks elsewhere.
        ::SetForegroundWindow(win::Application().Handle);
        win::Application().ProcessMessages();
        PopupMenu->Popup(pt.x, pt.y);
    }
    // Raised even without a menu, with Shift 0 and the pointer's screen position.
    if (OnRightClick) OnRightClick(this, win::TMouseButton::Right, 0, pt.x, pt.y);
}

LRESULT TTrayIcon::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kRefreshMessage) {
        SetToolTip(FToolTip);
        return 0;
    }
    if (msg == kCallbackMessage) {
        // For the callback message, lp carries the mouse message that happened on the icon.
        switch (lp) {
        case WM_LBUTTONUP:
            if (OnClick) OnClick(this);
            break;
        case WM_LBUTTONDBLCLK:
            if (OnDblClick) OnDblClick(this);
            break;
        case WM_RBUTTONUP:
            DoRightClick();
            break;
        default:
            break;
        }
        return 0;
    }
    // RegisterWindowMessageA answers 0 on failure; the check keeps message 0 from re-adding the
    // icon.
    if (FTaskbarCreated && msg == FTaskbarCreated) {
        if (FActive) AddIcon();
        return 0;
    }
    return ::DefWindowProcA(hwnd, msg, wp, lp);
}
