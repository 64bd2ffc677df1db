/*
 * Tests the win layer's handle guards. Each guard owns one Windows or GDI resource, releases it
 * only when its last owner ends, releases nothing after release() or when empty, and frees the old
 * resource on reset. Before each test the fixture makes a memory DC, a 4x4 bitmap and a hidden
 * popup window, and it destroys the window after the test. The table-driven test builds each
 * guard, moves it into a shared owner, and checks whether the resource is still held before,
 * during and after that ownership.
 */
#include "win/Handle.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Moves a guard into a second owner and lets the first, moved from, end: it
// must release nothing, since the second one still holds.
template <typename Guard>
std::shared_ptr<void> Moved(Guard g) {
    auto owner = std::make_shared<Guard>(std::move(g));
    EXPECT_FALSE(g);
    EXPECT_TRUE(*owner);
    // The shared_ptr<void> still destroys a Guard, so resetting it ends the guard and releases the
    // resource.
    return owner;
}

// A DC that the system gave back (ReleaseDC, EndPaint) is disabled: it
// answers nothing until it is handed out again.
bool DcInUse(HDC dc) {
    RECT r;
    return dc && ::GetClipBox(dc, &r) != ERROR;
}

class HandleTest : public ::testing::Test {
protected:
    void SetUp() override {
        mem_.reset(::CreateCompatibleDC(nullptr));
        // Being compatible with a new memory DC makes this a 4x4 monochrome bitmap, enough to
        // select into it.
        bitmap_.reset(::CreateCompatibleBitmap(mem_.get(), 4, 4));
        // A STATIC popup without WS_VISIBLE gives a real window for GetDC and BeginPaint without
        // showing anything.
        window_ = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr,
                                    ::GetModuleHandleA(nullptr), nullptr);
        ASSERT_TRUE(mem_ && bitmap_ && window_);
    }
    void TearDown() override { ::DestroyWindow(window_); }

    win::UniqueMemoryDc mem_;
    win::UniqueBitmap bitmap_;
    HWND window_ = nullptr;
};

}  // namespace

TEST_F(HandleTest, EachGuardHoldsUntilItsLastOwnerEndsAndReleasesThen) {
    HDC mem = mem_.get();
    HGDIOBJ bitmap = bitmap_.get();
    const COLORREF mark = RGB(1, 2, 3);
    HDC dc = nullptr;
    HANDLE kernel = nullptr;
    struct {
        const char* what;
        std::function<std::shared_ptr<void>()> make;
        std::function<bool()> held;
    } cases[] = {
        {"a selection puts back the object it replaced",
         [&] { return Moved(win::SelectInto(mem, bitmap)); },
         [&] { return ::GetCurrentObject(mem, OBJ_BITMAP) == bitmap; }},
        {"a memory DC is deleted",
         [&] { return Moved(win::UniqueMemoryDc(dc = ::CreateCompatibleDC(nullptr))); },
         [&] { return ::GetObjectType(dc) == OBJ_MEMDC; }},
        {"a window's DC is released",
         [&] {
             auto g = win::GetDcOf(window_);
             dc = g.get();
             return Moved(std::move(g));
         },
         [&] { return DcInUse(dc); }},
        {"the screen's DC is released",
         [&] {
             auto g = win::GetDcOf(nullptr);
             dc = g.get();
             return Moved(std::move(g));
         },
         [&] { return DcInUse(dc); }},
        {"a paint session ends",
         [&] {
             ::InvalidateRect(window_, nullptr, TRUE);
             // The window is invalidated first, so that BeginPaint starts over a non-empty update
             // region.
             auto g = win::BeginPaintOf(window_);
             dc = g.get();
             return Moved(std::move(g));
         },
         [&] { return DcInUse(dc); }},
        {"a saved DC gets its state back",
         [&] {
             // The colour is changed after the save, so it holds while the guard lives, and the
             // guard's restore brings the earlier colour back.
             auto g = win::SaveDcOf(mem);
             ::SetBkColor(mem, mark);
             return Moved(std::move(g));
         },
         [&] { return ::GetBkColor(mem) == mark; }},
        {"a kernel handle is closed",
         [&] { return Moved(win::UniqueFile(kernel = ::CreateEventA(nullptr, TRUE, FALSE, nullptr))); },
         [&] {
             DWORD flags = 0;
             // GetHandleInformation fails on a closed handle, so success means the event is still
             // open.
             return kernel && ::GetHandleInformation(kernel, &flags) != 0;
         }},
    };
    // dc and kernel are cleared so that each probe reads false before make() fills them. Each
    // probe is asked before the guard exists, while the shared owner holds it, and after
    // owner.reset() ends it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dc = nullptr;
        kernel = nullptr;
        ASSERT_FALSE(c.held());
        std::shared_ptr<void> owner = c.make();
        EXPECT_TRUE(c.held());
        owner.reset();
        EXPECT_FALSE(c.held());
    }
}

TEST_F(HandleTest, WhatIsReleasedStaysAsItIs) {
    // release() hands back the replaced bitmap without selecting it again, so the test puts it
    // back itself.
    HGDIOBJ old = win::SelectInto(mem_.get(), bitmap_.get()).release();
    EXPECT_EQ(::GetCurrentObject(mem_.get(), OBJ_BITMAP), bitmap_.get());
    ::SelectObject(mem_.get(), old);

    // release() leaves the DC undeleted, so the test deletes it itself.
    HDC dc = win::UniqueMemoryDc(::CreateCompatibleDC(nullptr)).release();
    EXPECT_EQ(::GetObjectType(dc), static_cast<DWORD>(OBJ_MEMDC));
    ::DeleteDC(dc);
}

TEST(Handles, NullAndInvalidHandleValueEachMeanNone) {
    // CreateFile answers INVALID_HANDLE_VALUE, CreateMutex null: neither is
    // closed, and an empty file handle is INVALID_HANDLE_VALUE as before.
    struct {
        const char* what;
        HANDLE h;
    } kernel[] = {{"null", nullptr}, {"INVALID_HANDLE_VALUE", INVALID_HANDLE_VALUE}};
    for (const auto& c : kernel) {
        SCOPED_TRACE(c.what);
        // A guard given either none value tests false, and ending it closes nothing.
        win::UniqueFile f(c.h);
        EXPECT_FALSE(f);
    }
    EXPECT_EQ(win::UniqueFile().get(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(win::UniqueFile().release(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(win::UniqueKey().get(), nullptr);
    // A selection that failed (a DC that is none) restores nothing.
    EXPECT_FALSE(win::SelectInto(nullptr, ::GetStockObject(BLACK_PEN)));
}

// reset(second) closes first before holding second, and reset() closes second and leaves the guard
// empty. A failing GetHandleInformation shows each handle closed.
TEST(Handles, AResetReleasesTheOldOneAndHoldsTheNew) {
    HANDLE first = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE second = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    win::UniqueFile f(first);
    f.reset(second);
    DWORD flags = 0;
    EXPECT_FALSE(::GetHandleInformation(first, &flags));
    EXPECT_EQ(f.get(), second);
    f.reset();
    EXPECT_FALSE(::GetHandleInformation(second, &flags));
    EXPECT_FALSE(f);
}
