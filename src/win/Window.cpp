/*
 * Gives every window of the program one window class, registered once, and one window procedure
 * that finds the object behind each window. CreateHandle passes the object to the system, Thunk
 * stores it in the window's user data at WM_NCCREATE and then hands each message first to
 * WindowProcHook, then to the virtual HandleMessage. DestroyHandle and WM_NCDESTROY clear that
 * pointer, after which the window gets only the default handling. TMessageWindow routes the
 * messages to one function; the free functions give screen sizes, resolution scaling and window
 * regions.
 */
#include "win/Window.h"

#include "win/App.h"
#include "win/Errors.h"

namespace win {

namespace {

const char kWindowClass[] = "Balayo.Window";

void RegisterWindowClass(WNDPROC proc) {
    static bool registered = false;
    // A class already registered, found by the flag or by ERROR_CLASS_ALREADY_EXISTS, counts as
    // success, so every later CreateHandle may call this.
    if (registered) return;
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    // Double clicks arrive as their own message: the second press of a
    // double click is not a press of a picture button.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hIcon = ::LoadIconA(wc.hInstance, "MAINICON");
    wc.lpszClassName = kWindowClass;
    if (!::RegisterClassExA(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        RaiseLastOSError();
    registered = true;
}

}  // namespace

TWindow::~TWindow() {
    DestroyHandle();
}

void TWindow::CreateHandle(const WindowParams& p) {
    RegisterWindowClass(&TWindow::Thunk);
    // `this` reaches Thunk as lpCreateParams at WM_NCCREATE, before CreateWindowExA returns, so
    // hwnd_ is set while the window is still being made.
    HWND h = ::CreateWindowExA(p.ExStyle, kWindowClass, p.Text.c_str(), p.Style, p.Left, p.Top,
                               p.Width, p.Height, p.Parent, nullptr, ::GetModuleHandleA(nullptr),
                               this);
    if (!h) RaiseLastOSError();
}

void TWindow::DestroyHandle() {
    HWND h = hwnd_;
    if (!h) return;
    ::SetWindowLongPtrA(h, GWLP_USERDATA, 0);
    hwnd_ = nullptr;
    ::DestroyWindow(h);
}

LRESULT TWindow::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    return DefaultHandler(msg, wp, lp);
}

LRESULT CALLBACK TWindow::Thunk(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    TWindow* self;
    if (msg == WM_NCCREATE) {
        self = static_cast<TWindow*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
        ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->hwnd_ = hwnd;
    } else {
        self = reinterpret_cast<TWindow*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    }
    // Messages that come before WM_NCCREATE, or after the object was unhooked, have no object to
    // go to.
    if (!self) return ::DefWindowProcA(hwnd, msg, wp, lp);

    LRESULT result = 0;
    try {
        // A hook that answers true keeps HandleMessage from running, and the result it set is
        // returned.
        if (!(self->WindowProcHook && self->WindowProcHook(msg, wp, lp, result)))
            result = self->HandleMessage(msg, wp, lp);
    } catch (const std::exception& e) {
        Application().HandleException(e);
        result = 0;
    } catch (...) {
        Application().HandleUnknownException();
        result = 0;
    }
    // The handle is gone after WM_NCDESTROY, so both the window's pointer and the object's handle
    // are cleared, and DestroyHandle then has nothing left to do.
    if (msg == WM_NCDESTROY) {
        ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
    }
    return result;
}

TMessageWindow::TMessageWindow(std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> handler)
    : handler_(std::move(handler)) {
    WindowParams p;
    // WS_POPUP without WS_VISIBLE keeps the window hidden.
    p.Style = WS_POPUP;
    CreateHandle(p);
}

TMessageWindow::~TMessageWindow() {
    DestroyHandle();
}

LRESULT TMessageWindow::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (handler_) return handler_(Handle(), msg, wp, lp);
    return DefaultHandler(msg, wp, lp);
}

int ScreenWidth() {
    return ::GetSystemMetrics(SM_CXSCREEN);
}

int ScreenHeight() {
    return ::GetSystemMetrics(SM_CYSCREEN);
}

int ScreenPixelsPerInch() {
    return ::GetDeviceCaps(GetDcOf(nullptr).get(), LOGPIXELSY);
}

int ScaleToResolution(int designed, int pixelsPerInch) {
    // MulDiv rounds to the nearest: 100 designed pixels at 144 pixels per inch give 150, at 120
    // give 125.
    return ::MulDiv(designed, pixelsPerInch, kDesignedPixelsPerInch);
}

bool SetWindowRegion(HWND hwnd, UniqueRegion region, bool redraw) {
    if (!::SetWindowRgn(hwnd, region.get(), redraw ? TRUE : FALSE)) return false;
    // Only after success: the system now owns the region, and the wrapper must not free it.
    region.release();
    return true;
}

}  // namespace win
