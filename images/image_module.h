// The readers whose libraries are slow to load (libtiff, libheif, libjxl: a few milliseconds of
// every start, even of --version) live in small modules of their own, loaded the first time an
// image of their format is read. A module gives the reader (and writer) of its format through
// one C entry point; the program keeps it loaded to the end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "images/image_formats.h"
#include "images/image_pixels.h"

namespace image_formats {

// What the program lends a module: the checks the readers share with the rest of the program.
struct ImageModuleHost {
    ImageOutcome (*profileFitsPixels)(ImageFormat format, Bytes profile, PixelModel pixels,
                                      const std::string& pixelsNote);
};

// What a module hands out. abi changes whenever this structure or the types it passes change,
// so that a module of another build is refused instead of called.
struct ImageModule {
    uint32_t abi;
    ImageOutcome (*extract)(ImageFormat format, Bytes image, std::vector<uint8_t>& profile,
                            const ImageLimits& limits);
    // Null for a format that is read only.
    ImageOutcome (*embed)(Bytes image, Bytes profile, std::vector<uint8_t>& out,
                          const ImageLimits& limits);
    ImageOutcome (*decode)(ImageFormat format, Bytes image, const DecodeRequest& request,
                           DecodedImage& out, const ImageLimits& limits);
};

inline constexpr uint32_t kImageModuleAbi = 2;
inline constexpr const char* kImageModuleEntry = "prisolt_image_module";
// The module's entry point: given the host's functions (kept for the module's life), its
// reader and writer.
using ImageModuleEntry = const ImageModule* (*)(const ImageModuleHost* host);

}  // namespace image_formats
