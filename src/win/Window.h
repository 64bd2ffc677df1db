#pragma once
// The base of every window that the program makes itself: one window
// procedure for all of them finds the object and calls its HandleMessage.
// The object pointer is stored at WM_NCCREATE and cleared at WM_NCDESTROY; an
// error that escapes a handler stops there and goes to the application's
// error box, so nothing unwinds through the system's own frames.
#include "win/Handle.h"
#include "win/Win.h"

#include <functional>
#include <string>

namespace win {

struct WindowParams {
    DWORD Style = WS_POPUP;
    DWORD ExStyle = 0;
    int Left = 0, Top = 0, Width = 0, Height = 0;
    HWND Parent = nullptr;  // the owner, for a top-level window
    std::string Text;
};

class TWindow {
public:
    TWindow() = default;
    virtual ~TWindow();
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;

    HWND Handle() const { return hwnd_; }

    // Sees every message before the window does, like a swapped window
    // procedure: returns true when it has handled the message (its result in
    // `result`). Tests use it to watch or swallow messages.
    std::function<bool(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result)> WindowProcHook;

    LRESULT Perform(UINT msg, WPARAM wp = 0, LPARAM lp = 0) {
        return ::SendMessageA(hwnd_, msg, wp, lp);
    }

protected:
    // Makes the window, of the program's one window class.
    void CreateHandle(const WindowParams& params);
    // Destroys the window now. The object is unhooked first: a class that
    // derives from this one calls it at the start of its own destructor, so
    // that no message reaches a half-destroyed object.
    void DestroyHandle();

    virtual LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT DefaultHandler(UINT msg, WPARAM wp, LPARAM lp) {
        return ::DefWindowProcA(hwnd_, msg, wp, lp);
    }

private:
    static LRESULT CALLBACK Thunk(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    HWND hwnd_ = nullptr;
};

// A hidden window that hands every message to a function: for components
// without a window of their own that still need one to receive messages.
class TMessageWindow : public TWindow {
public:
    explicit TMessageWindow(std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> handler);
    ~TMessageWindow() override;

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> handler_;
};

// The primary screen.
int ScreenWidth();
int ScreenHeight();
// Logical pixels per inch of the screen; the windows are laid out for 96.
int ScreenPixelsPerInch();
constexpr int kDesignedPixelsPerInch = 96;

// Where a length `size` starts when centred in `screen`: each half an integer
// division rounded toward zero, as the windows have always been placed.
constexpr int CenteredStart(int screen, int size) { return screen / 2 - size / 2; }

// Scales a designed length to another resolution, as the platform scales a
// form laid out at 96 pixels per inch.
int ScaleToResolution(int designed, int pixelsPerInch);

// Sets the window's region. The system owns the region once this succeeds,
// so the wrapper lets go of it then; on failure the wrapper still frees it.
bool SetWindowRegion(HWND hwnd, UniqueRegion region, bool redraw);

}  // namespace win
