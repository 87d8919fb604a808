// prisolt-cli extract: the ICC profile embedded in an image, written to a profile file.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/image_json.h"
#include "images/image_file.h"

namespace {

struct ExtractOptions {
    std::string image;
    std::string output;
    bool json = false;
};

int RunExtract(const ExtractOptions& options) {
    std::vector<uint8_t> profile;
    ImageOutcome outcome = ExtractProfileFromFile(options.image, profile);
    if (outcome.ok()) {
        const ImageOutcome written = WriteImageOutput(options.output, profile, outcome.format);
        if (!written.ok()) outcome = written;
    }
    return ReportImageOutcome(options.image, options.output, outcome, profile.size(), options.json)
               ? kExitOk
               : kExitTrouble;
}

void SetUpExtract(CLI::App& sub, int& exitCode) {
    auto options = std::make_shared<ExtractOptions>();
    sub.add_option("IMAGE", options->image, "JPEG, PNG, TIFF, WebP, HEIF, AVIF or JPEG XL image")
        ->required();
    sub.add_option("-o,--output", options->output, "Profile file to write")->required();
    sub.add_flag("--json", options->json, "What was written, as one JSON object");
    sub.callback([options, &exitCode] { exitCode = RunExtract(*options); });
}

}  // namespace

PRISOLT_CLI_COMMAND("extract", "Write the ICC profile embedded in an image to a file",
                    SetUpExtract);
