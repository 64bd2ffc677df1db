#pragma once
// TImgBtn, the push button of the skinned windows: a picture control that
// shows its normal picture Pic while the pointer is outside, PicUp while the
// pointer is over it, and PicDown while the left button is held down on it
// with the pointer over it. Commands are bound to OnMouseDown, so they run on
// the press, not on the release.
//
// Given a tab stop (SetTabStop, with its caption, "&" before the letter that
// Alt presses it with: the skin's picture shows the word, not the underline),
// the keyboard reaches it too: Space, Enter or that letter press it as the
// left button does (OnMouseDown, OnClick, then OnMouseUp, with the button
// messages and the button's centre), without taking the mouse, and it shows
// PicDown while its command runs.
#include "win/Controls.h"

#include <functional>

// What the button knows of the pointer and the left button, and which
// picture an event puts on display. Kept apart from any window so that the
// rules can be checked on their own.
struct TImgBtnState {
    bool MouseOver = false;
    bool Pressed = false;
};

enum class TImgBtnInput { Enter, Leave, Down, Up };
enum class TImgBtnShow { Unchanged, Pic, PicUp, PicDown };

// Applies one event to the state and says what to display. With supported
// false nothing changes and nothing is displayed.
TImgBtnShow ImgBtnStep(TImgBtnState& state, TImgBtnInput input, bool supported);

// The single parameter of the button's events: the button message itself for
// a press or a release, the notification (other fields 0) for the pointer
// entering or leaving.
using TOnMouseEvent = std::function<void(win::TWMMouse& Msg)>;

class TImgBtn : public win::TImage {
public:
    TImgBtn(win::TForm& parent, int left, int top, int width, int height);

    // The three pictures are the button's own. Reading gives the object
    // itself, which a skin loader fills in place; writing copies.
    win::TPicture& Pic() { return FPic; }
    win::TPicture& PicUp() { return FPicUp; }
    win::TPicture& PicDown() { return FPicDown; }
    const win::TPicture& Pic() const { return FPic; }
    const win::TPicture& PicUp() const { return FPicUp; }
    const win::TPicture& PicDown() const { return FPicDown; }
    // The displayed Picture and the normal picture both take a copy.
    void SetPic(const win::TPicture& value);
    // Only the stored picture changes: the display follows at the next change
    // of state.
    void SetPicUp(const win::TPicture& value) { FPicUp.Assign(value); }
    void SetPicDown(const win::TPicture& value) { FPicDown.Assign(value); }

    // False: behaves as a plain picture control.
    bool Supported = true;

    // These replace the picture control's own press and release events,
    // which no longer fire.
    TOnMouseEvent OnMouseEnter;
    TOnMouseEvent OnMouseLeave;
    TOnMouseEvent OnMouseDown;
    TOnMouseEvent OnMouseUp;

    const TImgBtnState& State() const { return FState; }

    void KeyPress() override;

protected:
    void CMMouseEnter(win::TWMMouse& msg) override;
    void CMMouseLeave(win::TWMMouse& msg) override;
    void WMLButtonDown(win::TWMMouse& msg) override;
    void WMLButtonUp(win::TWMMouse& msg) override;
    void DoMouseDown(win::TMouseButton, const win::TWMMouse&) override {}
    void DoMouseUp(win::TMouseButton, const win::TWMMouse&) override {}

private:
    void Display(TImgBtnShow show);

    TImgBtnState FState;
    win::TPicture FPic;
    win::TPicture FPicDown;
    win::TPicture FPicUp;
};
