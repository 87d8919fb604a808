// The validator's checks of each tag: its type against its signature, the reserved bytes
// and the structure of its type, read through the bounded reader, then the model's decoder.
#include <algorithm>
#include <new>
#include <string>

#include "model/byte_reader.h"
#include "model/chromaticity_type.h"
#include "model/curve.h"
#include "model/curve_type.h"
#include "model/lut_type.h"
#include "model/mlut_type.h"
#include "model/multi_localized_type.h"
#include "model/parametric_curve_type.h"
#include "model/profile_sequence_type.h"
#include "model/signature_names.h"
#include "model/tag_type_registry.h"
#include "model/text_type.h"
#include "model/validate_checker.h"
#include "model/xyz_type.h"

namespace {

// Fixed parts of the types, as the format lays them out.
constexpr uint64_t kTextDescAsciiCountOffset = 8;
// The ASCII text follows the prefix and its 4-byte count: 8 + 4 = 12.
constexpr uint64_t kTextDescAsciiOffset = 12;
// Unicode language code and count after the ASCII text.
constexpr uint64_t kTextDescUnicodeHeader = 8;
// ScriptCode code, count and its 67 bytes.
constexpr uint64_t kScriptCodePart = 3 + kScriptCodeBytes;
constexpr uint32_t kLut16MinEntries = 2;
constexpr uint32_t kLut16MaxEntries = 4096;
constexpr uint32_t kMaxLutChannels = 15;
// A CLUT starts with 16 bytes of grid points, one per possible input, so the precision byte sits
// at 16.
constexpr uint64_t kMlutClutPrecisionOffset = 16;
// 1.0 as a 16.16 fixed-point number. It serves both the signed matrix elements and the unsigned
// chromaticities; being positive, it compares correctly with a uint32_t.
constexpr int32_t kFixedOne = 0x10000;
// chromaticityType: channel count, colorant type, then an x, y pair per channel.
constexpr uint64_t kChromaticityCountOffset = 8;
constexpr uint64_t kChromaticityPointsOffset = 12;
// A product of grid points past this cannot fit any tag; counting stops there.
constexpr uint64_t kCountCeiling = uint64_t(1) << 40;

// Computes base to the power exponent without wrapping. It relies on a small base: the running
// result is at most 2^40 before each multiplication, and a grid count of at most 255 keeps the
// product below 2^48. For example 17 to the power 3 gives 4913, while 255 to the power 15 stops at
// the ceiling after a few steps. An exponent of 0 gives 1.
uint64_t SaturatingPower(uint64_t base, uint32_t exponent) {
    uint64_t result = 1;
    for (uint32_t i = 0; i < exponent; ++i) {
        result *= base;
        if (result > kCountCeiling) return kCountCeiling;
    }
    return result;
}

// Reads a big-endian value through the bounded reader. An offset the reader refuses yields 0, so a
// result of 0 can't be told from a stored 0; callers that care test the size themselves.
uint32_t Be32At(std::span<const uint8_t> bytes, uint64_t offset) {
    ByteReader in(bytes);
    uint32_t v = 0;
    if (in.seek(offset)) (void)in.u32(v);
    return v;
}

}  // namespace

// Runs the checks of one tag from cheap to deep: allowed type, reserved bytes, structure, decoder.
// For an iccMAX profile only the reserved bytes are tested, because the type rules here belong to
// ICC.1.
void iccValidationChecker::CheckTag(int32_t index) {
    const uint8_t* data = profile_.GetTagData(index);
    if (!data) return;
    const std::span<const uint8_t> bytes(data, profile_.GetTagDataSize(index));
    // A tag too short to hold its type signature has no type to judge; the table's check
    // reports it as too small.
    if (bytes.size() < 4) return;
    const uint32_t type = LoadBE32(data);
    // This comes before the test for shared data because the allowed types depend on the
    // signature: two entries may share the same bytes while only one of them may have that type.
    if (!iccMax_) CheckAllowedType(index, type);
    // Shared data is checked once, with the entry that owns it.
    if (profile_.sharedIndex[size_t(index)] != index || bytes.size() < kTagPrefixSize) return;
    // From here on the tag holds at least its prefix. The structure checks depend on that when
    // they subtract kTagPrefixSize from the size or take a subspan after it; called with a shorter
    // tag, they would wrap around.
    const uint32_t reserved = Be32At(bytes, 4);
    if (reserved != 0) Report(iccFindingCode::TagReservedNonzero, index, reserved);
    if (iccMax_) return;
    // The decoder is tried only when the structure check returned false, so a fault already named
    // precisely isn't reported again as a refusal to decode.
    if (!CheckStructure(index, type, bytes)) CheckDecode(index, type, bytes);
}

