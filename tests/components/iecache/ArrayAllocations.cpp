/*
 * Replaces the global array operators new[] and delete[] with malloc and free. While an
 * ArrayAllocationWatch is alive, each allocation's pointer and requested size go into a fixed
 * table, and each release marks its record as no longer live. The watch's constructor clears the
 * table and starts recording, and its destructor stops it. Only one watch may exist at a time.
 */
#include "components/iecache/ArrayAllocations.h"

#include <cstdlib>
#include <new>
#include <stdexcept>

namespace {

// Fixed storage: recording must not allocate with new[] itself.
constexpr std::size_t kMaxRecorded = 256;

struct Record {
    void* pointer;
    std::size_t size;
    bool live;
};

struct Watch {
    bool on = false;
    std::size_t count = 0;
    Record records[kMaxRecorded];
};

Watch& TheWatch() {
    static Watch w;
    return w;
}

void* Allocate(std::size_t size) {
    // A zero-size request takes one byte, so the pointer is not null, while the size recorded
    // stays 0.
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    Watch& w = TheWatch();
    // Past 256 records, allocations still succeed but are not recorded.
    if (w.on && w.count < kMaxRecorded) w.records[w.count++] = {p, size, true};
    return p;
}

void Release(void* p) {
    if (!p) return;
    Watch& w = TheWatch();
    // Records are marked released even while the watch is off.
    for (std::size_t i = 0; i < w.count; ++i)
        if (w.records[i].live && w.records[i].pointer == p) w.records[i].live = false;
    std::free(p);
}

}  // namespace

void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete[](void* p) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }

namespace test {

ArrayAllocationWatch::ArrayAllocationWatch() {
    Watch& w = TheWatch();
    if (w.on) throw std::logic_error("one ArrayAllocationWatch at a time");
    // Older records are discarded here, not in the destructor.
    w.count = 0;
    w.on = true;
}

ArrayAllocationWatch::~ArrayAllocationWatch() {
    TheWatch().on = false;
}

std::vector<std::size_t> ArrayAllocationWatch::Sizes() const {
    const Watch& w = TheWatch();
    std::vector<std::size_t> sizes;
    for (std::size_t i = 0; i < w.count; ++i) sizes.push_back(w.records[i].size);
    return sizes;
}

std::size_t ArrayAllocationWatch::Unreleased() const {
    const Watch& w = TheWatch();
    std::size_t n = 0;
    for (std::size_t i = 0; i < w.count; ++i)
        if (w.records[i].live) ++n;
    return n;
}

}  // namespace test
