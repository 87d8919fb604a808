// prisolt-cli gamut: a profile's gamut volume in CIELAB, how much of each reference space (and
// of a profile to compare with) it covers, and its surface as a mesh file (X3D, VRML, PLY, OBJ
// or JSON) for 3D viewers.
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/cli_io.h"
#include "cli/gamut_output.h"
#include "cli/profile_file.h"
#include "colour/colour_answers.h"

namespace {

// The mesh format --format takes besides the files of kMeshFormats.
constexpr const char* kJsonFormatName = "json";
// Compared with case, so "mesh.JSON" is not taken as JSON here and goes on to MeshFormatFromPath.
constexpr const char* kJsonExtension = ".json";

// The options as typed; RunGamut checks the texts and the step count before it opens a profile.
// The pair format and output decides what comes out: neither gives the figures alone, format alone
// gives the mesh alone, and output gives the mesh in that file followed by the figures.
struct GamutOptions {
    std::string file;
    std::string intent = "relative";
    std::string format;
    std::string output;
    std::string compare;
    int steps = kGamutMeshSteps;
    bool json = false;
    bool blackPointCompensation = false;
    std::string absoluteWhite = "tag";
};

// What the mesh is written as: a format of kMeshFormats, or JSON.
struct MeshChoice {
    // When this is true, format has no meaning and is not read.
    bool json = false;
    // A starting value, overwritten when a format is found by name or by path.
    MeshFormat format = MeshFormat::Ply;
};

// Every row adds its own ", ", so the JSON name can close the list without a special case for the
// last row.
std::string FormatNames() {
    std::string names;
    for (const MeshFormatRow& row : kMeshFormats) names += std::string(row.name) + ", ";
    return names + kJsonFormatName;
}

// "a/b.icc" gives "b.icc", a path without a slash comes back whole, and one that ends in a slash
// gives an empty string.
std::string BaseNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The sizes are compared first because the subtraction would wrap for a text shorter than end. For
// "a.json" and ".json" the comparison starts at 6 - 5 = 1.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The format --format names, or else the one of the output's extension; false with the reason.
bool ChooseMeshFormat(const GamutOptions& options, MeshChoice& choice, std::string& problem) {
    // A named format wins over the extension: -o a.ply with --format obj writes OBJ. The extension
    // is not consulted even when the name is unknown; that is an error.
    if (!options.format.empty()) {
        choice.json = options.format == kJsonFormatName;
        // JSON is tested first since it is not one of kMeshFormats, and the lookup by name is then
        // skipped.
        if (choice.json || MeshFormatFromName(options.format, choice.format)) return true;
        problem = "--format takes " + FormatNames() + ", not \"" + options.format + "\"";
        return false;
    }
    choice.json = EndsWith(options.output, kJsonExtension);
    if (choice.json || MeshFormatFromPath(options.output, choice.format)) return true;
    problem = "the extension of \"" + options.output + "\" names no mesh format (" + FormatNames() +
              "); give --format";
    return false;
}

std::string MeshText(const std::string& path, const GamutMeshResult& mesh,
                     const MeshChoice& choice) {
    if (choice.json) return JsonText(GamutMeshJson(path, mesh)) + "\n";
    return MeshFileText(mesh.mesh, choice.format, path);
}

// With --json a reader of the output gets an error object as well as the message, so a failed run
// still yields JSON.
void ReportFailure(const GamutOptions& options, const std::string& path,
                   const std::string& problem) {
    if (options.json) PrintOut(JsonText(GamutErrorJson(path, problem)) + "\n");
    ReportError(path + ": " + problem);
}

// The profile to compare with, as Little CMS will read it; false (reported) when it cannot be.
bool ReadCompareProfile(const std::string& path, std::vector<uint8_t>& bytes) {
    ProfileFile file = ReadProfileFile(path);
    if (!file.profile) {
        ReportError(ReadFailureText(file));
        return false;
    }
    // The comparison gets the profile serialised again from its parsed form, the same treatment
    // GamutProfile gives the main profile.
    bytes = EvaluationBytes(*file.profile);
    // Empty bytes are also what RunGamut passes on when --compare was not given, so an empty
    // result has to stop here or it would look like a run without a comparison.
    if (bytes.empty()) {
        ReportError(path + ": the profile cannot be serialised for evaluation");
        return false;
    }
    return true;
}

// Handles one profile that has been read: builds the evaluator, computes figures and mesh
// together, then sends out the mesh, the figures or both. The return value is the exit code of the
// command.
int GamutProfile(const GamutOptions& options, int intent, const MeshChoice& choice,
                 const std::vector<uint8_t>& compareBytes, const std::string& path,
                 ProfileFile& file) {
    AbsoluteWhite white = AbsoluteWhite::MediaWhiteTag;
    // The result needs no check, because RunGamut has already refused a text that does not parse.
    ParseAbsoluteWhite(options.absoluteWhite, white);
    ColourEvaluator evaluator(EvaluationBytes(*file.profile), options.blackPointCompensation,
                              white);
    if (!evaluator.usable()) {
        ReportFailure(options, path, "Little CMS cannot use the profile: " + evaluator.reason());
        return kExitTrouble;
    }
    // A format with no output file asks for the mesh alone. With --format ply and no -o this is
    // true; adding -o a.ply makes it false, while wantMesh stays true.
    const bool meshOnly = options.output.empty() && !options.format.empty();
    const bool wantMesh = meshOnly || !options.output.empty();
    // The comparison is labelled with the file name without its folders; the label is empty when
    // nothing is compared.
    const GamutFigures figures = ComputeGamutFigures(evaluator, intent, options.steps, compareBytes,
                                                     BaseNameOf(options.compare));
    if (!figures.gamut.ok) {
        ReportFailure(options, path, figures.gamut.reason);
        return kExitTrouble;
    }
    // A mesh that could not be made is an error just when one was asked for; otherwise the figures
    // are still printed.
    if (wantMesh && !figures.mesh.ok) {
        ReportFailure(options, path, figures.mesh.reason);
        return kExitTrouble;
    }
    // Returns before the figures, so that what is printed is a mesh file and nothing else.
    if (meshOnly) {
        PrintOut(MeshText(path, figures.mesh, choice));
        return kExitOk;
    }
    if (wantMesh) {
        const std::string text = MeshText(path, figures.mesh, choice);
        std::string failure;
        // The mesh is written before the figures are printed, so a failed write ends the command
        // without them.
        if (!WriteOutput(options.output, std::vector<uint8_t>(text.begin(), text.end()), failure)) {
            ReportFailure(options, path, failure);
            return kExitTrouble;
        }
        ReportProgress("wrote " + options.output);
    }
    if (options.json)
        PrintOut(JsonText(GamutJson(path, figures)) + "\n");
    else
        PrintOut(GamutText(path, figures));
    return kExitOk;
}

// Wrong options are refused first with kExitUsage, then the profile to compare with is read, and
// the main profile comes last.
int RunGamut(const GamutOptions& options) {
    // A negative number is the refusal of ParseIntent; the valid intents start at 0.
    const int intent = ParseIntent(options.intent);
    if (intent < 0) {
        ReportError(
            "gamut: --intent takes perceptual, relative, saturation, absolute or 0 to 3, "
            "not \"" +
            options.intent + "\"");
        return kExitUsage;
    }
    // Both limits are themselves allowed.
    if (options.steps < kGamutMeshMinSteps || options.steps > kGamutMeshMaxSteps) {
        ReportError("gamut: --steps takes " + std::to_string(kGamutMeshMinSteps) + " to " +
                    std::to_string(kGamutMeshMaxSteps) + ", not " + std::to_string(options.steps));
        return kExitUsage;
    }
    // Parsed here just to check the text; GamutProfile parses it again for the value it uses.
    AbsoluteWhite white = AbsoluteWhite::MediaWhiteTag;
    if (!ParseAbsoluteWhite(options.absoluteWhite, white)) {
        ReportError("gamut: --absolute-white takes tag or lcms, not \"" + options.absoluteWhite +
                    "\"");
        return kExitUsage;
    }
    MeshChoice choice;
    std::string problem;
    // Runs when a mesh is wanted by either option. Otherwise choice keeps its defaults, which
    // nothing reads, as GamutProfile then makes no mesh text.
    if ((!options.format.empty() || !options.output.empty()) &&
        !ChooseMeshFormat(options, choice, problem)) {
        ReportError("gamut: " + problem);
        return kExitUsage;
    }
    if (options.output == kStandardStream && options.format.empty()) {
        ReportError("gamut: -o - writes the mesh to standard output; give --format");
        return kExitUsage;
    }
    std::vector<uint8_t> compareBytes;
    if (!options.compare.empty() && !ReadCompareProfile(options.compare, compareBytes))
        return kExitTrouble;
    // Set from inside the callback below, since ForEachProfileFile itself returns whether reading
    // went well.
    int exitCode = kExitOk;
    const auto failed = [&](const ProfileFile& file) {
        if (options.json)
            PrintOut(JsonText(GamutErrorJson(file.path, ReadFailureText(file))) + "\n");
    };
    const bool read = ForEachProfileFile(
        {options.file},
        [&](const std::string& path, ProfileFile& file) {
            exitCode = GamutProfile(options, intent, choice, compareBytes, path, file);
        },
        failed);
    // A file that could not be read may leave exitCode at kExitOk, so the read result is looked at
    // first.
    return read ? exitCode : kExitTrouble;
}

void SetUpGamut(CLI::App& sub, int& exitCode) {
    auto options = std::make_shared<GamutOptions>();
    sub.add_option("FILE", options->file, "Profile (or image carrying one; - for standard input)")
        ->required();
    sub.add_option("--intent", options->intent,
                   "Intent: perceptual, relative (the default), saturation, absolute or 0-3");
    sub.add_option("-o,--output,--export", options->output,
                   "Writes the gamut surface to this file, in the format of its extension "
                   "(.x3d, .wrl, .ply, .obj, .gltf, .json) or of --format");
    sub.add_option("--format", options->format,
                   "Mesh format: x3d, wrl (VRML 97), ply, obj, gltf or json; without -o the "
                   "mesh alone goes to standard output");
    sub.add_option("--compare", options->compare,
                   "A profile to compare with: its volume and how much of it the gamut covers");
    // The range is checked in RunGamut and not by the parser, so a bad count gets the message and
    // exit code used there.
    sub.add_option("--steps", options->steps,
                   "Device steps along each edge of the surface (" +
                       std::to_string(kGamutMeshMinSteps) + " to " +
                       std::to_string(kGamutMeshMaxSteps) + ", " + std::to_string(kGamutMeshSteps) +
                       " by default)");
    sub.add_flag("--json", options->json, "The figures as one JSON object");
    sub.add_option("--absolute-white", options->absoluteWhite,
                   "Media white of the absolute intent: tag (the media white point tag, as ICC.1 "
                   "says) or lcms (Little CMS: D50 for version 2 display profiles)");
    sub.add_flag("--bpc", options->blackPointCompensation,
                 "Black point compensation between the profile and the PCS (off: the profile's "
                 "own tables)");
    // The copy of the shared pointer keeps the options alive until the parser calls back.
    sub.callback([options, &exitCode] { exitCode = RunGamut(*options); });
}

}  // namespace

PRISOLT_CLI_COMMAND("gamut",
                    "Gamut volume, coverage of the reference spaces, and the surface as a mesh",
                    SetUpGamut);
