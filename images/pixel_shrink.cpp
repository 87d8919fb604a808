// What every pixel decoder shares, in the program and in each format module alike: the size
// check, the shrinkers, and the sample models' names and sizes.
#include <algorithm>
#include <cstring>
#include <new>

#include "images/image_formats.h"
#include "images/image_pixels.h"
#include "images/pixel_formats.h"

namespace image_pixels {
namespace {

// Rounds up, so a partial block at an edge counts as a whole one: 10 by 4 gives 13 / 4 = 3. b must
// not be zero.
uint64_t CeilDiv(uint64_t a, uint64_t b) {
    return (a + b - 1) / b;
}

// Adds one row to the running sums without clearing them, so several calls build up a block. The
// row is read through a cast pointer and must therefore be aligned for Sample.
template <typename Sample>
void AddSamples(const uint8_t* row, uint32_t width, uint32_t channels, uint32_t factor,
                uint64_t* sums) {
    const auto* samples = reinterpret_cast<const Sample*>(row);
    for (uint32_t x = 0; x < width; ++x) {
        uint64_t* sum = sums + uint64_t(x / factor) * channels;
        for (uint32_t c = 0; c < channels; ++c) sum[c] += samples[uint64_t(x) * channels + c];
    }
}

template <typename Sample>
void PutSample(uint8_t* at, uint64_t value) {
    // The value must already fit Sample, as a mean of such samples does; the copy works at any
    // address and keeps the machine's byte order.
    const Sample sample = Sample(value);
    std::memcpy(at, &sample, sizeof sample);
}

}  // namespace

ImageOutcome CheckSize(ImageFormat format, uint64_t width, uint64_t height, SampleModel model,
                       uint32_t bitsPerSample, uint32_t factor, const ImageLimits& limits) {
    if (width == 0 || height == 0) {
        return ImageOutcome(kStatusImageDamaged, format, "the image has no pixels");
    }
    // The product could wrap for very large sides, so each side is also held to the limit by
    // itself. With maxPixels below 2^32, sides that pass leave a product that is exact.
    const uint64_t pixels = width * height;
    if (width > limits.maxPixels || height > limits.maxPixels || pixels > limits.maxPixels) {
        return ImageOutcome(kStatusImageTooLarge, format,
                            std::to_string(width) + " x " + std::to_string(height) +
                                " pixels, at most " + std::to_string(limits.maxPixels) +
                                " are decoded");
    }
    // The memory is that of the shrunk image: 1000 x 600 RGB at 8 bits and factor 4 takes 250 *
    // 150 * 3 = 112500 bytes. The factor must be at least 1, which ShrinkFactor ensures.
    const uint64_t bytes = CeilDiv(width, factor) * CeilDiv(height, factor) *
                           SampleModelChannels(model) * (bitsPerSample / 8);
    if (bytes > limits.maxMemoryBytes) {
        return ImageOutcome(kStatusImageTooLarge, format,
                            "its decoded samples take " + std::to_string(bytes) +
                                " bytes, at most " + std::to_string(limits.maxMemoryBytes) +
                                " are held");
    }
    return ImageOutcome(kStatusOk, format);
}

void RowShrinker::Begin(uint32_t width, uint32_t height, uint32_t factor) {
    width_ = width;
    height_ = height;
    factor_ = std::max<uint32_t>(1, factor);
    out_.width = ShrunkSide(width, factor_);
    out_.height = ShrunkSide(height, factor_);
    out_.samples.assign(size_t(out_.rowBytes()) * out_.height, 0);
    // One output row of sums is enough because rows arrive in order; Flush empties it for the next
    // block.
    sums_.assign(size_t(out_.width) * out_.channels(), 0);
    rowsIn_ = rowsInBlock_ = rowsOut_ = 0;
}

bool RowShrinker::AddRow(const uint8_t* row) {
    // Surplus rows are ignored and reported as success, which keeps writes inside the samples
    // sized by Begin.
    if (rowsIn_ >= height_) return true;
    if (factor_ == 1) {
        std::memcpy(out_.samples.data() + out_.rowBytes() * rowsOut_, row, size_t(out_.rowBytes()));
        ++rowsOut_;
    } else {
        if (out_.bitsPerSample == 16) {
            AddSamples<uint16_t>(row, width_, out_.channels(), factor_, sums_.data());
        } else {
            AddSamples<uint8_t>(row, width_, out_.channels(), factor_, sums_.data());
        }
        ++rowsInBlock_;
        // rowsIn_ does not count the current row yet, hence the + 1. The last block may be short:
        // height 10 at factor 4 flushes after rows 4, 8 and 10.
        if (rowsInBlock_ == factor_ || rowsIn_ + 1 == height_) Flush();
    }
    ++rowsIn_;
    // The final row is reported even off the 64-row step: a height of 150 reports at 64, 128 and
    // 150. The row is already stored or summed when a cancel is returned.
    if (request_.progress && (rowsIn_ % kProgressRows == 0 || rowsIn_ == height_)) {
        return request_.progress(rowsIn_, height_);
    }
    return true;
}

void RowShrinker::Flush() {
    const uint32_t channels = out_.channels();
    uint8_t* row = out_.samples.data() + out_.rowBytes() * rowsOut_;
    for (uint32_t x = 0; x < out_.width; ++x) {
        // The last block may be narrower: width 10 at factor 4 gives 4, 4 and 2 columns.
        // ShrunkSide rounds up, so x * factor_ stays below width_ and the count is never zero.
        const uint64_t columns = std::min<uint64_t>(factor_, width_ - uint64_t(x) * factor_);
        const uint64_t count = columns * rowsInBlock_;
        for (uint32_t c = 0; c < channels; ++c) {
            uint64_t& sum = sums_[size_t(x) * channels + c];
            // Adding half the count rounds to nearest: a sum of 10 over 4 pixels gives 12 / 4 = 3.
            const uint64_t mean = (sum + count / 2) / count;
            const size_t at = (size_t(x) * channels + c) * out_.bytesPerSample();
            if (out_.bitsPerSample == 16) {
                PutSample<uint16_t>(row + at, mean);
            } else {
                PutSample<uint8_t>(row + at, mean);
            }
            sum = 0;
        }
    }
    rowsInBlock_ = 0;
    ++rowsOut_;
}

void BlockShrinker::Begin(uint32_t width, uint32_t height, uint32_t factor) {
    width_ = width;
    height_ = height;
    factor_ = std::max<uint32_t>(1, factor);
    out_.width = ShrunkSide(width, factor_);
    out_.height = ShrunkSide(height, factor_);
    out_.samples.assign(size_t(out_.rowBytes()) * out_.height, 0);
    // The 32-bit sums hold at the largest allowed factor: 255 * 255 * 65535 = 4261413375, below
    // 2^32. Begin does not check the factor, so the caller must, as TakeBasicInfo does. At factor
    // 1 no sums are needed.
    if (factor_ > 1) sums_.assign(size_t(out_.width) * out_.height * out_.channels(), 0);
}

void BlockShrinker::AddRun(uint32_t x, uint32_t y, uint32_t count, const void* pixels) {
    // Runs starting outside the image are dropped and those crossing the right edge are cut;
    // testing x first keeps width_ - x from wrapping.
    if (y >= height_ || x >= width_) return;
    count = std::min(count, width_ - x);
    const uint32_t channels = out_.channels();
    const auto* bytes = static_cast<const uint8_t*>(pixels);
    if (factor_ == 1) {
        const uint64_t pixelBytes = uint64_t(channels) * out_.bytesPerSample();
        std::memcpy(out_.samples.data() + out_.rowBytes() * y + x * pixelBytes, bytes,
                    size_t(count * pixelBytes));
        return;
    }
    uint32_t* row = sums_.data() + size_t(y / factor_) * out_.width * channels;
    for (uint32_t i = 0; i < count; ++i) {
        // The block follows from the absolute column, since a run may start inside one: at factor
        // 4, a run from x = 6 gives two pixels to block 1 before reaching block 2.
        uint32_t* sum = row + size_t((x + i) / factor_) * channels;
        for (uint32_t c = 0; c < channels; ++c) {
            const size_t at = size_t(i) * channels + c;
            uint16_t value = 0;
            if (out_.bitsPerSample == 16) {
                std::memcpy(&value, bytes + at * 2, 2);
            } else {
                value = bytes[at];
            }
            // Each pixel must arrive exactly once, because Finish divides by the block's full
            // pixel count. The sums are shared without a lock, so calls must not overlap.
            sum[c] += value;
        }
    }
}

void BlockShrinker::Finish() {
    // At factor 1 AddRun has already written the samples and there are no sums to read.
    if (factor_ == 1) return;
    const uint32_t channels = out_.channels();
    for (uint32_t y = 0; y < out_.height; ++y) {
        const uint64_t rows = std::min<uint64_t>(factor_, height_ - uint64_t(y) * factor_);
        for (uint32_t x = 0; x < out_.width; ++x) {
            const uint64_t columns = std::min<uint64_t>(factor_, width_ - uint64_t(x) * factor_);
            const uint64_t count = rows * columns;
            for (uint32_t c = 0; c < channels; ++c) {
                const size_t index = (size_t(y) * out_.width + x) * channels + c;
                const uint64_t mean = (sums_[index] + count / 2) / count;
                uint8_t* at = out_.samples.data() + index * out_.bytesPerSample();
                if (out_.bitsPerSample == 16) {
                    PutSample<uint16_t>(at, mean);
                } else {
                    PutSample<uint8_t>(at, mean);
                }
            }
        }
    }
    // Clearing alone would keep the capacity, so the vector is also asked to give its memory back.
    // Another Finish needs a new Begin first when the factor is above 1.
    sums_.clear();
    sums_.shrink_to_fit();
}

}  // namespace image_pixels

