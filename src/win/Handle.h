#pragma once
// One owning wrapper for every kind of system resource: it releases in its
// destructor, cannot be copied, can be moved, reset and released.
//
// Unique<Storage> does the owning; the storage says what is held. Most
// storages hold a handle alone (HandleStorage), with a policy that says which
// value means "none" and how the handle is closed. Some releases need more
// than the handle: ReleaseDC needs the window, EndPaint the PAINTSTRUCT, the
// restore of a selection the DC and the object it replaced. Their storages
// carry that too, so that every acquire and its release read as one line.
//
// A storage is a plain value: its default is "nothing held", copying it
// duplicates nothing, and it never releases by itself. It gives:
//   Pointer     what get() returns;
//   get()       that value;
//   valid()     whether something is held;
//   Close()     releases what is held (called only by Unique, once).
#include "win/Win.h"
#include <type_traits>
#include <utility>

namespace win {

template <typename Storage>
class Unique : public Storage {
public:
    using Pointer = typename Storage::Pointer;

    Unique() = default;
    // Takes what the storage is made of (a handle, or a handle with what its
    // release needs); never another Unique, which is moved instead.
    template <typename First, typename... Rest,
              typename = std::enable_if_t<!std::is_base_of<Unique, std::decay_t<First>>::value &&
                                          std::is_constructible<Storage, First, Rest...>::value>>
    explicit Unique(First&& first, Rest&&... rest)
        : Storage(std::forward<First>(first), std::forward<Rest>(rest)...) {}
    ~Unique() { Close(); }
    Unique(const Unique&) = delete;
    Unique& operator=(const Unique&) = delete;
    Unique(Unique&& o) noexcept : Storage(static_cast<const Storage&>(o)) { o.Forget(); }
    Unique& operator=(Unique&& o) noexcept {
        if (this != &o) {
            Close();
            Storage::operator=(static_cast<const Storage&>(o));
            o.Forget();
        }
        return *this;
    }

    using Storage::get;
    using Storage::valid;
    explicit operator bool() const { return valid(); }

