// What the profile targets do with one profile: load it, fill every tag into its typed class,
// build the windows' texts from it and run the validator over it and its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/allocation_bound.h"
#include "fuzz/drivers.h"
#include "fuzz/view_texts.h"
#include "model/validate.h"

namespace profile_tags_target {

// The input of the run, for the view, which the driver takes as a plain function.
inline std::span<const uint8_t> input;

inline void ViewAndValidate(iccProfileRW& profile) {
    volatile uint64_t sink = BuildViewTexts(profile);
    for (const iccFinding& finding : Validate(profile, input)) sink = sink + finding.message.size();
    (void)sink;
}

}  // namespace profile_tags_target

// Runs one profile through the load, the typed classes, the views and the validator, within
// the allocation bounds of a profile of its size.
inline void RunProfileTags(const uint8_t* data, size_t size) {
    profile_tags_target::input = std::span<const uint8_t>(data, size);
    WithBoundedAllocations(size, [&] {
        AbortOnFaults(ProfileTagsDriver(data, size, profile_tags_target::ViewAndValidate));
    });
}