const char* SampleModelName(SampleModel model) {
    switch (model) {
        case SampleModel::Gray:
            return "gray";
        case SampleModel::Rgb:
            return "RGB";
        case SampleModel::Cmyk:
            return "CMYK";
    }
    return "RGB";
}

uint32_t SampleModelChannels(SampleModel model) {
    switch (model) {
        case SampleModel::Gray:
            return 1;
        case SampleModel::Rgb:
            return 3;
        case SampleModel::Cmyk:
            return 4;
    }
    // Reached only by a value outside the enumerators, which counts as RGB, matching
    // SampleModelName.
    return 3;
}

// The coordinates are not checked, so they must lie within the shrunk width, height and channels.
// The index counts samples, hence the doubling for 16 bits.
uint32_t DecodedImage::Sample(uint32_t x, uint32_t y, uint32_t c) const {
    const uint64_t index = (uint64_t(y) * width + x) * channels() + c;
    if (bitsPerSample == 16) {
        uint16_t value = 0;
        std::memcpy(&value, samples.data() + index * 2, 2);
        return value;
    }
    return samples[size_t(index)];
}

// A zero maximum leaves that side unbounded. The larger need wins: 4000 x 3000 into 1000 x 500
// asks for 4 and 6, and factor 6 gives 667 x 500.
uint32_t ShrinkFactor(uint32_t width, uint32_t height, const DecodeRequest& request) {
    uint64_t factor = 1;
    if (request.maxWidth > 0)
        factor =
            std::max<uint64_t>(factor, (uint64_t(width) + request.maxWidth - 1) / request.maxWidth);
    if (request.maxHeight > 0)
        factor = std::max<uint64_t>(factor,
                                    (uint64_t(height) + request.maxHeight - 1) / request.maxHeight);
    return uint32_t(factor);
}

uint32_t ShrunkSide(uint32_t full, uint32_t factor) {
    return uint32_t((uint64_t(full) + factor - 1) / std::max<uint32_t>(1, factor));
}
