// Arbitrary bytes as an image: the profile read from it, a copy with another profile written
// into it and read back, and its pixels decoded for a small view. Shared by the fuzz target and its
// regression test.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fuzz/drivers.h"
#include "images/image_pixels.h"
#include "images/image_profile.h"

// The program's own limits: every input is met as a user's file would be, so what the program
// accepts (a TIFF of 4,096 pages, a profile of 64 MiB) is reachable and what it refuses is
// refused for the same reason.
inline ImageLimits FuzzImageLimits(size_t) {
    return ImageLimits{};
}

// A minimal RGB display profile: a header and an empty tag table.
inline std::vector<uint8_t> FuzzReplacementProfile() {
    std::vector<uint8_t> profile(132, 0);
    auto put = [&](size_t at, const char* text) {
        for (int i = 0; i < 4; ++i) profile[at + i] = uint8_t(text[i]);
    };
    profile[3] = 132;
    profile[8] = 2;
    profile[9] = 0x10;
    put(12, "mntr");
    put(16, "RGB ");
    put(20, "XYZ ");
    put(36, "acsp");
    return profile;
}

// The promises of a copy the program wrote: it reads back the profile written, it can be
// written again, and its profile can be taken out again.
inline void CheckWrittenCopy(const std::vector<uint8_t>& copy,
                             const std::vector<uint8_t>& replacement, const ImageLimits& limits,
                             DriverReport& report) {
    std::vector<uint8_t> back;
    if (!ExtractProfile(copy, back, limits).ok() || back != replacement) {
        report.faults.push_back("a written copy does not read back the profile written");
    }
    std::vector<uint8_t> again;
    ImageOutcome rewritten = EmbedProfile(copy, replacement, again, limits);
    if (!rewritten.ok()) {
        report.faults.push_back("a written copy cannot be written again: " +
                                ImageOutcomeText(rewritten));
    } else if (again != copy) {
        report.faults.push_back("writing the same profile into a written copy changed it");
    }
    std::vector<uint8_t> bare;
    ImageOutcome removed = RemoveProfile(copy, bare, limits);
    if (!removed.ok()) {
        report.faults.push_back("the profile of a written copy cannot be removed: " +
                                ImageOutcomeText(removed));
    } else if (ExtractProfile(bare, back, limits).status != kStatusImageNoProfile) {
        report.faults.push_back("a copy without its profile still reads one");
    }
}

// The side of the view the pixels are decoded for: small, so that each input costs the decoder
// its own work and not the copying of a large picture.
inline constexpr uint32_t kFuzzViewSide = 64;
// The memory a decoding may take for each byte of input and beyond it, within the allocation
// watch's own bound, and the largest pixel (CMYK at 16 bits).
inline constexpr uint32_t kPixelBytesPerInputByte = 8;
inline constexpr uint64_t kPixelSlackBytes = uint64_t(1) << 19;
inline constexpr uint32_t kMaxBytesPerPixel = 8;

// The promises of a pixel decoding: a success gives samples that fill the size it states and
// fit the view asked for; a failure gives none and says why.
inline void CheckDecodedPixels(std::span<const uint8_t> image, const ImageLimits& limits,
                               DriverReport& report) {
    // libheif's codecs (libde265, libaom, dav1d) take working memory of their own, whatever
    // the picture's size, beyond what any limit of ours reaches: their pixels are left out.
    const ImageFormat format = DetectImageFormat(image);
    if (format == ImageFormat::Heif || format == ImageFormat::Avif) return;
    // Pixels expand far past the bytes that code them (a flat picture deflates to almost
    // nothing), so they are decoded under limits grown from the input's size: what the
    // allocation watch holds each input to.
    ImageLimits pixelLimits = limits;
    const uint64_t budget = uint64_t(kPixelBytesPerInputByte) * image.size() + kPixelSlackBytes;
    pixelLimits.maxMemoryBytes = std::min<uint64_t>(limits.maxMemoryBytes, budget);
    pixelLimits.maxPixels = std::min<uint64_t>(limits.maxPixels, budget / kMaxBytesPerPixel);
    DecodeRequest request;
    request.maxWidth = kFuzzViewSide;
    request.maxHeight = kFuzzViewSide;
    DecodedImage decoded;
    const ImageOutcome outcome = DecodeImage(image, request, decoded, pixelLimits);
    if (outcome.ok()) {
        const bool fits = decoded.width > 0 && decoded.height > 0 &&
                          decoded.width <= kFuzzViewSide && decoded.height <= kFuzzViewSide &&
                          decoded.width <= decoded.fullWidth &&
                          decoded.height <= decoded.fullHeight;
        if (!fits || decoded.samples.size() != decoded.rowBytes() * decoded.height) {
            report.faults.push_back("decoded pixels do not fill their size or overflow the view");
        }
    } else if (!decoded.samples.empty()) {
        report.faults.push_back("a failed decoding left samples behind");
    }
    if (ImageOutcomeText(outcome).empty()) report.faults.push_back("a decoding without a text");
}

inline DriverReport ImageProfileDriver(const uint8_t* data, size_t size) {
    DriverReport report;
    const std::span<const uint8_t> image(data, size);
    const ImageLimits limits = FuzzImageLimits(size);
    std::vector<uint8_t> profile;
    ImageOutcome read = ExtractProfile(image, profile, limits);
    if (read.ok() == profile.empty()) {
        report.faults.push_back("a read gave status " + std::to_string(int(read.status)) +
                                " with " + std::to_string(profile.size()) + " profile bytes");
    }
    static const std::vector<uint8_t> replacement = FuzzReplacementProfile();
    std::vector<uint8_t> copy;
    ImageOutcome written = EmbedProfile(image, replacement, copy, limits);
    if (written.ok() == copy.empty()) {
        report.faults.push_back("a write gave status " + std::to_string(int(written.status)) +
                                " with " + std::to_string(copy.size()) + " bytes");
    }
    if (written.ok()) CheckWrittenCopy(copy, replacement, limits, report);
    std::vector<uint8_t> bare;
    ImageOutcome removed = RemoveProfile(image, bare, limits);
    if (removed.ok() == bare.empty()) {
        report.faults.push_back("a removal gave status " + std::to_string(int(removed.status)) +
                                " with " + std::to_string(bare.size()) + " bytes");
    }
    if (ImageOutcomeText(read).empty() || ImageOutcomeText(written).empty() ||
        ImageOutcomeText(removed).empty()) {
        report.faults.push_back("an outcome without a text");
    }
    CheckDecodedPixels(image, limits, report);
    report.status = read.status;
    return report;
}
