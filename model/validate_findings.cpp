// The table of every finding: code, severity, clause of ICC.1:2010 (textDescriptionType and
// the other types only version 2 has: of ICC.1:2001-04), and message format.
#include <cstring>
#include <iterator>

#include "model/validate.h"

namespace {

using S = iccSeverity;
using C = iccFindingCode;

// The message formats are a contract with the Report calls: the values after the tag index must
// match the conversions in number, order and type. CurveSizeMismatch has %u, %llu, %u, and
// CheckCurve passes count, Ull(needed) and unsigned(bytes.size()) in just that order. Changing a
// conversion here means changing each call that reports the code, and the other way round; the
// Ull() and unsigned() casts at the calls exist to keep the widths equal to %llu and %u.
constexpr iccFindingKind kKinds[] = {
    // The file as read.
    {C::ProfileUnreadable, "profile-unreadable", S::Error, "ICC.1:2010 7.1",
     "the profile cannot be read: %s"},
    {C::ProfileDamaged, "profile-damaged", S::Error, "ICC.1:2010 7.1",
     "the profile cannot be opened as it stands (%s); what follows is read from its bytes"},
    {C::HeaderTruncated, "header-truncated", S::Error, "ICC.1:2010 7.2",
     "the file ends at %llu bytes, before the 128-byte header and the tag count"},
    {C::MagicInvalid, "magic-invalid", S::Error, "ICC.1:2010 7.2.9",
     "the profile file signature is %s instead of 'acsp'"},
    {C::HeaderSizeMismatch, "header-size-mismatch", S::Error, "ICC.1:2010 7.2.2",
     "the header's size field is %u but the file has %llu bytes"},
    {C::FileSizeUnaligned, "file-size-unaligned", S::Warning, "ICC.1:2010 7.2.2",
     "the profile's %llu bytes are not a multiple of 4"},
    {C::FileBytesAfterProfile, "file-bytes-after-profile", S::Warning, "ICC.1:2010 7.2.2",
     "%llu bytes follow the profile's %u bytes, which hold its header, table and every tag; "
     "they are not part of it"},
    {C::FileTrailingBytes, "file-trailing-bytes", S::Warning, "ICC.1:2010 7.1",
     "%llu bytes follow the end of the last tag at %llu"},
    // Header fields.
    {C::VersionUnknown, "version-unknown", S::Warning, "ICC.1:2010 7.2.4",
     "version %s is not a published version 2 or 4"},
    {C::VersionIccmax, "version-iccmax", S::Warning, "ICC.1:2010 7.2.4",
     "version %s (iccMAX) profile: ICC.1 rules not applied, only the file's structure checked"},
    {C::VersionReservedNonzero, "version-reserved-nonzero", S::Warning, "ICC.1:2010 7.2.4",
     "bytes 10-11 of the version field hold 0x%04x instead of zero"},
    {C::DeviceClassUnknown, "device-class-unknown", S::Error, "ICC.1:2010 7.2.5",
     "device class %s is not defined"},
    {C::ColourSpaceUnknown, "colour-space-unknown", S::Error, "ICC.1:2010 7.2.6",
     "data colour space %s is not defined"},
    {C::PcsInvalid, "pcs-invalid", S::Error, "ICC.1:2010 7.2.7", "PCS %s is neither XYZ nor Lab"},
    {C::ClassSpaceCombination, "class-space-combination", S::Error, "ICC.1:2010 7.2.6",
     "an abstract profile's data colour space must be XYZ or Lab, not %s"},
    {C::DateInvalid, "date-invalid", S::Warning, "ICC.1:2010 7.2.8",
     "date %04u-%02u-%02u %02u:%02u:%02u is not a valid UTC time"},
    {C::PlatformUnknown, "platform-unknown", S::Warning, "ICC.1:2010 7.2.10",
     "primary platform %s is not a registered one"},
    {C::FlagsReservedNonzero, "flags-reserved-nonzero", S::Warning, "ICC.1:2010 7.2.11",
     "reserved flag bits 0x%04x are set"},
    {C::RenderingIntentInvalid, "rendering-intent-invalid", S::Error, "ICC.1:2010 7.2.15",
     "rendering intent %u is not 0 to 3"},
    {C::IlluminantNotD50, "illuminant-not-d50", S::Error, "ICC.1:2010 7.2.16",
     "PCS illuminant X %.6f Y %.6f Z %.6f is not D50 (0.9642, 1.0, 0.8249)"},
    {C::IlluminantNearD50, "illuminant-near-d50", S::Warning, "ICC.1:2010 7.2.16",
     "PCS illuminant X %.6f Y %.6f Z %.6f is %d units from D50's encoding"},
    {C::ProfileIdMismatch, "profile-id-mismatch", S::Error, "ICC.1:2010 7.2.18",
     "profile ID %s differs from the profile's MD5 %s"},
    {C::ProfileIdAbsent, "profile-id-absent", S::Note, "ICC.1:2010 7.2.18",
     "the version 4 profile has no profile ID (all zero)"},
    {C::ProfileIdInV2, "profile-id-in-v2", S::Warning, "ICC.1:2010 7.2.18",
     "bytes 84-99 of a version 2 profile hold %s; only version 4 defines a profile ID"},
    {C::HeaderReservedNonzero, "header-reserved-nonzero", S::Warning, "ICC.1:2010 7.2.19",
     "%u of the reserved header bytes 100-127 are not zero (first at %u)"},
    // The tag table.
    {C::TagCountOutsideFile, "tag-count-outside-file", S::Error, "ICC.1:2010 7.3.2",
     "tag count %u needs a table ending at %llu; the file has %llu bytes"},
    {C::TagCountOverLimit, "tag-count-over-limit", S::Error, "ICC.1:2010 7.3.2",
     "tag count %u is more than the %d entries read; the entries after them are not checked"},
    {C::TagInsideHeader, "tag-inside-header", S::Error, "ICC.1:2010 7.3.4",
     "tag data at %u starts inside the header and tag table (%llu bytes)"},
    {C::TagOutsideFile, "tag-outside-file", S::Error, "ICC.1:2010 7.3.4",
     "tag data at %u with %u bytes ends at %llu, past the profile's %llu bytes"},
    {C::TagOffsetUnaligned, "tag-offset-unaligned", S::Error, "ICC.1:2010 7.3.1",
     "tag offset %u is not a multiple of 4"},
    {C::TagTooSmall, "tag-too-small", S::Error, "ICC.1:2010 7.3.5",
     "the tag has %u bytes, fewer than its type signature and reserved bytes"},
    {C::TagOverlap, "tag-overlap", S::Error, "ICC.1:2010 7.3.1",
     "bytes %u-%llu overlap tag %s (%u-%llu) without sharing it"},
    {C::TagSharedSizeDiffers, "tag-shared-size-differs", S::Warning, "ICC.1:2010 7.3.1",
     "the tag shares its data with %s but declares %u bytes instead of %u"},
    {C::TagDuplicate, "tag-duplicate", S::Error, "ICC.1:2010 7.3.1",
     "the signature appears %d times in the tag table"},
    {C::TagPaddingNonzero, "tag-padding-nonzero", S::Warning, "ICC.1:2010 7.1",
     "%llu of the bytes %llu-%llu between tags are not zero"},
    // Tags per class, version and signature.
    {C::RequiredTagMissing, "required-tag-missing", S::Error, "ICC.1:2010 8",
     "a version %d %s profile needs %s; missing: %s"},
    {C::TagTypeNotAllowed, "tag-type-not-allowed", S::Error, "ICC.1:2010 9.2",
     "type %s is not allowed for %s in version %d (allowed: %s)"},
    {C::TagNotInVersion, "tag-not-in-version", S::Warning, "ICC.1:2010 9.2",
     "%s is not defined for version %d profiles"},
    {C::TagUnknown, "tag-unknown", S::Note, "ICC.1:2010 9.1",
     "private or unregistered tag signature"},
    // Structure of the tag types.
    {C::TagReservedNonzero, "tag-reserved-nonzero", S::Warning,
     "ICC.1:2010 10 (type signature and reserved bytes)",
     "the reserved bytes 4-7 of the tag hold 0x%08x instead of zero"},
    {C::TagDecodeRefused, "tag-decode-refused", S::Error, "ICC.1:2010 10",
     "the %s data cannot be read: %s"},
    {C::TextUnterminated, "text-unterminated", S::Error, "ICC.1:2010 10 textType",
     "the text of %u bytes does not end with a NUL"},
    {C::DescAsciiCount, "desc-ascii-count", S::Error, "ICC.1:2001-04 6.5.17 textDescriptionType",
     "ASCII count %u does not fit the tag's %u bytes (needs %llu)"},
    {C::DescAsciiUnterminated, "desc-ascii-unterminated", S::Error,
     "ICC.1:2001-04 6.5.17 textDescriptionType",
     "the ASCII description of %u bytes does not end with a NUL"},
    {C::DescUnicodeCount, "desc-unicode-count", S::Error,
     "ICC.1:2001-04 6.5.17 textDescriptionType",
     "Unicode count %u does not fit the tag's %u bytes (needs %llu)"},
    {C::DescScriptcodeMissing, "desc-scriptcode-missing", S::Warning,
     "ICC.1:2001-04 6.5.17 textDescriptionType",
     "the tag ends at %u bytes, before its ScriptCode part (needs %llu)"},
    {C::DescScriptcodeCount, "desc-scriptcode-count", S::Error,
     "ICC.1:2001-04 6.5.17 textDescriptionType", "ScriptCode count %u is larger than 67"},
    {C::MlucRecordSize, "mluc-record-size", S::Error, "ICC.1:2010 10 multiLocalizedUnicodeType",
     "name record size %u is not 12"},
    {C::MlucNoRecords, "mluc-no-records", S::Warning, "ICC.1:2010 10 multiLocalizedUnicodeType",
     "the tag has no name records"},
    {C::MlucRecordsOutside, "mluc-records-outside", S::Error,
     "ICC.1:2010 10 multiLocalizedUnicodeType", "%u name records do not fit the tag's %u bytes"},
    {C::MlucStringOutside, "mluc-string-outside", S::Error,
     "ICC.1:2010 10 multiLocalizedUnicodeType",
     "record %u's string (%u bytes at %u) lies outside the tag's %u bytes"},
    {C::MlucStringOdd, "mluc-string-odd", S::Error, "ICC.1:2010 10 multiLocalizedUnicodeType",
     "record %u's string length %u is odd"},
    {C::CurveSizeMismatch, "curve-size-mismatch", S::Error, "ICC.1:2010 10 curveType",
     "a curve of %u entries needs %llu bytes; the tag has %u"},
    {C::ParaFunctionUnknown, "para-function-unknown", S::Error, "ICC.1:2010 10 parametricCurveType",
     "function type %u is not 0 to 4"},
    {C::ParaSizeMismatch, "para-size-mismatch", S::Error, "ICC.1:2010 10 parametricCurveType",
     "function type %u needs %u bytes; the tag has %u"},
    {C::XyzSize, "xyz-size", S::Error, "ICC.1:2010 10 XYZType",
     "the tag's %u bytes are not 8 plus a multiple of 12"},
    {C::Sf32Size, "sf32-size", S::Error, "ICC.1:2010 10 s15Fixed16ArrayType",
     "the tag's %u bytes are not 8 plus a multiple of 4"},
    {C::TagShorterThanLayout, "tag-shorter-than-layout", S::Error, "ICC.1:2010 10",
     "a %s tag of %u bytes is shorter than its layout's %u bytes"},
    {C::ChrmValueOutOfRange, "chrm-value-out-of-range", S::Error, "ICC.1:2010 10 chromaticityType",
     "channel %u's chromaticity x %.4f, y %.4f lies outside 0 to 1"},
    {C::ChadSize, "chad-size", S::Error, "ICC.1:2010 9.2 chromaticAdaptationTag",
     "the matrix holds %u values instead of 9"},
    {C::LutGridEmpty, "lut-grid-empty", S::Warning, "ICC.1:2010 10 lut8Type and lut16Type",
     "the CLUT has 0 grid points: the table has no CLUT, which not every reader accepts"},
    {C::LutGridTooSmall, "lut-grid-too-small", S::Error, "ICC.1:2010 10 lut8Type and lut16Type",
     "the CLUT has %u grid points per input; at least 2 are needed"},
    {C::LutEntriesInvalid, "lut-entries-invalid", S::Error, "ICC.1:2010 10 lut8Type and lut16Type",
     "%s table has %u entries; 2 to 4096 are allowed"},
    {C::LutChannelsInvalid, "lut-channels-invalid", S::Error,
     "ICC.1:2010 10 lut8Type and lut16Type", "%u input and %u output channels; 1 to 15 each"},
    {C::LutSizeMismatch, "lut-size-mismatch", S::Error, "ICC.1:2010 10 lut8Type and lut16Type",
     "the tables need %llu bytes; the tag has %u"},
    {C::LutMatrixNotIdentity, "lut-matrix-not-identity", S::Warning,
     "ICC.1:2010 10 lut8Type and lut16Type",
     "the matrix is not the identity but the input space is %s, not XYZ"},
    {C::MlutOffsetUnaligned, "mlut-offset-unaligned", S::Error,
     "ICC.1:2010 10 lutAToBType and lutBToAType", "offset %u of the %s is not a multiple of 4"},
    {C::MlutOffsetOutside, "mlut-offset-outside", S::Error,
     "ICC.1:2010 10 lutAToBType and lutBToAType",
     "offset %u of the %s lies outside the tag's %u bytes"},
    {C::MlutChainInvalid, "mlut-chain-invalid", S::Error,
     "ICC.1:2010 10 lutAToBType and lutBToAType",
     "the processing elements do not form a chain: %s"},
    {C::MlutGridTooSmall, "mlut-grid-too-small", S::Error,
     "ICC.1:2010 10 lutAToBType and lutBToAType",
     "CLUT input %u has %u grid points; at least 2 are needed"},
    {C::MlutPrecisionInvalid, "mlut-precision-invalid", S::Error,
     "ICC.1:2010 10 lutAToBType and lutBToAType", "CLUT precision %u is neither 1 nor 2"},
    // Colour sense.
    {C::ColorantsSumNotWhite, "colorants-sum-not-white", S::Warning, "ICC.1:2010 9.2",
     "the colorants sum to X %.4f Y %.4f Z %.4f, %.4f away from %s (X %.4f Y %.4f Z %.4f)"},
    {C::ChadSingular, "chad-singular", S::Error, "ICC.1:2010 9.2 chromaticAdaptationTag",
     "the chromatic adaptation matrix is not invertible (determinant %.3g)"},
    {C::ChadWhiteNotD50, "chad-white-not-d50", S::Warning, "ICC.1:2010 9.2 chromaticAdaptationTag",
     "the matrix maps the media white point to X %.4f Y %.4f Z %.4f, %.4f away from D50"},
    {C::TrcNotMonotonic, "trc-not-monotonic", S::Warning, "ICC.1:2010 9.2",
     "the curve rises and falls: entry %u is %u after %u"},
    {C::DisplayWhiteNotD50, "display-white-not-d50", S::Error,
     "ICC.1:2010 9.2.36 mediaWhitePointTag",
     "a version 4 display profile's media white point is X %.4f Y %.4f Z %.4f instead of the "
     "PCS illuminant D50 (%.4f away)"},
    {C::WhitePointImplausible, "white-point-implausible", S::Warning,
     "ICC.1:2010 9.2 mediaWhitePointTag",
     "media white point X %.4f Y %.4f Z %.4f (x %.4f, y %.4f) is not a plausible white"},
    {C::BlackPointImplausible, "black-point-implausible", S::Warning,
     "ICC.1:2001-04 6.4 mediaBlackPointTag",
     "media black point Y %.4f is not darker than the white point's Y %.4f"},
    {C::LutChannelsMismatch, "lut-channels-mismatch", S::Error, "ICC.1:2010 9.2",
     "the table maps %u to %u channels; this profile's %s needs %u to %u"},
};

// The table is indexed by code: each row sits at its code's place, and every code has a row.
constexpr bool RowsInCodeOrder() {
    // The loop compares each row's id with its own position, so row 0 must carry the code of value
    // 0, row 1 the code of value 1, and so on. It runs over the rows that exist and therefore
    // can't notice that rows are absent at the end; the size assertion covers that case.
    for (size_t i = 0; i < std::size(kKinds); ++i)
        if (kKinds[i].id != iccFindingCode(i)) return false;
    // Being constexpr, the function is evaluated by the compiler inside the assertion below and
    // costs nothing when the program runs.
    return true;
}
// Catches a code added after the last row without a row of its own: the rows before it would still
// be in order, so the order test alone would pass. Count has to stay the last enumerator for this
// comparison to mean anything.
static_assert(std::size(kKinds) == size_t(iccFindingCode::Count));
// Catches what the size can't: two rows swapped, or one row doubled while another is left out. To
// add a finding, put its row at the same place among the rows as its enumerator has in
// iccFindingCode; otherwise the build stops here instead of messages being attached to the wrong
// code.
static_assert(RowsInCodeOrder());

}  // namespace

