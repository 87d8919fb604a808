// Every allocation made for one input must be bounded by the input's size: a count read from
// the input may not make the model allocate for bytes that are not there, and no decoder or
// report may build more than the input can justify. Watched through the sanitizer's
// allocation hooks: the largest single allocation, and the most bytes held at once.
#pragma once

// The hooks exist where AddressSanitizer owns the allocator. A build with another sanitizer
// alone (a service's UndefinedBehaviorSanitizer runs) keeps only the engine's own limits.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PRISOLT_ALLOCATION_HOOKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PRISOLT_ALLOCATION_HOOKS 1
#endif

#ifdef PRISOLT_ALLOCATION_HOOKS
#include <sanitizer/allocator_interface.h>
#endif

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "fuzz/input_bounds.h"

// Decoded forms may hold a few times the bytes they come from (16-bit entries widened,
// sample arrays of fixed length); anything beyond this says a count was trusted.
inline constexpr size_t kAllocationFactor = 16;
inline constexpr size_t kAllocationSlack = 1 << 20;

struct AllocationWatch {
    size_t largest = 0;
    size_t held = 0;
    size_t peakHeld = 0;
    bool watching = false;
};

inline AllocationWatch& Watch() {
    static AllocationWatch watch;
    return watch;
}

inline void WatchAllocation(const volatile void*, size_t size) {
    AllocationWatch& w = Watch();
    if (!w.watching) return;
    if (size > w.largest) w.largest = size;
    w.held += size;
    if (w.held > w.peakHeld) w.peakHeld = w.held;
}
#ifdef PRISOLT_ALLOCATION_HOOKS
inline void WatchFree(const volatile void* p) {
    AllocationWatch& w = Watch();
    if (!w.watching || !p) return;
    // Blocks made before the input began are not counted, and their release is not either.
    const size_t size = __sanitizer_get_allocated_size(const_cast<const void*>(p));
    w.held = size < w.held ? w.held - size : 0;
}
#endif

// Runs one input through body and aborts when a single allocation or the bytes held at
// once exceeded their bounds; slack is what one allocation may take whatever the input's
// size, and what it grants beyond the usual slack is granted to the bytes held too.
template <typename Body>
void WithBoundedAllocations(size_t inputSize, Body body, size_t slack = kAllocationSlack) {
#ifndef PRISOLT_ALLOCATION_HOOKS
    (void)inputSize;
    (void)slack;
    body();
#else
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks(WatchAllocation, WatchFree) != 0;
    (void)installed;
    AllocationWatch& w = Watch();
    w = AllocationWatch{};
    w.watching = true;
    body();
    w.watching = false;
    const size_t bound = kAllocationFactor * inputSize + slack;
    if (w.largest > bound) {
        std::fprintf(stderr, "fault: allocated %zu bytes at once for an input of %zu bytes\n",
                     w.largest, inputSize);
        std::abort();
    }
    const size_t extraSlack = slack > kAllocationSlack ? slack - kAllocationSlack : 0;
    if (w.peakHeld > HeldMemoryBound(inputSize) + extraSlack) {
        std::fprintf(stderr, "fault: held %zu bytes at once for an input of %zu bytes\n",
                     w.peakHeld, inputSize);
        std::abort();
    }
#endif
}
