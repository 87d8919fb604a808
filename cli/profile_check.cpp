/*
 * Finds the profile files named on a command line, validates them and renders the findings as
 * text, JSON or an exit code. FindProfileFiles turns names into a flat list, walking the folders
 * among them, and CheckFiles shares that list among threads, storing each result in the slot of
 * its file. A file that cannot be read becomes a finding of its own, so it is reported like a
 * faulty profile and the other files are still checked.
 */
#include "cli/profile_check.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <new>
#include <set>
#include <thread>

#include "cli/cli_exit_codes.h"
#include "cli/cli_io.h"
#include "cli/profile_file.h"
#include "images/image_profile.h"
#include "reports/report_format.h"

namespace fs = std::filesystem;

namespace {

bool HasProfileExtension(const fs::path& path) {
    std::string ext = path.extension().string();
    // Lower case makes ".ICC" match too. The lambda takes unsigned char because std::tolower is
    // undefined for negative values other than EOF.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".icc" || ext == ".icm";
}

// Turns a failed read into a check with a single finding; why, when given, is appended to the
// message after a colon.
FileCheck Unreadable(const std::string& path, iccStatus status, const std::string& why = {}) {
    iccFinding finding = UnreadableFinding(status);
    if (!why.empty()) finding.message += ": " + why;
    return {path, {finding}};
}

// Starts with a space and is empty for a finding that concerns no tag, so CheckText can append it
// without a test.
std::string TagLabel(const iccFinding& f) {
    return f.tag ? " '" + SignatureToEscapedText(f.tag) + "'" : "";
}

}  // namespace

