#include "cli/profile_file.h"

#include <filesystem>
#include <new>
#include <system_error>

namespace {

struct StatusMeaningEntry {
    iccStatus status;
    const char* meaning;
};

constexpr StatusMeaningEntry kStatusTexts[] = {
    {kStatusOk, "success"},
    {kStatusFailed, "the operation failed"},
    {kStatusNoMemory, "out of memory"},
    {kStatusNotSupported, "content not supported"},
    {kStatusFileError, "the file cannot be opened, read or written"},
    {kStatusBoundToFile, "the profile is bound to a file"},
    {kStatusInvalidData, "invalid data"},
    {kStatusWrongImageType, "wrong type signature"},
    {kStatusWarnHeader, "warning: header size or illuminant"},
    {kStatusWarnMisaligned, "warning: tag offset not a multiple of 4"},
};

}  // namespace

const char* StatusMeaning(iccStatus status) {
    for (const StatusMeaningEntry& entry : kStatusTexts)
        if (entry.status.code() == status.code()) return entry.meaning;
    return "unknown status";
}

std::string StatusText(iccStatus status) {
    std::string text =
        "status " + std::to_string(status.code()) + " (" + StatusMeaning(status) + ")";
    if (status.reason()) text += ": " + std::string(status.reason());
    return text;
}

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
    try {
        file.profile = std::make_unique<iccProfileRW>();
        file.status = file.profile->LoadFromFile(path);
    } catch (const std::bad_alloc&) {
        file.status = kStatusNoMemory;
    }
    return file;
}

std::string ReadFailureText(const ProfileFile& file) {
    return file.path + ": cannot read the profile: status " + std::to_string(file.status) + " (" +
           StatusMeaning(file.status) + ")";
}
