// The per-container readers and writers behind image_profile.h. Each receives bytes already
// recognised as its format and a profile already checked for size and class. A writer given an
// empty profile writes the copy without any profile (what RemoveProfile asks for): the same
// splice, with nothing put in the old profile's place.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "images/image_profile.h"

namespace image_formats {

using Bytes = std::span<const uint8_t>;

ImageOutcome ExtractJpeg(Bytes image, std::vector<uint8_t>& profile, const ImageLimits& limits);
ImageOutcome EmbedJpeg(Bytes image, Bytes profile, std::vector<uint8_t>& out,
                       const ImageLimits& limits);
// 0 when prefix, the start of a JPEG file, holds every segment before the first scan (all
// ExtractJpeg reads) or is damaged in a way more bytes would not mend; else how many bytes of
// the file the walk of those segments needs next, more than prefix holds.
uint64_t JpegHeaderBytesNeeded(Bytes prefix);

ImageOutcome ExtractPng(Bytes image, std::vector<uint8_t>& profile, const ImageLimits& limits);
ImageOutcome EmbedPng(Bytes image, Bytes profile, std::vector<uint8_t>& out,
                      const ImageLimits& limits);

ImageOutcome ExtractTiff(Bytes image, std::vector<uint8_t>& profile, const ImageLimits& limits);
ImageOutcome EmbedTiff(Bytes image, Bytes profile, std::vector<uint8_t>& out,
                       const ImageLimits& limits);

// Where a reader of an image's structure fetches its bytes: the whole file in memory, or the
// file itself read piece by piece, so that only what the structure needs is ever held.
class ImageSource {
public:
    virtual ~ImageSource() = default;
    virtual uint64_t size() const = 0;
    // The n bytes at `at` into out; false when they do not all lie inside the source or cannot
    // be read.
    virtual bool Read(uint64_t at, uint64_t n, uint8_t* out) = 0;
};

class MemorySource final : public ImageSource {
public:
    explicit MemorySource(Bytes bytes) : bytes_(bytes) {}
    uint64_t size() const override { return bytes_.size(); }
    bool Read(uint64_t at, uint64_t n, uint8_t* out) override {
        if (at > bytes_.size() || n > bytes_.size() - at) return false;
        std::copy(bytes_.begin() + ptrdiff_t(at), bytes_.begin() + ptrdiff_t(at + n), out);
        return true;
    }

private:
    Bytes bytes_;
};

ImageOutcome ExtractWebP(Bytes image, std::vector<uint8_t>& profile, const ImageLimits& limits);
// The same, reading only the chunk headers and the profile's chunk from source.
ImageOutcome ExtractWebP(ImageSource& source, std::vector<uint8_t>& profile,
                         const ImageLimits& limits);
ImageOutcome EmbedWebP(Bytes image, Bytes profile, std::vector<uint8_t>& out,
                       const ImageLimits& limits);

ImageOutcome ExtractHeif(ImageFormat format, Bytes image, std::vector<uint8_t>& profile,
                         const ImageLimits& limits);
ImageOutcome ExtractJpegXl(Bytes image, std::vector<uint8_t>& profile, const ImageLimits& limits);

// What every extracted profile passes, whatever its container: the size limit, its size field
// and a tag table the model reads. Returns outcome when it failed already; clears profile when
// the result is a failure.
ImageOutcome CheckExtractedProfile(ImageOutcome outcome, std::vector<uint8_t>& profile,
                                   const ImageLimits& limits);

inline ImageOutcome Outcome(ImageFormat format, iccStatus status, std::string detail = {}) {
    return ImageOutcome{status, format, std::move(detail)};
}

// The data colour space signature of a profile header (bytes 16..19).
uint32_t ProfileColourSpace(Bytes profile);

// What an image's samples are, as far as a profile must fit them.
enum class PixelModel { Unknown, Gray, Rgb, Cmyk, Lab };

// "gray", "RGB", "CMYK", "Lab", as the model names colour spaces.
const char* PixelModelName(PixelModel model);

// Ok when the profile's data colour space describes pixels of that model; otherwise
// kStatusImageProfileRejected whose detail names both sides: "a profile of CMYK data cannot
// describe its RGB pixels, 3 components". pixelsNote, when given, says more of the pixels
// ("3 components"). Writers call it once they know the pixels, before writing anything.
ImageOutcome ProfileFitsPixels(ImageFormat format, Bytes profile, PixelModel pixels,
                               const std::string& pixelsNote = {});

inline constexpr uint32_t kColourSpaceRgb = 0x52474220;   // 'RGB '
inline constexpr uint32_t kColourSpaceGray = 0x47524159;  // 'GRAY'
inline constexpr uint32_t kColourSpaceCmyk = 0x434D594B;  // 'CMYK'
inline constexpr uint32_t kColourSpaceLab = 0x4C616220;   // 'Lab '

}  // namespace image_formats