// Sends the tag to the check for its type. The result is true when a fault was found that makes
// decoding pointless, which isn't the same as having reported something: several checks report a
// finding and still return false so that the decoder runs.
bool iccValidationChecker::CheckStructure(int32_t index, uint32_t type,
                                          std::span<const uint8_t> bytes) {
    switch (type) {
        case kTypeText:
            return CheckText(index, bytes);
        case kTypeTextDescription:
            return CheckTextDescription(index, bytes);
        case kTypeMultiLocalizedUnicode:
            return CheckMultiLocalized(index, bytes);
        case kCurveSignature:
            return CheckCurve(index, bytes);
        case kParametricCurveSignature:
            return CheckParametric(index, bytes);
        case kTypeXYZ:
            return CheckXYZ(index, bytes);
        case kTypeS15Fixed16Array:
            return CheckArray(index, bytes);
        case kLut8Signature:
        case kLut16Signature:
            return CheckLut(index, type, bytes);
        case kLutAToBSignature:
        case kLutBToASignature:
            return CheckMlut(index, bytes);
        case kTypeChromaticity:
            return CheckChromaticity(index, bytes);
        default:
            return CheckFixedSize(index, type, bytes);
    }
}

bool iccValidationChecker::CheckText(int32_t index, std::span<const uint8_t> bytes) {
    const auto text = bytes.subspan(kTagPrefixSize);
    // One NUL anywhere after the prefix is enough, and bytes behind it aren't examined. A tag with
    // no text bytes at all has no NUL and is reported with a size of 0.
    if (std::find(text.begin(), text.end(), uint8_t(0)) != text.end()) return false;
    Report(iccFindingCode::TextUnterminated, index, unsigned(text.size()));
    return true;
}

// Walks the three consecutive parts, ASCII, Unicode and ScriptCode, where the start of each
// depends on the count in the one before. A count that doesn't fit therefore ends the walk, while
// a missing NUL or too large a ScriptCode count only marks a fault.
bool iccValidationChecker::CheckTextDescription(int32_t index, std::span<const uint8_t> bytes) {
    const auto size = unsigned(bytes.size());
    ByteReader in(bytes);
    uint32_t ascii = 0;
    if (!in.seek(kTextDescAsciiCountOffset) || !in.u32(ascii)) {
        Report(iccFindingCode::DescAsciiCount, index, 0u, size, Ull(kTextDescAsciiOffset));
        return true;
    }
    // The sum is 64-bit, so a huge count can't wrap. With a count of 5 the Unicode header starts
    // at 12 + 5 = 17, and the tag must have at least 17 + 8 = 25 bytes.
    const uint64_t unicodeHeader = kTextDescAsciiOffset + ascii;
    if (unicodeHeader + kTextDescUnicodeHeader > bytes.size()) {
        Report(iccFindingCode::DescAsciiCount, index, ascii, size,
               Ull(unicodeHeader + kTextDescUnicodeHeader));
        return true;
    }
    bool fault = false;
    if (ascii > 0 && bytes[size_t(unicodeHeader - 1)] != 0) {
        Report(iccFindingCode::DescAsciiUnterminated, index, ascii);
        fault = true;
    }
    const uint32_t unicode = Be32At(bytes, unicodeHeader + 4);
    // Unicode characters take 2 bytes each. Continuing the example of 5 ASCII bytes, a Unicode
    // count of 10 puts the ScriptCode part at 17 + 8 + 20 = 45.
    const uint64_t scriptCode = unicodeHeader + kTextDescUnicodeHeader + 2 * uint64_t(unicode);
    if (scriptCode > bytes.size()) {
        Report(iccFindingCode::DescUnicodeCount, index, unicode, size, Ull(scriptCode));
        return true;
    }
    if (scriptCode + kScriptCodePart > bytes.size()) {
        Report(iccFindingCode::DescScriptcodeMissing, index, size,
               Ull(scriptCode + kScriptCodePart));
        // The decoder reads what is there; the missing part is what this finding says.
        return true;
    }
    // The count byte follows the 2-byte ScriptCode code. The size test just above guarantees that
    // this index lies inside the tag.
    const uint8_t scriptCount = bytes[size_t(scriptCode + 2)];
    if (scriptCount > kScriptCodeBytes) {
        Report(iccFindingCode::DescScriptcodeCount, index, unsigned(scriptCount));
        fault = true;
    }
    return fault;
}

