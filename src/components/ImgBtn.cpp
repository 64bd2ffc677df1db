/*
 * Turns pointer and left-button events into the picture a skinned button shows. ImgBtnStep holds
 * the rules over a TImgBtnState, each message handler feeds it one event, and Display copies the
 * chosen stored picture into the displayed Picture before the matching event is raised. KeyPress
 * plays a whole press and release through the same events without touching that state.
 */
#include "components/ImgBtn.h"

TImgBtnShow ImgBtnStep(TImgBtnState& state, TImgBtnInput input, bool supported) {
    // The handlers below check Supported themselves and always pass true.
    if (!supported) return TImgBtnShow::Unchanged;
    switch (input) {
    case TImgBtnInput::Enter:
        state.MouseOver = true;
        // Coming back over the button with the left button still held (pressed on it, dragged off
        // and back) shows PicDown again.
        return state.Pressed ? TImgBtnShow::PicDown : TImgBtnShow::PicUp;
    case TImgBtnInput::Leave:
        state.MouseOver = false;
        return TImgBtnShow::Pic;
    case TImgBtnInput::Down:
        state.Pressed = true;
        // A press recorded while MouseOver is false changes no picture; the next Enter shows
        // PicDown.
        return state.MouseOver ? TImgBtnShow::PicDown : TImgBtnShow::Unchanged;
    case TImgBtnInput::Up:
        state.Pressed = false;
        return state.MouseOver ? TImgBtnShow::PicUp : TImgBtnShow::Unchanged;
    }
    return TImgBtnShow::Unchanged;
}

TImgBtn::TImgBtn(win::TForm& parent, int left, int top, int width, int height)
    : TImage(parent, left, top, width, height) {}

void TImgBtn::SetPic(const win::TPicture& value) {
    Picture.Assign(value);
    FPic.Assign(value);
}

void TImgBtn::Display(TImgBtnShow show) {
    switch (show) {
    case TImgBtnShow::Unchanged: break;
    // Pic holds the copy SetPic took, so leaving restores the normal picture even after PicUp or
    // PicDown was shown.
    case TImgBtnShow::Pic: Picture.Assign(FPic); break;
    case TImgBtnShow::PicUp: Picture.Assign(FPicUp); break;
    case TImgBtnShow::PicDown: Picture.Assign(FPicDown); break;
    }
}

// The pointer's notifications never reach the picture control underneath.
void TImgBtn::CMMouseEnter(win::TWMMouse& msg) {
    if (!Supported) return;
    Display(ImgBtnStep(FState, TImgBtnInput::Enter, true));
    if (OnMouseEnter) OnMouseEnter(msg);
}

void TImgBtn::CMMouseLeave(win::TWMMouse& msg) {
    if (!Supported) return;
    Display(ImgBtnStep(FState, TImgBtnInput::Leave, true));
    if (OnMouseLeave) OnMouseLeave(msg);
}

// The press and the release go through the picture control first (capture,
// click), then change the picture, then reach the handler.
void TImgBtn::WMLButtonDown(win::TWMMouse& msg) {
    TImage::WMLButtonDown(msg);
    if (!Supported) return;
    Display(ImgBtnStep(FState, TImgBtnInput::Down, true));
    if (OnMouseDown) OnMouseDown(msg);
}

void TImgBtn::WMLButtonUp(win::TWMMouse& msg) {
    TImage::WMLButtonUp(msg);
    if (!Supported) return;
    Display(ImgBtnStep(FState, TImgBtnInput::Up, true));
    if (OnMouseUp) OnMouseUp(msg);
}

void TImgBtn::KeyPress() {
    if (!Supported) {
        TImage::KeyPress();
        return;
    }
    // Pressed on screen while its command runs (a cleaning run, say).
    if (!FPicDown.Empty()) {
        // The parent is painted at once, because the command runs inside OnMouseDown and OnClick
        // before the message loop could paint.
        Picture.Assign(FPicDown);
        ::UpdateWindow(Parent().Handle());
    }
    win::TWMMouse m;
    m.Msg = WM_LBUTTONDOWN;
    m.Keys = MK_LBUTTON;
    // For an 80 by 24 button the press lands at 40, 12.
    m.XPos = static_cast<int16_t>(Width() / 2);
    m.YPos = static_cast<int16_t>(Height() / 2);
    if (OnMouseDown) OnMouseDown(m);
    if (OnClick) OnClick(*this);
    // Back to what the pointer shows.
    Display(FState.MouseOver ? (FState.Pressed ? TImgBtnShow::PicDown : TImgBtnShow::PicUp)
                             : TImgBtnShow::Pic);
    // FState was never changed, so the picture restored just above follows the real pointer; the
    // release then goes out with no button held.
    m.Msg = WM_LBUTTONUP;
    m.Keys = 0;
    if (OnMouseUp) OnMouseUp(m);
}
