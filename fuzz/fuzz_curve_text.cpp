// A curve text file from outside, imported into a curve.
#include "fuzz/allocation_bound.h"
#include "fuzz/text_drivers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WithBoundedAllocations(
        size, [&] { AbortOnFaults(CurveTextDriver(data, size, FuzzScratchFolder())); });
    return 0;
}
