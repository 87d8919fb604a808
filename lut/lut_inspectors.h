// The two lookup-table inspectors as the main window runs them: each shows its sheet for a
// loaded tag and, when the sheet closes with OK after a change, writes the re-encoded tag back
// into the profile.
#pragma once

#include <cstdint>
#include <new>
#include <vector>

#include "model/lut_type.h"
#include "model/mlut_type.h"
#include "model/profile.h"

inline constexpr const char* kLutWriteBackFailedText = "Error in writing the modified MLUT tag.\n";

// Stores the table's re-encoded bytes as the profile's tag; when the encode or the store
// refuses, tells the user so and why.
void WriteTableBack(iccProfileRW& profile, uint32_t tagSignature, iccTagType& table);
inline constexpr const char* kLutMismatchText =
    "Error: Tag signatures are mismatched or the tag sizes are different.\n";

// Replaces target's tag by source's bytes, as checked: the import stores the table it has
// read and compared, without reading the folder again.
template <typename Table>
iccStatus CopyTable(Table& source, Table& target) {
    const iccTagBytes encoded = source.EncodedBytes();
    if (encoded.status.failed()) return encoded.status;
    try {
        const std::vector<uint8_t> copy(encoded.bytes.begin(), encoded.bytes.end());
        return target.SetRawData(copy.data(), uint32_t(copy.size()));
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
}

// The lut8/lut16 inspector; exactly one of lut8 and lut16 is given.
void RunLutInspector(iccProfileRW& profile, iccLut8Type* lut8, iccLut16Type* lut16,
                     uint32_t tagSignature, const char* caption);
// The lutAToB/lutBToA inspector.
void ShowMlutSheet(iccProfileRW& profile, iccMlutType& mlut, uint32_t tagSignature,
                   const char* caption);
