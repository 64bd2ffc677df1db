#pragma once
// Forms and the controls placed on them.
//
// A form is a top-level window without border. Two kinds of controls live on
// it. Graphic controls (TControl: pictures, labels, picture buttons) have no
// window of their own: the form paints them back to front over its colour,
// and hands each its mouse messages and the pointer's comings and goings.
// Windowed controls (TWinControl: check boxes, edits, buttons, radio groups,
// drop-down boxes) are the system's own child windows; the form passes them
// their notifications and asks them their colours.
//
// A control is a member of its form: it registers with the form when it is
// made and leaves it when it goes away. Later windows only place their
// controls and bind their events.
#include "win/Graphics.h"
#include "win/Window.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace win {

class TControl;
class TWinControl;

// The notifications of the pointer entering and leaving a graphic control.
constexpr UINT CM_MOUSEENTER = 0xB013;
constexpr UINT CM_MOUSELEAVE = 0xB014;
// Sent to a window for a key pressed in it or in any of its controls (the
// key, its key data), before the control sees it: a nonzero result means the
// window took it.
constexpr UINT CM_DIALOGKEY = 0xB005;
// The same for Alt with a letter (the character, its key data).
constexpr UINT CM_DIALOGCHAR = 0xB006;

// A mouse message as a control receives it: the message, the key-state word,
// the position in the control's coordinates, and a result.
struct TWMMouse {
    UINT Msg = 0;
    WPARAM Keys = 0;
    int16_t XPos = 0;
    int16_t YPos = 0;
    LRESULT Result = 0;
};

enum class TMouseButton { Left, Right, Middle, Extra };

class TForm : public TWindow {
public:
    // A window without border, at its designed place and size, hidden.
    TForm(int left, int top, int width, int height);
    // A window of the system's own kind with these styles (a caption, a
    // sizing border...), at its place and size, hidden.
    TForm(int left, int top, int width, int height, DWORD style, DWORD exStyle);
    ~TForm() override;

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetBounds(int left, int top, int width, int height);
    void SetLeft(int left);
    void SetTop(int top);

    bool Visible() const;
    // Makes the window visible; when it was hidden, its showing (DoShow)
    // follows, with the window already on screen.
    void Show();
    void Hide();
    // Closing the application's main window ends the application: the
    // message loop stops once the handler under way has returned. The window
    // itself lives until its owner destroys it. Any other window is hidden.
    void Close();

    // Left and top that centre the window on the primary screen.
    void CenterOnScreen();
    // Sizes the window so that its client area is width x height (its frame
    // and title bar around it, as its styles draw them), centred on the
    // primary screen.
    void SetClientSizeCentered(int width, int height);
    // Shapes the window with the region (the system owns it from then on).
    bool SetRegion(UniqueRegion region);

    // Moves the window with the pointer, as if by a caption it does not
    // have, until `button` (the one that pressed) is released, or is found
    // up, or the mouse capture goes elsewhere. Presses meanwhile, of any
    // button, start nothing and reach no control.
    void BeginMove(TMouseButton button);
    bool Moving() const { return moving_; }

    COLORREF Color() const { return color_; }
    void SetColor(COLORREF color);

    // Runs each time the window becomes visible.
    std::function<void()> OnShow;