bool iccValidationChecker::CheckMultiLocalized(int32_t index, std::span<const uint8_t> bytes) {
    const auto size = unsigned(bytes.size());
    const uint32_t count = Be32At(bytes, 8);
    const uint32_t recordSize = Be32At(bytes, 12);
    // The two fields were read first so that the count can go into the finding; the bounded reads
    // make that possible on a short tag.
    if (bytes.size() < kMlucRecordsOffset) {
        Report(iccFindingCode::MlucRecordsOutside, index, count, size);
        return true;
    }
    if (recordSize != kNameRecordSize) {
        Report(iccFindingCode::MlucRecordSize, index, recordSize);
        return true;
    }
    if (count == 0) {
        Report(iccFindingCode::MlucNoRecords, index);
        // A tag without records is only a warning, so the decoder still gets to judge it.
        return false;
    }
    ByteReader in(bytes);
    // Must precede the loop: it proves that all the records lie inside the tag, which also bounds
    // the number of iterations by the tag's size whatever count is stored.
    if (!in.fits(kMlucRecordsOffset, count, kNameRecordSize)) {
        Report(iccFindingCode::MlucRecordsOutside, index, count, size);
        return true;
    }
    bool fault = false;
    for (uint32_t r = 0; r < count; ++r) {
        const uint64_t at = kMlucRecordsOffset + uint64_t(r) * kNameRecordSize;
        const uint32_t length = Be32At(bytes, at + 4);
        const uint32_t offset = Be32At(bytes, at + 8);
        // String offsets count from the start of the tag. The 64-bit sum can't wrap. In a tag of
        // 100 bytes, 10 bytes at 90 fit and 11 don't.
        if (uint64_t(offset) + length > bytes.size()) {
            Report(iccFindingCode::MlucStringOutside, index, r, length, offset, size);
            fault = true;
        } else if (length % 2 != 0) {
            Report(iccFindingCode::MlucStringOdd, index, r, length);
            fault = true;
        }
    }
    return fault;
}

bool iccValidationChecker::CheckCurve(int32_t index, std::span<const uint8_t> bytes) {
    const uint32_t count = Be32At(bytes, 8);
    const uint64_t needed = kCurveHeaderSize + 2 * uint64_t(count);
    // Surplus bytes are accepted; only a tag too short for its entries is a fault. 256 entries
    // need 512 bytes after the header.
    if (bytes.size() >= needed) return false;
    Report(iccFindingCode::CurveSizeMismatch, index, count, Ull(needed), unsigned(bytes.size()));
    return true;
}

bool iccValidationChecker::CheckParametric(int32_t index, std::span<const uint8_t> bytes) {
    ByteReader in(bytes);
    uint16_t function = 0;
    if (!in.seek(kTagPrefixSize) || !in.u16(function)) {
        Report(iccFindingCode::ParaSizeMismatch, index, 0u, unsigned(kParametricHeaderSize),
               unsigned(bytes.size()));
        return true;
    }
    // A negative count is how ParameterCount marks a function type it doesn't know, so it must be
    // tested before the conversion to unsigned below.
    const int32_t parameters = iccParametricCurveType::ParameterCount(function);
    if (parameters < 0) {
        Report(iccFindingCode::ParaFunctionUnknown, index, unsigned(function));
        return true;
    }
    const uint32_t needed = kParametricHeaderSize + 4 * uint32_t(parameters);
    if (bytes.size() >= needed) return false;
    Report(iccFindingCode::ParaSizeMismatch, index, unsigned(function), needed,
           unsigned(bytes.size()));
    return true;
}

