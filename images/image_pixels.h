// The pixels of an image, decoded by its format's own library into interleaved 8- or 16-bit
// gray, RGB or CMYK samples, at the size a view asks for. Large images are shrunk while they
// are decoded (libjpeg's scaled decoding, TIFF strips and tiles, PNG rows and JPEG XL's row
// callback), so a view of a 100-megapixel photo holds only the pixels it shows.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "images/image_profile.h"

// What the samples of a decoded image stand for.
enum class SampleModel { Gray, Rgb, Cmyk };

// "gray", "RGB", "CMYK".
const char* SampleModelName(SampleModel model);
// Channels of a model: 1, 3 or 4.
uint32_t SampleModelChannels(SampleModel model);

struct DecodedImage {
    // The size of the samples held, after any shrinking.
    uint32_t width = 0;
    uint32_t height = 0;
    // The image's own size.
    uint32_t fullWidth = 0;
    uint32_t fullHeight = 0;
    SampleModel model = SampleModel::Rgb;
    // 8 or 16; 16-bit samples are uint16_t in the machine's byte order.
    uint32_t bitsPerSample = 8;
    // Interleaved, row after row without padding. CMYK samples count ink (0 is no ink), whatever
    // the file stored (Adobe's inverted JPEGs are turned round).
    std::vector<uint8_t> samples;
    // The embedded ICC profile, empty when the image carries none.
    std::vector<uint8_t> profile;
    // What the decoder left out ("the alpha channel"); empty when nothing.
    std::string note;

    uint32_t channels() const { return SampleModelChannels(model); }
    uint32_t bytesPerSample() const { return bitsPerSample / 8; }
    uint64_t rowBytes() const { return uint64_t(width) * channels() * bytesPerSample(); }
    // Sample c of pixel (x, y), 0..255 or 0..65535.
    uint32_t Sample(uint32_t x, uint32_t y, uint32_t c) const;
};

// Told how many of the image's rows are decoded so far; returns false to cancel the decoding.
using DecodeProgress = std::function<bool(uint64_t rowsDone, uint64_t rowsTotal)>;

struct DecodeRequest {
    // The box the samples must fit in; 0 leaves that side free. The image is shrunk by the
    // smallest whole factor that fits it in the box, never enlarged.
    uint32_t maxWidth = 0;
    uint32_t maxHeight = 0;
    // Called every few rows; may be empty.
    DecodeProgress progress;
};

// The whole factor by which an image of width x height is shrunk to fit request's box: 1 when
// it fits already.
uint32_t ShrinkFactor(uint32_t width, uint32_t height, const DecodeRequest& request);
// A side of length full shrunk by factor: partial blocks at the edge count as whole pixels.
uint32_t ShrunkSide(uint32_t full, uint32_t factor);

// Decodes image's pixels. An image of more than limits.maxPixels pixels, or whose samples would
// take more than limits.maxMemoryBytes, is refused with kStatusImageTooLarge before any pixel
// is decoded; a cancelled decoding ends with kStatusImageCancelled; a damaged image with
// kStatusImageDamaged and the library's words; a kind of pixels no view shows (Lab, floating
// point, a palette of other than 8 bits, an animated WebP) with kStatusImagePixelsNotShown
// naming it.
ImageOutcome DecodeImage(std::span<const uint8_t> image, const DecodeRequest& request,
                         DecodedImage& out, const ImageLimits& limits = {});
