// What the windows compute from a loaded tag beyond its typed object: the texts, plots and
// node values of the lookup-table pages. A window-side computation joins by one line in
// kTagViews (tag_views.cpp); its source file joins fuzz_profile_tags in fuzz/CMakeLists.txt.
#pragma once

#include <cstdint>

#include "model/profile.h"

// Runs the views of entry index's type; the result folds what they built.
uint64_t ViewTag(iccProfileRW& profile, int32_t index);
