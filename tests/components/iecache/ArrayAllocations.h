#pragma once
// Watches the arrays that the program allocates with new[] while a watch is
// alive: their sizes, and whether each was released. The component takes the
// buffer of each cache entry that way, so a test sees both that the buffer
// has exactly the size the library asked for and that it never outlives the
// find that took it. The test program replaces operator new[] and
// operator delete[] for this.
#include <cstddef>
#include <vector>

namespace test {

class ArrayAllocationWatch {
public:
    ArrayAllocationWatch();
    ~ArrayAllocationWatch();
    ArrayAllocationWatch(const ArrayAllocationWatch&) = delete;
    ArrayAllocationWatch& operator=(const ArrayAllocationWatch&) = delete;

    // Sizes of the arrays allocated since the watch began, oldest first.
    std::vector<std::size_t> Sizes() const;
    // How many of them are still allocated.
    std::size_t Unreleased() const;
};

}  // namespace test
