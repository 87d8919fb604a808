/*
 * Carries a profile from its source to its rewritten form and words the outcome. StartRewrite
 * checks the arguments and has ReadRewriteSource fill a RewriteSource; its path and image format
 * later tell WriteRewritten whether to write a bare profile or a copy of the image. In a fix, a
 * repair plan passes through FixLines, which gives each finding a fate, and ChosenRepairs then
 * picks what is to be applied. The text and JSON functions report those same lines, so the report
 * and the applied repairs agree.
 */
#include "cli/profile_rewrite.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "cli/cli_exit_codes.h"
#include "cli/cli_io.h"
#include "cli/profile_check.h"
#include "cli/profile_diff.h"
#include "cli/profile_file.h"
#include "images/image_file.h"
#include "model/file_replace.h"
#include "model/profile_edit.h"

namespace {

// Profiles are read whole; none larger than the largest profile the model writes.
constexpr uint64_t kMaxProfileFileBytes = uint64_t(2) << 30;

// The return after the switch serves a value outside the enumerators, which falls back to the fate
// that claims no change.
const char* FateName(FixFate fate) {
    switch (fate) {
        case FixFate::Mended:
            return "mended";
        case FixFate::NotChosen:
            return "not chosen";
        case FixFate::NeedsPerson:
            return "needs a person";
    }
    return "needs a person";
}

// Gives, for example, "error tag-offset-unaligned 'cprt': " and then the message. A tag of 0 means
// the finding concerns no single tag, and the quoted part is left out.
std::string FindingWords(const iccFinding& f) {
    std::string text = std::string(SeverityName(f.severity)) + " " + f.code;
    if (f.tag) text += " '" + SignatureToText(f.tag) + "'";
    return text + ": " + f.message;
}

}  // namespace

// The path and format are set before anything can fail, so they hold even when this returns false.
// An image yields only its embedded profile; a file of unknown format is taken whole as a profile,
// without looking at its contents.
bool ReadRewriteSource(const std::string& path, RewriteSource& source, std::string& error) {
    source.path = path;
    source.imageFormat = ImageFileFormat(path);
    if (source.imageFormat != ImageFormat::Unknown) {
        const ImageOutcome outcome = ExtractProfileFromFile(path, source.bytes);
        if (!outcome.ok()) error = path + ": " + ImageOutcomeText(outcome);
        return outcome.ok();
    }
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = path + ": cannot open the file";
        return false;
    }
    // The stream was opened at its end, so the position is the length. A failed tellg gives -1,
    // which becomes the largest uint64_t and is turned down by the limit below, before the resize.
    const auto length = uint64_t(in.tellg());
    if (length > kMaxProfileFileBytes) {
        error = path + ": the file is larger than a profile can be";
        return false;
    }
    in.seekg(0);
    source.bytes.resize(length);
    // An empty file skips the read and succeeds with no bytes; judging the contents is left to the
    // caller.
    if (length && !in.read(reinterpret_cast<char*>(source.bytes.data()), std::streamsize(length))) {
        error = path + ": cannot read the file";
        return false;
    }
    return true;
}

// The missing output is reported before the input is touched, so a usage error returns kExitUsage
// even when the input could not be read either.
int StartRewrite(const char* command, const std::string& input, const std::string& output,
                 bool dryRun, RewriteSource& source) {
    if (output.empty() && !dryRun) {
        std::fprintf(stderr, "prisolt-cli: %s: -o OUT is needed unless --dry-run is given\n",
                     command);
        return kExitUsage;
    }
    std::string error;
    if (!ReadRewriteSource(input, source, error)) {
        std::fprintf(stderr, "prisolt-cli: %s\n", error.c_str());
        return kExitTrouble;
    }
    return kExitOk;
}

bool WriteRewritten(const RewriteSource& source, const std::vector<uint8_t>& profile,
                    const std::string& outPath, std::string& error) {
    return WriteProfileOutput(source.path, source.imageFormat, profile, outPath, error);
}

// Standard output is settled first, because the branches after it treat outPath as the path of a
// file. Each branch then splits on whether the profile goes out bare or inside an image.
bool WriteProfileOutput(const std::string& imagePath, ImageFormat imageFormat,
                        const std::vector<uint8_t>& profile, const std::string& outPath,
                        std::string& error) {
    if (outPath == kStandardStream) {
        if (imageFormat == ImageFormat::Unknown) return WriteOutput(outPath, profile, error);
        // RewriteSource keeps only the profile's bytes, not the image around them, so the image
        // has to be read a second time and must still be there.
        const StreamBytes image = ReadStream(imagePath, kMaxImageFileBytes);
        if (!image.ok()) {
            error = imagePath + ": cannot read the image again: " + SystemErrorText(image.error);
            return false;
        }
        std::vector<uint8_t> copy;
        const ImageOutcome outcome = EmbedProfile(image.bytes, profile, copy);
        if (!outcome.ok()) {
            error = imagePath + ": " + ImageOutcomeText(outcome);
            return false;
        }
        return WriteOutput(outPath, copy, error);
    }
    if (imageFormat != ImageFormat::Unknown) {
        const ImageOutcome outcome = EmbedProfileIntoFile(imagePath, profile, outPath);
        if (!outcome.ok()) error = outPath + ": " + ImageOutcomeText(outcome);
        return outcome.ok();
    }
    const iccStatus status = ReplaceFile(outPath, profile);
    if (status.failed()) error = outPath + ": cannot write the profile: " + StatusText(status);
    return status.ok();
}

FILE* ReportStream(const std::string& output) {
    return output == kStandardStream ? stderr : stdout;
}

