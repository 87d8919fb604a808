// prisolt-cli strip: a copy of an image without its ICC profile, every other byte kept.
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/image_json.h"
#include "images/image_file.h"

namespace {

// Reads the whole image into memory, makes a second copy without the profile and writes that copy,
// with one ImageOutcome carrying the first failure to the report at the end.
struct StripOptions {
    std::string image;
    std::string output;
    bool json = false;
};

int RunStrip(const StripOptions& options) {
    std::vector<uint8_t> image;
    ImageOutcome outcome = ReadImageInput(options.image, image);
    std::vector<uint8_t> copy;
    if (outcome.ok()) outcome = RemoveProfile(image, copy);
    // A failure that names no file gets the input's name; write errors come later and keep their
    // own.
    if (!outcome.ok() && outcome.file.empty()) outcome.file = options.image;
    if (outcome.ok()) {
        const ImageOutcome written = WriteImageCommandOutput(options.output, copy, outcome.format);
        // Replaced on failure alone, so a success keeps the outcome of RemoveProfile with the
        // image's format.
        if (!written.ok()) outcome = written;
    }
    // The 0 stands where extract passes the size of the profile it took out.
    return ReportImageOutcome(options.image, options.output, outcome, 0, options.json)
               ? kExitOk
               : kExitTrouble;
}

void SetUpStrip(CLI::App& sub, int& exitCode) {
    auto options = std::make_shared<StripOptions>();
    sub.add_option("IMAGE", options->image, "JPEG, PNG, TIFF or WebP image (- for standard input)")
        ->required();
    sub.add_option("-o,--output", options->output, "Image file to write (- for standard output)")
        ->required();
    sub.add_flag("--json", options->json, "What was written, as one JSON object");
    sub.callback([options, &exitCode] { exitCode = RunStrip(*options); });
}

}  // namespace

PRISOLT_CLI_COMMAND("strip", "Write a copy of an image without its ICC profile", SetUpStrip);