    // Releases what is held and holds what the arguments make (nothing
    // without arguments). What is new is made first: if making it throws,
    // the old one is still held, and released once.
    template <typename... A>
    void reset(A&&... a) {
        Storage fresh(std::forward<A>(a)...);
        Close();
        Storage::operator=(fresh);
    }
    // Gives up ownership: the caller (or the system) releases it from now on.
    Pointer release() {
        Pointer p = get();
        Forget();
        return p;
    }
    // For out-parameters: releases what is held and lends the slot (storages
    // of a handle alone).
    Pointer* put() {
        reset();
        return Storage::Slot();
    }

private:
    void Close() {
        if (valid()) Storage::Close();
    }
    void Forget() { Storage::operator=(Storage()); }
};

// ---------------------------------------------------------------------------
// Policies: what "none" is and how a handle is closed.

// Most handles say "none" with null.
template <typename T, auto CloseFn>
struct NullPolicy {
    using Pointer = T;
    static T None() { return nullptr; }
    static bool IsValid(T h) { return h != nullptr; }
    static void Close(T h) { CloseFn(h); }
};

// Kernel handles say "none" two ways: CreateFile and FindFirstFile answer
// INVALID_HANDLE_VALUE, CreateMutex and OpenProcess answer null. Both mean
// nothing is held; an empty one holds INVALID_HANDLE_VALUE.
template <auto CloseFn>
struct InvalidHandlePolicy {
    using Pointer = HANDLE;
    static HANDLE None() { return INVALID_HANDLE_VALUE; }
    static bool IsValid(HANDLE h) { return h != INVALID_HANDLE_VALUE && h != nullptr; }
    static void Close(HANDLE h) { CloseFn(h); }
};

// The storage of a handle alone.
template <typename Policy>
class HandleStorage {
public:
    using Pointer = typename Policy::Pointer;
    HandleStorage() = default;
    explicit HandleStorage(Pointer h) : h_(h) {}
    Pointer get() const { return h_; }
    bool valid() const { return Policy::IsValid(h_); }

protected:
    void Close() { Policy::Close(h_); }
    Pointer* Slot() { return &h_; }

private:
    Pointer h_ = Policy::None();
};

template <typename T, auto CloseFn>
using UniqueNull = Unique<HandleStorage<NullPolicy<T, CloseFn>>>;

using UniqueFind = Unique<HandleStorage<InvalidHandlePolicy<::FindClose>>>;
using UniqueFile = Unique<HandleStorage<InvalidHandlePolicy<::CloseHandle>>>;
using UniqueKey = UniqueNull<HKEY, ::RegCloseKey>;
using UniqueRegion = UniqueNull<HRGN, ::DeleteObject>;
using UniqueBitmap = UniqueNull<HBITMAP, ::DeleteObject>;
using UniqueFont = UniqueNull<HFONT, ::DeleteObject>;
using UniqueBrush = UniqueNull<HBRUSH, ::DeleteObject>;
using UniqueIcon = UniqueNull<HICON, ::DestroyIcon>;
using UniqueEnhMeta = UniqueNull<HENHMETAFILE, ::DeleteEnhMetaFile>;
using UniqueMenu = UniqueNull<HMENU, ::DestroyMenu>;
// CreateCompatibleDC / DeleteDC.
using UniqueMemoryDc = UniqueNull<HDC, ::DeleteDC>;

// ---------------------------------------------------------------------------
// Device contexts: storages that carry what their release needs.

// GetDC / ReleaseDC: the release names the window the DC came from (null:
// the screen).
class WindowDcStorage {
public:
    using Pointer = HDC;
    WindowDcStorage() = default;
    WindowDcStorage(HWND wnd, HDC dc) : wnd_(wnd), dc_(dc) {}
    HDC get() const { return dc_; }
    bool valid() const { return dc_ != nullptr; }

protected:
    void Close() { ::ReleaseDC(wnd_, dc_); }

private:
    HWND wnd_ = nullptr;
    HDC dc_ = nullptr;
};
using UniqueWindowDc = Unique<WindowDcStorage>;

inline UniqueWindowDc GetDcOf(HWND wnd) { return UniqueWindowDc(wnd, ::GetDC(wnd)); }

// BeginPaint / EndPaint: EndPaint takes the window and the PAINTSTRUCT that
// BeginPaint filled, and follows every BeginPaint, even one that gave no DC.
class PaintStorage {
public:
    using Pointer = HDC;
    PaintStorage() = default;
    explicit PaintStorage(HWND wnd) : wnd_(wnd) { ps_.hdc = ::BeginPaint(wnd, &ps_); }
    HDC get() const { return ps_.hdc; }
    bool valid() const { return wnd_ != nullptr; }
    // The part of the window to paint.
    const RECT& Area() const { return ps_.rcPaint; }

protected:
    void Close() { ::EndPaint(wnd_, &ps_); }

private:
    HWND wnd_ = nullptr;
    PAINTSTRUCT ps_ = {};
};
using UniquePaint = Unique<PaintStorage>;

inline UniquePaint BeginPaintOf(HWND wnd) { return UniquePaint(wnd); }

// SelectObject and the selection's restore: holds the DC and the object the
// selection replaced, and puts that object back. Not for regions, whose
// SelectObject answers a kind of region rather than an object.
class SelectionStorage {
public:
    using Pointer = HGDIOBJ;
    SelectionStorage() = default;
    SelectionStorage(HDC dc, HGDIOBJ old) : dc_(dc), old_(old) {}
    // The object that the end of the selection puts back.
    HGDIOBJ get() const { return old_; }
    bool valid() const { return old_ != nullptr && old_ != HGDI_ERROR; }

protected:
    void Close() { ::SelectObject(dc_, old_); }

private:
    HDC dc_ = nullptr;
    HGDIOBJ old_ = nullptr;
};
using UniqueSelection = Unique<SelectionStorage>;

inline UniqueSelection SelectInto(HDC dc, HGDIOBJ object) {
    return UniqueSelection(dc, ::SelectObject(dc, object));
}

// SaveDC / RestoreDC: the DC's state (clipping, origins, colours, selected
// objects) as it was, put back at the end.
class SavedDcStorage {
public:
    using Pointer = HDC;
    SavedDcStorage() = default;
    SavedDcStorage(HDC dc, int saved) : dc_(dc), saved_(saved) {}
    HDC get() const { return dc_; }
    bool valid() const { return saved_ != 0; }

protected:
    void Close() { ::RestoreDC(dc_, saved_); }

private:
    HDC dc_ = nullptr;
    int saved_ = 0;
};
using UniqueSavedDc = Unique<SavedDcStorage>;

inline UniqueSavedDc SaveDcOf(HDC dc) { return UniqueSavedDc(dc, ::SaveDC(dc)); }

// ---------------------------------------------------------------------------

// Runs a function when the scope ends, whichever way it ends.
template <typename F>
class ScopeExit {
public:
    explicit ScopeExit(F f) : f_(std::move(f)) {}
    ~ScopeExit() { if (armed_) f_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    void dismiss() { armed_ = false; }

private:
    F f_;
    bool armed_ = true;
};

template <typename F>
ScopeExit<F> MakeScopeExit(F f) { return ScopeExit<F>(std::move(f)); }

}  // namespace win
