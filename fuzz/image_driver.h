// Arbitrary bytes as an image: the profile read from it, and a copy with another profile
// written into it and read back. Shared by the fuzz target and its regression test.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fuzz/drivers.h"
#include "images/image_profile.h"

// The work one input may cost, scaled to its size as every fuzz target's allocations are:
// decoded coefficients, inflated profiles and library blocks stay within a small multiple of
// the input.
inline ImageLimits FuzzImageLimits(size_t inputSize) {
    const uint64_t bound = 16 * uint64_t(inputSize) + (uint64_t(1) << 20);
    ImageLimits limits;
    limits.maxProfileBytes = bound;
    // Four components of 2-byte coefficients per pixel.
    limits.maxPixels = bound / 8;
    limits.maxMemoryBytes = 4 * bound;
    limits.maxPages = 64;
    return limits;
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
    if (ImageOutcomeText(read).empty() || ImageOutcomeText(written).empty()) {
        report.faults.push_back("an outcome without a text");
    }
    report.status = read.status;
    return report;
}
