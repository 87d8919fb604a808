// The per-container readers and writers behind image_profile.h. Each receives bytes already
// recognised as its format and a profile already checked for size and class. A writer given an
// empty profile writes the copy without any profile (what RemoveProfile asks for): the same
// splice, with nothing put in the old profile's place.
#pragma once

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
// True when prefix, the start of a JPEG file, holds every segment before the first scan: all
// ExtractJpeg reads.
bool JpegHeaderComplete(Bytes prefix);

ImageOutcome ExtractPng(Bytes image, std::vector<uint8_t>& profile, const ImageLimits& limits);
ImageOutcome EmbedPng(Bytes image, Bytes profile, std::vector<uint8_t>& out,
                      const ImageLimits& limits);

ImageOutcome ExtractTiff(Bytes image, std::vector<uint8_t>& profile, const ImageLimits& limits);
ImageOutcome EmbedTiff(Bytes image, Bytes profile, std::vector<uint8_t>& out,
                       const ImageLimits& limits);

ImageOutcome ExtractWebP(Bytes image, std::vector<uint8_t>& profile, const ImageLimits& limits);
ImageOutcome EmbedWebP(Bytes image, Bytes profile, std::vector<uint8_t>& out,
                       const ImageLimits& limits);

ImageOutcome ExtractHeif(ImageFormat format, Bytes image, std::vector<uint8_t>& profile,
                         const ImageLimits& limits);
ImageOutcome ExtractJpegXl(Bytes image, std::vector<uint8_t>& profile, const ImageLimits& limits);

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
