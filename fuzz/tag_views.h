// What the windows compute from a loaded tag beyond its typed object: the reports, the XYZ
// dialog's numbers and the lookup-table pages' texts, plots and node values. A window-side
// computation joins by one line in a view table (lut_views in tag_views.cpp, reports in
// report_views.cpp); its source file joins fuzz_profile_tags in fuzz/CMakeLists.txt.
#pragma once

#include <cstdint>
#include <span>

#include "model/profile.h"

struct TagView {
    uint32_t typeSignature;
    uint64_t (*view)(iccProfileRW& profile, int32_t index);
};

std::span<const TagView> LutTagViews();
std::span<const TagView> ReportTagViews();

// Runs the views of entry index's type; the result folds what they built.
inline uint64_t ViewTag(iccProfileRW& profile, int32_t index) {
    const uint32_t type = profile.GetTagTypeSignature(index);
    uint64_t sum = 0;
    for (auto views : {LutTagViews(), ReportTagViews()})
        for (const TagView& view : views)
            if (view.typeSignature == type) sum += view.view(profile, index);
    return sum;
}
