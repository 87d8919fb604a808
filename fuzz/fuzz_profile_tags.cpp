// A profile from outside, loaded, every tag filled into its typed class, the header panel,
// tag table and hexadecimal dumps built from it, and the validator run over it and its bytes.
#include <span>

#include "fuzz/allocation_bound.h"
#include "fuzz/drivers.h"
#include "fuzz/profile_custom_mutator.h"
#include "fuzz/view_texts.h"
#include "model/validate.h"

namespace {

// The input of the run, for the view, which the driver takes as a plain function.
std::span<const uint8_t> input;

void ViewAndValidate(iccProfileRW& profile) {
    volatile uint64_t sink = BuildViewTexts(profile);
    for (const iccFinding& finding : Validate(profile, input)) sink = sink + finding.message.size();
    (void)sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    input = std::span<const uint8_t>(data, size);
    WithBoundedAllocations(size,
                           [&] { AbortOnFaults(ProfileTagsDriver(data, size, ViewAndValidate)); });
    return 0;
}
