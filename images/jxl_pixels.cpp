// JPEG XL pixels through libjxl, whose decoder hands out runs of pixels group by group through
// a callback: they go straight into the block shrinker, so no full-size copy is made beside the
// decoder's own frame, whose memory comes from the budget.
// An image that describes its colours by JPEG XL's own encoding gets the decoder's ICC version
// of that description as its profile.
#include <jxl/decode.h>

#include <algorithm>
#include <memory>

#include "images/jxl_memory.h"
#include "images/pixel_formats.h"

namespace image_pixels {
namespace {

struct DestroyDecoder {
    void operator()(JxlDecoder* decoder) const { JxlDecoderDestroy(decoder); }
};

// Basic information, colour description, the output buffer request and the full image, each
// once; a few events more are tolerated.
constexpr int kMaxEvents = 64;

struct Sink {
    BlockShrinker* shrinker = nullptr;
};

void OnPixels(void* opaque, size_t x, size_t y, size_t count, const void* pixels) {
    static_cast<Sink*>(opaque)->shrinker->AddRun(uint32_t(x), uint32_t(y), uint32_t(count), pixels);
}

ImageOutcome Damaged(const std::string& why) {
    return ImageOutcome(kStatusImageDamaged, ImageFormat::JpegXl, why);
}

void ReadDataProfile(JxlDecoder* decoder, const ImageLimits& limits, DecodedImage& out) {
    size_t size = 0;
    if (JxlDecoderGetICCProfileSize(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &size) !=
            JXL_DEC_SUCCESS ||
        size > limits.maxProfileBytes) {
        return;
    }
    out.profile.resize(size);
    if (JxlDecoderGetColorAsICCProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA,
                                       out.profile.data(), size) != JXL_DEC_SUCCESS) {
        out.profile.clear();
    }
}

// The image's size, samples and notes from its basic information: the shrinker begun and the
// pixel format set, or why the image is refused.
ImageOutcome TakeBasicInfo(JxlDecoder* decoder, const DecodeRequest& request,
                           const ImageLimits& limits, DecodedImage& out, BlockShrinker& shrinker,
                           JxlPixelFormat& format) {
    JxlBasicInfo info;
    if (JxlDecoderGetBasicInfo(decoder, &info) != JXL_DEC_SUCCESS) {
        return Damaged("libjxl cannot give the basic information");
    }
    out.fullWidth = info.xsize;
    out.fullHeight = info.ysize;
    out.model = info.num_color_channels == 1 ? SampleModel::Gray : SampleModel::Rgb;
    out.bitsPerSample = info.bits_per_sample > 8 ? 16 : 8;
    const uint32_t factor = ShrinkFactor(info.xsize, info.ysize, request);
    ImageOutcome size = CheckSize(ImageFormat::JpegXl, info.xsize, info.ysize, out.model,
                                  out.bitsPerSample, factor, limits);
    if (!size.ok()) return size;
    if (factor > BlockShrinker::kMaxBlockFactor) {
        return ImageOutcome(kStatusImageTooLarge, ImageFormat::JpegXl,
                            "it would be shrunk more than " +
                                std::to_string(BlockShrinker::kMaxBlockFactor) + " times");
    }
    format.num_channels = out.channels();
    format.data_type = out.bitsPerSample == 16 ? JXL_TYPE_UINT16 : JXL_TYPE_UINT8;
    shrinker.Begin(info.xsize, info.ysize, factor);
    if (info.alpha_bits > 0) AddNote(out, "the alpha channel is not shown");
    if (request.progress && !request.progress(0, out.fullHeight)) {
        return ImageOutcome(kStatusImageCancelled, ImageFormat::JpegXl);
    }
    return ImageOutcome(kStatusOk, ImageFormat::JpegXl);
}

}  // namespace

ImageOutcome DecodeJpegXlPixels(Bytes image, const DecodeRequest& request, DecodedImage& out,
                                const ImageLimits& limits) {
    image_formats::JxlMemoryBudget budget{limits.maxMemoryBytes};
    JxlMemoryManager memory = image_formats::JxlBudgetManager(budget);
    std::unique_ptr<JxlDecoder, DestroyDecoder> decoder(JxlDecoderCreate(&memory));
    if (!decoder) return ImageOutcome(kStatusNoMemory, ImageFormat::JpegXl);
    if (JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING |
                                                     JXL_DEC_FULL_IMAGE) != JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(decoder.get(), image.data(), image.size()) != JXL_DEC_SUCCESS) {
        return ImageOutcome(kStatusFailed, ImageFormat::JpegXl);
    }
    JxlDecoderCloseInput(decoder.get());
    BlockShrinker shrinker(out);
    Sink sink{&shrinker};
    JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    for (int event = 0; event < kMaxEvents; ++event) {
        switch (JxlDecoderProcessInput(decoder.get())) {
            case JXL_DEC_BASIC_INFO: {
                ImageOutcome sized =
                    TakeBasicInfo(decoder.get(), request, limits, out, shrinker, format);
                if (!sized.ok()) return sized;
                continue;
            }
            case JXL_DEC_COLOR_ENCODING:
                ReadDataProfile(decoder.get(), limits, out);
                continue;
            case JXL_DEC_NEED_IMAGE_OUT_BUFFER:
                if (JxlDecoderSetImageOutCallback(decoder.get(), &format, OnPixels, &sink) !=
                    JXL_DEC_SUCCESS) {
                    return Damaged("libjxl refuses the pixel format");
                }
                continue;
            case JXL_DEC_FULL_IMAGE:
                shrinker.Finish();
                if (request.progress) request.progress(out.fullHeight, out.fullHeight);
                return ImageOutcome(kStatusOk, ImageFormat::JpegXl);
            case JXL_DEC_NEED_MORE_INPUT:
                return Damaged("the file ends before its last pixels");
            case JXL_DEC_ERROR:
                if (budget.refused) {
                    return ImageOutcome(kStatusImageTooLarge, ImageFormat::JpegXl,
                                        "libjxl needs more memory than the limit");
                }
                return Damaged("libjxl refuses the codestream");
            case JXL_DEC_SUCCESS:
                return Damaged("the file holds no image");
            default:
                continue;
        }
    }
    return Damaged("libjxl does not finish the image");
}

}  // namespace image_pixels
