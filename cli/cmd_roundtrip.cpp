// prisolt-cli roundtrip: device -> PCS -> device and PCS -> device -> PCS accuracy of each
// profile named, for every intent it holds both ways, with Little CMS as the engine.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/cli_io.h"
#include "cli/evaluation_json.h"
#include "cli/profile_file.h"
#include "colour/colour_answers.h"

namespace {

// Evaluates the named profiles one after the other and prints a report for each, as text or as a
// line of JSON. RunRoundTrip first turns the typed texts into an AbsoluteWhite and optional ink
// limits, which then hold for all files. A profile that cannot be evaluated does not stop the
// rest; it is remembered and turns the final exit code into kExitTrouble.
struct RoundTripOptions {
    std::vector<std::string> files;
    bool json = false;
    bool blackPointCompensation = false;
    std::string absoluteWhite = "tag";
    // Percentages as typed; empty when not given.
    std::string inkLimit, blackLimit;
};

// A percentage from 0 to most, in 0..1 units; false for anything else.
bool ParsePercent(const std::string& text, double most, double& share) {
    std::vector<double> values;
    std::string problem;
    // The parse has to come first, as values[0] can be relied on just when one number was read.
    // Both 0 and most are accepted.
    if (!ParseColourValues(text, 1, values, problem) || values[0] < 0 || values[0] > most)
        return false;
    // "50" gives 0.5; a total ink of "300" gives 3.0, so a share can be above 1. On failure share
    // is left as it was.
    share = values[0] / 100.0;
    return true;
}

int RunRoundTrip(const RoundTripOptions& options) {
    AbsoluteWhite white = AbsoluteWhite::MediaWhiteTag;
    if (!ParseAbsoluteWhite(options.absoluteWhite, white)) {
        ReportError("roundtrip: --absolute-white takes tag or lcms, not \"" +
                    options.absoluteWhite + "\"");
        return kExitUsage;
    }
    RoundTripSettings settings;
    // A table so that both limits go through the same check. Its text and share members are
    // references: the first reads the option in place, the second writes straight into settings.
    const struct {
        const std::string& text;
        const char* option;
        double most;
        std::optional<double>& share;
    } limits[] = {{options.inkLimit, "--ink-limit", 1500, settings.totalInk},
                  {options.blackLimit, "--black-limit", 100, settings.blackInk}};
    for (const auto& limit : limits) {
        // A limit left out keeps its optional as settings has it, which differs from a typed "0",
        // stored as 0.0.
        if (limit.text.empty()) continue;
        double share = 0;
        if (!ParsePercent(limit.text, limit.most, share)) {
            // The cast to int makes the message say 1500 rather than 1500.000000.
            ReportError("roundtrip: " + std::string(limit.option) +
                        " takes a percentage from 0 to " + std::to_string(int(limit.most)) +
                        ", not \"" + limit.text + "\"");
            return kExitUsage;
        }
        limit.share = share;
    }
    bool allEvaluated = true;
    bool first = true;
    const bool bpc = options.blackPointCompensation;
    const bool allRead =
        ForEachProfileFile(options.files, [&](const std::string& path, ProfileFile& file) {
            ColourEvaluator evaluator(EvaluationBytes(*file.profile), bpc, white);
            const RoundTripReport report = EvaluateRoundTrips(evaluator, {}, settings);
            if (!report.ok) {
                ReportError(path + ": " + report.reason);
                allEvaluated = false;
            }
            // In JSON a failed evaluation is printed too, so such a file still has its line; in
            // text it appears in the error message alone.
            if (options.json) {
                PrintOut(JsonText(RoundTripJson(report, path)) + "\n");
            } else if (report.ok) {
                // The blank line stands between two text reports. first is cleared after a printed
                // report and not after a failed one, so a failure at the start leaves no empty
                // line at the top.
                if (!first) PrintOut("\n");
                PrintOut(path + "\n" + RoundTripText(report));
                first = false;
            }
        });
    // One file that was not read or not evaluated is enough for kExitTrouble, even if the others
    // gave reports.
    return allRead && allEvaluated ? kExitOk : kExitTrouble;
}

void SetUpRoundTrip(CLI::App& sub, int& exitCode) {
    auto options = std::make_shared<RoundTripOptions>();
    sub.add_option("FILE", options->files, "Profiles to evaluate (- for standard input)")
        ->required();
    sub.add_flag("--json", options->json, "One JSON object per file, one per line");
    sub.add_flag("--bpc", options->blackPointCompensation,
                 "Black point compensation between the profile and the PCS (off: the profile's "
                 "own tables)");
    sub.add_option("--absolute-white", options->absoluteWhite,
                   "Media white of the absolute intent: tag (the media white point tag, as ICC.1 "
                   "says) or lcms (Little CMS: D50 for version 2 display profiles)");
    sub.add_option("--ink-limit", options->inkLimit,
                   "Total ink limit in percent for ink profiles (estimated from the B2A table when "
                   "left out)");
    sub.add_option(
        "--black-limit", options->blackLimit,
        "Black ink limit in percent for CMYK profiles (estimated from the B2A table when "
        "left out)");
    // The options are shared with the lambda because they are filled and read after this function
    // has returned.
    sub.callback([options, &exitCode] { exitCode = RunRoundTrip(*options); });
}

}  // namespace

PRISOLT_CLI_COMMAND("roundtrip", "Round-trip accuracy of each profile in Delta E 2000, per intent",
                    SetUpRoundTrip);
