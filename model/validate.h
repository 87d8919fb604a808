// The profile validator: what breaks the ICC format, what is legal but likely wrong, and what
// is worth knowing, each as a finding with a stable code and the clause of ICC.1 it rests on.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/profile.h"

enum class iccSeverity {
    // The file breaks the ICC format or cannot be used as its class says.
    Error,
    // Legal but likely wrong, or not portable.
    Warning,
    // Worth knowing.
    Note,
};

// "error", "warning", "note".
const char* SeverityName(iccSeverity severity);

// Every kind of finding, in the order of the table of kinds.
enum class iccFindingCode : uint8_t {
    ProfileUnreadable,
    ProfileDamaged,
    HeaderTruncated,
    MagicInvalid,
    HeaderSizeMismatch,
    FileSizeUnaligned,
    FileBytesAfterProfile,
    FileTrailingBytes,
    VersionUnknown,
    VersionIccmax,
    VersionReservedNonzero,
    DeviceClassUnknown,
    ColourSpaceUnknown,
    PcsInvalid,
    ClassSpaceCombination,
    DateInvalid,
    PlatformUnknown,
    FlagsReservedNonzero,
    RenderingIntentInvalid,
    IlluminantNotD50,
    IlluminantNearD50,
    ProfileIdMismatch,
    ProfileIdAbsent,
    ProfileIdInV2,
    HeaderReservedNonzero,
    TagCountOutsideFile,
    TagCountOverLimit,
    TagInsideHeader,
    TagOutsideFile,
    TagOffsetUnaligned,
    TagTooSmall,
    TagOverlap,
    TagSharedSizeDiffers,
    TagDuplicate,
    TagPaddingNonzero,
    RequiredTagMissing,
    TagTypeNotAllowed,
    TagNotInVersion,
    TagUnknown,
    TagReservedNonzero,
    TagDecodeRefused,
    TextUnterminated,
    DescAsciiCount,
    DescAsciiUnterminated,
    DescUnicodeCount,
    DescScriptcodeMissing,
    DescScriptcodeCount,
    MlucRecordSize,
    MlucNoRecords,
    MlucRecordsOutside,
    MlucStringOutside,
    MlucStringOdd,
    CurveSizeMismatch,
    ParaFunctionUnknown,
    ParaSizeMismatch,
    XyzSize,
    Sf32Size,
    TagShorterThanLayout,
    ChrmValueOutOfRange,
    ChadSize,
    LutGridEmpty,
    LutGridTooSmall,
    LutEntriesInvalid,
    LutChannelsInvalid,
    LutSizeMismatch,
    LutMatrixNotIdentity,
    MlutOffsetUnaligned,
    MlutOffsetOutside,
    MlutChainInvalid,
    MlutGridTooSmall,
    MlutPrecisionInvalid,
    ColorantsSumNotWhite,
    ChadSingular,
    ChadWhiteNotD50,
    TrcNotMonotonic,
    DisplayWhiteNotD50,
    WhitePointImplausible,
    BlackPointImplausible,
    LutChannelsMismatch,
    // Not a code: how many there are.
    Count,
};

// One kind of finding: its code, severity, clause and the printf format of its message.
struct iccFindingKind {
    iccFindingCode id;
    // The stable text of the code, as the command line and the reports print it.
    const char* code;
    iccSeverity severity;
    const char* clause;
    const char* format;
};

// Every kind of finding the validator reports, one entry per code.
std::span<const iccFindingKind> FindingKinds();
const iccFindingKind& FindingKind(iccFindingCode code);
// The kind whose code reads so, or null.
const iccFindingKind* FindFindingKind(const std::string& code);

struct iccFinding {
    iccSeverity severity = iccSeverity::Note;
    std::string code;
    // The signature of the tag the finding concerns; 0 for the header and the whole file.
    uint32_t tag = 0;
    // Index of that tag's entry in the tag table, -1 when the finding concerns no one entry.
    int32_t tagIndex = -1;
    std::string message;
    std::string clause;
};

// Checks the profile in memory. fileBytes, when given, are the bytes it was read from; the
// checks of the file's layout (size field, padding, bytes after the last tag, profile ID) run
// only with them. Findings come in a fixed order: header, tag table, required tags, each tag
// in table order, colour sense.
std::vector<iccFinding> Validate(iccProfileRW& profile, std::span<const uint8_t> fileBytes = {});

// Checks the bytes of a profile file, always: a profile the loader refuses is read as far as
// its bytes allow and checked all the same, after a finding saying why it was refused; bytes
// that hold no profile at all give one finding saying why.
std::vector<iccFinding> ValidateBytes(std::span<const uint8_t> bytes);
// The same findings for the profile file at path, whose bytes are read once, into the profile,
// where the checks of the file's layout look at them: the file is held in memory once.
// readStatus receives how the read went; a file that cannot be read gives one finding.
std::vector<iccFinding> ValidateFile(const std::string& path, iccStatus& readStatus);
// The findings of a profile that SalvageFromFile or SalvageFromMemory read with readStatus,
// the checks of the file's layout looking at the bytes it read.
std::vector<iccFinding> ValidateRead(iccProfileRW& profile, const iccSalvage& salvage,
                                     iccStatus readStatus);
// The finding of bytes that cannot be read at all, with the status's text.
iccFinding UnreadableFinding(iccStatus status);

// Whether any finding has that severity.
bool HasSeverity(const std::vector<iccFinding>& findings, iccSeverity severity);
