// The structural profile mutator as the custom mutator of a profile target. Included by the one
// source file of each such target.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fuzz/profile_mutator.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed) {
    return MutateProfile(data, size, maxSize, seed, LLVMFuzzerMutate);
}
