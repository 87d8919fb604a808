/*
 * Evaluates one typed colour for every rendering intent and returns a row of text with a colour
 * patch for each intent that works. CalculateAllIntents parses the input, asks the evaluator in
 * the chosen direction and paints each row through the display's colours, or through
 * LabToSrgbPatch without them. An unreadable input or a profile without a usable transform gives
 * no rows and sets problem, which is otherwise left untouched.
 */
#include "colour/calculator.h"

#include "colour/evaluation_texts.h"
#include "colour/lcms_handles.h"

std::array<uint8_t, 3> LabToSrgbPatch(const std::vector<double>& lab) {
    // One transform for the process; without its cache it may be shared by threads.
    static const LcmsTransformHandle transform = [] {
        const LcmsProfileHandle labProfile(cmsCreateLab4Profile(nullptr));
        const LcmsProfileHandle srgb(cmsCreate_sRGBProfile());
        return LcmsTransformHandle(cmsCreateTransform(labProfile.get(), TYPE_Lab_DBL, srgb.get(),
                                                      TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC,
                                                      cmsFLAGS_NOCACHE));
    }();
    std::array<uint8_t, 3> rgb{};
    // A missing transform or a value without exactly three components gives black.
    if (!transform || lab.size() != 3) return rgb;
    const cmsCIELab in{lab[0], lab[1], lab[2]};
    cmsDoTransform(transform.get(), &in, rgb.data(), 1);
    return rgb;
}

std::string CalculatorInputLabel(const ColourEvaluator& evaluator, int direction) {
    if (direction == kDirectionLabToDevice) return "PCS Lab values (L* a* b*):";
    if (evaluator.deviceIsLab()) return "Device values (L* a* b*):";
    if (evaluator.deviceIsXyz()) return "Device values (X Y Z):";
    return "Device values (" + std::to_string(evaluator.channels()) + ", each 0 to 1):";
}

std::vector<CalculatorRow> CalculateAllIntents(ColourEvaluator& evaluator, int direction,
                                               const std::string& input, std::string& problem,
                                               const VideoCardCurves& videoCard,
                                               const DisplayColours* display) {
    std::vector<CalculatorRow> rows;
    // Lab input takes three numbers, device input one per channel, so a four-channel profile asks
    // for 4.
    const size_t count = direction == kDirectionLabToDevice ? 3 : size_t(evaluator.channels());
    std::vector<double> values;
    if (!ParseValues(input, count, values)) {
        problem = "Please enter " + std::to_string(count) + " numbers.";
        return rows;
    }
    for (int intent = 0; intent < kIntentCount; ++intent) {
        CalculatorRow row;
        row.intent = intent;
        std::vector<double> device, lab, xyz;
        if (direction == kDirectionDeviceToPcs) {
            // An intent that is unsupported or fails to evaluate is skipped without a message;
            // problem is set only when no intent is left.
            if (!evaluator.SupportsToPcs(intent) || !evaluator.DeviceToLab(intent, values, lab) ||
                !evaluator.DeviceToXyz(intent, values, xyz))
                continue;
            row.text = std::string(IntentName(intent)) + ": " + LabText(lab) + "   " + XyzText(xyz);
            row.lab = lab;
        } else {
            if (!evaluator.SupportsFromPcs(intent) ||
                !evaluator.LabToDevice(intent, values, device))
                continue;
            row.text = std::string(IntentName(intent)) + ": " + ValuesText(device);
            if (!videoCard.empty())
                row.text += "   video card output " + ValuesText(ApplyVideoCard(videoCard, device));
            // The device values found are sent back through the profile, so the patch shows the
            // colour they really make. Without a way back, the Lab asked for stands in.
            if (!evaluator.SupportsToPcs(intent) || !evaluator.DeviceToLab(intent, device, lab))
                lab = values;
            row.lab = lab;
        }
        row.patch = display ? display->FromLab(row.lab) : LabToSrgbPatch(row.lab);
        row.painted = true;
        rows.push_back(std::move(row));
    }
    if (rows.empty()) {
        problem = "The profile has no transform in this direction.";
        return rows;
    }
    if (direction == kDirectionDeviceToPcs && !videoCard.empty()) {
        CalculatorRow card;
        // An intent of -1 marks a row that belongs to no intent; painted stays false, so its patch
        // is not a colour.
        card.intent = -1;
        card.text = "Video card output: " + ValuesText(ApplyVideoCard(videoCard, values));
        rows.insert(rows.begin(), std::move(card));
    }
    return rows;
}