// True means the command must stop. Without --json there is no clash, since ReportStream moves the
// report to standard error.
bool JsonMeetsStandardOutput(const char* command, const std::string& output, bool json) {
    if (!json || output != kStandardStream) return false;
    std::fprintf(stderr, "prisolt-cli: %s: --json and -o - would both write to standard output\n",
                 command);
    return true;
}

// Keeps the plan's order, one line per repair. With the one code tag-offset-unaligned, a mendable
// finding of that code is Mended and a mendable one of another code NotChosen; one that is not
// mendable is NeedsPerson whether its code was named or not.
std::vector<FixLine> FixLines(const std::vector<iccRepair>& plan,
                              const std::vector<std::string>& onlyCodes) {
    std::vector<FixLine> lines;
    for (const iccRepair& r : plan) {
        const bool chosen = onlyCodes.empty() || std::find(onlyCodes.begin(), onlyCodes.end(),
                                                           r.finding.code) != onlyCodes.end();
        FixFate fate = FixFate::NeedsPerson;
        if (r.Mendable()) fate = chosen ? FixFate::Mended : FixFate::NotChosen;
        lines.push_back({r, fate});
    }
    return lines;
}

std::vector<iccRepair> ChosenRepairs(const std::vector<FixLine>& lines) {
    std::vector<iccRepair> chosen;
    for (const FixLine& l : lines)
        if (l.fate == FixFate::Mended) chosen.push_back(l.repair);
    return chosen;
}

// The line "no findings" needs both lists empty: a plan whose findings were all mended still
// prints its mended lines.
std::string FixText(const std::string& path, const std::vector<FixLine>& lines,
                    const std::vector<iccFinding>& remaining) {
    std::string text;
    for (const FixLine& l : lines)
        text += path + ": " + FateName(l.fate) + " " + FindingWords(l.repair.finding) + " (" +
                l.repair.text + ")\n";
    for (const iccFinding& f : remaining) text += path + ": left " + FindingWords(f) + "\n";
    if (lines.empty() && remaining.empty()) text += path + ": no findings\n";
    return text;
}

Json FixJson(const std::string& path, const std::string& output, bool written,
             const std::vector<FixLine>& lines, const std::vector<iccFinding>& remaining) {
    Json result;
    SetPathJson(result, "file", path);
    SetPathJson(result, "output", output);
    result["written"] = written;
    Json findings = Json::array();
    for (const FixLine& l : lines) {
        Json f = FindingJson(l.repair.finding);
        f["fate"] = FateName(l.fate);
        // The same repair text is a mend or a reason depending on Mendable, so a mendable finding
        // that was not chosen still has "mend".
        f[l.repair.Mendable() ? "mend" : "reason"] = l.repair.text;
        findings.push_back(std::move(f));
    }
    result["findings"] = std::move(findings);
    Json left = Json::array();
    for (const iccFinding& f : remaining) left.push_back(FindingJson(f));
    result["remaining"] = std::move(left);
    return result;
}

std::string ConversionText(const std::string& path, const iccConversion& conversion) {
    std::string text;
    for (const std::string& line : conversion.refusals) text += path + ": refused: " + line + "\n";
    // A refused conversion makes no change, so any lines in changes are held back.
    if (conversion.Refused()) return text;
    for (const std::string& line : conversion.changes) text += path + ": change " + line + "\n";
    return text;
}

Json ConversionJson(const std::string& path, const std::string& output, bool written,
                    const iccConversion& conversion) {
    Json result;
    SetPathJson(result, "file", path);
    SetPathJson(result, "output", output);
    result["toVersion"] = conversion.targetVersion;
    result["written"] = written;
    // Both arrays are present in either case; a refusal empties "changes" so that a reader does
    // not take them for done.
    result["changes"] = conversion.Refused() ? Json::array() : Json(conversion.changes);
    result["refusals"] = Json(conversion.refusals);
    return result;
}

// Failures come back as sentences in place of the diff, so the caller can show the result as it
// is.
std::string RepairPreviewText(std::span<const uint8_t> before, iccProfileRW& profile,
                              const std::vector<iccRepair>& chosen,
                              const iccRepairOptions& options) {
    std::vector<uint8_t> original(before.begin(), before.end());
    const iccProfileState state = CaptureState(profile);
    // With no bytes to compare against, the captured state is written without repairs. Both sides
    // then come from the same writer, and what it does to any profile does not show as a mend.
    if (original.empty()) {
        iccProfileRW unchanged;
        RestoreState(unchanged, state);
        if (WriteRepairedProfile(unchanged, original).failed())
            return "The profile cannot be written.";
    }
    // The repairs work on a second profile restored from the captured state, which is the profile
    // in memory even when before holds bytes.
    iccProfileRW copy;
    RestoreState(copy, state);
    std::vector<uint8_t> repaired;
    iccStatus status = ApplyRepairs(copy, chosen, options);
    if (status.ok()) status = WriteRepairedProfile(copy, repaired);
    if (status.failed()) return "The mends cannot be applied: " + StatusText(status);
    // Both sides are parsed again from bytes, so the diff shows what a reader of the two files
    // would find.
    iccProfileRW a, b;
    if (a.LoadFromMemory(original.data(), original.size()).failed() ||
        b.LoadFromMemory(repaired.data(), repaired.size()).failed())
        return "The repaired profile does not read back.";
    const ProfileDiff diff = DiffProfiles(a, b);
    if (diff.Empty()) return "Nothing changes.";
    return DiffText(diff, "as it is", "repaired");
}
