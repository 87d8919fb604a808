// JPEG XL through libjxl, read only: the decoder runs until the colour description and hands
// out the ICC profile stored in the codestream. An image whose colour space is given by JPEG
// XL's own colour encoding carries no profile. All of the decoder's memory comes from a budget.
#include <jxl/decode.h>

#include <memory>

#include "images/image_formats.h"
#include "images/jxl_memory.h"

namespace image_formats {
namespace {

struct DestroyDecoder {
    void operator()(JxlDecoder* decoder) const { JxlDecoderDestroy(decoder); }
};

// The decoder reports the basic information, then the colour description: a handful of events.
constexpr int kMaxEvents = 8;

ImageOutcome ReadColourProfile(JxlDecoder* decoder, std::vector<uint8_t>& profile,
                               const ImageLimits& limits) {
    JxlColorEncoding encoding;
    if (JxlDecoderGetColorAsEncodedProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_ORIGINAL,
                                           &encoding) == JXL_DEC_SUCCESS) {
        return Outcome(ImageFormat::JpegXl, kStatusImageNoProfile,
                       "its colour space is given by JPEG XL's own colour encoding");
    }
    size_t size = 0;
    if (JxlDecoderGetICCProfileSize(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_ORIGINAL, &size) !=
        JXL_DEC_SUCCESS) {
        return Outcome(ImageFormat::JpegXl, kStatusImageNoProfile);
    }
    if (size > limits.maxProfileBytes) {
        return Outcome(ImageFormat::JpegXl, kStatusImageProfileTooLarge,
                       std::to_string(size) + " bytes");
    }
    profile.resize(size);
    if (JxlDecoderGetColorAsICCProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_ORIGINAL,
                                       profile.data(), size) != JXL_DEC_SUCCESS) {
        return Outcome(ImageFormat::JpegXl, kStatusImageDamaged, "libjxl cannot give the profile");
    }
    return Outcome(ImageFormat::JpegXl, kStatusOk);
}

}  // namespace

ImageOutcome ExtractJpegXl(Bytes image, std::vector<uint8_t>& profile, const ImageLimits& limits) {
    JxlMemoryBudget budget{limits.maxMemoryBytes};
    JxlMemoryManager memory = JxlBudgetManager(budget);
    std::unique_ptr<JxlDecoder, DestroyDecoder> decoder(JxlDecoderCreate(&memory));
    if (!decoder) return Outcome(ImageFormat::JpegXl, kStatusNoMemory);
    if (JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING) !=
            JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(decoder.get(), image.data(), image.size()) != JXL_DEC_SUCCESS) {
        return Outcome(ImageFormat::JpegXl, kStatusFailed);
    }
    JxlDecoderCloseInput(decoder.get());
    for (int event = 0; event < kMaxEvents; ++event) {
        switch (JxlDecoderProcessInput(decoder.get())) {
            case JXL_DEC_BASIC_INFO:
                continue;
            case JXL_DEC_COLOR_ENCODING:
                return ReadColourProfile(decoder.get(), profile, limits);
            case JXL_DEC_NEED_MORE_INPUT:
                return Outcome(ImageFormat::JpegXl, kStatusImageDamaged,
                               "the file ends before its colour description");
            case JXL_DEC_ERROR:
                return Outcome(ImageFormat::JpegXl,
                               budget.refused ? kStatusImageTooLarge : kStatusImageDamaged,
                               "libjxl refuses the codestream");
            default:
                continue;
        }
    }
    return Outcome(ImageFormat::JpegXl, kStatusImageDamaged, "no colour description");
}

}  // namespace image_formats
