// A profile from outside, saved to memory and read back.
#include "fuzz/allocation_bound.h"
#include "fuzz/drivers.h"
#include "fuzz/profile_custom_mutator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WithBoundedAllocations(size, [&] { AbortOnFaults(ProfileRoundTripDriver(data, size)); });
    return 0;
}
