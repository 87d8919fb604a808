// What prisolt-cli fix and convert share: the profile of a file or of an image read as bytes,
// the rewritten profile written to a profile file or into a copy of the image, and the texts
// and JSON of a repair.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "cli/profile_dump.h"
#include "images/image_profile.h"
#include "model/profile_repair.h"
#include "model/version_convert.h"

struct RewriteSource {
    std::string path;
    // The image the profile came from; Unknown for a profile file.
    ImageFormat imageFormat = ImageFormat::Unknown;
    // The profile's bytes as read.
    std::vector<uint8_t> bytes;
};

// Reads the profile file or the profile inside the image at path; false, with why in error,
// when there is none to read.
bool ReadRewriteSource(const std::string& path, RewriteSource& source, std::string& error);

// What fix and convert begin with: an output unless it is a dry run, then the source read.
// kExitOk, or the exit code once the reason is on standard error.
int StartRewrite(const char* command, const std::string& input, const std::string& output,
                 bool dryRun, RewriteSource& source);

// Writes the profile to outPath: as a profile file, or for an image as a copy of the image
// carrying it; "-" writes those bytes to standard output. False, with why in error, when
// nothing was written.
bool WriteRewritten(const RewriteSource& source, const std::vector<uint8_t>& profile,
                    const std::string& outPath, std::string& error);
// The same for a profile read from imagePath (an image of imageFormat, or a profile file for
// ImageFormat::Unknown).
bool WriteProfileOutput(const std::string& imagePath, ImageFormat imageFormat,
                        const std::vector<uint8_t>& profile, const std::string& outPath,
                        std::string& error);

// Where a rewriting command's report goes: standard error when the rewritten bytes themselves
// go to standard output ("-o -"), else standard output.
FILE* ReportStream(const std::string& output);
// True, with the usage error reported, when --json and "-o -" would both write to standard
// output.
bool JsonMeetsStandardOutput(const char* command, const std::string& output, bool json);

// How each finding of a plan fared in a fix.
enum class FixFate { Mended, NotChosen, NeedsPerson };

struct FixLine {
    iccRepair repair;
    FixFate fate = FixFate::NeedsPerson;
};

// The plan's findings with their fates: mended when mendable and chosen (no codes: all).
std::vector<FixLine> FixLines(const std::vector<iccRepair>& plan,
                              const std::vector<std::string>& onlyCodes);
// The mendable repairs of the lines that are mended.
std::vector<iccRepair> ChosenRepairs(const std::vector<FixLine>& lines);

// "PATH: mended error tag-offset-unaligned 'cprt': <message>: <mend>" per mended finding,
// "needs a person" with the reason, "not chosen" for mendable findings left out, then
// "PATH: left <severity> <code> ..." per finding of the result.
std::string FixText(const std::string& path, const std::vector<FixLine>& lines,
                    const std::vector<iccFinding>& remaining);
Json FixJson(const std::string& path, const std::string& output, bool written,
             const std::vector<FixLine>& lines, const std::vector<iccFinding>& remaining);

// "PATH: change <line>" per change of a conversion, or "PATH: refused: <reason>" per reason.
std::string ConversionText(const std::string& path, const iccConversion& conversion);
Json ConversionJson(const std::string& path, const std::string& output, bool written,
                    const iccConversion& conversion);

// The diff text between the profile as it was (before: its bytes; empty: the profile in
// memory as written) and a copy of it with the repairs applied; the profile is not changed.
std::string RepairPreviewText(std::span<const uint8_t> before, iccProfileRW& profile,
                              const std::vector<iccRepair>& chosen,
                              const iccRepairOptions& options);
