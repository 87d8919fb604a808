/*
 * Builds the texts used when a profile is read from or written into an image file: dialog filters,
 * default extensions, captions, suggested file names and failure details. The choices follow the
 * ImageFormat passed in, and the names are derived from the path text alone, without touching the
 * file.
 */
#include "app/image_texts.h"

#include <filesystem>

namespace {

struct FormatPatterns {
    ImageFormat format;
    const char* label;
    const char* patterns;
};

constexpr FormatPatterns kWritablePatterns[] = {
    {ImageFormat::Jpeg, "JPEG Images", "*.jpg;*.jpeg;*.jpe"},
    {ImageFormat::Png, "PNG Images", "*.png"},
    {ImageFormat::Tiff, "TIFF Images", "*.tif;*.tiff"},
    {ImageFormat::WebP, "WebP Images", "*.webp"},
};

// A filter is a run of label and pattern pairs split by "|"; the closing "||" ends the list, so
// this entry has to come last.
constexpr const char* kAllFiles = "All Files (*.*)|*.*||";

}  // namespace

std::string OpenFileFilter() {
    const std::string images = ImageFilePatterns();
    return "ICC Files (*.icm;*.icc)|*.icm;*.icc|Images (" + images + ")|" + images + "|" +
           kAllFiles;
}

std::string ImageSaveFilter(ImageFormat format) {
    for (const FormatPatterns& entry : kWritablePatterns) {
        if (entry.format == format) {
            return std::string(entry.label) + " (" + entry.patterns + ")|" + entry.patterns + "|" +
                   kAllFiles;
        }
    }
    // A format without an entry in the table still gets a usable filter, the one for every file.
    return kAllFiles;
}

const char* ImageDefaultExtension(ImageFormat format) {
    switch (format) {
        case ImageFormat::Jpeg:
            return "jpg";
        case ImageFormat::Png:
            return "png";
        case ImageFormat::Tiff:
            return "tif";
        case ImageFormat::WebP:
            return "webp";
        default:
            return "";
    }
}

std::string ImageCaption(const std::string& base, const std::string& path, ImageFormat format) {
    const std::string name = std::filesystem::path(path).filename().string();
    if (format == ImageFormat::Unknown) return base + " - " + name;
    return base + " - " + name + " (profile embedded in a " + ImageFormatName(format) + " image)";
}

std::string ImageCopyName(const std::string& path) {
    const std::filesystem::path file(path);
    // The folder is dropped and the last extension alone is split off: "a.b.png" becomes
    // "a.b-profile.png".
    return file.stem().string() + "-profile" + file.extension().string();
}

std::string ImageUntaggedName(const std::string& path) {
    const std::filesystem::path file(path);
    return file.stem().string() + "-untagged" + file.extension().string();
}

std::string ImageFailureDetail(const ImageOutcome& outcome) {
    const std::string text = ImageOutcomeText(outcome);
    // A refused image is the one the window shows; a file error may concern the copy.
    if (outcome.status != kStatusFileError || outcome.file.empty()) return text;
    return outcome.file + ": " + text;
}
