#include "cli/profile_file.h"

#include <cstdio>
#include <filesystem>
#include <new>
#include <system_error>

#include "images/image_file.h"

ProfileFile ReadProfileFile(const std::string& path) {
    ProfileFile file;
    file.path = path;
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        file.status = kStatusFileError;
        return file;
    }
    const std::uintmax_t length = std::filesystem::file_size(path, error);
    if (!error) file.fileLength = length;
    file.imageFormat = ImageFileFormat(path);
    try {
        file.profile = std::make_unique<iccProfileRW>();
        if (file.imageFormat == ImageFormat::Unknown) {
            file.status = file.profile->LoadFromFile(path);
            return file;
        }
        std::vector<uint8_t> embedded;
        const ImageOutcome outcome = ExtractProfileFromFile(path, embedded);
        if (!outcome.ok()) {
            file.status = outcome.status;
            file.imageFailure = ImageOutcomeText(outcome);
            return file;
        }
        // The profile's own length stands for the file's in the header checks.
        file.fileLength = embedded.size();
        file.status = file.profile->LoadFromMemory(embedded.data(), embedded.size());
    } catch (const std::bad_alloc&) {
        file.status = kStatusNoMemory;
    }
    return file;
}

std::string ReadFailureText(const ProfileFile& file) {
    if (!file.imageFailure.empty()) return file.path + ": " + file.imageFailure;
    return file.path + ": cannot read the profile: " + StatusText(file.status);
}

bool ForEachProfileFile(const std::vector<std::string>& paths,
                        const std::function<void(const std::string&, ProfileFile&)>& use,
                        const std::function<void(const ProfileFile&)>& failed) {
    bool allRead = true;
    for (const std::string& path : paths) {
        ProfileFile file = ReadProfileFile(path);
        if (file.status < 0) {
            std::fprintf(stderr, "prisolt-cli: %s\n", ReadFailureText(file).c_str());
            if (failed) failed(file);
            allRead = false;
            continue;
        }
        use(path, file);
    }
    return allRead;
}
