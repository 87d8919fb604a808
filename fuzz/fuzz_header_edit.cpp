// The texts and choices of the header editor from outside, written into a header.
#include "fuzz/allocation_bound.h"
#include "fuzz/header_edit_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WithBoundedAllocations(size, [&] { AbortOnFaults(HeaderEditDriver(data, size)); });
    return 0;
}
