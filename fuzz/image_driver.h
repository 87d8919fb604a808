// Arbitrary bytes as an image: the profile read from it, and a copy with another profile
// written into it and read back. Shared by the fuzz target and its regression test.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fuzz/drivers.h"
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
    report.status = read.status;
    return report;
}
