/*
 * Runs the validation of the profile in memory and turns findings into list rows and a summary
 * sentence. CheckProfileInMemory adds the file's own bytes, fetched by ProfileBytesAsRead, while
 * memory still matches the file, and passes an empty vector otherwise. FindingRows and
 * FindingsSummary each work from such a list of findings and keep no state.
 */
#include "app/findings_text.h"

#include <fstream>
#include <iterator>

#include "images/image_profile.h"

namespace {

// For example, 1 gives "1 error", while 0 and 2 give "0 errors" and "2 errors".
std::string Counted(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::vector<FindingRow> FindingRows(const std::vector<iccFinding>& findings) {
    std::vector<FindingRow> rows;
    // A finding whose tag signature is 0 gets an empty Tag text; tagIndex travels with the row so
    // that it can lead back to its tag.
    for (const iccFinding& f : findings)
        rows.push_back({SeverityName(f.severity), f.code,
                        f.tag ? SignatureToEscapedText(f.tag) : "", f.message, f.clause,
                        f.tagIndex});
    return rows;
}

std::string FindingsSummary(const std::vector<iccFinding>& findings, bool unsavedChanges) {
    size_t counts[3] = {0, 0, 0};
    // The severity's number is the index: 0 counts errors, 1 warnings, 2 notes. A further severity
    // needs a larger array.
    for (const iccFinding& f : findings) ++counts[int(f.severity)];
    std::string text = findings.empty() ? "No findings: the profile passes every check."
                                        : Counted(counts[0], "error", "errors") + ", " +
                                              Counted(counts[1], "warning", "warnings") + " and " +
                                              Counted(counts[2], "note", "notes") +
                                              ". Double-click a finding to open its tag.";
    if (unsavedChanges)
        text +=
            " The profile holds unsaved changes: its file layout (size, padding, profile ID) "
            "is checked once it is saved.";
    return text;
}

std::vector<iccFinding> CheckProfileInMemory(iccProfileRW& profile, const std::string& path,
                                             bool unsavedChanges) {
    std::vector<uint8_t> bytes;
    if (!unsavedChanges && !path.empty()) bytes = ProfileBytesAsRead(path);
    return Validate(profile, bytes);
}

std::vector<uint8_t> ProfileBytesAsRead(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::ifstream in(path, std::ios::binary);
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), {});
    // The layout checks of an image's profile read the profile's bytes, not the image's.
    if (DetectImageFormat(bytes) == ImageFormat::Unknown) return bytes;
    std::vector<uint8_t> profile;
    // A failed extraction gives an empty result, so no partial bytes reach the layout checks.
    if (!ExtractProfile(bytes, profile).ok()) profile.clear();
    return profile;
}
