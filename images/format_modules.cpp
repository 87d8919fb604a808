// The readers of the formats built as modules, as the rest of the program calls them: each
// loads its module the first time it is called and hands the image on. A module that cannot
// be loaded makes its format's images refused with the loader's words.
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "images/image_build.h"
#include "images/image_module.h"
#include "images/pixel_formats.h"

namespace image_formats {

struct LoadedModule {
    const ImageModule* module = nullptr;
    // Why the module could not be loaded; empty once it is.
    std::string failure;
};

// The folders the dynamic loader searches for the program's libraries, its run path among
// them: the build's module folder in the build, the installed one beside the program once
// installed. dlopen of a bare name would search the run path of whoever calls it, which under
// a sanitizer is the sanitizer's runtime, not the program.
std::vector<std::string> SearchFolders() {
    std::vector<std::string> folders;
    void* program = dlopen(nullptr, RTLD_NOW);
    Dl_serinfo size{};
    if (!program || dlinfo(program, RTLD_DI_SERINFOSIZE, &size) != 0) return folders;
    std::vector<Dl_serinfo> buffer((size.dls_size + sizeof(Dl_serinfo) - 1) / sizeof(Dl_serinfo));
    Dl_serinfo* info = buffer.data();
    *info = size;
    if (dlinfo(program, RTLD_DI_SERINFOSIZE, info) != 0 ||
        dlinfo(program, RTLD_DI_SERINFO, info) != 0) {
        return folders;
    }
    for (unsigned int i = 0; i < info->dls_cnt; ++i)
        folders.emplace_back(info->dls_serpath[i].dls_name);
    return folders;
}

// The module of that file name from the first search folder that holds it; never unloaded.
static LoadedModule Load(const char* file) {
    void* handle = nullptr;
    std::string failure = std::string(file) + " is in none of the program's library folders";
    for (const std::string& folder : SearchFolders()) {
        const std::string path = folder + "/" + file;
        if (access(path.c_str(), F_OK) != 0) continue;
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle) break;
        const char* why = dlerror();
        failure = why ? why : path + " cannot be loaded";
    }
    if (!handle) return {nullptr, failure};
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
