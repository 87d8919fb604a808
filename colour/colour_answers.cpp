/*
 * Turns the text a user gives for a colour, its source and an intent into checked values, then
 * fills one answer with the device, Lab and XYZ forms of that colour. ParseColourValues takes the
 * count that ColourValueCount gives for the same source, and AnswerColour relies on values of that
 * length. From a device colour both PCS forms come out of the profile; from Lab or XYZ the other
 * PCS form is computed against D50 and only the device values need the profile.
 */
#include "colour/colour_answers.h"

#include <charconv>
#include <cmath>

#include "colour/lcms_handles.h"

namespace {

// Indexed by intent number, so the order must stay that of the ICC intents, 0 for perceptual to 3
// for absolute.
constexpr const char* kIntentShortNames[kIntentCount] = {"perceptual", "relative", "saturation",
                                                         "absolute"};
// Indexed by the value of ColourSource, which is cast both ways; a new order in the enum needs the
// same order here.
constexpr const char* kSourceNames[] = {"device", "lab", "xyz"};

// Reads three elements without a check, so the caller must have made sure of the count.
std::vector<double> LabToXyz(const std::vector<double>& lab) {
    const cmsCIELab in{lab[0], lab[1], lab[2]};
    cmsCIEXYZ out;
    cmsLab2XYZ(cmsD50_XYZ(), &out, &in);
    return {out.X, out.Y, out.Z};
}

std::vector<double> XyzToLab(const std::vector<double>& xyz) {
    const cmsCIEXYZ in{xyz[0], xyz[1], xyz[2]};
    cmsCIELab out;
    cmsXYZ2Lab(cmsD50_XYZ(), &out, &in);
    return {out.L, out.a, out.b};
}

}  // namespace

bool ParseColourSource(const std::string& text, ColourSource& source) {
    for (size_t k = 0; k < std::size(kSourceNames); ++k)
        if (text == kSourceNames[k]) {
            source = ColourSource(k);
            return true;
        }
    return false;
}

const char* ColourSourceName(ColourSource source) {
    return kSourceNames[size_t(source)];
}

int ParseIntent(const std::string& text) {
    // Numbers match as exact text: "1" and "relative" both give 1, while "01" gives -1.
    for (int intent = 0; intent < kIntentCount; ++intent)
        if (text == kIntentShortNames[intent] || text == std::to_string(intent)) return intent;
    return -1;
}

const char* IntentShortName(int intent) {
    return intent >= 0 && intent < kIntentCount ? kIntentShortNames[intent] : "unknown";
}

size_t ColourValueCount(const ColourEvaluator& evaluator, ColourSource source) {
    return source == ColourSource::Device ? size_t(evaluator.channels()) : 3;
}

bool ParseColourValues(const std::string& text, size_t count, std::vector<double>& values,
                       std::string& problem) {
    values.clear();
    const char* at = text.data();
    const char* end = text.data() + text.size();
    while (true) {
        double value = 0;
        const auto [next, error] = std::from_chars(at, end, value);
        // Empty text, a space before a number and a trailing comma all fail here, since from_chars
        // skips no whitespace and needs a number to read: "0.5," fails on the second pass.
        if (error != std::errc() || !std::isfinite(value)) {
            problem = "\"" + text + "\" is not a list of numbers separated by commas";
            return false;
        }
        values.push_back(value);
        at = next;
        if (at == end) break;
        if (*at != ',') {
            problem = "\"" + text + "\" is not a list of numbers separated by commas";
            return false;
        }
        ++at;
    }
    // On a wrong count values still holds what was parsed, so callers must go by the result.
    if (values.size() != count) {
        problem = "\"" + text + "\" holds " + std::to_string(values.size()) + " values; " +
                  std::to_string(count) + " are needed";
        return false;
    }
    return true;
}

std::vector<int> IntentsFor(const ColourEvaluator& evaluator, ColourSource source) {
    std::vector<int> intents;
    for (int intent = 0; intent < kIntentCount; ++intent)
        if (source == ColourSource::Device ? evaluator.SupportsToPcs(intent)
                                           : evaluator.SupportsFromPcs(intent))
            intents.push_back(intent);
    return intents;
}

bool AnswerColour(ColourEvaluator& evaluator, ColourSource source, int intent,
                  const std::vector<double>& values, ColourAnswer& answer, std::string& problem) {
    // Clears the answer before values is read, so values must not be a vector inside answer.
    answer = ColourAnswer{};
    answer.intent = intent;
    bool ok = false;
    switch (source) {
        case ColourSource::Device:
            answer.device = values;
            ok = evaluator.DeviceToLab(intent, values, answer.lab) &&
                 evaluator.DeviceToXyz(intent, values, answer.xyz);
            break;
        case ColourSource::Lab:
            answer.lab = values;
            answer.xyz = LabToXyz(values);
            ok = evaluator.LabToDevice(intent, values, answer.device);
            break;
        case ColourSource::Xyz:
            answer.xyz = values;
            answer.lab = XyzToLab(values);
            ok = evaluator.XyzToDevice(intent, values, answer.device);
            break;
    }
    if (!ok)
        problem = std::string("the profile has no ") + IntentShortName(intent) + " transform " +
                  (source == ColourSource::Device ? "to the PCS" : "from the PCS");
    return ok;
}
