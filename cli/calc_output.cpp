/*
 * Turns the answers worked out for a list of colours into the two forms calc prints. Both walk the
 * colours, and the answers within each, in the order given; the text form rounds through the two
 * helpers, while the JSON form hands the numbers on unformatted. A profile that failed gets an
 * object with the same schema and file members, but an error in place of the results.
 */
#include "cli/calc_output.h"

#include "cli/evaluation_json.h"
#include "reports/report_format.h"

namespace {

// The format brings its own separator: " %.6f" turns 0.5 and 1 into " 0.500000 1.000000".
std::string Numbers(const std::vector<double>& values, const char* format) {
    std::string text;
    for (double value : values) text += FormatText(format, value);
    return text;
}

std::string InputText(const std::vector<double>& values) {
    std::string text;
    // Only the first value, k = 0, goes without a comma, which gives back the command line's form,
    // 0.5,0.5,0.5.
    for (size_t k = 0; k < values.size(); ++k) text += (k ? "," : "") + FormatText("%g", values[k]);
    return text;
}

}  // namespace

std::string CalcText(ColourSource source, const std::vector<CalcColour>& colours) {
    std::string text;
    for (const CalcColour& colour : colours) {
        text += FormatText("  %s %s\n", ColourSourceName(source), InputText(colour.input).c_str());
        for (const ColourAnswer& answer : colour.answers)
            text += FormatText(
                "    %-10s  device%s  Lab%s  XYZ%s\n", IntentShortName(answer.intent),
                Numbers(answer.device, " %.6f").c_str(), Numbers(answer.lab, " %.4f").c_str(),
                Numbers(answer.xyz, " %.6f").c_str());
    }
    return text;
}

Json CalcJson(const std::string& path, ColourSource source, const std::vector<CalcColour>& colours,
              const ColourEvaluator& evaluator) {
    Json list = Json::array();
    for (const CalcColour& colour : colours) {
        Json answers = Json::array();
        for (const ColourAnswer& answer : colour.answers)
            answers.push_back({{"intent", IntentShortName(answer.intent)},
                               {"device", answer.device},
                               {"lab", answer.lab},
                               {"xyz", answer.xyz}});
        list.push_back({{"input", colour.input}, {"answers", std::move(answers)}});
    }
    return {{"schema", kCalcSchema},
            {"file", path},
            {"from", ColourSourceName(source)},
            {"absoluteWhite", AbsoluteWhiteJson(AbsoluteWhiteOf(evaluator))},
            {"colours", std::move(list)}};
}

Json CalcErrorJson(const std::string& path, const std::string& message) {
    return {{"schema", kCalcSchema}, {"file", path}, {"error", message}};
}
