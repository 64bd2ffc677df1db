#pragma once
// COM for the shell objects: an owning interface pointer, and the
// initialisation of COM for the calling thread, undone only when it took.
#include "win/Win.h"

#include <objbase.h>

namespace win {

// Holds one reference to an interface and releases it when it goes away.
// Move-only, like the other owning types.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() { reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& o) noexcept : p_(o.release()) {}
    ComPtr& operator=(ComPtr&& o) noexcept {
        if (this != &o) reset(o.release());
        return *this;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // Gives up the reference without releasing it.
    T* release() { T* p = p_; p_ = nullptr; return p; }
    void reset(T* p = nullptr) {
        if (p_) p_->Release();
        p_ = p;
    }
    // For the out-parameter of CoCreateInstance and QueryInterface: releases
    // what is held and lends the slot.
    void** put_void() { reset(); return reinterpret_cast<void**>(&p_); }

private:
    T* p_ = nullptr;
};

// CoInitialize for the calling thread (single-threaded apartment) for the
// life of the object. CoUninitialize is called only when the initialisation
// succeeded (S_FALSE, "already initialised", counts too and must be
// balanced); a refusal such as RPC_E_CHANGED_MODE is left alone. Declare it
// before the interface pointers, so that they are released first.
class ComInit {
public:
    ComInit() : hr_(::CoInitialize(nullptr)) {}
    ~ComInit() {
        if (SUCCEEDED(hr_)) ::CoUninitialize();
    }
    ComInit(const ComInit&) = delete;
    ComInit& operator=(const ComInit&) = delete;

    HRESULT Result() const { return hr_; }

private:
    HRESULT hr_;
};

}  // namespace win
