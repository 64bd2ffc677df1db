#include "components/ImgBtn.h"
#include "support/PictureFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using In = TImgBtnInput;
using Show = TImgBtnShow;

// Gives each Show a short name so that the expected and actual sequences compare and print as
// string vectors; "?" covers a value outside the switch.
const char* NameOf(Show s) {
    switch (s) {
    case Show::Unchanged: return "-";
    case Show::Pic: return "Pic";
    case Show::PicUp: return "PicUp";
    case Show::PicDown: return "PicDown";
    }
    return "?";
}

}  // namespace

// Each case runs its inputs through one fresh state and expects one Show per input, then checks
// the flags left behind. For example, "press before the enter notification" shows nothing on Down,
// then PicDown on Enter, so Down recorded Pressed even while the pointer was not over the button.
TEST(ImgBtnStep, FollowsTheStateTable) {
    struct {
        const char* name;
        bool supported;
        std::vector<In> inputs;
        std::vector<Show> shown;
        bool overAtEnd, pressedAtEnd;
    } cases[] = {
        {"click with the pointer over", true, {In::Enter, In::Down, In::Up, In::Leave},
         {Show::PicUp, Show::PicDown, Show::PicUp, Show::Pic}, false, false},
        {"drag out and back in", true, {In::Enter, In::Down, In::Leave, In::Enter, In::Up},
         {Show::PicUp, Show::PicDown, Show::Pic, Show::PicDown, Show::PicUp}, true, false},
        {"release outside", true, {In::Enter, In::Down, In::Leave, In::Up},
         {Show::PicUp, Show::PicDown, Show::Pic, Show::Unchanged}, false, false},
        {"press before the enter notification", true, {In::Down, In::Enter, In::Up},
         {Show::Unchanged, Show::PicDown, Show::PicUp}, true, false},
        {"not supported", false, {In::Enter, In::Down, In::Leave, In::Up},
         {Show::Unchanged, Show::Unchanged, Show::Unchanged, Show::Unchanged}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TImgBtnState state;
        std::vector<std::string> shown, expected;
        // The state carries over from input to input within a case, which is what the table
        // exercises.
        for (In in : c.inputs) shown.push_back(NameOf(ImgBtnStep(state, in, c.supported)));
        for (Show s : c.shown) expected.push_back(NameOf(s));
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(state.MouseOver, c.overAtEnd);
        EXPECT_EQ(state.Pressed, c.pressedAtEnd);
    }
}

namespace {

// One button at (10, 10), 40 x 30, on a hidden form, with three pictures
// told apart by their files; every event is written down with the picture
// on display at that moment.
class ButtonOnForm {
public:
    explicit ButtonOnForm(bool supported) : form(0, 0, 200, 200), btn(form, 10, 10, 40, 30) {
        test::WriteAll(dir / "n.bmp", test::BmpBytes(4, 4, RGB(1, 1, 1)));
        test::WriteAll(dir / "u.bmp", test::BmpBytes(4, 4, RGB(2, 2, 2)));
        test::WriteAll(dir / "d.bmp", test::BmpBytes(4, 4, RGB(3, 3, 3)));
        win::TPicture p;
        p.LoadFromFile(dir / "n.bmp");
        btn.SetPic(p);
        p.LoadFromFile(dir / "u.bmp");
        btn.SetPicUp(p);
        p.LoadFromFile(dir / "d.bmp");
        btn.SetPicDown(p);
        btn.Supported = supported;
        // Each handler logs Shown() at the moment it fires, which shows whether the picture
        // changed before or after the handler was called.
        btn.OnMouseEnter = [this](win::TWMMouse&) { log.push_back("enter:" + Shown()); };
        btn.OnMouseLeave = [this](win::TWMMouse&) { log.push_back("leave:" + Shown()); };
        btn.OnMouseDown = [this](win::TWMMouse& m) {
            // Position is logged because the form receives (20,20) while the handler sees (10,10),
            // a point relative to the button placed at (10,10).
            log.push_back("down:" + Shown() + "@" + std::to_string(m.XPos) + "," +
                          std::to_string(m.YPos));
        };
        btn.OnMouseUp = [this](win::TWMMouse&) { log.push_back("up:" + Shown()); };
        btn.OnClick = [this](win::TControl&) { log.push_back("click:" + Shown()); };
        btn.OnDblClick = [this](win::TControl&) { log.push_back("dblclick"); };
    }

    // Compares graphic pointers, not pixels, so "other" means the display holds a graphic that is
    // none of the three stored ones.
    std::string Shown() const {
        const win::TGraphic* g = btn.Picture.Graphic();
        if (!g) return "none";
        if (g == btn.Pic().Graphic()) return "Pic";
        if (g == btn.PicUp().Graphic()) return "PicUp";
        if (g == btn.PicDown().Graphic()) return "PicDown";
        return "other";
    }

    // WM_MOUSEMOVE and WM_LBUTTONUP carry no key flags, and every other message carries
    // MK_LBUTTON; Perform delivers synchronously, so the log is complete when Send returns.
    void Send(UINT msg, int x, int y) {
        form.Perform(msg, msg == WM_MOUSEMOVE || msg == WM_LBUTTONUP ? 0 : MK_LBUTTON,
                     MAKELPARAM(x, y));
    }

    test::TempDir dir;
    win::TForm form;
    TImgBtn btn;
    std::vector<std::string> log;
};

}  // namespace

TEST(ImgBtn, PicturesAndEventsFollowThePointerAndTheLeftButton) {
    struct Step {
        UINT msg;
        int x, y;
    };
    // (20,20) lies inside the button's 10..50 by 10..40 area and (120,120) lies outside it.
    const Step in{WM_MOUSEMOVE, 20, 20}, out{WM_MOUSEMOVE, 120, 120};
    const Step down{WM_LBUTTONDOWN, 20, 20}, up{WM_LBUTTONUP, 20, 20};
    const Step upOutside{WM_LBUTTONUP, 120, 120}, dbl{WM_LBUTTONDBLCLK, 20, 20};
    struct {
        const char* name;
        bool supported;
        std::vector<Step> steps;
        std::vector<std::string> log;
        const char* shownAtEnd;
    } cases[] = {
        {"plain click", true, {in, down, up},
         {"enter:PicUp", "down:PicDown@10,10", "click:PicDown", "up:PicUp"}, "PicUp"},
        {"drag out and back in", true, {in, down, out, in, up},
         {"enter:PicUp", "down:PicDown@10,10", "leave:Pic", "enter:PicDown", "click:PicDown",
          "up:PicUp"},
         "PicUp"},
        {"release outside", true, {in, down, out, upOutside},
         {"enter:PicUp", "down:PicDown@10,10", "leave:Pic", "up:Pic"}, "Pic"},
        {"press before the enter notification", true, {down, in, up},
         {"down:Pic@10,10", "enter:PicDown", "click:PicDown", "up:PicUp"}, "PicUp"},
        {"double click", true, {in, down, up, dbl, up},
         {"enter:PicUp", "down:PicDown@10,10", "click:PicDown", "up:PicUp", "dblclick",
          "up:PicUp"},
         "PicUp"},
        {"not supported", false, {in, down, out, in, up}, {"click:Pic"}, "Pic"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonOnForm b(c.supported);
        for (const Step& s : c.steps) b.Send(s.msg, s.x, s.y);
        EXPECT_EQ(b.log, c.log);
        // This check runs after every case, including a release outside the button.
        EXPECT_EQ(b.Shown(), c.shownAtEnd);
        // The capture is let go with the button.
        EXPECT_EQ(b.form.CaptureControl(), nullptr);
    }
}

// Replacing PicUp while it is on display leaves the old graphic shown until the pointer leaves and
// comes back.
TEST(ImgBtn, AStoredPictureReachesTheDisplayAtTheNextChangeOfState) {
    ButtonOnForm b(true);
    b.Send(WM_MOUSEMOVE, 20, 20);
    const win::TGraphic* oldUp = b.btn.PicUp().Graphic();
    win::TPicture other;
    other.LoadFromFile(b.dir / "n.bmp");
    b.btn.SetPicUp(other);
    EXPECT_EQ(b.btn.Picture.Graphic(), oldUp);
    b.Send(WM_MOUSEMOVE, 120, 120);
    b.Send(WM_MOUSEMOVE, 20, 20);
    EXPECT_EQ(b.btn.Picture.Graphic(), other.Graphic());
    // Pic, by contrast, is displayed at once.
    b.btn.SetPic(other);
    EXPECT_EQ(b.btn.Picture.Graphic(), other.Graphic());
}

// With no pictures set, the display stays empty in every state, yet the handlers still fire: downs
// reaches 1.
TEST(ImgBtn, EmptyPicturesShowNothingInAnyState) {
    win::TForm form(0, 0, 100, 100);
    TImgBtn btn(form, 0, 0, 10, 10);
    int downs = 0;
    btn.OnMouseDown = [&](win::TWMMouse&) { ++downs; };
    form.Perform(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    form.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_TRUE(btn.Picture.Empty());
    EXPECT_EQ(downs, 1);
    form.Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(btn.Picture.Empty());
}

TEST(ImgBtn, TheKeyboardPressesItAsTheLeftButtonWouldWithoutTakingTheMouse) {
    struct {
        const char* name;
        bool supported, pointerOver;
        UINT how;  // BM_CLICK as Enter and Alt with its letter do, or Space
        std::vector<std::string> log;
        const char* shownAtEnd;
    } cases[] = {
        {"Enter", true, false, BM_CLICK,
         {"down:PicDown@20,15 free", "click:PicDown", "up:Pic"}, "Pic"},
        {"Space", true, false, VK_SPACE,
         {"down:PicDown@20,15 free", "click:PicDown", "up:Pic"}, "Pic"},
        {"Enter with the pointer over it", true, true, BM_CLICK,
         {"enter:PicUp", "down:PicDown@20,15 free", "click:PicDown", "up:PicUp"}, "PicUp"},
        {"not supported", false, false, BM_CLICK, {"click:Pic"}, "Pic"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonOnForm b(c.supported);
        b.btn.SetTabStop("&Lancer");
        HWND standIn = b.btn.StandIn();
        ASSERT_NE(standIn, nullptr);
        // Out of sight, above and left of the client area, and a tab stop
        // named as the button.
        RECT r = {};
        ::GetWindowRect(standIn, &r);
        ::MapWindowPoints(HWND_DESKTOP, b.form.Handle(), reinterpret_cast<POINT*>(&r), 2);
        // After mapping to the form's client coordinates, a negative right and bottom place the
        // whole window above and left of the client area.
        EXPECT_LT(r.right, 0);
        EXPECT_LT(r.bottom, 0);
        EXPECT_TRUE(::GetWindowLongA(standIn, GWL_STYLE) & WS_TABSTOP);
        char text[32] = {};
        ::GetWindowTextA(standIn, text, sizeof text);
        EXPECT_STREQ(text, "&Lancer");
        // Replaces the constructor's down handler to also log "held" when either the form's
        // capture control or the Windows capture is the form, and "free" otherwise.
        b.btn.OnMouseDown = [&b](win::TWMMouse& m) {
            b.log.push_back("down:" + b.Shown() + "@" + std::to_string(m.XPos) + "," +
                            std::to_string(m.YPos) +
                            (b.form.CaptureControl() || ::GetCapture() == b.form.Handle() ? " held"
                                                                                        : " free"));
        };
        if (c.pointerOver) b.Send(WM_MOUSEMOVE, 20, 20);
        // The Space path sends a key-up whose lParam holds a repeat count of 1 with the
        // previous-state and transition bits set, as a real key release would.
        if (c.how == BM_CLICK) {
            ::SendMessageA(standIn, BM_CLICK, 0, 0);
        } else {
            ::SendMessageA(standIn, WM_KEYDOWN, VK_SPACE, 0);
            ::SendMessageA(standIn, WM_KEYUP, VK_SPACE, 0xC0000001);
        }
        // Without the pointer over the button the sequence ends on Pic; with the pointer over it,
        // it ends on PicUp.
        EXPECT_EQ(b.log, c.log);
        EXPECT_EQ(b.Shown(), c.shownAtEnd);
        EXPECT_EQ(b.form.CaptureControl(), nullptr);
        // Hidden with its button, the stand-in leaves the tab order.
        b.btn.SetVisible(false);
        EXPECT_FALSE(::GetWindowLongA(standIn, GWL_STYLE) & WS_VISIBLE);
    }
}
