// prisolt-cli extract: the ICC profile embedded in an image, written to a profile file; or the
// profiles of several images, each to a file of its own in one folder.
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/cli_io.h"
#include "cli/image_json.h"
#include "images/image_file.h"

namespace {

struct ExtractOptions {
    std::vector<std::string> images;
    std::string output;
    std::string folder;
    bool json = false;
};

// The profile of an image: a file is read only as far as its structure needs, standard input
// whole.
ImageOutcome ExtractFrom(const std::string& image, std::vector<uint8_t>& profile) {
    if (image != kStandardStream) return ExtractProfileFromFile(image, profile);
    std::vector<uint8_t> bytes;
    ImageOutcome outcome = ReadImageInput(image, bytes);
    if (outcome.ok()) outcome = ExtractProfile(bytes, profile);
    return outcome;
}

bool ExtractOne(const std::string& image, const std::string& output, bool json) {
    std::vector<uint8_t> profile;
    ImageOutcome outcome = ExtractFrom(image, profile);
    if (!outcome.ok() && outcome.file.empty()) outcome.file = image;
    if (outcome.ok()) {
        const ImageOutcome written = WriteImageCommandOutput(output, profile, outcome.format);
        if (!written.ok()) outcome = written;
    }
    return ReportImageOutcome(image, output, outcome, profile.size(), json);
}

// The profile file of an image in folder: the image's name without its extension, ".icc".
std::string ProfilePathIn(const std::string& folder, const std::string& image) {
    const std::string stem = image == kStandardStream
                                 ? std::string("stdin")
                                 : std::filesystem::path(image).stem().string();
    return folder + "/" + stem + ".icc";
}

int RunExtract(const ExtractOptions& options) {
    if (options.folder.empty() == options.output.empty()) {
        ReportError("extract needs either -o FILE (one image) or -d FOLDER");
        return kExitUsage;
    }
    if (!options.output.empty()) {
        if (options.images.size() != 1) {
            ReportError("-o takes one image; use -d FOLDER for several");
            return kExitUsage;
        }
        return ExtractOne(options.images[0], options.output, options.json) ? kExitOk : kExitTrouble;
    }
    bool allWritten = true;
    std::set<std::string> written;
    for (const std::string& image : options.images) {
        const std::string output = ProfilePathIn(options.folder, image);
        // Two images of one name would write the same file; the second is refused.
        if (!written.insert(output).second) {
            ImageOutcome twice{kStatusFileError, ImageFormat::Unknown,
                               output + " is already written from another image"};
            twice.writing = true;
            ReportImageOutcome(image, output, twice, 0, options.json);
            allWritten = false;
            continue;
        }
        allWritten = ExtractOne(image, output, options.json) && allWritten;
    }
    return allWritten ? kExitOk : kExitTrouble;
}

void SetUpExtract(CLI::App& sub, int& exitCode) {
    auto options = std::make_shared<ExtractOptions>();
    sub.add_option("IMAGE", options->images,
                   "JPEG, PNG, TIFF, WebP, HEIF, AVIF or JPEG XL images (- for standard input)")
        ->required();
    auto* output = sub.add_option("-o,--output", options->output,
                                  "Profile file to write, of one image (- for standard output)");
    sub.add_option("-d,--directory", options->folder,
                   "Folder to write each image's profile to, named after the image with .icc")
        ->excludes(output);
    sub.add_flag("--json", options->json, "What was written, one JSON object per image");
    sub.callback([options, &exitCode] { exitCode = RunExtract(*options); });
}

}  // namespace

PRISOLT_CLI_COMMAND("extract", "Write the ICC profile embedded in an image to a file",
                    SetUpExtract);
