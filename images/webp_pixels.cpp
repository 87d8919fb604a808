// WebP pixels through libwebp, which scales while it decodes; the input is fed in pieces so that
// a long decoding reports its progress and can be cancelled. Alpha is left out; an animation
// is not decoded.
#include <webp/decode.h>

#include <algorithm>
#include <memory>

#include "images/pixel_formats.h"

namespace image_pixels {
namespace {

// Input bytes handed to the incremental decoder at a time.
constexpr size_t kFeedBytes = size_t(256) << 10;

// Lets the unique_ptr below free the decoder on every way out of the feed loop, cancelling
// included.
struct DeleteDecoder {
    void operator()(WebPIDecoder* decoder) const { WebPIDelete(decoder); }
};

ImageOutcome Damaged(const std::string& why) {
    return ImageOutcome(kStatusImageDamaged, ImageFormat::WebP, why);
}

}  // namespace

ImageOutcome DecodeWebPPixels(Bytes image, const DecodeRequest& request, DecodedImage& out,
                              const ImageLimits& limits) {
    WebPDecoderConfig config;
    // Fails when the linked libwebp does not match the ABI version of the header compiled in.
    if (!WebPInitDecoderConfig(&config)) return ImageOutcome(kStatusFailed, ImageFormat::WebP);
    const VP8StatusCode features = WebPGetFeatures(image.data(), image.size(), &config.input);
    if (features != VP8_STATUS_OK) {
        return Damaged("libwebp cannot read the header (status " + std::to_string(features) + ")");
    }
    if (config.input.has_animation) {
        return ImageOutcome(kStatusImagePixelsNotShown, ImageFormat::WebP, "it is an animation");
    }
    out.model = SampleModel::Rgb;
    out.bitsPerSample = 8;
    out.fullWidth = uint32_t(config.input.width);
    out.fullHeight = uint32_t(config.input.height);
    const uint32_t factor = ShrinkFactor(out.fullWidth, out.fullHeight, request);
    // The size is checked before the sample buffer is allocated, so a header claiming too large a
    // picture costs no pixel memory.
    ImageOutcome size = CheckSize(ImageFormat::WebP, out.fullWidth, out.fullHeight, out.model,
                                  out.bitsPerSample, factor, limits);
    if (!size.ok()) return size;
    out.width = ShrunkSide(out.fullWidth, factor);
    out.height = ShrunkSide(out.fullHeight, factor);
    out.samples.assign(size_t(out.rowBytes()) * out.height, 0);
    config.options.use_scaling = factor > 1;
    config.options.scaled_width = int(out.width);
    config.options.scaled_height = int(out.height);
    config.output.colorspace = MODE_RGB;
    // libwebp writes straight into out.samples, so the vector must not be resized while the
    // decoder is at work.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = out.samples.data();
    config.output.u.RGBA.stride = int(out.rowBytes());
    config.output.u.RGBA.size = out.samples.size();
    // The decoder is made without input and keeps using config, which is declared before it and so
    // outlives it.
    std::unique_ptr<WebPIDecoder, DeleteDecoder> decoder(WebPIDecode(nullptr, 0, &config));
    if (!decoder) return ImageOutcome(kStatusNoMemory, ImageFormat::WebP);
    size_t fed = 0;
    VP8StatusCode status = VP8_STATUS_SUSPENDED;
    // SUSPENDED means libwebp wants more bytes; success or an error ends the loop with the rest
    // unfed. A 600 KiB file goes in as 256, 256 and 88 KiB.
    while (status == VP8_STATUS_SUSPENDED && fed < image.size()) {
        const size_t piece = std::min(kFeedBytes, image.size() - fed);
        status = WebPIAppend(decoder.get(), image.data() + fed, piece);
        fed += piece;
        int lastRow = 0;
        WebPIDecGetRGB(decoder.get(), &lastRow, nullptr, nullptr, nullptr);
        // lastRow counts scaled rows, while progress is told in full-size ones: with 1000 rows
        // shrunk to 500, row 125 reports 125 * 1000 / 500 = 250. The callback is asked after the
        // last piece too, so a refusal there ends as cancelled whatever the status.
        if (request.progress && !request.progress(uint64_t(std::max(0, lastRow)) * out.fullHeight /
                                                      std::max<uint32_t>(1, out.height),
                                                  out.fullHeight)) {
            return ImageOutcome(kStatusImageCancelled, ImageFormat::WebP);
        }
    }
    // Still suspended with every byte fed: the data stops short of the picture.
    if (status == VP8_STATUS_SUSPENDED) return Damaged("the file ends before its last rows");
    if (status != VP8_STATUS_OK) {
        return Damaged("libwebp cannot decode the image (status " + std::to_string(status) + ")");
    }
    if (config.input.has_alpha) AddNote(out, "the alpha channel is not shown");
    return ImageOutcome(kStatusOk, ImageFormat::WebP);
}

}  // namespace image_pixels
