// What a profile would write (header, tag table, tag bytes) as it stood when the main window
// read it, so that the window can tell whether the profile in memory still matches the file.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/profile.h"

// Holds the header and table by value and the tag bytes by reference to their read-only
// blocks: taking one costs no pass over the bytes, and a block still held by the profile is
// unchanged by construction. Only blocks replaced since are compared byte by byte.
struct ProfileFingerprint {
    struct Entry {
        iccTagEntry entry;
        uint32_t dataSize = 0;
        iccTagBuffer bytes;
    };
    std::array<uint8_t, kHeaderSize> header{};
    std::vector<Entry> entries;

    friend bool operator==(const ProfileFingerprint& a, const ProfileFingerprint& b);
};

ProfileFingerprint FingerprintOf(iccProfileRW& profile);
