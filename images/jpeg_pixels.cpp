// JPEG pixels through libjpeg, which shrinks by 1/2, 1/4 or 1/8 while it decodes: a large photo
// in a small view costs an eighth of its inverse DCT work in each direction and never its
// full-size rows. What remains of the factor the row shrinker does.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "images/pixel_formats.h"

namespace image_pixels {
namespace {

// libjpeg's own scaling, largest first: the shrink factor is met by the largest that does not
// exceed it.
constexpr unsigned kLibjpegScales[] = {8, 4, 2, 1};
// A progressive file may split its coefficients into any number of scans, each a pass over the
// whole image; real encoders use about ten.
constexpr int kMaxScans = 1000;
// Corrupt-data warnings before the file counts as damaged rather than merely imperfect.
constexpr long kMaxWarnings = 1000;

struct Errors {
    jpeg_error_mgr manager{};
    jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};
    long warnings = 0;
    bool tooManyScans = false;
};

[[noreturn]] void OnError(j_common_ptr info) {
    auto* errors = reinterpret_cast<Errors*>(info->err);
    info->err->format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void OnMessage(j_common_ptr info, int level) {
    auto* errors = reinterpret_cast<Errors*>(info->err);
    if (level >= 0) return;
    if (errors->warnings == 0) info->err->format_message(info, errors->message);
    if (++errors->warnings > kMaxWarnings) {
        std::snprintf(errors->message, sizeof errors->message,
                      "more than %ld corrupt-data warnings", kMaxWarnings);
        std::longjmp(errors->jump, 1);
    }
}

void OnProgress(j_common_ptr info) {
    auto* decoder = reinterpret_cast<j_decompress_ptr>(info);
    if (decoder->input_scan_number > kMaxScans) {
        auto* errors = reinterpret_cast<Errors*>(info->err);
        errors->tooManyScans = true;
        std::snprintf(errors->message, sizeof errors->message, "more than %d scans", kMaxScans);
        std::longjmp(errors->jump, 1);
    }
}

// Everything with a destructor lives outside the frame that calls setjmp.
struct Decoder {
    jpeg_decompress_struct info{};
    Errors errors{};
    jpeg_progress_mgr progress{};
    bool created = false;
    ~Decoder() {
        if (created) jpeg_destroy_decompress(&info);
    }
};

struct Plan {
    uint32_t fullWidth = 0;
    uint32_t fullHeight = 0;
    bool gray = false;
    bool cmyk = false;
    bool adobe = false;
};

// Reads the header; false when libjpeg refuses it.
bool ReadHeader(Decoder& decoder, Bytes image, const ImageLimits& limits, Plan& plan) {
    decoder.info.err = jpeg_std_error(&decoder.errors.manager);
    decoder.errors.manager.error_exit = OnError;
    decoder.errors.manager.emit_message = OnMessage;
    if (setjmp(decoder.errors.jump)) return false;
    jpeg_create_decompress(&decoder.info);
    decoder.created = true;
    decoder.info.mem->max_memory_to_use = long(limits.maxMemoryBytes);
    decoder.progress.progress_monitor = OnProgress;
    decoder.info.progress = &decoder.progress;
    jpeg_mem_src(&decoder.info, image.data(), static_cast<unsigned long>(image.size()));
    jpeg_read_header(&decoder.info, TRUE);
    plan.fullWidth = decoder.info.image_width;
    plan.fullHeight = decoder.info.image_height;
    plan.gray = decoder.info.jpeg_color_space == JCS_GRAYSCALE;
    plan.cmyk =
        decoder.info.jpeg_color_space == JCS_CMYK || decoder.info.jpeg_color_space == JCS_YCCK;
    plan.adobe = decoder.info.saw_Adobe_marker != 0;
    return true;
}

// Starts the decompressor at scale 1/denominator; false when libjpeg refuses.
bool Start(Decoder& decoder, const Plan& plan, unsigned denominator) {
    if (setjmp(decoder.errors.jump)) return false;
    decoder.info.out_color_space = plan.gray ? JCS_GRAYSCALE : plan.cmyk ? JCS_CMYK : JCS_RGB;
    decoder.info.scale_num = 1;
    decoder.info.scale_denom = denominator;
    decoder.info.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&decoder.info);
    return true;
}

enum class RowsEnd { Done, Failed, Cancelled };

RowsEnd ReadRows(Decoder& decoder, const Plan& plan, uint8_t* row, RowShrinker& shrinker) {
    if (setjmp(decoder.errors.jump)) return RowsEnd::Failed;
    const size_t rowBytes = size_t(decoder.info.output_width) * decoder.info.output_components;
    while (decoder.info.output_scanline < decoder.info.output_height) {
        JSAMPROW rows[1] = {row};
        if (jpeg_read_scanlines(&decoder.info, rows, 1) != 1) return RowsEnd::Failed;
        if (plan.cmyk && plan.adobe) {
            // Adobe's CMYK JPEGs store each ink inverted.
            for (size_t i = 0; i < rowBytes; ++i) row[i] = uint8_t(255 - row[i]);
        }
        if (!shrinker.AddRow(row)) {
            jpeg_abort_decompress(&decoder.info);
            return RowsEnd::Cancelled;
        }
    }
    jpeg_finish_decompress(&decoder.info);
    return RowsEnd::Done;
}

ImageOutcome Refused(const Errors& errors, const char* when) {
    return ImageOutcome(errors.tooManyScans ? kStatusImageTooLarge : kStatusImageDamaged,
                        ImageFormat::Jpeg,
                        std::string("libjpeg cannot ") + when + ": " + errors.message);
}

}  // namespace

ImageOutcome DecodeJpegPixels(Bytes image, const DecodeRequest& request, DecodedImage& out,
                              const ImageLimits& limits) {
    Decoder decoder;
    Plan plan;
    if (!ReadHeader(decoder, image, limits, plan)) {
        return Refused(decoder.errors, "read the header");
    }
    out.fullWidth = plan.fullWidth;
    out.fullHeight = plan.fullHeight;
    out.model = plan.gray ? SampleModel::Gray : plan.cmyk ? SampleModel::Cmyk : SampleModel::Rgb;
    out.bitsPerSample = 8;
    const uint32_t factor = ShrinkFactor(plan.fullWidth, plan.fullHeight, request);
    ImageOutcome size = CheckSize(ImageFormat::Jpeg, plan.fullWidth, plan.fullHeight, out.model,
                                  out.bitsPerSample, factor, limits);
    if (!size.ok()) return size;
    unsigned denominator = 1;
    for (unsigned scale : kLibjpegScales) {
        if (scale <= factor) {
            denominator = scale;
            break;
        }
    }
    if (!Start(decoder, plan, denominator)) return Refused(decoder.errors, "start decoding");
    const uint32_t width = decoder.info.output_width;
    const uint32_t height = decoder.info.output_height;
    RowShrinker shrinker(out, request);
    shrinker.Begin(width, height, ShrinkFactor(width, height, request));
    std::vector<uint8_t> row(size_t(width) * out.channels());
    switch (ReadRows(decoder, plan, row.data(), shrinker)) {
        case RowsEnd::Failed:
            return Refused(decoder.errors, "decode the image");
        case RowsEnd::Cancelled:
            return ImageOutcome(kStatusImageCancelled, ImageFormat::Jpeg);
        case RowsEnd::Done:
            break;
    }
    if (decoder.errors.warnings > 0) {
        AddNote(out, std::string("libjpeg warns: ") + decoder.errors.message);
    }
    return ImageOutcome(kStatusOk, ImageFormat::Jpeg);
}

}  // namespace image_pixels
