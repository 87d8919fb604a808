// prisolt-cli embed: a copy of an image carrying another ICC profile, its pixels untouched.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/image_json.h"
#include "cli/profile_file.h"
#include "images/image_file.h"

namespace {

struct EmbedOptions {
    std::string profile;
    std::string image;
    std::string output;
    bool json = false;
};

// The bytes to embed: the profile file as it stands (or the profile of an image), once the
// model has read them as a profile.
bool ProfileBytes(const std::string& path, std::vector<uint8_t>& bytes) {
    const ProfileFile file = ReadProfileFile(path);
    if (file.status < 0) {
        std::fprintf(stderr, "prisolt-cli: %s\n", ReadFailureText(file).c_str());
        return false;
    }
    if (file.imageFormat != ImageFormat::Unknown) {
        const ImageOutcome extracted = ExtractProfileFromFile(path, bytes);
        if (!extracted.ok()) {
            std::fprintf(stderr, "prisolt-cli: %s: %s\n", path.c_str(),
                         ImageOutcomeText(extracted).c_str());
        }
        return extracted.ok();
    }
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return !bytes.empty();
}

int RunEmbed(const EmbedOptions& options) {
    std::vector<uint8_t> profile;
    if (!ProfileBytes(options.profile, profile)) return kExitTrouble;
    const ImageOutcome outcome = EmbedProfileIntoFile(options.image, profile, options.output);
    return ReportImageOutcome(options.image, options.output, outcome, profile.size(), options.json)
               ? kExitOk
               : kExitTrouble;
}

void SetUpEmbed(CLI::App& sub, int& exitCode) {
    auto options = std::make_shared<EmbedOptions>();
    sub.add_option("PROFILE", options->profile, "Profile to embed")->required();
    sub.add_option("IMAGE", options->image, "JPEG, PNG, TIFF or WebP image")->required();
    sub.add_option("-o,--output", options->output, "Image file to write")->required();
    sub.add_flag("--json", options->json, "What was written, as one JSON object");
    sub.callback([options, &exitCode] { exitCode = RunEmbed(*options); });
}

}  // namespace

PRISOLT_CLI_COMMAND("embed", "Write a copy of an image with another ICC profile", SetUpEmbed);
