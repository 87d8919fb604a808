/*
 * Tells which image formats this build handles and which library serves each. The answers rest on
 * the PRISOLT_WITH_* values fixed at compile time and nothing is loaded to find them, so a format
 * built as a module counts even if its module later fails to load. The text joins the names of the
 * listed formats that pass that test.
 */
#include "images/image_build.h"

#include "images/image_profile.h"

namespace {

// Sets the order of the names in the text; a format left out here is not named there.
constexpr ImageFormat kEveryFormat[] = {ImageFormat::Jpeg,  ImageFormat::Png,  ImageFormat::Tiff,
                                        ImageFormat::WebP,  ImageFormat::Heif, ImageFormat::Avif,
                                        ImageFormat::JpegXl};

}  // namespace

bool ImageFormatBuiltIn(ImageFormat format) {
    switch (format) {
        case ImageFormat::Jpeg:
            return PRISOLT_WITH_JPEG;
        case ImageFormat::Png:
            return PRISOLT_WITH_PNG;
        case ImageFormat::Tiff:
            return PRISOLT_WITH_TIFF;
        case ImageFormat::WebP:
            return PRISOLT_WITH_WEBP;
        case ImageFormat::Heif:
        case ImageFormat::Avif:
            return PRISOLT_WITH_HEIF;
        case ImageFormat::JpegXl:
            return PRISOLT_WITH_JXL;
        case ImageFormat::Unknown:
            break;
    }
    return false;
}

// Does not depend on the build; an unknown format gives an empty string, not null.
const char* ImageFormatLibrary(ImageFormat format) {
    switch (format) {
        case ImageFormat::Jpeg:
            return "libjpeg";
        case ImageFormat::Png:
            return "libpng";
        case ImageFormat::Tiff:
            return "libtiff";
        case ImageFormat::WebP:
            return "libwebp";
        case ImageFormat::Heif:
        case ImageFormat::Avif:
            return "libheif";
        case ImageFormat::JpegXl:
            return "libjxl";
        case ImageFormat::Unknown:
            break;
    }
    return "";
}

std::string BuiltInImageFormatsText() {
    std::string text;
    for (ImageFormat format : kEveryFormat) {
        if (!ImageFormatBuiltIn(format)) continue;
        if (!text.empty()) text += ", ";
        text += ImageFormatName(format);
    }
    return text.empty() ? "none" : text;
}
