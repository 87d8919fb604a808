// HEIF and AVIF pixels through libheif, of the primary image. libheif decodes the whole image
// at once, so its size is bounded before it starts, and the rows are shrunk afterwards; images
// of more than 8 bits come as 16-bit samples, and every image as RGB.
#include <libheif/heif.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "images/pixel_formats.h"

namespace image_pixels {
namespace {

struct FreeContext {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct ReleaseHandle {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ReleaseImage {
    void operator()(heif_image* image) const { heif_image_release(image); }
};

// Feeds the decoded plane row by row to the shrinker, 16-bit samples widened by shift bits;
// false when the user cancels.
bool ShrinkPlane(const uint8_t* plane, size_t stride, int shift, const DecodeRequest& request,
                 DecodedImage& out) {
    RowShrinker shrinker(out, request);
    shrinker.Begin(out.fullWidth, out.fullHeight,
                   ShrinkFactor(out.fullWidth, out.fullHeight, request));
    std::vector<uint8_t> row(size_t(out.fullWidth) * out.channels() * out.bytesPerSample());
    for (uint32_t y = 0; y < out.fullHeight; ++y) {
        const uint8_t* from = plane + stride * y;
        if (out.bitsPerSample == 16) {
            auto* samples = reinterpret_cast<uint16_t*>(row.data());
            const size_t count = size_t(out.fullWidth) * out.channels();
            for (size_t i = 0; i < count; ++i) {
                const uint32_t value = uint32_t(from[2 * i]) | uint32_t(from[2 * i + 1]) << 8;
                // Widen by repeating the top bits so that the largest code becomes 65535.
                samples[i] =
                    uint16_t(shift == 0 ? value : (value << shift) | (value >> (16 - 2 * shift)));
            }
        } else {
            std::memcpy(row.data(), from, row.size());
        }
        if (!shrinker.AddRow(row.data())) return false;
    }
    return true;
}

}  // namespace

ImageOutcome DecodeHeifPixels(ImageFormat format, Bytes image, const DecodeRequest& request,
                              DecodedImage& out, const ImageLimits& limits) {
    std::unique_ptr<heif_context, FreeContext> context(heif_context_alloc());
    if (!context) return ImageOutcome(kStatusNoMemory, format);
    const uint64_t side = std::min<uint64_t>(limits.maxPixels, uint64_t(INT_MAX) - 1) + 1;
    heif_context_set_maximum_image_size_limit(context.get(), int(side));
    heif_error error = heif_context_read_from_memory_without_copy(context.get(), image.data(),
                                                                  image.size(), nullptr);
    if (error.code != heif_error_Ok)
        return ImageOutcome(kStatusImageDamaged, format, error.message);
    heif_image_handle* primary = nullptr;
    error = heif_context_get_primary_image_handle(context.get(), &primary);
    std::unique_ptr<heif_image_handle, ReleaseHandle> handle(primary);
    if (error.code != heif_error_Ok)
        return ImageOutcome(kStatusImageDamaged, format, error.message);
    const int width = heif_image_handle_get_width(handle.get());
    const int height = heif_image_handle_get_height(handle.get());
    const int luma = heif_image_handle_get_luma_bits_per_pixel(handle.get());
    // Monochrome images come as RGB too: libheif converts them, and this version does not say
    // which images are monochrome before decoding.
    const bool gray = false;
    out.model = gray ? SampleModel::Gray : SampleModel::Rgb;
    out.bitsPerSample = luma > 8 ? 16 : 8;
    out.fullWidth = uint32_t(std::max(0, width));
    out.fullHeight = uint32_t(std::max(0, height));
    // The whole image is decoded before it is shrunk.
    ImageOutcome size =
        CheckSize(format, out.fullWidth, out.fullHeight, out.model, out.bitsPerSample, 1, limits);
    if (!size.ok()) return size;
    if (request.progress && !request.progress(0, out.fullHeight)) {
        return ImageOutcome(kStatusImageCancelled, format);
    }
    const heif_chroma wanted = gray                      ? heif_chroma_monochrome
                               : out.bitsPerSample == 16 ? heif_chroma_interleaved_RRGGBB_LE
                                                         : heif_chroma_interleaved_RGB;
    heif_image* decodedImage = nullptr;
    error =
        heif_decode_image(handle.get(), &decodedImage,
                          gray ? heif_colorspace_monochrome : heif_colorspace_RGB, wanted, nullptr);
    std::unique_ptr<heif_image, ReleaseImage> decoded(decodedImage);
    if (error.code != heif_error_Ok)
        return ImageOutcome(kStatusImageDamaged, format, error.message);
    int stride = 0;
    const heif_channel channel = gray ? heif_channel_Y : heif_channel_interleaved;
    const uint8_t* plane = heif_image_get_plane_readonly(decoded.get(), channel, &stride);
    const int planeWidth = heif_image_get_width(decoded.get(), channel);
    const int planeHeight = heif_image_get_height(decoded.get(), channel);
    if (!plane || planeWidth != width || planeHeight != height || stride <= 0) {
        return ImageOutcome(kStatusImageDamaged, format,
                            "libheif's planes are not of the image's size");
    }
    const int bits = heif_image_get_bits_per_pixel_range(decoded.get(), channel);
    // Samples of fewer than 16 bits (10, 12) are widened to the whole 16-bit range.
    const int shift = out.bitsPerSample == 16 ? 16 - std::clamp(bits, 9, 16) : 0;
    if (!ShrinkPlane(plane, size_t(stride), shift, request, out))
        return ImageOutcome(kStatusImageCancelled, format);
    return ImageOutcome(kStatusOk, format);
}

}  // namespace image_pixels