bool iccValidationChecker::CheckXYZ(int32_t index, std::span<const uint8_t> bytes) {
    if (bytes.size() >= kXYZTagSize && (bytes.size() - kTagPrefixSize) % 12 == 0) return false;
    Report(iccFindingCode::XyzSize, index, unsigned(bytes.size()));
    // Any bad size is reported, but only a tag too short for one XYZ triple keeps the decoder
    // away. A tag of 24 bytes leaves a remainder of 16 % 12 = 4: it is reported and still decoded.
    return bytes.size() < kXYZTagSize;
}

bool iccValidationChecker::CheckArray(int32_t index, std::span<const uint8_t> bytes) {
    if ((bytes.size() - kTagPrefixSize) % 4 != 0) {
        Report(iccFindingCode::Sf32Size, index, unsigned(bytes.size()));
        return true;
    }
    const auto values = unsigned((bytes.size() - kTagPrefixSize) / 4);
    // The count matters only for 'chad', which must be a 3x3 matrix; other tags of this type may
    // hold any number of values.
    if (profile_.tags[size_t(index)].signature == MakeSignature("chad") && values != 9) {
        Report(iccFindingCode::ChadSize, index, values);
        return true;
    }
    return false;
}

bool iccValidationChecker::CheckLut(int32_t index, uint32_t type, std::span<const uint8_t> bytes) {
    const bool lut8 = type == kLut8Signature;
    const uint64_t fixed = lut8 ? iccLut8Type::kFixedSize : iccLut16Type::kFixedSize;
    // Has to come first: the channel counts, grid points and lut16 entry counts below are read by
    // plain indexing, all within the fixed part.
    if (bytes.size() < fixed) {
        Report(iccFindingCode::LutSizeMismatch, index, Ull(fixed), unsigned(bytes.size()));
        return true;
    }
    const uint32_t in = bytes[kLutCountsOffset];
    const uint32_t out = bytes[kLutCountsOffset + 1];
    const uint32_t grid = bytes[kLutCountsOffset + 2];
    bool fault = false;
    // Returns at once because the table sizes below are computed from these counts and would mean
    // nothing.
    if (in < 1 || in > kMaxLutChannels || out < 1 || out > kMaxLutChannels) {
        Report(iccFindingCode::LutChannelsInvalid, index, in, out);
        return true;
    }
    // Little CMS writes a table without a CLUT as one of 0 grid points and reads it back.
    if (grid == 0) {
        Report(iccFindingCode::LutGridEmpty, index);
    } else if (grid < 2) {
        Report(iccFindingCode::LutGridTooSmall, index, grid);
        fault = true;
    }
    uint64_t inputEntries = kLut8TableEntries, outputEntries = kLut8TableEntries;
    if (!lut8) {
        inputEntries = LoadBE16(bytes.data() + kLut16EntriesOffset);
        outputEntries = LoadBE16(bytes.data() + kLut16EntriesOffset + 2);
        const struct {
            const char* name;
            uint64_t entries;
        } tables[] = {{"the input", inputEntries}, {"the output", outputEntries}};
        for (const auto& t : tables) {
            if (t.entries >= kLut16MinEntries && t.entries <= kLut16MaxEntries) continue;
            Report(iccFindingCode::LutEntriesInvalid, index, t.name, unsigned(t.entries));
            fault = true;
        }
    }
    const uint64_t width = lut8 ? 1 : 2;
    // Input tables, CLUT and output tables, in elements times their width. A lut16Type with 3
    // inputs, 3 outputs, 9 grid points and 2-entry tables needs 2 * (6 + 729 * 3 + 6) = 4398 bytes
    // after the fixed part. With 0 grid points the power is 0, so the CLUT adds nothing. The
    // saturated power keeps the sum within 64 bits.
    const uint64_t needed =
        fixed + width * (inputEntries * in + SaturatingPower(grid, in) * out + outputEntries * out);
    if (bytes.size() < needed) {
        Report(iccFindingCode::LutSizeMismatch, index, Ull(needed), unsigned(bytes.size()));
        fault = true;
    }
    // The matrix applies only to XYZ input; elsewhere it must be the identity.
    const uint32_t signature = profile_.tags[size_t(index)].signature;
    const bool fromPcs = (signature >> 24) == 'B' || signature == MakeSignature("gamt") ||
                         signature == MakeSignature("pre0") || signature == MakeSignature("pre1") ||
                         signature == MakeSignature("pre2");
    const bool isLink = profile_.header.deviceClass == MakeSignature("link");
    // Tables that start from the PCS take their input space from the header's PCS field. A device
    // link is the exception: its input is the data colour space whatever the signature.
    const uint32_t inputSpace =
        fromPcs && !isLink ? profile_.header.pcs : profile_.header.colorSpace;
    if (inputSpace != MakeSignature("XYZ ")) {
        bool identity = true;
        for (int k = 0; k < 9; ++k) {
            const int32_t e = int32_t(Be32At(bytes, kLutMatrixOffset + 4 * uint64_t(k)));
            // Elements 0, 4 and 8 are the diagonal of the 3x3 matrix. The comparison is exact, so
            // 0x10001 on the diagonal already counts as not the identity. The finding doesn't set
            // fault, and the decoder still runs.
            identity &= e == (k % 4 == 0 ? kFixedOne : 0);
        }
        const char* name = ColorSpaceName(inputSpace);
        if (!identity) Report(iccFindingCode::LutMatrixNotIdentity, index, name ? name : "unknown");
    }
    return fault;
}

