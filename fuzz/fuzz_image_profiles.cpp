// Bytes from outside as an image of any of the read formats.
#include "fuzz/allocation_bound.h"
#include "fuzz/image_custom_mutator.h"
#include "fuzz/image_driver.h"

// The JPEG XL decoder takes a fixed working block of 4 MiB for any stream.
inline constexpr size_t kImageLibrarySlack = size_t(8) << 20;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WithBoundedAllocations(
        size, [&] { AbortOnFaults(ImageProfileDriver(data, size)); }, kImageLibrarySlack);
    return 0;
}
