#pragma once
// One owning wrapper for every kind of system handle: closes in its
// destructor, cannot be copied, can be moved, reset and released.
#include "win/Win.h"
#include <utility>

namespace win {

template <typename T, typename Close, T Invalid = T()>
class UniqueAny {
public:
    UniqueAny() = default;
    explicit UniqueAny(T h) : h_(h) {}
    ~UniqueAny() { reset(); }
    UniqueAny(const UniqueAny&) = delete;
    UniqueAny& operator=(const UniqueAny&) = delete;
    UniqueAny(UniqueAny&& o) noexcept : h_(o.release()) {}
    UniqueAny& operator=(UniqueAny&& o) noexcept {
        if (this != &o) reset(o.release());
        return *this;
    }
    T get() const { return h_; }
    bool valid() const { return h_ != Invalid; }
    explicit operator bool() const { return valid(); }
    // Gives up ownership: the caller (or the system) closes it from now on.
    T release() { T h = h_; h_ = Invalid; return h; }
    void reset(T h = Invalid) {
        if (h_ != Invalid) Close()(h_);
        h_ = h;
    }
    // For out-parameters: frees what is held and lends the slot.
    T* put() { reset(); return &h_; }

private:
    T h_ = Invalid;
};

struct CloseFind { void operator()(HANDLE h) const { ::FindClose(h); } };
struct CloseHandleFn { void operator()(HANDLE h) const { ::CloseHandle(h); } };
struct CloseKey { void operator()(HKEY h) const { ::RegCloseKey(h); } };
struct DeleteGdi { void operator()(HGDIOBJ h) const { ::DeleteObject(h); } };
struct DestroyIconFn { void operator()(HICON h) const { ::DestroyIcon(h); } };
struct DeleteMeta { void operator()(HENHMETAFILE h) const { ::DeleteEnhMetaFile(h); } };
struct DestroyMenuFn { void operator()(HMENU h) const { ::DestroyMenu(h); } };
struct DestroyWindowFn { void operator()(HWND h) const { ::DestroyWindow(h); } };

inline HANDLE InvalidHandle() { return INVALID_HANDLE_VALUE; }

// Find and file handles use INVALID_HANDLE_VALUE for "none", which is not a
// constant expression; the wrapper below maps it.
template <typename Close>
class UniqueInvalidable {
public:
    UniqueInvalidable() = default;
    explicit UniqueInvalidable(HANDLE h) : h_(h) {}
    ~UniqueInvalidable() { reset(); }
    UniqueInvalidable(const UniqueInvalidable&) = delete;
    UniqueInvalidable& operator=(const UniqueInvalidable&) = delete;
    UniqueInvalidable(UniqueInvalidable&& o) noexcept : h_(o.release()) {}
    UniqueInvalidable& operator=(UniqueInvalidable&& o) noexcept {
        if (this != &o) reset(o.release());
        return *this;
    }
    HANDLE get() const { return h_; }
    bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    explicit operator bool() const { return valid(); }
    HANDLE release() { HANDLE h = h_; h_ = INVALID_HANDLE_VALUE; return h; }
    void reset(HANDLE h = INVALID_HANDLE_VALUE) {
        if (valid()) Close()(h_);
        h_ = h;
    }

private:
    HANDLE h_ = INVALID_HANDLE_VALUE;
};

using UniqueFind = UniqueInvalidable<CloseFind>;
using UniqueFile = UniqueInvalidable<CloseHandleFn>;
using UniqueKey = UniqueAny<HKEY, CloseKey>;
using UniqueRegion = UniqueAny<HRGN, DeleteGdi>;
using UniqueBitmap = UniqueAny<HBITMAP, DeleteGdi>;
using UniqueFont = UniqueAny<HFONT, DeleteGdi>;
using UniqueBrush = UniqueAny<HBRUSH, DeleteGdi>;
using UniqueIcon = UniqueAny<HICON, DestroyIconFn>;
using UniqueEnhMeta = UniqueAny<HENHMETAFILE, DeleteMeta>;
using UniqueMenu = UniqueAny<HMENU, DestroyMenuFn>;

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
