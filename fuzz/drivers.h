// What the fuzz targets and the regression test do with outside bytes. Each driver feeds
// the bytes through one entry point of the model and then checks the promises that the
// sanitizers cannot see: an object reads back what it wrote, a saved profile loads again.
// Broken promises are collected as faults; the fuzz targets abort on them, the regression
// test expects none.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/tag_fillers.h"
#include "model/profile.h"

struct DriverReport {
    iccStatus status = kStatusOk;
    // Typed objects filled successfully from the input.
    int filled = 0;
    std::vector<std::string> faults;
};

inline bool SameHeaderOutsideWrittenFields(const iccHeader& a, const iccHeader& b) {
    iccHeader left = a;
    iccHeader right = b;
    // A write recomputes these three.
    left.size = right.size = 0;
    left.dateTime = right.dateTime = iccDateTime{};
    std::memset(left.profileID, 0, sizeof left.profileID);
    std::memset(right.profileID, 0, sizeof right.profileID);
    return std::memcmp(&left, &right, sizeof left) == 0;
}

inline std::vector<uint8_t> TagBytes(iccProfileRW& profile, int32_t index) {
    const uint8_t* bytes = profile.GetTagData(index);
    if (!bytes) return {};
    return std::vector<uint8_t>(bytes, bytes + profile.GetTagDataSize(index));
}

inline void CheckLoadedProfile(iccProfileRW& profile, DriverReport& report) {
    if (profile.tagCount < 0 || profile.tagCount > kMaxTags) {
        report.faults.push_back("loaded a tag count of " + std::to_string(profile.tagCount));
        return;
    }
    for (int32_t i = 0; i < profile.tagCount; ++i)
        if (!profile.GetTagData(i) && profile.tags[i].size != 0)
            report.faults.push_back("loaded entry " + std::to_string(i) + " has no bytes");
}

// A profile from outside: load it and fill every tag into the class its type selects; then
// hand the loaded profile to view, when given, for what the windows build from it.
inline DriverReport ProfileTagsDriver(const uint8_t* data, size_t size,
                                      void (*view)(iccProfileRW&) = nullptr) {
    DriverReport report;
    iccProfileRW profile;
    report.status = profile.LoadFromMemory(data, size);
    if (report.status.failed()) return report;
    CheckLoadedProfile(profile, report);
    if (!report.faults.empty()) return report;
    for (int32_t i = 0; i < profile.tagCount; ++i) {
        const TagFiller* filler = FindTagFiller(profile.GetTagTypeSignature(i));
        if (!filler) continue;
        TagOutcome outcome = filler->fill(profile, i);
        report.filled += outcome.filled;
        for (auto& fault : outcome.faults)
            report.faults.push_back(SignatureToText(filler->typeSignature) + " tag " +
                                    std::to_string(i) + ": " + fault);
    }
    if (view) view(profile);
    return report;
}

// Saved bytes, with the fields a write stamps (date and identifier) blanked.
inline std::vector<uint8_t> WithoutWriteStamps(std::vector<uint8_t> bytes) {
    constexpr size_t kDateOffset = 24, kDateSize = 12, kIdOffset = 84, kIdSize = 16;
    if (bytes.size() >= kIdOffset + kIdSize) {
        std::fill_n(bytes.begin() + kDateOffset, kDateSize, 0);
        std::fill_n(bytes.begin() + kIdOffset, kIdSize, 0);
    }
    return bytes;
}

inline void CompareReloaded(iccProfileRW& saved, iccProfileRW& reloaded, DriverReport& report) {
    if (reloaded.tagCount != saved.tagCount) {
        report.faults.push_back("reloaded " + std::to_string(reloaded.tagCount) + " tags of " +
                                std::to_string(saved.tagCount));
        return;
    }
    if (!SameHeaderOutsideWrittenFields(saved.header, reloaded.header))
        report.faults.push_back("reloaded header differs");
    for (int32_t i = 0; i < saved.tagCount; ++i) {
        if (reloaded.tags[i].signature != saved.tags[i].signature)
            report.faults.push_back("reloaded entry " + std::to_string(i) + " is " +
                                    SignatureToText(reloaded.tags[i].signature));
        else if (TagBytes(reloaded, i) != TagBytes(saved, i))
            report.faults.push_back("reloaded bytes of entry " + std::to_string(i) + " (" +
                                    SignatureToText(saved.tags[i].signature) + ") differ");
    }
}