// Checks the offsets first, then whether the elements present fit together, then the CLUT's own
// header. Faults accumulate, so one tag can give several findings.
bool iccValidationChecker::CheckMlut(int32_t index, std::span<const uint8_t> bytes) {
    if (bytes.size() < kMlutHeaderSize) {
        Report(iccFindingCode::MlutOffsetOutside, index, unsigned(kMlutHeaderSize), "header",
               unsigned(bytes.size()));
        return true;
    }
    const uint32_t inputs = bytes[MlutHeader::kInputChannels];
    const char* const names[] = {"B curves", "matrix", "M curves", "CLUT", "A curves"};
    uint32_t offsets[5];
    bool fault = false;
    for (int k = 0; k < 5; ++k) {
        // The five offsets lie 4 bytes apart in the order of names; the CLUT's is number 3. An
        // offset of 0 means the element is absent, and is neither misaligned nor outside.
        offsets[k] = Be32At(bytes, MlutHeader::kOffsetB + 4 * uint64_t(k));
        if (offsets[k] == 0) continue;
        if (offsets[k] % 4 != 0) {
            Report(iccFindingCode::MlutOffsetUnaligned, index, offsets[k], names[k]);
            fault = true;
        }
        if (offsets[k] >= bytes.size()) {
            Report(iccFindingCode::MlutOffsetOutside, index, offsets[k], names[k],
                   unsigned(bytes.size()));
            fault = true;
        }
    }
    // Presence means a nonzero offset, even one just reported as bad, so a wrong offset doesn't
    // also produce a finding about a missing element. B curves are required, matrix and M curves
    // come as a pair, and so do CLUT and A curves.
    const bool hasB = offsets[0], hasMatrix = offsets[1], hasM = offsets[2], hasClut = offsets[3],
               hasA = offsets[4];
    if (!hasB) {
        Report(iccFindingCode::MlutChainInvalid, index, "the B curves are missing");
        fault = true;
    }
    if (hasMatrix != hasM) {
        Report(iccFindingCode::MlutChainInvalid, index,
               hasM ? "M curves without a matrix" : "a matrix without M curves");
        fault = true;
    }
    if (hasClut != hasA) {
        Report(iccFindingCode::MlutChainInvalid, index,
               hasA ? "A curves without a CLUT" : "a CLUT without A curves");
        fault = true;
    }
    if (hasClut && offsets[3] < bytes.size()) {
        ByteReader in(bytes);
        // Proves that the 16 grid bytes, the precision byte and the 3 bytes after it lie inside
        // the tag, before the plain indexing below.
        if (!in.fits(offsets[3], kMlutClutPrecisionOffset + 4, 1)) {
            Report(iccFindingCode::MlutOffsetOutside, index, offsets[3], names[3],
                   unsigned(bytes.size()));
            return true;
        }
        // Only the first bytes, one per input channel, carry grid points. The limit of 16 keeps a
        // large channel count from running into the precision byte and beyond.
        for (uint32_t i = 0; i < inputs && i < 16; ++i) {
            const uint32_t grid = bytes[offsets[3] + i];
            if (grid >= 2) continue;
            Report(iccFindingCode::MlutGridTooSmall, index, i, grid);
            fault = true;
        }
        const uint32_t precision = bytes[offsets[3] + kMlutClutPrecisionOffset];
        if (precision != 1 && precision != 2) {
            Report(iccFindingCode::MlutPrecisionInvalid, index, precision);
            fault = true;
        }
    }
    return fault;
}

