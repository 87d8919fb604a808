// libtiff over bytes in memory, read only, its messages caught instead of printed: the reader
// that judges written copies and decodes pixels.
#pragma once

#include <tiffio.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "images/image_profile.h"

namespace image_formats {

// The bytes libtiff reads and the first error it reported.
struct MemoryFile {
    std::span<const uint8_t> bytes;
    uint64_t position = 0;
    std::string error;
};

struct CloseTiff {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, CloseTiff>;

// Opens file.bytes with libtiff, no single allocation larger than a quarter of the memory
// limit; null when libtiff refuses them (file.error says why, when it did).
TiffHandle OpenMemoryTiff(MemoryFile& file, const ImageLimits& limits);

}  // namespace image_formats
