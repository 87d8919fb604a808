// A profile from outside, loaded, every tag filled into its typed class, and the header
// panel, tag table and hexadecimal dumps built from it.
#include "fuzz/allocation_bound.h"
#include "fuzz/drivers.h"
#include "fuzz/view_texts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WithBoundedAllocations(size, [&] {
        AbortOnFaults(ProfileTagsDriver(data, size, [](iccProfileRW& profile) {
            volatile uint64_t sink = BuildViewTexts(profile);
            (void)sink;
        }));
    });
    return 0;
}
