// The readers and writers of the formats this build was made without: each refuses the image
// with kStatusImageFormatNotBuilt, so that the user learns which format and which library
// the build lacks rather than that the file is damaged.
#include "images/image_build.h"
#include "images/image_formats.h"
#include "images/pixel_formats.h"

namespace image_formats {
namespace {

// With every PRISOLT_WITH_ switch on, no stub below is compiled and nothing calls this helper,
// hence the maybe_unused attribute. HEIF passes its own format, so the caller's value comes back.
[[maybe_unused]] ImageOutcome NotBuilt(ImageFormat format) {
    return Outcome(format, kStatusImageFormatNotBuilt);
}

}  // namespace

#if !PRISOLT_WITH_JPEG
// The signature has to stay identical to the declaration that the real reader implements: a stub
// with other parameters would be a mere overload and leave callers unresolved at link time. The
// profile vector is left untouched.
ImageOutcome ExtractJpeg(Bytes, std::vector<uint8_t>&, const ImageLimits&) {
    return NotBuilt(ImageFormat::Jpeg);
}
ImageOutcome EmbedJpeg(Bytes, Bytes, std::vector<uint8_t>&, const ImageLimits&) {
    return NotBuilt(ImageFormat::Jpeg);
}
// Without a reader, the first bytes are as much as will be read.
bool JpegHeaderComplete(Bytes) {
    return true;
}
#endif

#if !PRISOLT_WITH_PNG
ImageOutcome ExtractPng(Bytes, std::vector<uint8_t>&, const ImageLimits&) {
    return NotBuilt(ImageFormat::Png);
}
ImageOutcome EmbedPng(Bytes, Bytes, std::vector<uint8_t>&, const ImageLimits&) {
    return NotBuilt(ImageFormat::Png);
}
#endif

#if !PRISOLT_WITH_TIFF
ImageOutcome ExtractTiff(Bytes, std::vector<uint8_t>&, const ImageLimits&) {
    return NotBuilt(ImageFormat::Tiff);
}
ImageOutcome EmbedTiff(Bytes, Bytes, std::vector<uint8_t>&, const ImageLimits&) {
    return NotBuilt(ImageFormat::Tiff);
}
#endif

#if !PRISOLT_WITH_WEBP
ImageOutcome ExtractWebP(Bytes, std::vector<uint8_t>&, const ImageLimits&) {
    return NotBuilt(ImageFormat::WebP);
}
ImageOutcome EmbedWebP(Bytes, Bytes, std::vector<uint8_t>&, const ImageLimits&) {
    return NotBuilt(ImageFormat::WebP);
}
#endif

#if !PRISOLT_WITH_HEIF
// The format arrives as a parameter here, since one entry point takes the format from its caller,
// and the refusal names exactly the one it was asked for.
ImageOutcome ExtractHeif(ImageFormat format, Bytes, std::vector<uint8_t>&, const ImageLimits&) {
    return NotBuilt(format);
}
#endif

#if !PRISOLT_WITH_JXL
// The same switch also guards the pixel stub DecodeJpegXlPixels below, so the profile reader and
// the pixel decoder come and go together. Compiling a stub beside its real counterpart would
// define the function twice.
ImageOutcome ExtractJpegXl(Bytes, std::vector<uint8_t>&, const ImageLimits&) {
    return NotBuilt(ImageFormat::JpegXl);
}
#endif

}  // namespace image_formats

namespace image_pixels {

#if !PRISOLT_WITH_JPEG
// These stubs build the outcome themselves because NotBuilt belongs to image_formats. The
// constructor takes the status first and the format second, the reverse of Outcome's order in the
// namespace above. The decoded image is not written to.
ImageOutcome DecodeJpegPixels(Bytes, const DecodeRequest&, DecodedImage&, const ImageLimits&) {
    return ImageOutcome(kStatusImageFormatNotBuilt, ImageFormat::Jpeg);
}
#endif

#if !PRISOLT_WITH_PNG
ImageOutcome DecodePngPixels(Bytes, const DecodeRequest&, DecodedImage&, const ImageLimits&) {
    return ImageOutcome(kStatusImageFormatNotBuilt, ImageFormat::Png);
}
#endif

#if !PRISOLT_WITH_TIFF
ImageOutcome DecodeTiffPixels(Bytes, const DecodeRequest&, DecodedImage&, const ImageLimits&) {
    return ImageOutcome(kStatusImageFormatNotBuilt, ImageFormat::Tiff);
}
#endif

#if !PRISOLT_WITH_WEBP
ImageOutcome DecodeWebPPixels(Bytes, const DecodeRequest&, DecodedImage&, const ImageLimits&) {
    return ImageOutcome(kStatusImageFormatNotBuilt, ImageFormat::WebP);
}
#endif

#if !PRISOLT_WITH_JXL
ImageOutcome DecodeJpegXlPixels(Bytes, const DecodeRequest&, DecodedImage&, const ImageLimits&) {
    return ImageOutcome(kStatusImageFormatNotBuilt, ImageFormat::JpegXl);
}
#endif

#if !PRISOLT_WITH_HEIF
// As with ExtractHeif, the caller's format is reported rather than a fixed one.
ImageOutcome DecodeHeifPixels(ImageFormat format, Bytes, const DecodeRequest&, DecodedImage&,
                              const ImageLimits&) {
    return ImageOutcome(kStatusImageFormatNotBuilt, format);
}
#endif

}  // namespace image_pixels
