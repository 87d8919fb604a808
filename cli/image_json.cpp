#include "cli/image_json.h"

#include <cstdio>

Json ImageCommandJson(const std::string& image, const std::string& output,
                      const ImageOutcome& outcome, size_t profileBytes) {
    Json result;
    result["image"] = image;
    result["format"] = outcome.format == ImageFormat::Unknown
                           ? Json(nullptr)
                           : Json(ImageFormatName(outcome.format));
    result["output"] = output;
    result["profileBytes"] = outcome.ok() ? profileBytes : 0;
    result["status"] = int(outcome.status);
    result["message"] = outcome.ok() ? std::string() : ImageOutcomeText(outcome);
    if (outcome.ok() && !outcome.note.empty()) result["note"] = outcome.note;
    return result;
}

bool ReportImageOutcome(const std::string& image, const std::string& output,
                        const ImageOutcome& outcome, size_t profileBytes, bool json) {
    if (json)
        std::printf("%s\n",
                    JsonText(ImageCommandJson(image, output, outcome, profileBytes)).c_str());
    if (outcome.ok()) {
        // What the write did beside the profile, for the user to know.
        if (!json && !outcome.note.empty())
            std::printf("prisolt-cli: %s: %s.\n", output.c_str(), outcome.note.c_str());
        return true;
    }
    // A failure names the file it concerns: the copy that could not be written, else the image.
    const std::string& file = outcome.file.empty() ? image : outcome.file;
    std::fprintf(stderr, "prisolt-cli: %s: %s\n", file.c_str(), ImageOutcomeText(outcome).c_str());
    return false;
}