namespace {

// A regular file is opened once, and read with one read of its size into the profile the
// checks look at: the file is held once, and the threads of a check over a folder do not queue
// for the table of open files more than each file needs. False when the file is not a regular
// one, is an image, or cannot be read (for the general reading, which says why).
bool CheckRegularProfileFile(const std::string& path, FileCheck& check) {
    struct stat status {};
    // The type is tested before anything is opened: a FIFO's bytes can be read only once and are
    // needed by the general reading.
    if (path == kStandardStream || ::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    iccProfileRW profile;
    iccSalvage salvage;
    const iccStatus read = profile.SalvageFromFile(path, salvage);
    // A file error goes back to the general reading and lack of memory is final. Other statuses go
    // on to ValidateRead, which gets the status and the salvage, so a damaged profile is still
    // checked.
    if (read == kStatusFileError) return false;
    if (read == kStatusNoMemory) {
        check = Unreadable(path, kStatusNoMemory);
        return true;
    }
    // The caller then reads the file again and extracts the embedded profile.
    if (DetectImageFormat(profile.BytesRead()) != ImageFormat::Unknown) return false;
    check = {path, ValidateRead(profile, salvage, read)};
    return true;
}

}  // namespace

FileCheck CheckProfileFile(const std::string& path) {
    try {
        FileCheck check;
        if (CheckRegularProfileFile(path, check)) return check;
        const InputProbe probe = ProbeInput(path);
        if (probe.kind == InputKind::Missing || probe.kind == InputKind::Folder)
            return Unreadable(path, kStatusFileError, SystemErrorText(probe.error));
        StreamBytes input = ReadStream(path);
        if (!input.ok()) return Unreadable(path, kStatusFileError, SystemErrorText(input.error));
        std::vector<uint8_t> bytes = std::move(input.bytes);
        // An image is checked by the profile embedded in it.
        if (DetectImageFormat(bytes) != ImageFormat::Unknown) {
            std::vector<uint8_t> embedded;
            const ImageOutcome outcome = ExtractProfile(bytes, embedded);
            if (!outcome.ok()) return Unreadable(path, outcome.status);
            bytes = std::move(embedded);
        }
        return {path, ValidateBytes(bytes)};
    } catch (const std::bad_alloc&) {
        // Caught here because CheckFiles runs this function on its threads, and an exception
        // leaving a thread's function ends the whole program.
        return Unreadable(path, kStatusNoMemory);
    }
}

namespace {

// The profile files below folder, into found; every folder that cannot be listed is named in
// problems. Links to folders are not followed, so a loop of links cannot hold the walk.
void WalkFolder(const fs::path& top, std::set<std::string>& found,
                std::vector<std::string>& problems) {
    // Folders still to list wait here instead of on the call stack, so deep nesting needs no
    // recursion. The order of visits does not matter, since found is sorted.
    std::vector<fs::path> pending{top};
    while (!pending.empty()) {
        const fs::path folder = std::move(pending.back());
        pending.pop_back();
        std::error_code error;
        fs::directory_iterator it(folder, error);
        // The error_code overloads report failure without throwing. An error while opening or
        // while stepping ends the loop and is recorded below; files found before it are kept.
        for (; !error && it != fs::directory_iterator(); it.increment(error)) {
            // Kept apart from error so that one entry whose type cannot be read is skipped without
            // ending the folder's listing.
            std::error_code typeError;
            // Links must be tested first, because is_directory and is_regular_file look at the
            // target. A link to a profile file is still accepted.
            if (it->is_symlink(typeError)) {
                if (it->is_regular_file(typeError) && HasProfileExtension(it->path()))
                    found.insert(it->path().string());
                continue;
            }
            if (it->is_directory(typeError))
                pending.push_back(it->path());
            else if (it->is_regular_file(typeError) && HasProfileExtension(it->path()))
                found.insert(it->path().string());
        }
        if (error)
            problems.push_back(folder.string() + ": cannot enter the folder: " + error.message());
    }
}

}  // namespace

ProfileFileList FindProfileFiles(const std::vector<std::string>& names) {
    ProfileFileList list;
    for (const std::string& name : names) {
        std::error_code error;
        if (name == kStandardStream || !fs::is_directory(name, error)) {
            // A name given directly is kept whatever its extension; only files found by walking
            // are filtered.
            list.files.push_back(name);
            continue;
        }
        std::set<std::string> found;
        WalkFolder(name, found, list.problems);
        if (found.empty()) list.emptyFolders.push_back(name);
        // Results keep the order of the names; sorting applies within each folder.
        list.files.insert(list.files.end(), found.begin(), found.end());
    }
    // Problems are met in the order the system lists folders, which is not specified, so they are
    // sorted for steady output.
    std::sort(list.problems.begin(), list.problems.end());
    return list;
}

std::vector<std::string> ProfileFilesIn(const std::vector<std::string>& names) {
    return FindProfileFiles(names).files;
}

std::vector<FileCheck> CheckFiles(const std::vector<std::string>& files, unsigned threads) {
    std::vector<FileCheck> checks(files.size());
    // hardware_concurrency may return 0 when the count is unknown; at least one thread is then
    // used.
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    // No more threads than files: 3 files on 8 cores use 3. The inner max keeps the count at 1 for
    // an empty list.
    threads = unsigned(std::min<size_t>(threads, std::max<size_t>(files.size(), 1)));
    std::atomic<size_t> next{0};
    auto work = [&] {
        // The atomic increment hands each index to exactly one thread. Each thread thus writes its
        // own element of checks, which already has its full size, and no lock is needed.
        for (size_t i = next++; i < files.size(); i = next++)
            checks[i] = CheckProfileFile(files[i]);
    };
    std::vector<std::jthread> pool;
    // Starts at 1 because the calling thread does its share through work() below; with one thread
    // none is created.
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    return checks;
}

std::string CheckText(const FileCheck& check) {
    if (check.findings.empty()) return check.path + ": no findings\n";
    std::string text;
    for (const iccFinding& f : check.findings)
        text += check.path + ": " + SeverityName(f.severity) + " " + f.code + TagLabel(f) + ": " +
                f.message + " (" + f.clause + ")\n";
    return text;
}

Json FindingJson(const iccFinding& f) {
    Json finding;
    finding["severity"] = SeverityName(f.severity);
    finding["code"] = f.code;
    finding["tag"] = f.tag ? Json(SignatureToEscapedText(f.tag)) : Json(nullptr);
    finding["message"] = f.message;
    finding["clause"] = f.clause;
    return finding;
}

Json CheckJson(const FileCheck& check) {
    Json result;
    SetPathJson(result, "file", check.path);
    // Indexed by the number of the severity, so iccSeverity must stay within 0 to 2; a further
    // level needs a larger array.
    size_t counts[3] = {0, 0, 0};
    Json findings = Json::array();
    for (const iccFinding& f : check.findings) {
        ++counts[int(f.severity)];
        findings.push_back(FindingJson(f));
    }
    result["errors"] = counts[int(iccSeverity::Error)];
    result["warnings"] = counts[int(iccSeverity::Warning)];
    result["notes"] = counts[int(iccSeverity::Note)];
    result["findings"] = std::move(findings);
    return result;
}

int CheckExitCode(const std::vector<FileCheck>& checks, bool strict) {
    bool warnings = false;
    for (const FileCheck& c : checks) {
        // One error in one file decides the result, strict or not, so the remaining files need no
        // look. Warnings only count once no file has errors.
        if (HasSeverity(c.findings, iccSeverity::Error)) return kExitErrors;
        warnings |= HasSeverity(c.findings, iccSeverity::Warning);
    }
    return strict && warnings ? kExitWarnings : kExitOk;
}
