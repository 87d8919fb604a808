// The readers of the formats built as modules, as the rest of the program calls them: each
// loads its module the first time it is called and hands the image on. A module that cannot
// be loaded makes its format's images refused with the loader's words.
#include <dlfcn.h>

#include <string>

#include "images/image_build.h"
#include "images/image_module.h"
#include "images/pixel_formats.h"

namespace image_formats {

struct LoadedModule {
    const ImageModule* module = nullptr;
    // Why the module could not be loaded; empty once it is.
    std::string failure;
};

// The module is found beside the program (its run path names the folder), never unloaded.
static LoadedModule Load(const char* file) {
    void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        return {nullptr, why ? why : std::string(file) + " cannot be loaded"};
    }
    auto entry = reinterpret_cast<ImageModuleEntry>(dlsym(handle, kImageModuleEntry));
    static constexpr ImageModuleHost kHost{ProfileFitsPixels};
    const ImageModule* module = entry ? entry(&kHost) : nullptr;
    if (!module || module->abi != kImageModuleAbi) {
        return {nullptr, std::string(file) + " is not a module of this build"};
    }
    return {module, {}};
}

// Each module once, whichever thread asks first.
[[maybe_unused]] const LoadedModule& Module(ImageFormat format) {
    if (format == ImageFormat::Tiff) {
        static const LoadedModule tiff = Load("prisolt-tiff.so");
        return tiff;
    }
    if (format == ImageFormat::JpegXl) {
        static const LoadedModule jxl = Load("prisolt-jxl.so");
        return jxl;
    }
    static const LoadedModule heif = Load("prisolt-heif.so");
    return heif;
}

[[maybe_unused]] ImageOutcome Unloadable(ImageFormat format) {
    return Outcome(format, kStatusImageFormatNotBuilt, Module(format).failure);
}

#if PRISOLT_WITH_TIFF
ImageOutcome ExtractTiff(Bytes image, std::vector<uint8_t>& profile, const ImageLimits& limits) {
    const ImageModule* module = Module(ImageFormat::Tiff).module;
    if (!module) return Unloadable(ImageFormat::Tiff);
    return module->extract(ImageFormat::Tiff, image, profile, limits);
}
ImageOutcome EmbedTiff(Bytes image, Bytes profile, std::vector<uint8_t>& out,
                       const ImageLimits& limits) {
    const ImageModule* module = Module(ImageFormat::Tiff).module;
    if (!module || !module->embed) return Unloadable(ImageFormat::Tiff);
    return module->embed(image, profile, out, limits);
}
#endif

#if PRISOLT_WITH_HEIF
ImageOutcome ExtractHeif(ImageFormat format, Bytes image, std::vector<uint8_t>& profile,
                         const ImageLimits& limits) {
    const ImageModule* module = Module(format).module;
    if (!module) return Unloadable(format);
    return module->extract(format, image, profile, limits);
}
#endif

#if PRISOLT_WITH_JXL
ImageOutcome ExtractJpegXl(Bytes image, std::vector<uint8_t>& profile, const ImageLimits& limits) {
    const ImageModule* module = Module(ImageFormat::JpegXl).module;
    if (!module) return Unloadable(ImageFormat::JpegXl);
    return module->extract(ImageFormat::JpegXl, image, profile, limits);
}
#endif

}  // namespace image_formats

namespace image_pixels {

using image_formats::Module;
using image_formats::Unloadable;

#if PRISOLT_WITH_TIFF
ImageOutcome DecodeTiffPixels(Bytes image, const DecodeRequest& request, DecodedImage& out,
                              const ImageLimits& limits) {
    const image_formats::ImageModule* module = Module(ImageFormat::Tiff).module;
    if (!module) return Unloadable(ImageFormat::Tiff);
    return module->decode(ImageFormat::Tiff, image, request, out, limits);
}
#endif

#if PRISOLT_WITH_HEIF
ImageOutcome DecodeHeifPixels(ImageFormat format, Bytes image, const DecodeRequest& request,
                              DecodedImage& out, const ImageLimits& limits) {
    const image_formats::ImageModule* module = Module(format).module;
    if (!module) return Unloadable(format);
    return module->decode(format, image, request, out, limits);
}
#endif

#if PRISOLT_WITH_JXL
ImageOutcome DecodeJpegXlPixels(Bytes image, const DecodeRequest& request, DecodedImage& out,
                                const ImageLimits& limits) {
    const image_formats::ImageModule* module = Module(ImageFormat::JpegXl).module;
    if (!module) return Unloadable(ImageFormat::JpegXl);
    return module->decode(ImageFormat::JpegXl, image, request, out, limits);
}
#endif

}  // namespace image_pixels
