// Every allocation made for one input must be bounded by the input's size: a count read from
// the input may not make the model allocate for bytes that are not there. The largest single
// allocation is watched through the sanitizer's allocation hooks.
#pragma once

#include <sanitizer/allocator_interface.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>

// Decoded forms may hold a few times the bytes they come from (16-bit entries widened,
// sample arrays of fixed length); anything beyond this says a count was trusted.
inline constexpr size_t kAllocationFactor = 16;
inline constexpr size_t kAllocationSlack = 1 << 20;

inline size_t& LargestAllocation() {
    static size_t largest = 0;
    return largest;
}

inline void WatchAllocation(const volatile void*, size_t size) {
    if (size > LargestAllocation()) LargestAllocation() = size;
}
inline void IgnoreFree(const volatile void*) {}

// Runs one input through body and aborts when a single allocation exceeded the bound; slack is
// what any input may take, whatever its size.
template <typename Body>
void WithBoundedAllocations(size_t inputSize, Body body, size_t slack = kAllocationSlack) {
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks(WatchAllocation, IgnoreFree) != 0;
    (void)installed;
    LargestAllocation() = 0;
    body();
    const size_t bound = kAllocationFactor * inputSize + slack;
    if (LargestAllocation() > bound) {
        std::fprintf(stderr, "fault: allocated %zu bytes at once for an input of %zu bytes\n",
                     LargestAllocation(), inputSize);
        std::abort();
    }
}
