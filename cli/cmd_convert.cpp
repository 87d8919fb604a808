// prisolt-cli convert: a profile converted between versions 2 and 4 where its colour meaning
// is kept, written to a new file or into a copy of the image it came from; what the other
// version cannot hold is refused with the list.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/profile_diff.h"
#include "cli/profile_file.h"
#include "cli/profile_rewrite.h"

namespace {

// Loads a profile, converts it in memory, lays it out as bytes and writes them, then reports what
// happened. RunConvert keeps the input bytes in source for the whole run, since the writer needs
// them and the dry-run diff reads the unconverted profile from them again. A refused conversion is
// not an early exit: it skips the layout and the write but still reaches the report, and only the
// last line turns it into its own exit code.
struct ConvertOptions {
    std::string input;
    std::string output;
    int toVersion = 0;
    bool dropVersion4Only = false;
    bool dropVersion2Only = false;
    bool dryRun = false;
    bool json = false;
};

// Writes by length, so a percent sign or a zero byte taken from a profile or a file name goes out
// as it is.
void Print(const std::string& text, FILE* stream) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

int RunConvert(const ConvertOptions& options) {
    // This test comes before StartRewrite, so a clash over standard output ends the run as a usage
    // error before the input is opened.
    if (JsonMeetsStandardOutput("convert", options.output, options.json)) return kExitUsage;
    RewriteSource source;
    if (const int exitCode =
            StartRewrite("convert", options.input, options.output, options.dryRun, source);
        exitCode != kExitOk)
        return exitCode;
    iccProfileRW profile;
    iccStatus status = profile.LoadFromMemory(source.bytes.data(), source.bytes.size());
    if (status.failed()) {
        std::fprintf(stderr, "prisolt-cli: %s: cannot read the profile: %s\n",
                     options.input.c_str(), StatusText(status).c_str());
        return kExitTrouble;
    }
    iccConvertOptions convertOptions;
    convertOptions.dropVersion4Only = options.dropVersion4Only;
    convertOptions.dropVersion2Only = options.dropVersion2Only;
    // Changes profile in place; from here on the state before the conversion exists only in
    // source.bytes.
    const iccConversion conversion = ConvertVersion(profile, options.toVersion, convertOptions);
    std::vector<uint8_t> converted;
    // A refused conversion leaves converted empty. A dry run does lay the profile out, so a layout
    // failure shows there too, and the diff further down has bytes to read.
    if (!conversion.Refused()) {
        status = WriteRepairedProfile(profile, converted);
        if (status.failed()) {
            std::fprintf(stderr, "prisolt-cli: %s: the converted profile cannot be written: %s\n",
                         options.input.c_str(), StatusText(status).c_str());
            return kExitTrouble;
        }
    }
    // Stays false for a refusal and for a dry run, and the JSON report passes it on; a failed
    // write returns before any report.
    bool written = false;
    if (!conversion.Refused() && !options.dryRun) {
        std::string error;
        if (!WriteRewritten(source, converted, options.output, error)) {
            std::fprintf(stderr, "prisolt-cli: %s\n", error.c_str());
            return kExitTrouble;
        }
        written = true;
    }
    if (options.json) {
        Print(JsonText(ConversionJson(options.input, options.output, written, conversion)) + "\n",
              ReportStream(options.output));
    } else {
        Print(ConversionText(options.input, conversion), ReportStream(options.output));
        if (options.dryRun && !conversion.Refused()) {
            // Both sides are loaded from bytes, so the diff shows what the file would hold after
            // layout rather than the state of the object in memory. With input a.icc and
            // --to-version 2 the second label reads "a.icc (version 2)". If either side does not
            // load, the diff is left out and the exit code stays the same.
            iccProfileRW before, after;
            if (before.LoadFromMemory(source.bytes.data(), source.bytes.size()).ok() &&
                after.LoadFromMemory(converted.data(), converted.size()).ok())
                Print(DiffText(
                          DiffProfiles(before, after), options.input,
                          options.input + " (version " + std::to_string(options.toVersion) + ")"),
                      ReportStream(options.output));
        }
    }
    return conversion.Refused() ? kExitRefused : kExitOk;
}

void SetUpConvert(CLI::App& sub, int& exitCode) {
    auto options = std::make_shared<ConvertOptions>();
    // IsMember limits the value to 2 or 4, and the option is required, so the initial 0 does not
    // reach ConvertVersion.
    sub.add_option("--to-version", options->toVersion, "The version to convert to")
        ->required()
        ->check(CLI::IsMember({2, 4}));
    sub.add_option("FILE", options->input, "Profile, or image carrying a profile")->required();
    sub.add_option("-o,--output", options->output,
                   "Profile (or, for an image, image copy) to write");
    sub.add_flag("--drop-v4-only", options->dropVersion4Only,
                 "To version 2: drop the tags only version 4 defines, and keep one language "
                 "of texts in several");
    sub.add_flag("--drop-v2-only", options->dropVersion2Only,
                 "To version 4: drop the tags only version 2 defines");
    sub.add_flag("--dry-run", options->dryRun,
                 "Write nothing; print what would change, as the diff of the profiles");
    sub.add_flag("--json", options->json, "One JSON object");
    sub.footer(
        "Exit codes: 0 converted; 1 refused, with the reasons; 2 a file that cannot be read "
        "or written; 64 wrong command line.");
    sub.callback([options, &exitCode] { exitCode = RunConvert(*options); });
}

}  // namespace

PRISOLT_CLI_COMMAND("convert", "Convert a profile between versions 2 and 4", SetUpConvert);
