// Bytes from outside as an image of any of the read formats.
#include <algorithm>

#include "fuzz/allocation_bound.h"
#include "fuzz/image_custom_mutator.h"
#include "fuzz/image_driver.h"

// The JPEG XL decoder takes a fixed working block of 4 MiB for any stream.
inline constexpr size_t kImageLibrarySlack = size_t(8) << 20;
// A PNG profile inflates from its zlib stream, which deflate packs at most about 1032 to 1;
// the program's own limit on the profile's size bounds it beyond that.
inline constexpr size_t kInflateRatio = 1032;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const size_t inflated = std::min<size_t>(kInflateRatio * size, ImageLimits{}.maxProfileBytes);
    WithBoundedAllocations(
        size, [&] { AbortOnFaults(ImageProfileDriver(data, size)); },
        kImageLibrarySlack + 2 * inflated);
    return 0;
}
