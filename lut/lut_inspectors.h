// The two lookup-table inspectors as the main window runs them: each shows its sheet for a
// loaded tag and, when the sheet closes with OK after a change, writes the re-encoded tag back
// into the profile.
#pragma once

#include <cstdint>

#include "model/lut_type.h"
#include "model/mlut_type.h"
#include "model/profile.h"

inline constexpr const char* kLutWriteBackFailedText = "Error in writing the modified MLUT tag.\n";

// The lut8/lut16 inspector; exactly one of lut8 and lut16 is given.
void RunLutInspector(iccProfileRW& profile, iccLut8Type* lut8, iccLut16Type* lut16,
                     uint32_t tagSignature, const char* caption);
// The lutAToB/lutBToA inspector.
void ShowMlutSheet(iccProfileRW& profile, iccMlutType& mlut, uint32_t tagSignature,
                   const char* caption);
