// prisolt-cli strip: a copy of an image without its ICC profile, every other byte kept.
#include <memory>
#include <string>

#include "cli/cli_command.h"
#include "cli/image_json.h"
#include "images/image_file.h"

namespace {

struct StripOptions {
    std::string image;
    std::string output;
    bool json = false;
};

int RunStrip(const StripOptions& options) {
    const ImageOutcome outcome = RemoveProfileFromFile(options.image, options.output);
    return ReportImageOutcome(options.image, options.output, outcome, 0, options.json)
               ? kExitOk
               : kExitTrouble;
}

void SetUpStrip(CLI::App& sub, int& exitCode) {
    auto options = std::make_shared<StripOptions>();
    sub.add_option("IMAGE", options->image, "JPEG, PNG, TIFF or WebP image")->required();
    sub.add_option("-o,--output", options->output, "Image file to write")->required();
    sub.add_flag("--json", options->json, "What was written, as one JSON object");
    sub.callback([options, &exitCode] { exitCode = RunStrip(*options); });
}

}  // namespace

PRISOLT_CLI_COMMAND("strip", "Write a copy of an image without its ICC profile", SetUpStrip);
