#include "app/error_text.h"

#include <sys/stat.h>

#include <cstring>

namespace {

std::string SystemErrorText(int systemError) {
    return systemError ? std::string(std::strerror(systemError)) : std::string();
}

}  // namespace

std::string OpenFailureCause(const std::string& path, iccStatus status, int systemError) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        const int error = systemError ? systemError : errno;
        return "The file cannot be read: " + SystemErrorText(error) + ".";
    }
    if (S_ISDIR(info.st_mode)) return "This is a folder, not a file.";
    if (status == kStatusFileError) {
        std::string text = "The file cannot be read";
        if (systemError) text += ": " + SystemErrorText(systemError);
        return text + ".";
    }
    std::string text = "The file is not an ICC profile: ";
    text += status.reason() ? status.reason() : StatusMeaning(status);
    return text + ".";
}

std::string SaveFailureCause(iccStatus status, int systemError) {
    std::string text = status.reason() ? status.reason() : StatusMeaning(status);
    if (systemError && status == kStatusFileError) text += ": " + SystemErrorText(systemError);
    return text;
}
