// prisolt-cli embed: a copy of an image carrying another ICC profile, its pixels untouched.
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/cli_io.h"
#include "cli/image_json.h"
#include "cli/profile_file.h"
#include "images/image_file.h"

namespace {

// Takes the bytes of a profile and of an image, builds the new image in memory and writes it out
// in the format that was found. ProfileBytes must succeed before the image is read. After that a
// single ImageOutcome travels through reading, embedding and writing, each step running only if
// the one before it succeeded, and ReportImageOutcome turns it into the report and the exit code.
struct EmbedOptions {
    std::string profile;
    std::string image;
    std::string output;
    bool json = false;
};

// The bytes to embed, read once: the profile file as it stands (or the profile of an image),
// once the model has read them as a profile.
bool ProfileBytes(const std::string& path, std::vector<uint8_t>& bytes) {
    const StreamBytes input = ReadStream(path);
    // bytes is filled in the same call that parses the input, so standard input is not needed
    // twice. When the stream itself failed, an empty ProfileFile is filled in below, so both kinds
    // of failure share one message path.
    ProfileFile file = input.ok() ? ProfileFromBytes(path, input.bytes, &bytes) : ProfileFile{};
    if (!input.ok()) {
        file.path = path;
        file.status = kStatusFileError;
        file.systemError = SystemErrorText(input.error);
    }
    if (file.status.failed()) {
        ReportError(ReadFailureText(file));
        return false;
    }
    return true;
}

int RunEmbed(const EmbedOptions& options) {
    if (options.profile == kStandardStream && options.image == kStandardStream) {
        ReportError("standard input can be only one of the profile and the image");
        return kExitUsage;
    }
    std::vector<uint8_t> profile;
    if (!ProfileBytes(options.profile, profile)) return kExitTrouble;
    std::vector<uint8_t> image;
    ImageOutcome outcome = ReadImageInput(options.image, image);
    std::vector<uint8_t> copy;
    if (outcome.ok()) outcome = EmbedProfile(image, profile, copy);
    // An outcome that names no file is put down to the input image. This comes before the write,
    // so a failed write keeps the file name its own outcome carries.
    if (!outcome.ok() && outcome.file.empty()) outcome.file = options.image;
    if (outcome.ok()) {
        const ImageOutcome written = WriteImageCommandOutput(options.output, copy, outcome.format);
        // Replaced only on failure; after a successful write the report still sees the outcome of
        // the embedding, with its format.
        if (!written.ok()) outcome = written;
    }
    return ReportImageOutcome(options.image, options.output, outcome, profile.size(), options.json)
               ? kExitOk
               : kExitTrouble;
}

void SetUpEmbed(CLI::App& sub, int& exitCode) {
    auto options = std::make_shared<EmbedOptions>();
    sub.add_option("PROFILE", options->profile, "Profile to embed (- for standard input)")
        ->required();
    sub.add_option("IMAGE", options->image, "JPEG, PNG, TIFF or WebP image (- for standard input)")
        ->required();
    sub.add_option("-o,--output", options->output, "Image file to write (- for standard output)")
        ->required();
    sub.add_flag("--json", options->json, "What was written, as one JSON object");
    sub.callback([options, &exitCode] { exitCode = RunEmbed(*options); });
}

}  // namespace

PRISOLT_CLI_COMMAND("embed", "Write a copy of an image with another ICC profile", SetUpEmbed);
