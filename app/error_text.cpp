/*
 * Puts a status, an errno or the findings of a salvage into sentences for the user. A status's own
 * reason is preferred, with StatusMeaning as the fallback when it has none. OpenFailureCause also
 * looks at the path itself, since a missing file or a folder explains more than the status does.
 */
#include "app/error_text.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace {

std::string SystemErrorText(int systemError) {
    return systemError ? std::string(std::strerror(systemError)) : std::string();
}

}  // namespace

std::string OpenFailureCause(const std::string& path, iccStatus status, int systemError) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // The errno of the failed read wins; the one stat has just set serves when none was
        // passed.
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
    // The system's text is added for file errors alone, so an errno passed along with another kind
    // of refusal is left out.
    if (systemError && status == kStatusFileError) text += ": " + SystemErrorText(systemError);
    return text;
}

std::string DamagedProfileText(const iccSalvage& salvage, int32_t tagCount) {
    std::string text = "The file is damaged: the profile is shown as far as it can be read.";
    if (salvage.headerCutShort) text += " The header is cut short; its missing bytes read as 0.";
    if (const int32_t missing = salvage.MissingCount(); missing > 0)
        text += " " + std::to_string(missing) + " of " + std::to_string(tagCount) +
                (tagCount == 1 ? " tag lies" : " tags lie") +
                " outside the file and cannot be opened.";
    // A negative count is raised to 0 first, as the cast would turn it into a huge number and
    // suppress the sentence. With 100 declared and 12 kept, both numbers are named.
    if (salvage.declaredTagCount > uint32_t(std::max<int32_t>(tagCount, 0)))
        text += " The tag table names " + std::to_string(salvage.declaredTagCount) +
                " tags; the file holds " + std::to_string(tagCount) + " of its entries.";
    return text + " Tools > Validate lists every fault; a damaged profile cannot be saved.";
}

std::string EntryStateMark(iccEntryState state) {
    switch (state) {
        case iccEntryState::CutShort:
            return " (cut short)";
        case iccEntryState::Outside:
            return " (past end)";
        default:
            return {};
    }
}

// Every state but CutShort gets the second sentence, so this is meant for entries already known to
// lack bytes.
std::string MissingTagText(iccEntryState state) {
    return state == iccEntryState::CutShort
               ? "The file ends inside this tag: its bytes are not shown."
               : "This tag starts past the end of the file: it holds no bytes.";
}
