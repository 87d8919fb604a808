// A digest of everything a profile would write (header, tag table, tag bytes), so that the
// main window can tell whether the profile in memory still matches the file it read.
#pragma once

#include <array>
#include <cstdint>

#include "model/profile.h"

using ProfileFingerprint = std::array<uint8_t, 16>;

ProfileFingerprint FingerprintOf(iccProfileRW& profile);
