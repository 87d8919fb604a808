// libjxl's memory drawn from a budget: each block carries its size in front, so that freeing
// returns it, and a request beyond what is left fails and is remembered as a refusal.
#pragma once

#include <jxl/memory_manager.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace image_formats {

struct JxlMemoryBudget {
    uint64_t left = 0;
    bool refused = false;
};

inline constexpr size_t kJxlBlockHeader = alignof(std::max_align_t);

inline void* JxlBudgetAllocate(void* opaque, size_t size) {
    auto& budget = *static_cast<JxlMemoryBudget*>(opaque);
    if (size > budget.left || size > budget.left - kJxlBlockHeader) {
        budget.refused = true;
        return nullptr;
    }
    auto* block = static_cast<uint8_t*>(std::malloc(size + kJxlBlockHeader));
    if (!block) return nullptr;
    *reinterpret_cast<size_t*>(block) = size;
    budget.left -= size + kJxlBlockHeader;
    return block + kJxlBlockHeader;
}

inline void JxlBudgetRelease(void* opaque, void* address) {
    if (!address) return;
    auto& budget = *static_cast<JxlMemoryBudget*>(opaque);
    auto* block = static_cast<uint8_t*>(address) - kJxlBlockHeader;
    budget.left += *reinterpret_cast<size_t*>(block) + kJxlBlockHeader;
    std::free(block);
}

inline JxlMemoryManager JxlBudgetManager(JxlMemoryBudget& budget) {
    return JxlMemoryManager{&budget, JxlBudgetAllocate, JxlBudgetRelease};
}

}  // namespace image_formats
