// HEIF and AVIF through libheif, read only: the primary image's 'colr' box of ICC kind. A new
// profile cannot be written without re-encoding, so these formats are not written.
#include <libheif/heif.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "images/image_formats.h"

namespace image_formats {
namespace {

struct FreeContext {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct ReleaseHandle {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};

}  // namespace

ImageOutcome ExtractHeif(ImageFormat format, Bytes image, std::vector<uint8_t>& profile,
                         const ImageLimits& limits) {
    std::unique_ptr<heif_context, FreeContext> context(heif_context_alloc());
    if (!context) return Outcome(format, kStatusNoMemory);
    // libheif bounds each side; the pixel limit bounds their product, checked below, so one
    // long side (a 20000 x 64 strip) is as welcome as a square of the same pixels.
    const uint64_t side = std::min<uint64_t>(limits.maxPixels, uint64_t(INT_MAX) - 1) + 1;
    heif_context_set_maximum_image_size_limit(context.get(), int(side));
    heif_error error = heif_context_read_from_memory_without_copy(context.get(), image.data(),
                                                                  image.size(), nullptr);
    if (error.code != heif_error_Ok) return Outcome(format, kStatusImageDamaged, error.message);
    heif_image_handle* primary = nullptr;
    error = heif_context_get_primary_image_handle(context.get(), &primary);
    std::unique_ptr<heif_image_handle, ReleaseHandle> handle(primary);
    if (error.code != heif_error_Ok) return Outcome(format, kStatusImageDamaged, error.message);

    const uint64_t pixels = uint64_t(std::max(0, heif_image_handle_get_width(handle.get()))) *
                            uint64_t(std::max(0, heif_image_handle_get_height(handle.get())));
    if (pixels > limits.maxPixels) {
        return Outcome(format, kStatusImageTooLarge,
                       std::to_string(pixels) + " pixels, at most " +
                           std::to_string(limits.maxPixels) + " are read");
    }
    heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle.get());
    if (type == heif_color_profile_type_nclx) {
        return Outcome(format, kStatusImageNoProfile, "its colours are given as nclx code points");
    }
    if (type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC) {
        return Outcome(format, kStatusImageNoProfile);
    }
    size_t size = heif_image_handle_get_raw_color_profile_size(handle.get());
    if (size > limits.maxProfileBytes) {
        return Outcome(format, kStatusImageProfileTooLarge, std::to_string(size) + " bytes");
    }
    profile.resize(size);
    error = heif_image_handle_get_raw_color_profile(handle.get(), profile.data());
    if (error.code != heif_error_Ok) return Outcome(format, kStatusImageDamaged, error.message);
    return Outcome(format, kStatusOk);
}

}  // namespace image_formats