    // The keyboard in the window as a whole (the application's message loop
    // hands every key to the window first, CM_DIALOGKEY):
    // - Tab and Shift+Tab move the focus along the controls that take it, in
    //   the order of their windows (SetTabOrder), the stand-ins of graphic
    //   controls among them; Ctrl+Tab and Ctrl+Shift+Tab turn the tabs of
    //   the first tab control on display;
    // - Alt with a letter presses the button, or selects the tab, whose
    //   caption underlines that letter ("&" before it);
    // - Enter presses the push button that has the focus, and anywhere else
    //   runs OnEnterKey, the window's main action; Esc runs OnEscapeKey and
    //   F1 OnHelpKey. A drop-down list that is open keeps Enter and Esc.
    std::function<void()> OnEnterKey;
    std::function<void()> OnEscapeKey;
    std::function<void()> OnHelpKey;
    // The control that takes the focus when the window gets it and none of
    // its controls had it before (at its first showing, say).
    void SetActiveControl(HWND control) { activeControl_ = control; }
    // Puts these controls' windows first, in this order, for Tab; the other
    // controls keep their order after them.
    void SetTabOrder(const std::vector<HWND>& order);
    // Moves the focus to the next control that takes it, or the previous.
    void SelectNext(bool backward);
    // Gives a control the focus; an edit box gets its text selected, as in
    // the system's dialog boxes.
    void FocusControl(HWND control);
    // A control that had the focus is going (hidden or disabled): the focus
    // goes on to the next control that takes it, not out of the window.
    void FocusLeaving(HWND control);

    // Handles a key as CM_DIALOGKEY brings it; true when it was the window's.
    virtual bool DialogKey(WPARAM key, LPARAM keyData);

    // What the controls ask of their form.
    void AddControl(TControl* control);
    void RemoveControl(TControl* control);
    void AddWinControl(TWinControl* control);
    void RemoveWinControl(TWinControl* control);
    // The topmost visible graphic control at a point of the client area.
    TControl* ControlAtPos(int x, int y) const;
    // The control under the pointer, as the pointer's moves told it.
    TControl* MouseControl() const { return mouseControl_; }
    TControl* CaptureControl() const { return capture_; }
    void SetCaptureControl(TControl* control);
    void InvalidateArea(const RECT& area);
    // Paints the client area into a device context, as on screen.
    void PaintTo(HDC dc, const RECT& area);

    // The creation handler; the application runs it once (CreateForm).
    virtual void FormCreate() {}

protected:
    virtual void DoShow() {
        if (OnShow) OnShow();
    }
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void Paint();
    void PointerMovedTo(int x, int y);
    void PointerLeft();
    void TrackLeave();
    bool DialogChar(WPARAM ch);
    void RestoreFocus();
    // The form's child (or the radio button inside its group) that has the
    // focus, or nullptr.
    HWND FocusedChild() const;
    void RouteMouse(UINT msg, WPARAM wp, int x, int y);
    TWinControl* WinControlOf(HWND hwnd) const;
    // The mouse messages of a move under way; true when one was the move's.
    bool MoveMessage(UINT msg, WPARAM wp);
    void EndMove();

    std::vector<TControl*> controls_;  // back to front
    std::vector<TWinControl*> winControls_;
    TControl* capture_ = nullptr;
    TControl* mouseControl_ = nullptr;
    bool tracking_ = false;
    // The move under way: the button that holds it, where the pointer and
    // the window were when it began.
    bool moving_ = false;
    TMouseButton moveButton_ = TMouseButton::Left;
    POINT moveFrom_ = {};
    POINT moveOrigin_ = {};
    COLORREF color_;
    UniqueBrush brush_;
    HWND activeControl_ = nullptr;
    // The control that had the focus when the window last lost it.
    HWND lastFocus_ = nullptr;
};

// A graphic control: drawn by its form, with no window of its own.
class TControl {
public:
    TControl(TForm& parent, int left, int top, int width, int height);
    virtual ~TControl();
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    TForm& Parent() const { return parent_; }
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    RECT BoundsRect() const { return RECT{left_, top_, left_ + width_, top_ + height_}; }
    void SetBounds(int left, int top, int width, int height);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    void Invalidate();

    using TMouseEvent =
        std::function<void(TControl& Sender, TMouseButton Button, WPARAM Keys, int X, int Y)>;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    std::function<void(TControl& Sender, WPARAM Keys, int X, int Y)> OnMouseMove;
    std::function<void(TControl& Sender)> OnClick;
    std::function<void(TControl& Sender)> OnDblClick;

    // The form hands over a mouse message (in the control's coordinates) or
    // one of the notifications CM_MOUSEENTER and CM_MOUSELEAVE.
    void Dispatch(TWMMouse& msg);
    // Draws the control; the origin is its top-left corner, the drawing
    // clipped to its bounds.
    virtual void Paint(HDC) {}

