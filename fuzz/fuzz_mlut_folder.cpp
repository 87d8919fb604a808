// A lutAToB/lutBToA table folder from outside (its files split at kFileSeparator), imported.
#include "fuzz/allocation_bound.h"
#include "fuzz/text_drivers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WithBoundedAllocations(
        size, [&] { AbortOnFaults(MlutFolderDriver(data, size, FuzzScratchFolder())); });
    return 0;
}
