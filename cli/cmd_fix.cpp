// prisolt-cli fix: the validator's findings mended where the mend is certain, the others
// listed as needing a person; the repaired profile written to a new file, or into a copy of
// the image it came from.
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/profile_diff.h"
#include "cli/profile_file.h"
#include "cli/profile_rewrite.h"

namespace {

// Mends a profile in memory first and writes it last. RunFix checks the codes and the output
// choice, loads the source bytes into a profile object, plans the repairs and applies the chosen
// ones to that same object. The object is then serialised, read back and validated, so the
// findings reported as remaining belong to the bytes that get written. A failure at one of these
// steps returns before the output is touched, and a dry run goes the same way but skips the write.
struct FixOptions {
    std::string input;
    std::string output;
    std::string only;
    std::string copyright;
    bool copyrightGiven = false;
    bool dryRun = false;
    bool json = false;
};

// Writes by length, so a percent sign or a zero byte in the text goes out as it is.
void Print(const std::string& text, FILE* stream) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

// Empty pieces are dropped but spaces are kept: "A,,B," gives "A" and "B", while "A, B" gives "A"
// and " B". Empty text gives an empty list.
std::vector<std::string> CodeList(const std::string& text) {
    std::vector<std::string> codes;
    std::stringstream in(text);
    std::string code;
    while (std::getline(in, code, ','))
        if (!code.empty()) codes.push_back(code);
    return codes;
}

// The object comes back even when loading failed, so the caller has to look at status before using
// it.
std::unique_ptr<iccProfileRW> Loaded(const std::vector<uint8_t>& bytes, iccStatus& status) {
    auto profile = std::make_unique<iccProfileRW>();
    status = profile->LoadFromMemory(bytes.data(), bytes.size());
    return profile;
}

int RunFix(const FixOptions& options) {
    const std::vector<std::string> only = CodeList(options.only);
    for (const std::string& code : only) {
        // A code that FindFindingKind does not know ends the command before the input is read, so
        // a mistyped code cannot pass as a run with nothing to mend.
        if (FindFindingKind(code)) continue;
        std::fprintf(stderr, "prisolt-cli: fix: --only names no finding code '%s'\n", code.c_str());
        return kExitUsage;
    }
    if (JsonMeetsStandardOutput("fix", options.output, options.json)) return kExitUsage;
    RewriteSource source;
    if (const int exitCode =
            StartRewrite("fix", options.input, options.output, options.dryRun, source);
        exitCode != kExitOk)
        return exitCode;
    iccStatus status = kStatusOk;
    const std::unique_ptr<iccProfileRW> profile = Loaded(source.bytes, status);
    if (status.failed()) {
        std::fprintf(stderr, "prisolt-cli: %s: cannot read the profile: %s\n",
                     options.input.c_str(), StatusText(status).c_str());
        return kExitTrouble;
    }
    iccRepairOptions repairOptions;
    if (options.copyrightGiven) repairOptions.copyright = options.copyright;
    // One list serves both ends: ChosenRepairs takes from it what to apply, and the report is made
    // from it afterwards.
    const std::vector<FixLine> lines =
        FixLines(PlanRepairs(*profile, source.bytes, repairOptions), only);
    std::vector<uint8_t> repaired;
    // Changes the loaded object itself, which from here on no longer matches source.bytes.
    status = ApplyRepairs(*profile, ChosenRepairs(lines), repairOptions);
    if (status.ok()) status = WriteRepairedProfile(*profile, repaired);
    if (status.failed()) {
        std::fprintf(stderr, "prisolt-cli: %s: the repair failed: %s\n", options.input.c_str(),
                     StatusText(status).c_str());
        return kExitTrouble;
    }
    // The new bytes must load again before they may replace or become a file.
    const std::unique_ptr<iccProfileRW> result = Loaded(repaired, status);
    if (status.failed()) {
        std::fprintf(stderr, "prisolt-cli: %s: the repaired profile does not read back: %s\n",
                     options.input.c_str(), StatusText(status).c_str());
        return kExitTrouble;
    }
    const std::vector<iccFinding> remaining = Validate(*result, repaired);
    bool written = false;
    if (!options.dryRun) {
        std::string error;
        if (!WriteRewritten(source, repaired, options.output, error)) {
            std::fprintf(stderr, "prisolt-cli: %s\n", error.c_str());
            return kExitTrouble;
        }
        written = true;
    }
    if (options.json) {
        Print(JsonText(FixJson(options.input, options.output, written, lines, remaining)) + "\n",
              ReportStream(options.output));
    } else {
        Print(FixText(options.input, lines, remaining), ReportStream(options.output));
        if (options.dryRun) {
            // The source is loaded a second time because profile already carries the repairs and
            // could not serve as the "before" side of the diff.
            const std::unique_ptr<iccProfileRW> before = Loaded(source.bytes, status);
            Print(DiffText(DiffProfiles(*before, *result), options.input,
                           options.input + " (repaired)"),
                  ReportStream(options.output));
        }
    }
    // Judged by what is left, not by what was mended: a file can have been written and the code
    // still be kExitNeedsPerson. Findings below Error do not change it.
    return HasSeverity(remaining, iccSeverity::Error) ? kExitNeedsPerson : kExitOk;
}

void SetUpFix(CLI::App& sub, int& exitCode) {
    auto options = std::make_shared<FixOptions>();
    sub.add_option("FILE", options->input, "Profile, or image carrying a profile")->required();
    sub.add_option("-o,--output", options->output,
                   "Profile (or, for an image, image copy) to write");
    sub.add_option("--only", options->only, "Mend only the findings of these codes, CODE,...");
    sub.add_option("--copyright", options->copyright,
                   "Copyright text for a profile that has none (never invented)")
        ->each([options](const std::string&) { options->copyrightGiven = true; });
    sub.add_flag("--dry-run", options->dryRun,
                 "Write nothing; print what would change, as the diff of the profiles");
    sub.add_flag("--json", options->json, "One JSON object");
    sub.footer(
        "The repaired profile keeps its date; its tags are laid out anew on multiples of 4 "
        "bytes. Exit codes: 0 no error left; 1 errors left that need a person; 2 a file that "
        "cannot be read or written; 64 wrong command line.");
    // The lambda holds its own shared pointer, so the options outlive this function; exitCode is
    // held by reference and must still exist when the command runs.
    sub.callback([options, &exitCode] { exitCode = RunFix(*options); });
}

}  // namespace

PRISOLT_CLI_COMMAND("fix", "Mend what the validator finds, where the mend is certain", SetUpFix);
