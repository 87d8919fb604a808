// Conversion of a profile between versions 2 and 4 where the colour meaning is kept: the text
// tags re-encoded ('desc' and 'text' to 'mluc' and back), a display profile's media white
// point and chromatic adaptation moved between the two versions' conventions, the version and
// profile ID of the header. What the other version cannot hold is refused, with the list.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/profile.h"

// The versions a conversion writes.
inline constexpr uint32_t kConvertedVersion2 = 0x02400000;
inline constexpr uint32_t kConvertedVersion4 = 0x04400000;

struct iccConvertOptions {
    // To version 2: drop the tags only version 4 defines, and of a text in several languages
    // keep the English one (else the first).
    bool dropVersion4Only = false;
    // To version 4: drop the tags only version 2 defines.
    bool dropVersion2Only = false;
};

struct iccConversion {
    int targetVersion = 4;
    // What the conversion changes, one line each.
    std::vector<std::string> changes;
    // Why it cannot be made, one line each; when any, the profile is left as it was.
    std::vector<std::string> refusals;

    bool Refused() const { return !refusals.empty(); }
};

// Converts the profile in memory to targetVersion (2 or 4), or refuses and leaves it alone.
// The result is written with WriteRepairedProfile, which computes a version 4 profile's ID.
iccConversion ConvertVersion(iccProfileRW& profile, int targetVersion,
                             const iccConvertOptions& options = {});

// The Bradford adaptation from the white (X, Y, Z) to D50, row by row.
std::array<double, 9> BradfordToD50(const double white[3]);
