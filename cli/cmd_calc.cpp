// prisolt-cli calc: colours through a profile, both ways, in every intent it holds or the one
// asked for: device values to PCS Lab and XYZ, or Lab or XYZ back to device values.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/calc_output.h"
#include "cli/cli_command.h"
#include "cli/profile_file.h"
#include "colour/evaluation_texts.h"

namespace {

// The command line as typed. Choices stay text until RunCalc checks them, so a wrong one can be
// quoted in the message; an empty intent asks for every intent the profile holds.
struct CalcOptions {
    std::string file;
    std::vector<std::string> values;
    std::string from = "device";
    std::string intent;
    bool json = false;
    bool blackPointCompensation = false;
    std::string absoluteWhite = "tag";
};

// With --json the problem goes to both streams, so a reader of standard output still gets an
// object for the file.
void Report(const CalcOptions& options, const std::string& problem) {
    if (options.json) std::printf("%s\n", JsonText(CalcErrorJson(options.file, problem)).c_str());
    std::fprintf(stderr, "prisolt-cli: %s: %s\n", options.file.c_str(), problem.c_str());
}

// The answers of every colour in every intent asked; false with the reason.
bool Calculate(ColourEvaluator& evaluator, ColourSource source, const std::vector<int>& intents,
               const std::vector<std::vector<double>>& inputs, std::vector<CalcColour>& colours,
               std::string& problem) {
    // Stops at the first colour or intent that fails; the caller then prints the problem and none
    // of the answers already found. Two colours in four intents make two entries of four answers
    // each.
    for (const std::vector<double>& input : inputs) {
        CalcColour colour{input, {}};
        for (int intent : intents) {
            ColourAnswer answer;
            if (!AnswerColour(evaluator, source, intent, input, answer, problem)) return false;
            colour.answers.push_back(std::move(answer));
        }
        colours.push_back(std::move(colour));
    }
    return true;
}

// The colours of the command line as values of the profile's source space; false with the
// reason.
bool ReadInputs(const CalcOptions& options, const ColourEvaluator& evaluator, ColourSource source,
                std::vector<std::vector<double>>& inputs, std::string& problem) {
    // How many values a colour needs comes from the evaluator, so this runs once the profile is
    // open and not among RunCalc's checks. With a count of 3, "0.5,0.5,0.5" is one colour.
    for (const std::string& text : options.values) {
        std::vector<double> values;
        if (!ParseColourValues(text, ColourValueCount(evaluator, source), values, problem))
            return false;
        inputs.push_back(std::move(values));
    }
    return true;
}

// Answers the colours in one profile and prints them; the exit code.
int CalcProfile(const CalcOptions& options, ColourSource source, int asked, const std::string& path,
                ProfileFile& file) {
    AbsoluteWhite white = AbsoluteWhite::MediaWhiteTag;
    // The result can be ignored, as RunCalc has already refused a text this does not know.
    ParseAbsoluteWhite(options.absoluteWhite, white);
    ColourEvaluator evaluator(EvaluationBytes(*file.profile), options.blackPointCompensation,
                              white);
    if (!evaluator.usable()) {
        Report(options, "Little CMS cannot use the profile: " + evaluator.reason());
        return kExitTrouble;
    }
    std::vector<std::vector<double>> inputs;
    std::string problem;
    if (!ReadInputs(options, evaluator, source, inputs, problem)) {
        Report(options, problem);
        // Colours that cannot be read as the profile's values count as a wrong command line, hence
        // 64 and not 2.
        return kExitUsage;
    }
    // A negative asked means all intents the profile holds. A named one is not looked up first, so
    // the list can be empty only when none was named, and an intent the evaluator cannot answer
    // fails in Calculate.
    const std::vector<int> intents =
        asked >= 0 ? std::vector<int>{asked} : IntentsFor(evaluator, source);
    if (intents.empty()) {
        Report(options, std::string("the profile has no transform for a colour from ") +
                            ColourSourceName(source));
        return kExitTrouble;
    }
    std::vector<CalcColour> colours;
    if (!Calculate(evaluator, source, intents, inputs, colours, problem)) {
        Report(options, problem);
        return kExitTrouble;
    }
    // The note on the white matters only to the absolute intent, so the text leaves it out when
    // that is not among the intents; the JSON carries the white either way.
    const bool absoluteAsked =
        std::find(intents.begin(), intents.end(), INTENT_ABSOLUTE_COLORIMETRIC) != intents.end();
    if (options.json) {
        std::printf("%s\n", JsonText(CalcJson(path, source, colours, evaluator)).c_str());
    } else {
        const std::string note = absoluteAsked ? AbsoluteWhiteNote(evaluator) : std::string();
        const std::string text =
            path + "\n" + (note.empty() ? "" : "  " + note + "\n") + CalcText(source, colours);
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
    return kExitOk;
}

// Checks the three choices before the file is touched, so a wrong one ends with 64 even when the
// file cannot be read.
int RunCalc(const CalcOptions& options) {
    ColourSource source = ColourSource::Device;
    if (!ParseColourSource(options.from, source)) {
        std::fprintf(stderr, "prisolt-cli: calc: --from takes device, lab or xyz, not \"%s\"\n",
                     options.from.c_str());
        return kExitUsage;
    }
    // Here -1 means that no intent was asked. An unknown text gives a negative number too, so the
    // next test also looks at whether a text was given.
    const int asked = options.intent.empty() ? -1 : ParseIntent(options.intent);
    if (!options.intent.empty() && asked < 0) {
        std::fprintf(stderr,
                     "prisolt-cli: calc: --intent takes perceptual, relative, saturation, "
                     "absolute or 0 to 3, not \"%s\"\n",
                     options.intent.c_str());
        return kExitUsage;
    }
    AbsoluteWhite white = AbsoluteWhite::MediaWhiteTag;
    if (!ParseAbsoluteWhite(options.absoluteWhite, white)) {
        std::fprintf(stderr, "prisolt-cli: calc: --absolute-white takes tag or lcms, not \"%s\"\n",
                     options.absoluteWhite.c_str());
        return kExitUsage;
    }
    int exitCode = kExitOk;
    // In JSON an unreadable file has its error object too.
    const auto failed = [&](const ProfileFile& file) {
        if (options.json)
            std::printf("%s\n", JsonText(CalcErrorJson(file.path, ReadFailureText(file))).c_str());
    };
    const bool read = ForEachProfileFile(
        {options.file},
        [&](const std::string& path, ProfileFile& file) {
            exitCode = CalcProfile(options, source, asked, path, file);
        },
        failed);
    // A failed read gives 2 whatever exitCode holds; otherwise the code CalcProfile returned
    // counts.
    return read ? exitCode : kExitTrouble;
}

void SetUpCalc(CLI::App& sub, int& exitCode) {
    // CLI11 fills these fields while parsing, after this function has returned; the copy of the
    // pointer in the callback keeps them alive until then.
    auto options = std::make_shared<CalcOptions>();
    sub.add_option("FILE", options->file, "Profile (or image carrying one)")->required();
    // Positionals fill in the order they are added: FILE takes one word and VALUES the rest, so
    // FILE must come first.
    sub.add_option("VALUES", options->values,
                   "Colours, each its values separated by commas: 0.5,0.5,0.5")
        ->required();
    sub.add_option("--from", options->from, "What the values are: device (0 to 1), lab or xyz");
    sub.add_option("--intent", options->intent,
                   "One intent (perceptual, relative, saturation, absolute or 0-3); all the "
                   "profile holds when left out");
    sub.add_flag("--json", options->json, "One JSON object per file");
    sub.add_flag("--bpc", options->blackPointCompensation,
                 "Black point compensation between the profile and the PCS (off: the profile's "
                 "own tables)");
    sub.add_option("--absolute-white", options->absoluteWhite,
                   "Media white of the absolute intent: tag (the media white point tag, as ICC.1 "
                   "says) or lcms (Little CMS: D50 for version 2 display profiles)");
    sub.callback([options, &exitCode] { exitCode = RunCalc(*options); });
}

}  // namespace

// Defines a static variable whose initialiser adds calc to the table, so the subcommand exists as
// soon as this file is linked into the program.
PRISOLT_CLI_COMMAND("calc", "Colours through the profile: device values to Lab and XYZ, or back",
                    SetUpCalc);
