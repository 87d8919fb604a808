/*
 * Puts status codes into words from a single constant table. StatusMeaning searches it, StatusText
 * builds a full message around that meaning, and KnownStatuses lists the table's codes, so a new
 * row reaches all three.
 */
#include "model/status.h"

namespace {

struct StatusMeaningEntry {
    iccStatus status;
    const char* meaning;
};

// What each status means, in words that follow "status N (" in the command line's lines and
// end the windows' error boxes.
constexpr StatusMeaningEntry kStatusMeanings[] = {
    {kStatusFailed, "the operation failed"},
    {kStatusNoMemory, "there is not enough memory"},
    {kStatusNotSupported, "the content is not supported"},
    {kStatusFileError, "the file cannot be opened, read, created or written"},
    {kStatusBoundToFile, "the profile is bound to its file"},
    {kStatusInvalidData, "the data is not valid"},
    {kStatusWrongImageType, "the data is of another type"},
    {kStatusWarnHeader, "the header's size or illuminant is unusual"},
    {kStatusWarnMisaligned, "a tag offset is not a multiple of 4"},
    {kStatusImageUnknownFormat, "the file is no profile and no image of a known format"},
    {kStatusImageNoProfile, "the image carries no profile"},
    {kStatusImageDamaged, "the image is damaged"},
    {kStatusImageProfileTooLarge, "the profile is too large for the image"},
    {kStatusImageReadOnlyFormat, "the image format cannot be written"},
    {kStatusImageProfileRejected, "the profile does not fit the image"},
    {kStatusImageTooLarge, "the image is too large"},
    {kStatusImageFormatNotBuilt, "this build reads no images of that format"},
    {kStatusImageCancelled, "the decoding was cancelled"},
    {kStatusImagePixelsNotShown, "the image's pixels are of a kind not shown"},
};

}  // namespace

std::span<const iccStatus> KnownStatuses() {
    // Built once, on the first call, and kept for the life of the program; the returned span
    // points into it, so a plain local would leave the caller with a dangling view. Success has no
    // row and is therefore not in the list.
    static const auto statuses = [] {
        std::array<iccStatus, std::size(kStatusMeanings)> list{};
        for (size_t i = 0; i < list.size(); ++i) list[i] = kStatusMeanings[i].status;
        return list;
    }();
    return statuses;
}

std::string StatusMeaning(iccStatus status) {
    // Warnings have a meaning of their own; only success itself goes without words.
    if (status.code() == kStatusOk.code()) return {};
    // Only the codes are compared, so a status that carries a reason still finds its row.
    for (const StatusMeaningEntry& entry : kStatusMeanings)
        if (entry.status.code() == status.code()) return entry.meaning;
    return "status " + std::to_string(status.code());
}

std::string StatusText(iccStatus status) {
    std::string text = "status " + std::to_string(status.code());
    // For a code without a row StatusMeaning returns the same "status N" as text, and the
    // comparison prevents "status -7 (status -7)". The two wordings must therefore stay identical.
    if (status.code() != kStatusOk.code() && StatusMeaning(status) != text)
        text += " (" + StatusMeaning(status) + ")";
    // The reason may be null, from which no std::string may be built.
    if (status.reason()) text += ": " + std::string(status.reason());
    return text;
}
