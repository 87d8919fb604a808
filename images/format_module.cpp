// The entry point of one format's module; the module is this file and the format's reader,
// built with PRISOLT_MODULE_<FORMAT> defined (images/CMakeLists.txt).
#include "images/image_module.h"
#include "images/pixel_formats.h"

namespace image_formats {
namespace {

// Null until the loader calls prisolt_image_module, so no reader may run before that call; the
// loader passes a static table, so the pointer stays valid.
const ImageModuleHost* host = nullptr;

#if defined(PRISOLT_MODULE_TIFF)
// Drops the format argument: the table's signature carries one for HEIF's sake, while this module
// serves a single format.
ImageOutcome Extract(ImageFormat, Bytes image, std::vector<uint8_t>& profile,
                     const ImageLimits& limits) {
    return ExtractTiff(image, profile, limits);
}
ImageOutcome Decode(ImageFormat, Bytes image, const DecodeRequest& request, DecodedImage& out,
                    const ImageLimits& limits) {
    return image_pixels::DecodeTiffPixels(image, request, out, limits);
}
// EmbedTiff takes no format, so it fits its slot without a wrapper.
constexpr ImageModule kModule{kImageModuleAbi, Extract, EmbedTiff, Decode};
#elif defined(PRISOLT_MODULE_HEIF)
// Both functions take the format themselves, as one module serves HEIF and AVIF. The null slot
// means no profile can be embedded.
constexpr ImageModule kModule{kImageModuleAbi, ExtractHeif, nullptr,
                              image_pixels::DecodeHeifPixels};
#elif defined(PRISOLT_MODULE_JXL)
ImageOutcome Extract(ImageFormat, Bytes image, std::vector<uint8_t>& profile,
                     const ImageLimits& limits) {
    return ExtractJpegXl(image, profile, limits);
}
ImageOutcome Decode(ImageFormat, Bytes image, const DecodeRequest& request, DecodedImage& out,
                    const ImageLimits& limits) {
    return image_pixels::DecodeJpegXlPixels(image, request, out, limits);
}
constexpr ImageModule kModule{kImageModuleAbi, Extract, nullptr, Decode};
#else
#error "a format module is built with PRISOLT_MODULE_<FORMAT> defined"
#endif

}  // namespace

// The shared check, as the program itself has it.
ImageOutcome ProfileFitsPixels(ImageFormat format, Bytes profile, PixelModel pixels,
                               const std::string& pixelsNote) {
    // Forwards to the program's function, so the module's reader links without a second copy of
    // the check.
    return host->profileFitsPixels(format, profile, pixels, pixelsNote);
}

}  // namespace image_formats

// C linkage keeps the name unmangled for the loader's dlsym.
extern "C" __attribute__((visibility("default"))) const image_formats::ImageModule*
prisolt_image_module(const image_formats::ImageModuleHost* host) {
    // Qualified because the parameter hides the variable of the same name.
    image_formats::host = host;
    return &image_formats::kModule;
}