    // The keyboard. A graphic control has no window that could take the
    // focus, so one that the keyboard must reach gets a stand-in: a push
    // button of the system, one pixel wide and out of sight (above and left
    // of the client area), which holds the control's place in the window's
    // tab order and takes the focus, Space and Alt with the letter that
    // follows "&" in its caption, as any button does, and hands them on to
    // the control. Its caption also names the control to screen readers.
    void SetTabStop(const std::string& caption);
    HWND StandIn() const;
    bool Focused() const;
    // What the keyboard's press does (Space, Enter, Alt with its letter):
    // what the left button's press and release at the control's centre do,
    // without taking the mouse.
    virtual void KeyPress();
    // Draws the mark of the focus over the control, from its origin.
    virtual void PaintFocus(HDC dc);

protected:
    // The base handling of the left button: the press captures the mouse and
    // prepares a click; the release lets the capture go and clicks when it
    // happens inside the control.
    virtual void WMLButtonDown(TWMMouse& msg);
    virtual void WMLButtonUp(TWMMouse& msg);
    virtual void CMMouseEnter(TWMMouse&) {}
    virtual void CMMouseLeave(TWMMouse&) {}
    virtual void DoMouseDown(TMouseButton button, const TWMMouse& msg);
    virtual void DoMouseUp(TMouseButton button, const TWMMouse& msg);
    void SetMouseCapture(bool capture);

private:
    TForm& parent_;
    int left_, top_, width_, height_;
    bool visible_ = true;
    bool clicked_ = false;
    std::unique_ptr<TWinControl> standIn_;
};

// A child window of one of the system's control classes.
class TWinControl {
public:
    TWinControl(TForm& parent, const char* className, DWORD style, DWORD exStyle, int left,
                int top, int width, int height, const std::string& text = std::string());
    virtual ~TWinControl();
    TWinControl(const TWinControl&) = delete;
    TWinControl& operator=(const TWinControl&) = delete;

    HWND Handle() const { return hwnd_; }
    TForm& Parent() const { return parent_; }
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetBounds(int left, int top, int width, int height);
    bool Visible() const;
    void SetVisible(bool visible);
    bool Enabled() const;
    void SetEnabled(bool enabled);

    const TFontSpec& Font() const { return fontSpec_; }
    void SetFont(const TFontSpec& font);
    // The background colour; CLR_INVALID leaves the system's.
    COLORREF Color() const { return color_; }
    void SetColor(COLORREF color);

    // What the form passes on.
    virtual bool Owns(HWND hwnd) const { return hwnd == hwnd_; }
    // A notification from the control's window (or one of its own children).
    virtual void Command(HWND, WORD) {}
    // A WM_NOTIFY from the control's window: true when the control handled
    // it, its answer in `result`.
    virtual bool Notify(const NMHDR&, LRESULT&) { return false; }
    // Sets the colours of the control's text and background and gives the
    // brush to paint with.
    virtual HBRUSH ControlColor(HDC dc);
    // Alt with a letter that the system's dialog keys do not know (a tab's):
    // true when the control took it.
    virtual bool Mnemonic(WPARAM) { return false; }
    // Ctrl+Tab: true when the control turned to its next tab (or previous).
    virtual bool TurnTab(bool) { return false; }
    // The focus is on the control's window or one of its own.
    bool HasFocus() const;

protected:
    std::string GetText() const;
    void SetText(const std::string& text);
    virtual void FontChanged(HFONT font);
    // The system colour behind the control when it has no colour of its own.
    virtual int SystemColorIndex() const { return COLOR_BTNFACE; }

    HWND hwnd_ = nullptr;

private:
    TForm& parent_;
    TFontSpec fontSpec_;
    UniqueFont font_;
    COLORREF color_ = CLR_INVALID;
    UniqueBrush brush_;
};

}  // namespace win
