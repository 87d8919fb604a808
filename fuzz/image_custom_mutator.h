// The custom mutator of the image target: in half the runs the profile inside a writable image
// is mutated in its container (image_mutator.h); the other runs, and images whose profile
// cannot be taken out or put back, get libFuzzer's byte mutation of the container itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/image_mutator.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed) {
    if (seed % 2 == 0) {
        const std::vector<uint8_t> mutated =
            WithMutatedProfile(std::span<const uint8_t>(data, size), seed / 2, LLVMFuzzerMutate);
        if (!mutated.empty() && mutated.size() <= maxSize) {
            std::memcpy(data, mutated.data(), mutated.size());
            return mutated.size();
        }
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}
