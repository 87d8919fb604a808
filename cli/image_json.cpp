/*
 * Reads the input of an image command, writes its result and reports how it went. ReadImageInput
 * and WriteImageCommandOutput both answer with an ImageOutcome, and ReportImageOutcome turns such
 * an outcome into messages, the JSON object when asked for, and the command's success.
 */
#include "cli/image_json.h"

#include <cerrno>
#include <cstdio>

#include "cli/cli_io.h"
#include "images/image_file.h"
#include "model/file_replace.h"

namespace {

// The words of a failed read, as the image files' own reads give them.
std::string ReadFailureWords(int error) {
    if (error == ENOENT) return "the file does not exist";
    if (error == EISDIR) return "it is a folder";
    // Other errors take the reason of the matching status when it has one, else the system's own
    // text.
    const iccStatus status = FileErrorFor(error);
    return status.reason() ? status.reason() : SystemErrorText(error);
}

}  // namespace

ImageOutcome ReadImageInput(const std::string& path, std::vector<uint8_t>& bytes) {
    const InputProbe probe = ProbeInput(path);
    StreamBytes input;
    // A missing path or a folder is settled by the probe and never read; its error joins the
    // failure handling below.
    if (probe.kind == InputKind::Missing || probe.kind == InputKind::Folder)
        input.error = probe.error;
    else
        input = ReadStream(path, kMaxImageFileBytes);
    if (!input.ok()) {
        // EFBIG stands for a file beyond the limit and gets its own status. The shift turns bytes
        // into whole GiB, so 4294967296 would print as 4.
        const bool tooLarge = input.error == EFBIG;
        ImageOutcome outcome{
            tooLarge ? kStatusImageTooLarge : kStatusFileError, ImageFormat::Unknown,
            tooLarge ? "it is larger than " + std::to_string(kMaxImageFileBytes >> 30) + " GiB"
                     : ReadFailureWords(input.error)};
        outcome.file = path;
        return outcome;
    }
    // The caller's vector is replaced only here, so a failed read leaves it as it was. The status
    // says only that the bytes were read: the format may still be Unknown.
    bytes = std::move(input.bytes);
    return ImageOutcome{kStatusOk, DetectImageFormat(bytes)};
}

ImageOutcome WriteImageCommandOutput(const std::string& path, const std::vector<uint8_t>& bytes,
                                     ImageFormat format) {
    if (path != kStandardStream) return WriteImageOutput(path, bytes, format);
    std::string failure;
    if (WriteOutput(path, bytes, failure)) return ImageOutcome{kStatusOk, format};
    ImageOutcome outcome{kStatusFileError, format, failure};
    // Tells this failure from one of reading, which carries the same status.
    outcome.writing = true;
    return outcome;
}

Json ImageCommandJson(const std::string& image, const std::string& output,
                      const ImageOutcome& outcome, size_t profileBytes) {
    Json result;
    SetPathJson(result, "image", image);
    result["format"] = outcome.format == ImageFormat::Unknown
                           ? Json(nullptr)
                           : Json(ImageFormatName(outcome.format));
    SetPathJson(result, "output", output);
    // The caller's count is dropped on failure, when no profile was handled to the end.
    result["profileBytes"] = outcome.ok() ? profileBytes : 0;
    result["status"] = int(outcome.status);
    result["message"] = outcome.ok() ? std::string() : ImageOutcomeText(outcome);
    if (outcome.ok() && !outcome.note.empty()) result["note"] = outcome.note;
    return result;
}

bool ReportImageOutcome(const std::string& image, const std::string& output,
                        const ImageOutcome& outcome, size_t profileBytes, bool json) {
    // Printed for success and failure alike. With json the note is not reported again below, as
    // the object already holds it, but a failure still gets its error line.
    if (json) PrintOut(JsonText(ImageCommandJson(image, output, outcome, profileBytes)) + "\n");
    if (outcome.ok()) {
        // What the write did beside the profile, for the user to know; on standard error, since
        // standard output may be the image itself.
        if (!json && !outcome.note.empty())
            ReportError((output == kStandardStream ? std::string("standard output") : output) +
                        ": " + outcome.note + ".");
        ReportProgress(image + ": wrote " +
                       (output == kStandardStream ? "standard output" : output));
        return true;
    }
    // A failure names the file it concerns: the copy that could not be written, else the image.
    const std::string& file = outcome.file.empty() ? image : outcome.file;
    ReportError(file + ": " + ImageOutcomeText(outcome));
    return false;
}
