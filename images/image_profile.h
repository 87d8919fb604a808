// Profiles inside images: which container a file is, the ICC profile it carries, and a copy of
// it with another profile in place of its own (or with none). Only the profile changes, never
// the pixels; every copy is read back by the format's own library before it is handed out.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "model/status.h"

enum class ImageFormat { Unknown, Jpeg, Png, Tiff, WebP, Heif, Avif, JpegXl };

// Bounds on the work one image may cost. The defaults suit a user's files; the fuzz target
// uses tighter ones.
struct ImageLimits {
    // No embedded profile larger than this is read or written.
    uint64_t maxProfileBytes = uint64_t(64) << 20;
    // Pixels of an image whose library decodes its structure (HEIF's image grid).
    uint64_t maxPixels = uint64_t(1) << 28;
    // Memory a container library may hold for one image.
    uint64_t maxMemoryBytes = uint64_t(1) << 30;
    // Pages (directories) of a TIFF file.
    uint32_t maxPages = 4096;
};

// The result of a read or write: a status (model/status.h) and, when it failed, the words of
// the container library that refused the bytes, or the system's cause of a file error (may be
// empty).
struct ImageOutcome {
    ImageOutcome() = default;
    ImageOutcome(iccStatus status, ImageFormat format, std::string detail = {})
        : status(status), format(format), detail(std::move(detail)) {}

    iccStatus status = kStatusFailed;
    ImageFormat format = ImageFormat::Unknown;
    std::string detail;
    // The file a failure concerns (image_file.h fills it in); empty for bytes in memory.
    std::string file;
    // A file error arose in writing file rather than in reading it.
    bool writing = false;
    // What a successful write did beside the profile ("the sRGB chunk was dropped"); may be
    // empty.
    std::string note;
    bool ok() const { return status.ok(); }
};

// The container the bytes start like, Unknown for anything else (an ICC profile included).
ImageFormat DetectImageFormat(std::span<const uint8_t> bytes);
// "JPEG", "PNG", "TIFF", "WebP", "HEIF", "AVIF", "JPEG XL"; "unknown" for Unknown.
const char* ImageFormatName(ImageFormat format);
// True for the formats whose profile can be replaced without touching the pixels.
bool CanWriteProfile(ImageFormat format);
// True when this build reads the format; its images are otherwise refused with
// kStatusImageFormatNotBuilt. Every format is still recognised by its first bytes.
bool ImageFormatBuiltIn(ImageFormat format);
// The library that reads the format: "libjpeg", "libheif"; empty for Unknown.
const char* ImageFormatLibrary(ImageFormat format);
// The formats this build reads, by name and in the order of ImageFormat:
// "JPEG, PNG, TIFF, WebP, HEIF, AVIF, JPEG XL"; "none" when it reads none.
std::string BuiltInImageFormatsText();

// The embedded ICC profile of an image, byte for byte. kStatusImageNoProfile when the image
// carries none. A profile whose size field disagrees with its bytes or whose tag table the
// model cannot read is refused as damaged (kStatusImageDamaged), as dump would refuse it.
ImageOutcome ExtractProfile(std::span<const uint8_t> image, std::vector<uint8_t>& profile,
                            const ImageLimits& limits = {});

// A copy of image with profile embedded in place of its own (or added when it had none); the
// coded pixels and every other part of the container are kept. The result is read back by the
// format's library before it is handed out. A profile whose class describes no image (device
// link, abstract, named colour) or whose colour space does not fit the pixels is refused with
// kStatusImageProfileRejected and a sentence naming both.
ImageOutcome EmbedProfile(std::span<const uint8_t> image, std::span<const uint8_t> profile,
                          std::vector<uint8_t>& out, const ImageLimits& limits = {});

// A copy of image without any embedded profile, everything else kept as EmbedProfile keeps
// it. An image that carries none is copied as it is.
ImageOutcome RemoveProfile(std::span<const uint8_t> image, std::vector<uint8_t>& out,
                           const ImageLimits& limits = {});

// One sentence for the user: what went wrong with which format, with the library's words or
// the system's cause. It does not name the file; outcome.file does.
std::string ImageOutcomeText(const ImageOutcome& outcome);

// "a JPEG image", "an AVIF image", "an image" for Unknown.
std::string ImageWithArticle(ImageFormat format);

// The file-name patterns of the readable images, for file dialogs: "*.jpg;*.jpeg;...".
const char* ImageFilePatterns();
