/*
 * Runs a popup window, owned by the application's window, that hosts two kinds of controls.
 * Windowless TControls are painted by the form into a memory bitmap and given mouse messages by
 * hit testing. TWinControls are real child windows; the form hands their WM_COMMAND, WM_NOTIFY and
 * colour messages back to them by window handle. Each control registers itself with its form on
 * construction and unregisters on destruction through a reference, so controls must be destroyed
 * before their form. The form also keeps the shared state for mouse capture, hover, moving by hand
 * and the keyboard focus, and it gives windowless controls a tab stop through a hidden one-pixel
 * button.
 */
#include "win/Forms.h"

#include "win/App.h"
#include "win/Errors.h"

#include <algorithm>

namespace win {

// ---------------------------------------------------------------------------
// TForm

TForm::TForm(int left, int top, int width, int height)
    : TForm(left, top, width, height, WS_POPUP, 0) {}

// Initialize runs first, before the application's Handle and Title are read into the parameters.
TForm::TForm(int left, int top, int width, int height, DWORD style, DWORD exStyle)
    : color_(::GetSysColor(COLOR_BTNFACE)), brush_(::CreateSolidBrush(color_)) {
    Application().Initialize();
    WindowParams p;
    // The clip styles keep the form's own painting off its child windows, so the filled background
    // never covers a TWinControl.
    p.Style = style | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    p.ExStyle = exStyle;
    p.Left = left;
    p.Top = top;
    p.Width = width;
    p.Height = height;
    // Owned by the application's window, which carries the task-bar button.
    p.Parent = Application().Handle;
    p.Text = Application().Title;
    CreateHandle(p);
}

// Clearing MainForm means the application never points at a destroyed form; Show and Close compare
// against it.
TForm::~TForm() {
    if (Application().MainForm == this) Application().MainForm = nullptr;
    DestroyHandle();
}

// If the call fails, the rectangle stays all zero, so the getters then give 0.
static RECT WindowRectOf(HWND hwnd) {
    RECT r = {};
    ::GetWindowRect(hwnd, &r);
    return r;
}

// These are screen coordinates of the outer window, frame included, unlike TControl's, which are
// relative to the form's client area.
int TForm::Left() const { return WindowRectOf(Handle()).left; }
int TForm::Top() const { return WindowRectOf(Handle()).top; }
int TForm::Width() const {
    RECT r = WindowRectOf(Handle());
    return r.right - r.left;
}
int TForm::Height() const {
    RECT r = WindowRectOf(Handle());
    return r.bottom - r.top;
}

void TForm::SetBounds(int left, int top, int width, int height) {
    ::SetWindowPos(Handle(), nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The other coordinate is read back from the current rectangle, and SWP_NOSIZE keeps the size.
void TForm::SetLeft(int left) {
    ::SetWindowPos(Handle(), nullptr, left, Top(), 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
}

void TForm::SetTop(int top) {
    ::SetWindowPos(Handle(), nullptr, Left(), top, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
}

bool TForm::Visible() const {
    return ::IsWindowVisible(Handle()) != FALSE;
}

// Only the change from hidden to shown runs MainFormShown and DoShow; a second Show on a visible
// form only raises it.
void TForm::Show() {
    if (Visible()) {
        ::BringWindowToTop(Handle());
        return;
    }
    ::ShowWindow(Handle(), SW_SHOW);
    if (Application().MainForm == this) Application().MainFormShown();
    DoShow();
}

void TForm::Hide() {
    ::ShowWindow(Handle(), SW_HIDE);
}

// Only the main form ends the application; any other form is just hidden, so it keeps its state
// and can be shown again.
void TForm::Close() {
    if (Application().MainForm == this)
        Application().Terminate();
    else
        Hide();
}

void TForm::CenterOnScreen() {
    ::SetWindowPos(Handle(), nullptr, CenteredStart(ScreenWidth(), Width()),
                   CenteredStart(ScreenHeight(), Height()), 0, 0,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
}

// AdjustWindowRectEx grows the client rectangle to the outer size for the form's current styles,
// without a menu. For a plain WS_POPUP with no border, 400 by 300 stays 400 by 300, and the outer
// box is then centred.
void TForm::SetClientSizeCentered(int width, int height) {
    RECT r = {0, 0, width, height};
    ::AdjustWindowRectEx(&r, static_cast<DWORD>(::GetWindowLongA(Handle(), GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongA(Handle(), GWL_EXSTYLE)));
    const int w = r.right - r.left, h = r.bottom - r.top;
    SetBounds(CenteredStart(ScreenWidth(), w), CenteredStart(ScreenHeight(), h), w, h);
}

bool TForm::SetRegion(UniqueRegion region) {
    return SetWindowRegion(Handle(), std::move(region), true);
}

// The system's own move (WM_SYSCOMMAND with SC_MOVE | HTCAPTION) runs a loop
// that only a left-button release, Enter or Esc ends: started by another
// button it leaves the window glued to the pointer. So the form moves itself,
// holding the capture until the button that began the move goes up.
void TForm::BeginMove(TMouseButton button) {
    // The control that took the press lets go of it: from here on every
    // mouse message is the move's.
    SetCaptureControl(nullptr);
    // The start position of the window and of the pointer are kept so that each step is computed
    // from the start, not added step by step, and no error builds up.
    RECT r = {};
    ::GetWindowRect(Handle(), &r);
    moveOrigin_ = {r.left, r.top};
    ::GetCursorPos(&moveFrom_);
    moveButton_ = button;
    moving_ = true;
    ::SetCapture(Handle());
}

void TForm::EndMove() {
    moving_ = false;
    if (::GetCapture() == Handle()) ::ReleaseCapture();
}

// Gives the MK_ flag that WM_MOUSEMOVE carries for the button. Extra tests either X button, since
// the enum does not tell them apart.
static WPARAM KeyOf(TMouseButton button) {
    switch (button) {
    case TMouseButton::Left: return MK_LBUTTON;
    case TMouseButton::Right: return MK_RBUTTON;
    case TMouseButton::Middle: return MK_MBUTTON;
    case TMouseButton::Extra: return MK_XBUTTON1 | MK_XBUTTON2;
    }
    return 0;
}

static UINT ReleaseOf(TMouseButton button) {
    switch (button) {
    case TMouseButton::Left: return WM_LBUTTONUP;
    case TMouseButton::Right: return WM_RBUTTONUP;
    case TMouseButton::Middle: return WM_MBUTTONUP;
    case TMouseButton::Extra: return WM_XBUTTONUP;
    }
    return 0;
}

// Returns true for every mouse message the move takes in. Example: window at (100,100) and pointer
// at (500,300) at the start; with the pointer now at (520,290), the window goes to (120,90).
// Presses are swallowed so that no control reacts mid-move, and other messages return false and
// are handled as usual.
bool TForm::MoveMessage(UINT msg, WPARAM wp) {
    switch (msg) {
    case WM_MOUSEMOVE: {
        // A release that never came (it went to another window) ends the
        // move at the first move seen without the button.
        if (!(wp & KeyOf(moveButton_))) {
            EndMove();
            return true;
        }
        // The screen position is read rather than lParam, because lParam is relative to a client
        // area that moves with each step.
        POINT now = {};
        ::GetCursorPos(&now);
        ::SetWindowPos(Handle(), nullptr, moveOrigin_.x + now.x - moveFrom_.x,
                       moveOrigin_.y + now.y - moveFrom_.y, 0, 0,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
        return true;
    }
    // The release of a button other than the one that began the move is swallowed, but the move
    // goes on.
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP: case WM_XBUTTONUP:
        if (msg == ReleaseOf(moveButton_)) EndMove();
        return true;
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: case WM_XBUTTONDOWN: case WM_XBUTTONDBLCLK:
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// The keyboard

namespace {

// A drop-down list that is open keeps Enter and Esc: they pick or close it.
bool InOpenDropDown(HWND focus, HWND form) {
    // Walks from the focus up to the form; only the nearest combo box counts. A longer class name
    // is cut to 15 characters and then does not match.
    for (HWND h = focus; h && h != form; h = ::GetParent(h)) {
        char cls[16] = {};
        ::GetClassNameA(h, cls, sizeof cls);
        if (::lstrcmpiA(cls, "ComboBox") == 0)
            return ::SendMessageA(h, CB_GETDROPPEDSTATE, 0, 0) != 0;
    }
    return false;
}

// WM_GETDLGCODE reports both default and ordinary push buttons.
bool IsPushButton(HWND h) {
    return (::SendMessageA(h, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

}  // namespace

// Returns the form's control that holds the focus, or nullptr when the focus is on the form itself
// or outside it.
HWND TForm::FocusedChild() const {
    HWND f = ::GetFocus();
    if (!f || f == Handle() || !::IsChild(Handle(), f)) return nullptr;
    // Up to the form's own control (a drop-down box's edit field is the
    // box's); a control that holds controls of its own (a radio group)
    // leaves the focus on them.
    for (HWND p = ::GetParent(f); p && p != Handle(); p = ::GetParent(f)) {
        if (::GetWindowLongA(p, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) break;
        f = p;
    }
    return f;
}

// Each window goes just after the one before it in z-order, the first to the top, and null entries
// are skipped. Example: {a, b, c} makes Tab go from a to b to c.
void TForm::SetTabOrder(const std::vector<HWND>& order) {
    // The system's dialog keys follow the order of the child windows.
    HWND after = HWND_TOP;
    for (HWND h : order) {
        if (!h) continue;
        ::SetWindowPos(h, after, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        after = h;
    }
}

// Edit-like controls (DLGC_HASSETSEL) get their whole text selected, as a dialog box does on Tab;
// null is ignored.
void TForm::FocusControl(HWND control) {
    if (!control) return;
    if (::SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        ::SendMessageA(control, EM_SETSEL, 0, -1);
    ::SetFocus(control);
}

// With no focused child, GetNextDlgTabItem starts from the first tab item, or from the last when
// going backward.
void TForm::SelectNext(bool backward) {
    HWND next = ::GetNextDlgTabItem(Handle(), FocusedChild(), backward ? TRUE : FALSE);
    if (next) FocusControl(next);
}

// The next item can be the control itself when it is the only tab stop. In that case the form
// takes the focus only while it is the active window, so a form in the background does not take
// it.
void TForm::FocusLeaving(HWND control) {
    HWND next = ::GetNextDlgTabItem(Handle(), control, FALSE);
    if (next && next != control && ::IsWindowVisible(next) && ::IsWindowEnabled(next))
        FocusControl(next);
    else if (::GetActiveWindow() == Handle())
        ::SetFocus(Handle());
}

// Tries in order: the control that had the focus at deactivation, then activeControl_, then the
// first tab item. Each one must still be a visible, enabled child.
void TForm::RestoreFocus() {
    auto usable = [this](HWND h) {
        return h && ::IsChild(Handle(), h) && ::IsWindowVisible(h) && ::IsWindowEnabled(h);
    };
    HWND target = usable(lastFocus_)       ? lastFocus_
                  : usable(activeControl_) ? activeControl_
                                           : ::GetNextDlgTabItem(Handle(), nullptr, FALSE);
    if (usable(target)) FocusControl(target);
}

// Returns true when the key is used, so it goes no further. Bit 30 of keyData is the key's earlier
// state, which is set on an auto-repeat.
bool TForm::DialogKey(WPARAM key, LPARAM keyData) {
    // A key held down repeats: a command runs once.
    const bool repeat = (keyData & 0x40000000) != 0;
    HWND focus = ::GetFocus();
    switch (key) {
    case VK_TAB: {
        // Alt+Tab belongs to the system and is left alone.
        if (::GetKeyState(VK_MENU) < 0) return false;
        const bool backward = ::GetKeyState(VK_SHIFT) < 0;
        bool turned = false;
        // Ctrl+Tab is first offered to the windowed controls in registration order, and the first
        // whose TurnTab accepts it wins. Otherwise it moves the focus like Tab, and Shift reverses
        // the direction.
        if (::GetKeyState(VK_CONTROL) < 0) {
            for (TWinControl* c : winControls_)
                if (c->Visible() && c->Enabled() && c->TurnTab(backward)) {
                    turned = true;
                    break;
                }
        }
        if (!turned) SelectNext(backward);
        return true;
    }
    case VK_RETURN:
        if (InOpenDropDown(focus, Handle())) return false;
        // A repeated Enter is swallowed: it neither clicks nor goes on to the default handling.
        if (repeat) return true;
        if (focus && ::IsChild(Handle(), focus) && IsPushButton(focus)) {
            ::SendMessageA(focus, BM_CLICK, 0, 0);
            return true;
        }
        if (!OnEnterKey) return false;
        OnEnterKey();
        return true;
    case VK_ESCAPE:
        if (InOpenDropDown(focus, Handle())) return false;
        // Without a handler, Esc is not taken, even on a repeat; with one, a repeat is swallowed.
        if (!OnEscapeKey) return false;
        if (!repeat) OnEscapeKey();
        return true;
    case VK_F1:
        if (!OnHelpKey) return false;
        if (!repeat) OnHelpKey();
        return true;
    }
    return false;
}

// The first visible, enabled control whose Mnemonic accepts the character takes it.
bool TForm::DialogChar(WPARAM ch) {
    // The buttons' letters are the system's dialog keys' (IsDialogMessage);
    // here only what they do not know.
    for (TWinControl* c : winControls_)
        if (c->Visible() && c->Enabled() && c->Mnemonic(ch)) return true;
    return false;
}

// Erasing is not asked for: WM_ERASEBKGND is ignored and PaintTo fills the whole area with the new
// brush.
void TForm::SetColor(COLORREF color) {
    color_ = color;
    brush_.reset(::CreateSolidBrush(color));
    ::InvalidateRect(Handle(), nullptr, FALSE);
}

void TForm::AddControl(TControl* control) {
    controls_.push_back(control);
}

// Clears the capture and hover pointers so that none is left on a destroyed control. The area is
// invalidated only while the form's window exists, since this runs from TControl's destructor.
void TForm::RemoveControl(TControl* control) {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
    if (capture_ == control) SetCaptureControl(nullptr);
    if (mouseControl_ == control) mouseControl_ = nullptr;
    if (Handle()) InvalidateArea(control->BoundsRect());
}

void TForm::AddWinControl(TWinControl* control) {
    winControls_.push_back(control);
}

void TForm::RemoveWinControl(TWinControl* control) {
    winControls_.erase(std::remove(winControls_.begin(), winControls_.end(), control),
                       winControls_.end());
}

// Searches from the end because the last added control is painted last, on top. PtInRect leaves
// out the right and bottom edges.
TControl* TForm::ControlAtPos(int x, int y) const {
    POINT pt = {x, y};
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        RECT r = (*it)->BoundsRect();
        if ((*it)->Visible() && ::PtInRect(&r, pt)) return *it;
    }
    return nullptr;
}

// TControls have no windows, so the capture is the form's window, and capture_ tells which control
// gets the messages.
void TForm::SetCaptureControl(TControl* control) {
    capture_ = control;
    if (control) {
        ::SetCapture(Handle());
    } else {
        if (::GetCapture() == Handle()) ::ReleaseCapture();
        // The pointer may have left while the capture held it: ask again,
        // so that a release outside the window is followed by a leave.
        tracking_ = false;
        TrackLeave();
    }
}

void TForm::InvalidateArea(const RECT& area) {
    ::InvalidateRect(Handle(), &area, FALSE);
}

// Only one leave request is pending at a time; WM_MOUSELEAVE clears tracking_. When
// TrackMouseEvent fails, tracking_ stays false and the next move asks again.
void TForm::TrackLeave() {
    if (tracking_ || !Handle()) return;
    TRACKMOUSEEVENT tme = {};
    tme.cbSize = sizeof tme;
    tme.dwFlags = TME_LEAVE;
    tme.hwndTrack = Handle();
    tracking_ = ::TrackMouseEvent(&tme) != FALSE;
}

// The old control gets its leave before the new one gets its enter.
void TForm::PointerMovedTo(int x, int y) {
    TrackLeave();
    TControl* now = ControlAtPos(x, y);
    if (now == mouseControl_) return;
    TControl* old = mouseControl_;
    mouseControl_ = now;
    if (old) {
        TWMMouse m;
        m.Msg = CM_MOUSELEAVE;
        old->Dispatch(m);
    }
    // The leave handler may have moved things; tell only a control that is
    // still the one under the pointer.
    if (now && mouseControl_ == now) {
        TWMMouse m;
        m.Msg = CM_MOUSEENTER;
        now->Dispatch(m);
    }
}

void TForm::PointerLeft() {
    TControl* old = mouseControl_;
    mouseControl_ = nullptr;
    if (old) {
        TWMMouse m;
        m.Msg = CM_MOUSELEAVE;
        old->Dispatch(m);
    }
}

// Coordinates become relative to the control: a control at (10,20) clicked at (15,25) sees (5,5).
// Under capture, a point outside gives negative or oversized values, which WMLButtonUp checks.
void TForm::RouteMouse(UINT msg, WPARAM wp, int x, int y) {
    // While a control holds the capture, every mouse message is its own.
    TControl* target = capture_ ? capture_ : ControlAtPos(x, y);
    if (!target) return;
    TWMMouse m;
    m.Msg = msg;
    m.Keys = wp;
    m.XPos = static_cast<int16_t>(x - target->Left());
    m.YPos = static_cast<int16_t>(y - target->Top());
    target->Dispatch(m);
}

// A null handle, as in WM_COMMAND from a menu or accelerator, finds no control.
TWinControl* TForm::WinControlOf(HWND hwnd) const {
    if (!hwnd) return nullptr;
    for (TWinControl* c : winControls_)
        if (c->Owns(hwnd)) return c;
    return nullptr;
}

void TForm::PaintTo(HDC dc, const RECT& area) {
    ::FillRect(dc, &area, brush_.get());
    // List order paints later controls over earlier ones, which matches the reverse search in
    // ControlAtPos.
    for (TControl* c : controls_) {
        if (!c->Visible()) continue;
        RECT b = c->BoundsRect(), common;
        if (!::IntersectRect(&common, &b, &area)) continue;
        // Each control draws from its own origin, clipped to its bounds; the
        // next one finds the DC as the form left it.
        UniqueSavedDc saved = SaveDcOf(dc);
        ::IntersectClipRect(dc, b.left, b.top, b.right, b.bottom);
        ::OffsetViewportOrgEx(dc, b.left, b.top, nullptr);
        c->Paint(dc);
        if (c->Focused()) c->PaintFocus(dc);
    }
}

// The bitmap covers only the area to repaint. For an area (100,50)-(200,80) it is 100 by 30, and
// the viewport shift puts client point (100,50) at its corner, so PaintTo can draw in client
// coordinates.
void TForm::Paint() {
    UniquePaint paint = BeginPaintOf(Handle());
    const RECT r = paint.Area();
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w > 0 && h > 0) {
        // Drawn aside, then copied at once: no flicker as pictures overlap.
        UniqueMemoryDc mem(::CreateCompatibleDC(paint.get()));
        UniqueBitmap bmp(::CreateCompatibleBitmap(paint.get(), w, h));
        UniqueSelection drawing = SelectInto(mem.get(), bmp.get());
        ::SetViewportOrgEx(mem.get(), -r.left, -r.top, nullptr);
        PaintTo(mem.get(), r);
        ::SetViewportOrgEx(mem.get(), 0, 0, nullptr);
        ::BitBlt(paint.get(), r.left, r.top, w, h, mem.get(), 0, 0, SRCCOPY);
    }
}

// A move in progress sees the mouse messages first. X-button messages return TRUE, as the system
// expects of a handler for them.
LRESULT TForm::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (moving_ && MoveMessage(msg, wp))
        return (msg >= WM_XBUTTONDOWN && msg <= WM_XBUTTONDBLCLK) ? TRUE : 0;
    switch (msg) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_PRINTCLIENT: {
        RECT r;
        ::GetClientRect(Handle(), &r);
        PaintTo(reinterpret_cast<HDC>(wp), r);
        return 0;
    }
    // The background is painted in PaintTo; erasing it first would make it flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEMOVE:
        // The hover is updated before the move is routed, so an enter comes before the move it
        // caused.
        PointerMovedTo(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        RouteMouse(msg, wp, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        return 0;
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK:
    case WM_XBUTTONDOWN: case WM_XBUTTONUP: case WM_XBUTTONDBLCLK:
        RouteMouse(msg, wp, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        return (msg >= WM_XBUTTONDOWN && msg <= WM_XBUTTONDBLCLK) ? TRUE : 0;
    case WM_MOUSELEAVE:
        tracking_ = false;
        // Under the capture the moves still come and tell where it is.
        if (!capture_) PointerLeft();
        return 0;
    case WM_CAPTURECHANGED:
        // lParam is the window that takes the capture. When it is the form itself, the capture
        // only passes within the form and is kept.
        if (reinterpret_cast<HWND>(lp) != Handle()) {
            capture_ = nullptr;
            // Another window took the mouse: a move under way is over.
            moving_ = false;
        }
        return 0;
    case WM_COMMAND:
        if (TWinControl* c = WinControlOf(reinterpret_cast<HWND>(lp)))
            c->Command(reinterpret_cast<HWND>(lp), HIWORD(wp));
        return 0;
    case WM_NOTIFY: {
        const NMHDR& n = *reinterpret_cast<const NMHDR*>(lp);
        LRESULT result = 0;
        if (TWinControl* c = WinControlOf(n.hwndFrom))
            if (c->Notify(n, result)) return result;
        break;
    }
    // A control with no brush of its own falls through to the default colours.
    case WM_CTLCOLORSTATIC: case WM_CTLCOLORBTN: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX:
        if (TWinControl* c = WinControlOf(reinterpret_cast<HWND>(lp))) {
            if (HBRUSH b = c->ControlColor(reinterpret_cast<HDC>(wp)))
                return reinterpret_cast<LRESULT>(b);
        }
        break;
    case WM_CLOSE:
        // The window is not destroyed here: Close either ends the application or hides the form.
        Close();
        return 0;
    case CM_DIALOGKEY:
        return DialogKey(wp, lp) ? 1 : 0;
    case CM_DIALOGCHAR:
        return DialogChar(wp) ? 1 : 0;
    case WM_NEXTDLGCTL:
        // What the system's controls ask of a dialog box (a multi-line edit
        // box for Tab, IsDialogMessage for the arrows).
        if (LOWORD(lp))
            FocusControl(reinterpret_cast<HWND>(wp));
        else
            SelectNext(wp != 0);
        return 0;
    case WM_ACTIVATE:
        // The control that had the focus gets it back when the window comes
        // back (after a message box, say); the system gives the window itself
        // the focus first (WM_SETFOCUS below).
        if (LOWORD(wp) == WA_INACTIVE) {
            // Only a control of this form is remembered; focus elsewhere keeps the earlier choice.
            if (HWND f = FocusedChild()) lastFocus_ = f;
        }
        break;
    case WM_SETFOCUS:
        // As a dialog box: the focus goes on to a control.
        RestoreFocus();
        return 0;
    }
    return DefaultHandler(msg, wp, lp);
}

// ---------------------------------------------------------------------------
// TControl

TControl::TControl(TForm& parent, int left, int top, int width, int height)
    : parent_(parent), left_(left), top_(top), width_(width), height_(height) {
    // Construction order sets paint order and hit-test priority: later controls lie on top.
    parent_.AddControl(this);
}

TControl::~TControl() {
    parent_.RemoveControl(this);
}

namespace {

// Above and left of the client area: never drawn, never under the pointer.
constexpr int kStandInPlace = -8;

// A real push button of one pixel, placed off the client area, gives a windowless control a tab
// stop and the keyboard focus. BS_NOTIFY makes it send BN_SETFOCUS and BN_KILLFOCUS, which repaint
// the owner so that its focus rectangle comes and goes. Space or Enter clicks it, which runs the
// owner's KeyPress.
class TStandIn : public TWinControl {
public:
    TStandIn(TForm& form, TControl& owner, const std::string& caption)
        : TWinControl(form, "BUTTON", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_NOTIFY, 0,
                      kStandInPlace, kStandInPlace, 1, 1, caption),
          owner_(owner) {}

    void Command(HWND, WORD code) override {
        switch (code) {
        case BN_CLICKED: owner_.KeyPress(); break;
        case BN_SETFOCUS:
        case BN_KILLFOCUS: owner_.Invalidate(); break;
        }
    }

private:
    TControl& owner_;
};

}  // namespace

void TControl::SetTabStop(const std::string& caption) {
    standIn_ = std::make_unique<TStandIn>(parent_, *this, caption);
    standIn_->SetVisible(visible_);
}

HWND TControl::StandIn() const {
    return standIn_ ? standIn_->Handle() : nullptr;
}

bool TControl::Focused() const {
    return standIn_ && ::GetFocus() == standIn_->Handle();
}

// Calls DoMouseDown and DoMouseUp directly, not WMLButtonDown, so neither capture nor clicked_
// changes. The press is at the centre: 40,12 for an 80 by 24 control.
void TControl::KeyPress() {
    // Without the mouse capture, which a long command (a cleaning run) would
    // hold until its end.
    TWMMouse m;
    m.Msg = WM_LBUTTONDOWN;
    m.XPos = static_cast<int16_t>(width_ / 2);
    m.YPos = static_cast<int16_t>(height_ / 2);
    DoMouseDown(TMouseButton::Left, m);
    m.Msg = WM_LBUTTONUP;
    DoMouseUp(TMouseButton::Left, m);
    if (OnClick) OnClick(*this);
}

// Coordinates are the control's own, since PaintTo moved the origin. DrawFocusRect inverts, so the
// colours are set to black and white.
void TControl::PaintFocus(HDC dc) {
    // Dotted, drawn inverted: it shows over any picture.
    RECT r = {2, 2, width_ - 2, height_ - 2};
    ::SetTextColor(dc, RGB(0, 0, 0));
    ::SetBkColor(dc, RGB(255, 255, 255));
    ::DrawFocusRect(dc, &r);
}

// Both the old and the new area are invalidated, so no trace is left where the control was.
void TControl::SetBounds(int left, int top, int width, int height) {
    Invalidate();
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    Invalidate();
}

void TControl::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    // The form invalidates directly because Invalidate skips a hidden control, and the old picture
    // must go when hiding.
    parent_.InvalidateArea(BoundsRect());
    if (standIn_) standIn_->SetVisible(visible);
}

void TControl::Invalidate() {
    if (visible_) parent_.InvalidateArea(BoundsRect());
}

// Releasing only takes the capture from the form when this control holds it, so another control's
// capture stays.
void TControl::SetMouseCapture(bool capture) {
    if (capture)
        parent_.SetCaptureControl(this);
    else if (parent_.CaptureControl() == this)
        parent_.SetCaptureControl(nullptr);
}

void TControl::Dispatch(TWMMouse& msg) {
    switch (msg.Msg) {
    case WM_LBUTTONDOWN: WMLButtonDown(msg); break;
    case WM_LBUTTONUP: WMLButtonUp(msg); break;
    // A double click does not set clicked_, so the release that follows fires no second OnClick.
    case WM_LBUTTONDBLCLK:
        SetMouseCapture(true);
        if (OnDblClick) OnDblClick(*this);
        DoMouseDown(TMouseButton::Left, msg);
        break;
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: DoMouseDown(TMouseButton::Right, msg); break;
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: DoMouseDown(TMouseButton::Middle, msg); break;
    case WM_XBUTTONDOWN: case WM_XBUTTONDBLCLK: DoMouseDown(TMouseButton::Extra, msg); break;
    case WM_RBUTTONUP: DoMouseUp(TMouseButton::Right, msg); break;
    case WM_MBUTTONUP: DoMouseUp(TMouseButton::Middle, msg); break;
    case WM_XBUTTONUP: DoMouseUp(TMouseButton::Extra, msg); break;
    case WM_MOUSEMOVE:
        if (OnMouseMove) OnMouseMove(*this, msg.Keys, msg.XPos, msg.YPos);
        break;
    case CM_MOUSEENTER: CMMouseEnter(msg); break;
    case CM_MOUSELEAVE: CMMouseLeave(msg); break;
    }
}

void TControl::WMLButtonDown(TWMMouse& msg) {
    SetMouseCapture(true);
    clicked_ = true;
    DoMouseDown(TMouseButton::Left, msg);
}

// The capture is released before OnClick, so a long handler does not keep it. OnClick fires only
// when the press began here and the release is inside: for width 80, a release at XPos 80 is a
// drag off, with no click.
void TControl::WMLButtonUp(TWMMouse& msg) {
    SetMouseCapture(false);
    if (clicked_) {
        clicked_ = false;
        if (msg.XPos >= 0 && msg.XPos < width_ && msg.YPos >= 0 && msg.YPos < height_ && OnClick)
            OnClick(*this);
    }
    DoMouseUp(TMouseButton::Left, msg);
}

void TControl::DoMouseDown(TMouseButton button, const TWMMouse& msg) {
    if (OnMouseDown) OnMouseDown(*this, button, msg.Keys, msg.XPos, msg.YPos);
}

void TControl::DoMouseUp(TMouseButton button, const TWMMouse& msg) {
    if (OnMouseUp) OnMouseUp(*this, button, msg.Keys, msg.XPos, msg.YPos);
}

// ---------------------------------------------------------------------------
// TWinControl

TWinControl::TWinControl(TForm& parent, const char* className, DWORD style, DWORD exStyle,
                         int left, int top, int width, int height, const std::string& text)
    : parent_(parent) {
    // The IDs start at 100 and grow across all forms, one per control. Registration comes after a
    // failed creation has already raised, so the form never lists a control without a window.
    static UINT nextId = 100;
    hwnd_ = ::CreateWindowExA(exStyle | WS_EX_NOPARENTNOTIFY, className, text.c_str(),
                              style | WS_CHILD | WS_CLIPSIBLINGS, left, top, width, height,
                              parent.Handle(), reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nextId++)),
                              ::GetModuleHandleA(nullptr), nullptr);
    if (!hwnd_) RaiseLastOSError();
    parent_.AddWinControl(this);
    // The form's font until the window sets its own.
    SetFont(fontSpec_);
}

// IsWindow and the form's handle are checked because the form's window may already have destroyed
// this child with itself.
TWinControl::~TWinControl() {
    parent_.RemoveWinControl(this);
    // When the form's window went first, it took its children with it.
    if (parent_.Handle() && ::IsWindow(hwnd_)) ::DestroyWindow(hwnd_);
}

// The screen rectangle is mapped into the parent's client coordinates as two points.
static RECT ChildRect(HWND hwnd) {
    RECT r = {};
    ::GetWindowRect(hwnd, &r);
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

int TWinControl::Left() const { return ChildRect(hwnd_).left; }
int TWinControl::Top() const { return ChildRect(hwnd_).top; }
int TWinControl::Width() const {
    RECT r = ChildRect(hwnd_);
    return r.right - r.left;
}
int TWinControl::Height() const {
    RECT r = ChildRect(hwnd_);
    return r.bottom - r.top;
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
    ::SetWindowPos(hwnd_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Reads the control's own WS_VISIBLE style, so a control on a hidden form still counts as visible,
// unlike IsWindowVisible.
bool TWinControl::Visible() const {
    return (::GetWindowLongA(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0;
}

bool TWinControl::HasFocus() const {
    HWND f = ::GetFocus();
    return f && (f == hwnd_ || ::IsChild(hwnd_, f));
}

// A control that goes while it has the focus hands it on: the system would
// leave it to nobody, or to the window itself, and the keyboard would reach
// no control.
void TWinControl::SetVisible(bool visible) {
    // The focus is checked before hiding, while HasFocus can still see it. SW_SHOWNA shows the
    // control without activating anything.
    const bool leaving = !visible && HasFocus();
    ::ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
    if (leaving) parent_.FocusLeaving(hwnd_);
}

bool TWinControl::Enabled() const {
    return ::IsWindowEnabled(hwnd_) != FALSE;
}

void TWinControl::SetEnabled(bool enabled) {
    const bool leaving = !enabled && HasFocus();
    ::EnableWindow(hwnd_, enabled ? TRUE : FALSE);
    if (leaving) parent_.FocusLeaving(hwnd_);
}

void TWinControl::SetFont(const TFontSpec& font) {
    fontSpec_ = font;
    font_ = CreateFontOf(font);
    FontChanged(font_.get());
}

void TWinControl::FontChanged(HFONT font) {
    ::SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

// CLR_INVALID means the system colour: there is then no brush, and ControlColor uses the system's.
void TWinControl::SetColor(COLORREF color) {
    color_ = color;
    brush_.reset(color == CLR_INVALID ? nullptr : ::CreateSolidBrush(color));
    ::InvalidateRect(hwnd_, nullptr, TRUE);
}

// The text colour comes from the font spec. The system brush comes from GetSysColorBrush, a shared
// stock brush.
HBRUSH TWinControl::ControlColor(HDC dc) {
    ::SetTextColor(dc, fontSpec_.Color);
    if (color_ == CLR_INVALID) {
        ::SetBkColor(dc, ::GetSysColor(SystemColorIndex()));
        return ::GetSysColorBrush(SystemColorIndex());
    }
    ::SetBkColor(dc, color_);
    return brush_.get();
}

std::string TWinControl::GetText() const {
    // The reported length can be larger than the text copied, so the string is cut to the count
    // actually copied; the extra unit holds the terminator.
    int n = ::GetWindowTextLengthA(hwnd_);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    n = ::GetWindowTextA(hwnd_, &s[0], n + 1);
    s.resize(static_cast<size_t>(n < 0 ? 0 : n));
    return s;
}

void TWinControl::SetText(const std::string& text) {
    ::SetWindowTextA(hwnd_, text.c_str());
}

}  // namespace win
