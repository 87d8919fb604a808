#include "cli/profile_check.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <set>
#include <thread>

#include "cli/cli_exit_codes.h"
#include "cli/profile_file.h"
#include "images/image_profile.h"
#include "reports/report_format.h"

namespace fs = std::filesystem;

namespace {

bool HasProfileExtension(const fs::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".icc" || ext == ".icm";
}

FileCheck Unreadable(const std::string& path, iccStatus status) {
    return {path, {UnreadableFinding(status)}};
}

std::string TagLabel(const iccFinding& f) {
    return f.tag ? " '" + SignatureToEscapedText(f.tag) + "'" : "";
}

}  // namespace

FileCheck CheckProfileFile(const std::string& path) {
    try {
        std::error_code error;
        if (!fs::is_regular_file(path, error)) return Unreadable(path, kStatusFileError);
        std::ifstream in(path, std::ios::binary);
        if (!in) return Unreadable(path, kStatusFileError);
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        // An image is checked by the profile embedded in it.
        if (DetectImageFormat(bytes) != ImageFormat::Unknown) {
            std::vector<uint8_t> embedded;
            const ImageOutcome outcome = ExtractProfile(bytes, embedded);
            if (!outcome.ok()) return Unreadable(path, outcome.status);
            bytes = std::move(embedded);
        }
        return {path, ValidateBytes(bytes)};
    } catch (const std::bad_alloc&) {
        return Unreadable(path, kStatusNoMemory);
    }
}

std::vector<std::string> ProfileFilesIn(const std::vector<std::string>& names) {
    std::vector<std::string> files;
    for (const std::string& name : names) {
        std::error_code error;
        if (!fs::is_directory(name, error)) {
            files.push_back(name);
            continue;
        }
        std::set<std::string> found;
        for (auto it = fs::recursive_directory_iterator(
                 name, fs::directory_options::skip_permission_denied, error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            std::error_code typeError;
            if (it->is_regular_file(typeError) && HasProfileExtension(it->path()))
                found.insert(it->path().string());
        }
        files.insert(files.end(), found.begin(), found.end());
    }
    return files;
}

std::vector<FileCheck> CheckFiles(const std::vector<std::string>& files, unsigned threads) {
    std::vector<FileCheck> checks(files.size());
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    threads = unsigned(std::min<size_t>(threads, std::max<size_t>(files.size(), 1)));
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < files.size(); i = next++)
            checks[i] = CheckProfileFile(files[i]);
    };
    std::vector<std::jthread> pool;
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
    result["file"] = check.path;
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
        if (HasSeverity(c.findings, iccSeverity::Error)) return kExitErrors;
        warnings |= HasSeverity(c.findings, iccSeverity::Warning);
    }
    return strict && warnings ? kExitWarnings : kExitOk;
}
