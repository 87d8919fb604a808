/*
 * Obtains a profile from a path, whether it is a plain profile, an image carrying one, or a
 * stream. ReadProfileFile probes the path and either lets ReadRegularFile load it by name or reads
 * the stream to its end and passes the bytes to ProfileFromBytes. Both check for an image format
 * first and load the extracted profile if there is one. Failures are recorded in the ProfileFile,
 * from which ReadFailureText makes the error line that ForEachProfileFile reports.
 */
#include "cli/profile_file.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <new>
#include <system_error>

#include "cli/cli_io.h"
#include "images/image_file.h"

namespace {

void ReadRegularFile(ProfileFile& file) {
    const std::string& path = file.path;
    std::error_code error;
    const std::uintmax_t length = std::filesystem::file_size(path, error);
    // On failure the length stays 0, and the load below decides the status.
    if (!error) file.fileLength = length;
    file.imageFormat = ImageFileFormat(path);
    file.profile = std::make_unique<iccProfileRW>();
    if (file.imageFormat == ImageFormat::Unknown) {
        // Cleared so that a value left by an earlier call is not reported as the reason this load
        // failed.
        errno = 0;
        file.status = file.profile->LoadFromFile(path);
        if (file.status == kStatusFileError && errno) file.systemError = SystemErrorText(errno);
        return;
    }
    std::vector<uint8_t> embedded;
    const ImageOutcome outcome = ExtractProfileFromFile(path, embedded);
    if (!outcome.ok()) {
        file.status = outcome.status;
        file.imageFailure = ImageOutcomeText(outcome);
        return;
    }
    // The profile's own length stands for the file's in the header checks.
    file.fileLength = embedded.size();
    file.status = file.profile->LoadFromMemory(embedded.data(), embedded.size());
}

}  // namespace

ProfileFile ProfileFromBytes(const std::string& path, const std::vector<uint8_t>& bytes,
                             std::vector<uint8_t>* profileBytes) {
    ProfileFile file;
    file.path = path;
    file.fileLength = bytes.size();
    file.imageFormat = DetectImageFormat(bytes);
    file.profile = std::make_unique<iccProfileRW>();
    if (file.imageFormat == ImageFormat::Unknown) {
        file.status = file.profile->LoadFromMemory(bytes.data(), bytes.size());
        // The bytes are handed over even when the load failed, but profileBytes is left untouched
        // when an image yields no profile.
        if (profileBytes) *profileBytes = bytes;
        return file;
    }
    std::vector<uint8_t> embedded;
    const ImageOutcome outcome = ExtractProfile(bytes, embedded);
    if (!outcome.ok()) {
        file.status = outcome.status;
        file.imageFailure = ImageOutcomeText(outcome);
        return file;
    }
    // The profile's own length stands for the file's in the header checks.
    file.fileLength = embedded.size();
    file.status = file.profile->LoadFromMemory(embedded.data(), embedded.size());
    // Must follow the load, because the move empties embedded.
    if (profileBytes) *profileBytes = std::move(embedded);
    return file;
}

ProfileFile ReadProfileFile(const std::string& path) {
    ProfileFile file;
    file.path = path;
    try {
        const InputProbe probe = ProbeInput(path);
        switch (probe.kind) {
            case InputKind::Missing:
            case InputKind::Folder:
                file.status = kStatusFileError;
                file.systemError = SystemErrorText(probe.error);
                break;
            case InputKind::RegularFile:
                ReadRegularFile(file);
                break;
            case InputKind::Stream: {
                // A stream cannot be read twice, so its bytes are collected before the format is
                // detected.
                const StreamBytes stream = ReadStream(path);
                if (!stream.ok()) {
                    file.status = kStatusFileError;
                    file.systemError = SystemErrorText(stream.error);
                    break;
                }
                file = ProfileFromBytes(path, stream.bytes);
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory becomes an ordinary failed status, so a list of files can go on to
        // the next. The path was set before the try, so the error line can still name the file.
        file.status = kStatusNoMemory;
    }
    return file;
}

std::string ReadFailureText(const ProfileFile& file) {
    // An image's own reason replaces the general wording, and the status text is not added.
    if (!file.imageFailure.empty()) return file.path + ": " + file.imageFailure;
    std::string text = file.path + ": cannot read the profile: " + StatusText(file.status);
    if (!file.systemError.empty()) text += ": " + file.systemError;
    return text;
}

// A failed path does not stop the loop, and an empty list returns true. Each ProfileFile lives for
// one pass, so use must move out whatever it wants to keep.
bool ForEachProfileFile(const std::vector<std::string>& paths,
                        const std::function<void(const std::string&, ProfileFile&)>& use,
                        const std::function<void(const ProfileFile&)>& failed) {
    bool allRead = true;
    for (const std::string& path : paths) {
        ProfileFile file = ReadProfileFile(path);
        if (file.status.failed()) {
            ReportError(ReadFailureText(file));
            // Calling an empty std::function would throw, hence the test.
            if (failed) failed(file);
            allRead = false;
            continue;
        }
        ReportProgress(path + ": read " + std::to_string(file.fileLength) + " bytes");
        use(path, file);
    }
    return allRead;
}
