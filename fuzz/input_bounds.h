// What one input may cost: the bytes held at once while it is read, checked, shown and
// saved, against the input's own size.
#pragma once

#include <cstddef>

inline constexpr size_t kHeldMemoryFactor = 8;
inline constexpr size_t kHeldMemorySlack = size_t(16) << 20;

inline constexpr size_t HeldMemoryBound(size_t inputSize) {
    return kHeldMemoryFactor * inputSize + kHeldMemorySlack;
}
