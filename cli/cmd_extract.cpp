// prisolt-cli extract: the ICC profile embedded in an image, written to a profile file.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/image_json.h"
#include "images/image_file.h"
#include "model/profile.h"

namespace {

struct ExtractOptions {
    std::string image;
    std::string output;
    bool json = false;
};

int RunExtract(const ExtractOptions& options) {
    std::vector<uint8_t> profile;
    ImageOutcome outcome = ExtractProfileFromFile(options.image, profile);
    if (outcome.ok() && ReplaceFileWithBytes(options.output, profile) != kStatusOk) {
        outcome = ImageOutcome{kStatusFileError, outcome.format, "cannot write " + options.output};
    }
    if (options.json) {
        std::printf("%s\n", JsonText(ImageCommandJson(options.image, options.output, outcome,
                                                      profile.size()))
                                .c_str());
    }
    if (!outcome.ok()) {
        std::fprintf(stderr, "prisolt-cli: %s: %s\n", options.image.c_str(),
                     ImageOutcomeText(outcome).c_str());
        return kExitTrouble;
    }
    if (ReplaceFileWithBytes(options.output, profile) != kStatusOk) {
        std::fprintf(stderr, "prisolt-cli: %s: cannot write the profile\n", options.output.c_str());
        return kExitTrouble;
    }
    return kExitOk;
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
