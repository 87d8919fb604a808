// The recently opened files: newest first, each path once, at most kMaxRecentFiles, kept in
// the settings as [Recent File List] File1, File2, ...
#pragma once

#include <cstddef>
#include <string>
#include <vector>

inline constexpr size_t kMaxRecentFiles = 8;
inline constexpr const char* kRecentFilesSection = "Recent File List";

// The settings entry of the file at index (0: the newest): "File1", "File2", ...
std::string RecentFileEntry(size_t index);
// The list after path was opened: path (made absolute) first, its earlier place dropped.
std::vector<std::string> WithRecentFile(std::vector<std::string> list, const std::string& path);
// The list without path.
std::vector<std::string> WithoutRecentFile(std::vector<std::string> list, const std::string& path);
// The list as read from stored entries: empty entries and repeats dropped, cut to the most kept.
std::vector<std::string> RecentFilesFromSettings(const std::vector<std::string>& stored);
// The menu text of the file at index: "&1 /path/name.icc", with the path's own & doubled so that
// it is not taken for a mnemonic.
std::string RecentFileMenuText(size_t index, const std::string& path);
