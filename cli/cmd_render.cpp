// prisolt-cli render: an image seen through its profile, as tagged, untagged (sRGB assumed) or
// proofed for another device with its gamut marked, written as an sRGB PNG carrying sRGB's
// profile. The same transform as the image window's, for scripts and for comparing.
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/cli_io.h"
#include "cli/image_json.h"
#include "cli/profile_file.h"
#include "colour/colour_answers.h"
#include "colour/image_render.h"
#include "images/image_pixels.h"
#include "images/png_encode.h"

namespace {

// Turns an image file into an sRGB PNG in one straight pass. SettingsOf checks the options and
// loads the proof profile; RunRender then reads and decodes the image, builds an ImageRenderer
// from its colour model, depth, profile and those settings, renders, encodes and writes. One
// ImageOutcome is handed from step to step and the first failure ends the run. Notes from the
// decoder and the renderer are reported without stopping it.
struct RenderOptions {
    std::string image;
    std::string output;
    std::string proof;
    std::string intent;
    bool blackPointCompensation = false;
    bool gamutWarning = false;
    bool untagged = false;
};

// The profile bytes of a profile file or of the image carrying one; false after saying why.
bool ReadProofProfile(const std::string& path, std::vector<uint8_t>& profile) {
    std::vector<uint8_t> bytes;
    const ImageOutcome read = ReadImageInput(path, bytes);
    if (!read.ok()) {
        ReportError(path + ": " + ImageOutcomeText(read));
        return false;
    }
    // Parsing serves as the check, while the raw profile bytes, stored through the last argument,
    // are what the caller keeps.
    const ProfileFile file = ProfileFromBytes(path, bytes, &profile);
    // Three separate ways to fail: a failed status, no profile object, or a failure in the image
    // that should carry the profile. One of them is enough to refuse the file.
    if (file.status.failed() || !file.profile || !file.imageFailure.empty()) {
        ReportError(ReadFailureText(file));
        return false;
    }
    return true;
}

// The settings the options ask for: kExitOk, or the exit code of options that cannot run.
int SettingsOf(const RenderOptions& options, RenderSettings& settings) {
    // Without --intent the setting keeps the default of RenderSettings.
    if (!options.intent.empty()) {
        settings.intent = ParseIntent(options.intent);
        if (settings.intent < 0) {
            ReportError(
                "render: --intent takes perceptual, relative, saturation, absolute or "
                "0-3, not " +
                options.intent);
            return kExitUsage;
        }
    }
    // Together with the next check this lets the warning through in proof mode alone: with
    // --untagged and no proof it stops here, and with --untagged and a proof it stops below.
    if (options.gamutWarning && options.proof.empty()) {
        ReportError("render: --gamut-warning needs --proof PROFILE");
        return kExitUsage;
    }
    if (options.untagged && !options.proof.empty()) {
        ReportError("render: --untagged and --proof are two ways of seeing; choose one");
        return kExitUsage;
    }
    settings.blackPointCompensation = options.blackPointCompensation;
    settings.gamutWarning = options.gamutWarning;
    // The order of the tests does not matter for the result, since untagged and proof together
    // were refused above.
    settings.mode = options.untagged        ? ViewMode::Untagged
                    : options.proof.empty() ? ViewMode::AsTagged
                                            : ViewMode::Proof;
    // Read last, so that a wrong command line is reported before a file is opened. A profile that
    // cannot be used is kExitTrouble, not a usage error.
    if (!options.proof.empty() && !ReadProofProfile(options.proof, settings.proofProfile)) {
        return kExitTrouble;
    }
    return kExitOk;
}

int RunRender(const RenderOptions& options) {
    RenderSettings settings;
    // The code is passed on as it is, because SettingsOf already reported the reason.
    if (const int set = SettingsOf(options, settings); set != kExitOk) return set;
    std::vector<uint8_t> bytes;
    ImageOutcome outcome = ReadImageInput(options.image, bytes);
    DecodedImage decoded;
    // Decoding is skipped after a failed read, and outcome then still holds the read error for the
    // message below.
    if (outcome.ok()) outcome = DecodeImage(bytes, DecodeRequest{}, decoded);
    if (!outcome.ok()) {
        // The outcome may name the file itself; if not, the image is named as it was typed.
        ReportError((outcome.file.empty() ? options.image : outcome.file) + ": " +
                    ImageOutcomeText(outcome));
        return kExitTrouble;
    }
    bytes = {};
    // A note is a remark on an image that did decode, so the run goes on.
    if (!decoded.note.empty()) ReportError(options.image + ": " + decoded.note + ".");
    // Built before a pixel is converted: a profile or a setting that cannot be used shows up in
    // usable(), ahead of the work of rendering.
    const ImageRenderer renderer(decoded.model, decoded.bitsPerSample, decoded.profile, settings);
    if (!renderer.usable()) {
        ReportError(options.image + ": cannot render: " + renderer.reason() + ".");
        return kExitTrouble;
    }
    if (!renderer.note().empty()) ReportError(options.image + ": " + renderer.note() + ".");
    RenderedImage rendered;
    renderer.Render(decoded, rendered);
    // Must stay after Render, which reads the decoded image; everything below works on rendered.
    decoded = {};
    std::vector<uint8_t> png;
    // The sRGB profile is embedded in each viewing mode, because settings change how the picture
    // is computed and not the space it is written in.
    outcome = EncodeRgbPng(rendered.width, rendered.height, rendered.rgb, SrgbProfileBytes(),
                           "sRGB", png);
    if (outcome.ok()) outcome = WriteImageCommandOutput(options.output, png, ImageFormat::Png);
    if (!outcome.ok()) {
        // From here on a failure concerns the result, so the fallback name is the output and not
        // the image.
        ReportError((outcome.file.empty() ? options.output : outcome.file) + ": " +
                    ImageOutcomeText(outcome));
        return kExitTrouble;
    }
    ReportProgress(
        options.image + ": wrote " +
        (options.output == kStandardStream ? std::string("standard output") : options.output));
    return kExitOk;
}

void SetUpRender(CLI::App& sub, int& exitCode) {
    auto options = std::make_shared<RenderOptions>();
    sub.add_option("IMAGE", options->image,
                   "JPEG, PNG, TIFF, WebP, HEIF, AVIF or JPEG XL image (- for standard input)")
        ->required();
    sub.add_option("-o,--output", options->output, "PNG file to write (- for standard output)")
        ->required();
    sub.add_option("--proof", options->proof,
                   "Show the image as the device of this profile (or of the image carrying it) "
                   "reproduces it");
    sub.add_option("--intent", options->intent,
                   "Intent to the output, or to the proofed device (perceptual, relative, "
                   "saturation, absolute or 0-3); perceptual when not given");
    sub.add_flag("--bpc", options->blackPointCompensation, "Black point compensation");
    sub.add_flag("--gamut-warning", options->gamutWarning,
                 "Colours the proofed device cannot reach are painted green");
    sub.add_flag("--untagged", options->untagged,
                 "Show the image as an unmanaged viewer does: its profile ignored, sRGB assumed");
    // The captured pointer keeps the options alive after this function returns; exitCode is a
    // reference and belongs to the caller.
    sub.callback([options, &exitCode] { exitCode = RunRender(*options); });
}

}  // namespace

PRISOLT_CLI_COMMAND("render", "Write an image as its profile shows it, as an sRGB PNG",
                    SetUpRender);
