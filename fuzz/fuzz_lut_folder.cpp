// A lut8/lut16 table folder from outside (its files split at kFileSeparator), imported.
#include "fuzz/allocation_bound.h"
#include "fuzz/text_drivers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WithBoundedAllocations(
        size, [&] { AbortOnFaults(LutFolderDriver(data, size, FuzzScratchFolder())); });
    return 0;
}