// Gives callers a view for walking all the kinds in code order, so position i in the span is the
// kind of iccFindingCode(i).
std::span<const iccFindingKind> FindingKinds() {
    // The span points at the constexpr array itself. That array has static storage, so the view
    // stays valid for the whole run and nothing is copied.
    return kKinds;
}

// Constant-time lookup from a code to its row, as opposed to FindFindingKind, which searches by
// text. The returned reference is to the static table and may be kept.
const iccFindingKind& FindingKind(iccFindingCode code) {
    // The enumerator's value is used directly as the index, which the two static assertions make
    // correct. The index isn't tested at run time, so the caller must pass a real code; Count is
    // one past the last row and is not a valid argument.
    return kKinds[size_t(code)];
}

// Finds a kind by its textual code, such as "tag-overlap", for callers that hold a name instead of
// an enumerator. The search is linear over the table, which is short. A caller must be ready for a
// null result, since the text may name no finding.
const iccFindingKind* FindFindingKind(const std::string& code) {
    // The comparison goes by content and must match exactly, case included: "Tag-Overlap" finds
    // nothing. The first match wins, so the textual codes have to be unique; no assertion checks
    // that, and a repeated text would leave the later row out of reach of this function.
    for (const iccFindingKind& kind : kKinds)
        if (code == kind.code) return &kind;
    // Null is the answer for a text that no row carries, which keeps an unknown name
    // distinguishable from every real kind.
    return nullptr;
}

// Turns a severity into the lower-case word used for it in text. The results are string literals,
// so the caller neither frees them nor needs to copy them.
const char* SeverityName(iccSeverity severity) {
    // There is no default label, which lets a compiler that warns about unhandled enumerators
    // point here when a severity is added.
    switch (severity) {
        case iccSeverity::Error:
            return "error";
        case iccSeverity::Warning:
            return "warning";
        case iccSeverity::Note:
            return "note";
    }
    // Reached only when the value is none of the enumerators handled above, for example one made
    // by a cast from an integer. It gives the function a defined result there, using the mildest
    // word.
    return "note";
}

// Tells whether at least one finding has exactly the given severity. It is not a threshold: a list
// that holds only errors gives false when asked for Warning, so a caller who wants "warning or
// worse" must ask for both. An empty list gives false.
bool HasSeverity(const std::vector<iccFinding>& findings, iccSeverity severity) {
    // The severity is read from the finding itself and not looked up in the table through its
    // code. The loop stops at the first match, and the order of the findings doesn't matter.
    for (const iccFinding& f : findings)
        if (f.severity == severity) return true;
    return false;
}
