// The per-format pixel decoders behind image_pixels.h, and the shrinkers they feed. Each decoder
// receives bytes already recognised as its format; it fills out's size, model and depth, asks
// a shrinker for the samples, and hands it the rows its library decodes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "images/image_pixels.h"

namespace image_pixels {

using Bytes = std::span<const uint8_t>;

// Progress is told after this many decoded rows.
inline constexpr uint32_t kProgressRows = 64;

// Adds a sentence to what out's note says.
inline void AddNote(DecodedImage& out, const std::string& note) {
    out.note += (out.note.empty() ? "" : "; ") + note;
}

// Refuses an image of width x height pixels of model and depth shrunk by factor when it has
// more pixels than the limits allow or its shrunk samples take more memory; otherwise Ok.
ImageOutcome CheckSize(ImageFormat format, uint64_t width, uint64_t height, SampleModel model,
                       uint32_t bitsPerSample, uint32_t factor, const ImageLimits& limits);

// Shrinks rows that arrive in order from the top: each output pixel is the rounded mean of the
// factor x factor block it covers (fewer at the right and bottom edges). out's model and depth
// must be set; Begin sizes out.samples.
class RowShrinker {
public:
    RowShrinker(DecodedImage& out, const DecodeRequest& request) : out_(out), request_(request) {}
    // Rows of width pixels, height of them, to be shrunk by factor.
    void Begin(uint32_t width, uint32_t height, uint32_t factor);
    // One row of width pixels in out's model and depth. False when the user cancels.
    bool AddRow(const uint8_t* row);
    uint32_t rowsAdded() const { return rowsIn_; }

private:
    void Flush();

    DecodedImage& out_;
    const DecodeRequest& request_;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    uint32_t factor_ = 1;
    uint32_t rowsIn_ = 0;
    uint32_t rowsInBlock_ = 0;
    uint32_t rowsOut_ = 0;
    std::vector<uint64_t> sums_;
};

// Shrinks pixels that arrive in any order, in runs along a row (JPEG XL's groups): the sums of
// the whole shrunk image are kept, 32 bits each, so the factor may be at most kMaxBlockFactor.
class BlockShrinker {
public:
    static constexpr uint32_t kMaxBlockFactor = 255;
    explicit BlockShrinker(DecodedImage& out) : out_(out) {}
    void Begin(uint32_t width, uint32_t height, uint32_t factor);
    // count pixels of row y from column x on, in out's model and depth.
    void AddRun(uint32_t x, uint32_t y, uint32_t count, const void* pixels);
    // Turns the sums into samples once every pixel has arrived.
    void Finish();

private:
    DecodedImage& out_;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    uint32_t factor_ = 1;
    std::vector<uint32_t> sums_;
};

ImageOutcome DecodeJpegPixels(Bytes image, const DecodeRequest& request, DecodedImage& out,
                              const ImageLimits& limits);
ImageOutcome DecodePngPixels(Bytes image, const DecodeRequest& request, DecodedImage& out,
                             const ImageLimits& limits);
ImageOutcome DecodeTiffPixels(Bytes image, const DecodeRequest& request, DecodedImage& out,
                              const ImageLimits& limits);
ImageOutcome DecodeWebPPixels(Bytes image, const DecodeRequest& request, DecodedImage& out,
                              const ImageLimits& limits);
ImageOutcome DecodeHeifPixels(ImageFormat format, Bytes image, const DecodeRequest& request,
                              DecodedImage& out, const ImageLimits& limits);
ImageOutcome DecodeJpegXlPixels(Bytes image, const DecodeRequest& request, DecodedImage& out,
                                const ImageLimits& limits);

}  // namespace image_pixels
