// Profiles inside images: which container a file is, the ICC profile it carries, and a copy of
// it with another profile in place of its own. Each container is read and written by that
// format's own library; only the profile changes, never the pixels.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/status.h"

enum class ImageFormat { Unknown, Jpeg, Png, Tiff, WebP, Heif, Avif, JpegXl };

// Bounds on the work one image may cost. The defaults suit a user's files; the fuzz target
// uses tighter ones.
struct ImageLimits {
    // No embedded profile larger than this is read or written.
    uint64_t maxProfileBytes = uint64_t(64) << 20;
    // Pixels of an image whose coded data must be decoded to be copied (JPEG coefficients).
    uint64_t maxPixels = uint64_t(1) << 28;
    // Memory a container library may hold for one image.
    uint64_t maxMemoryBytes = uint64_t(1) << 30;
    // Progressive JPEG scans; real files have a dozen.
    uint32_t maxScans = 500;
    // Pages (directories) of a TIFF file.
    uint32_t maxPages = 4096;
};

// The result of a read or write: a status (model/status.h) and, when it failed, the words of
// the container library that refused the bytes (may be empty).
struct ImageOutcome {
    iccStatus status = kStatusFailed;
    ImageFormat format = ImageFormat::Unknown;
    std::string detail;
    bool ok() const { return status == kStatusOk; }
};

// The container the bytes start like, Unknown for anything else (an ICC profile included).
ImageFormat DetectImageFormat(std::span<const uint8_t> bytes);
// "JPEG", "PNG", "TIFF", "WebP", "HEIF", "AVIF", "JPEG XL"; "unknown" for Unknown.
const char* ImageFormatName(ImageFormat format);
// True for the formats whose profile can be replaced without touching the pixels.
bool CanWriteProfile(ImageFormat format);

// The embedded ICC profile of an image, byte for byte. kStatusImageNoProfile when the image
// carries none.
ImageOutcome ExtractProfile(std::span<const uint8_t> image, std::vector<uint8_t>& profile,
                            const ImageLimits& limits = {});

// A copy of image with profile embedded in place of its own (or added when it had none); the
// coded pixels and every other part of the container are kept. The result is read back by the
// format's library before it is handed out.
ImageOutcome EmbedProfile(std::span<const uint8_t> image, std::span<const uint8_t> profile,
                          std::vector<uint8_t>& out, const ImageLimits& limits = {});

// One sentence for the user: what went wrong with which format, with the library's words.
std::string ImageOutcomeText(const ImageOutcome& outcome);

// The file-name patterns of the readable images, for file dialogs: "*.jpg;*.jpeg;...".
const char* ImageFilePatterns();
