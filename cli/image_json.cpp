#include "cli/image_json.h"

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
    return result;
}
