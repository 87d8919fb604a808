/*
 * Works on copies of the list, so a caller's list changes only when it stores the result. Opening
 * a file makes its path absolute, drops the old place and inserts at the front. Paths are matched
 * as plain text, so two spellings of one file stay separate unless Absolute makes them equal.
 */
#include "app/recent_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

std::string Absolute(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // lexically_normal works on the text alone: /a/b/../c.icc becomes /a/c.icc, and symbolic links
    // are not followed.
    return error ? path : absolute.lexically_normal().string();
}

}  // namespace

std::string RecentFileEntry(size_t index) {
    return "File" + std::to_string(index + 1);
}

std::vector<std::string> WithoutRecentFile(std::vector<std::string> list, const std::string& path) {
    std::erase(list, path);
    return list;
}

std::vector<std::string> WithRecentFile(std::vector<std::string> list, const std::string& path) {
    if (path.empty()) return list;
    const std::string absolute = Absolute(path);
    // Removing first keeps the path unique, and lets a full list of eight reopen one of its files
    // without losing another.
    list = WithoutRecentFile(std::move(list), absolute);
    list.insert(list.begin(), absolute);
    if (list.size() > kMaxRecentFiles) list.resize(kMaxRecentFiles);
    return list;
}

std::vector<std::string> RecentFilesFromSettings(const std::vector<std::string>& stored) {
    std::vector<std::string> list;
    for (const std::string& path : stored) {
        if (path.empty() || std::find(list.begin(), list.end(), path) != list.end()) continue;
        if (list.size() == kMaxRecentFiles) break;
        list.push_back(path);
    }
    return list;
}

std::string RecentFileMenuText(size_t index, const std::string& path) {
    std::string text = "&" + std::to_string(index + 1) + " ";
    for (const char c : path) {
        if (c == '&') text += '&';
        text += c;
    }
    return text;
}