// A profile from outside, saved as Save As does and read back: what loads must save, and
// what is saved must load to the same tags; saving again gives the same bytes.
// How many of the four offsets modulo 4 the loaded entries with bytes start at. Entries that
// overlap at a distance not a multiple of four are saved as separate copies, one per offset
// modulo 4, so that each lands on an aligned offset.
inline uint64_t OffsetResidues(const iccProfileRW& loaded) {
    bool seen[4] = {};
    for (int32_t i = 0; i < loaded.tagCount; ++i)
        if (loaded.tags[size_t(i)].size > 0) seen[loaded.tags[size_t(i)].offset % 4] = true;
    return std::max<uint64_t>(1, uint64_t(seen[0]) + seen[1] + seen[2] + seen[3]);
}

// The most a save of a profile read from size bytes may write: those bytes again (once per
// offset modulo 4 its entries start at), the entries the save added, four bytes of padding per
// entry, and once more the header and table that tags may overlap (the written header and table
// are new, the tag bytes in them are kept).
inline uint64_t LargestSaveOf(size_t size, int32_t loadedTags, uint64_t residues,
                              iccProfileRW& saved) {
    uint64_t added = 0;
    for (int32_t i = loadedTags; i < saved.tagCount; ++i)
        added += kTagEntrySize + saved.GetTagDataSize(i);
    const uint64_t table = kTagTableOffset + 4 + uint64_t(kTagEntrySize) * uint32_t(loadedTags);
    return residues * uint64_t(size) + added + 4 * uint64_t(saved.tagCount) +
           std::min<uint64_t>(table, size);
}

inline DriverReport ProfileRoundTripDriver(const uint8_t* data, size_t size) {
    DriverReport report;
    iccProfileRW profile;
    report.status = profile.LoadFromMemory(data, size);
    if (report.status.failed()) return report;
    std::vector<uint8_t> saved;
    const int32_t loadedTags = profile.tagCount;
    const uint64_t residues = OffsetResidues(profile);
    report.status = profile.SaveToMemory(saved);
    if (report.status.failed()) return report;
    if (saved.size() > LargestSaveOf(size, loadedTags, residues, profile)) {
        report.faults.push_back("saved " + std::to_string(saved.size()) + " bytes of a " +
                                std::to_string(size) + "-byte profile");
        return report;
    }
    if (saved.size() < kMinimumProfileBlock || LoadBE32(saved.data()) != saved.size()) {
        report.faults.push_back("saved " + std::to_string(saved.size()) +
                                " bytes with a different size field");
        return report;
    }
    iccProfileRW reloaded;
    iccStatus status = reloaded.LoadFromMemory(saved.data(), saved.size());
    if (status.failed()) {
        report.faults.push_back("saved profile does not load: " + std::to_string(status));
        return report;
    }
    CompareReloaded(profile, reloaded, report);
    std::vector<uint8_t> savedAgain;
    status = reloaded.SaveToMemory(savedAgain);
    if (status.failed())
        report.faults.push_back("reloaded profile does not save: " + std::to_string(status));
    else if (WithoutWriteStamps(savedAgain) != WithoutWriteStamps(saved))
        report.faults.push_back("saving the reloaded profile gives other bytes");
    report.filled = reloaded.tagCount;
    return report;
}

// Prints the faults and aborts, so that libFuzzer keeps the input as a crash.
inline void AbortOnFaults(const DriverReport& report) {
    if (report.faults.empty()) return;
    for (const auto& fault : report.faults) std::fprintf(stderr, "fault: %s\n", fault.c_str());
    std::abort();
}
