/*
 * Turns the bytes of an image file into a DecodedImage in one call. The format is detected from
 * the bytes, the embedded profile is extracted, and the format's own decoder then fills in the
 * samples. A profile that cannot be read costs only a note in the result, while a failure of the
 * pixels is the outcome returned.
 */
#include "images/image_pixels.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "images/image_formats.h"
#include "images/pixel_formats.h"

ImageOutcome DecodeImage(std::span<const uint8_t> image, const DecodeRequest& request,
                         DecodedImage& out, const ImageLimits& limits) {
    using namespace image_pixels;
    out = DecodedImage{};
    const ImageFormat format = DetectImageFormat(image);
    if (format == ImageFormat::Unknown) {
        return ImageOutcome(kStatusImageUnknownFormat, format);
    }
    std::vector<uint8_t> profile;
    const ImageOutcome extracted = ExtractProfile(image, profile, limits);
    if (!extracted.ok() && extracted.status != kStatusImageNoProfile) {
        // The pixels are still worth seeing; the caller learns why no profile came with them.
        out.note = "its profile is not read: " + ImageOutcomeText(extracted);
        // With nothing kept here, a profile the decoder itself supplies can still be used below.
        profile.clear();
    }
    ImageOutcome decoded;
    try {
        switch (format) {
            case ImageFormat::Jpeg:
                decoded = DecodeJpegPixels(image, request, out, limits);
                break;
            case ImageFormat::Png:
                decoded = DecodePngPixels(image, request, out, limits);
                break;
            case ImageFormat::Tiff:
                decoded = DecodeTiffPixels(image, request, out, limits);
                break;
            case ImageFormat::WebP:
                decoded = DecodeWebPPixels(image, request, out, limits);
                break;
            case ImageFormat::Heif:
            case ImageFormat::Avif:
                decoded = DecodeHeifPixels(format, image, request, out, limits);
                break;
            case ImageFormat::JpegXl:
                decoded = DecodeJpegXlPixels(image, request, out, limits);
                break;
            case ImageFormat::Unknown:
                break;
        }
    } catch (const std::bad_alloc&) {
        // A decoder that runs out of memory ends as an outcome like the others, and the partly
        // filled image is dropped below.
        decoded = ImageOutcome(kStatusNoMemory, format);
    }
    if (!decoded.ok()) {
        // The reset frees half-decoded samples but would also wipe the note, so the note is
        // carried across it.
        const std::string note = std::move(out.note);
        out = DecodedImage{};
        out.note = note;
        return decoded;
    }
    // JPEG XL describes its colours itself when it carries no profile; its decoder's profile
    // stands in then.
    if (!profile.empty() || out.profile.empty()) out.profile = std::move(profile);
    return decoded;
}