bool iccValidationChecker::CheckChromaticity(int32_t index, std::span<const uint8_t> bytes) {
    // Chromaticity coordinates lie between 0 and 1; a larger u16Fixed16Number is most often a
    // negative value written as if it could be one.
    ByteReader in(bytes);
    uint16_t channels = 0;
    // Too short for a channel count: nothing is reported here, and returning false leaves the tag
    // to the decoder.
    if (!in.seek(kChromaticityCountOffset) || !in.u16(channels)) return false;
    for (uint32_t c = 0; c < channels; ++c) {
        uint32_t x = 0, y = 0;
        // Each channel takes 8 bytes, so channel 2 starts at 12 + 16 = 28. The loop ends at the
        // first pair the tag doesn't hold, however many channels are declared.
        if (!in.seek(kChromaticityPointsOffset + 8 * uint64_t(c)) || !in.u32(x) || !in.u32(y))
            break;
        if (x <= kFixedOne && y <= kFixedOne) continue;
        Report(iccFindingCode::ChrmValueOutOfRange, index, c, U16Fixed16ToDouble(x),
               U16Fixed16ToDouble(y));
        // One finding per tag is enough: it names the first channel out of range.
        break;
    }
    return false;
}

bool iccValidationChecker::CheckFixedSize(int32_t index, uint32_t type,
                                          std::span<const uint8_t> bytes) {
    // Types of one fixed layout that no model class reads yet.
    static constexpr struct {
        uint32_t type;
        const char* name;
        uint32_t size;
    } kFixedLayouts[] = {
        {MakeSignature("dtim"), "dateTimeType", 20},
        {MakeSignature("meas"), "measurementType", 36},
        {MakeSignature("view"), "viewingConditionsType", 36},
    };
    for (const auto& layout : kFixedLayouts) {
        // Only a tag shorter than its layout is reported; surplus bytes pass, and so does a type
        // not listed here.
        if (layout.type != type || bytes.size() >= layout.size) continue;
        Report(iccFindingCode::TagShorterThanLayout, index, layout.name, unsigned(bytes.size()),
               layout.size);
        return true;
    }
    return false;
}

void iccValidationChecker::CheckDecode(int32_t index, uint32_t type,
                                       std::span<const uint8_t> bytes) {
    // Every type with a model class is read by it, as the dump and the windows read it.
    const iccStatus status = DecodeTagBytes(type, bytes.data(), uint32_t(bytes.size()));
    // A type without a decoder isn't a fault of the profile, so that status is passed over in
    // silence.
    if (status.ok() || status == kStatusNotSupported) return;
    const TagTypeRow* row = FindTagType(type);
    // The string from StatusText is a temporary that lives until the Report call returns, so its
    // c_str() is valid only during that call.
    Report(iccFindingCode::TagDecodeRefused, index, row ? row->name : "tag",
           StatusText(status).c_str());
}
