// The data folder: the one folder of the process in which curve files and lookup-table folders
// are exported and imported. The main window reads it from the settings when it is
// constructed and writes it back when it is destroyed.
#pragma once

#include <string>

// The longest data folder kept, in bytes.
inline constexpr size_t kMaxDataFolderLength = 259;

inline constexpr const char* kDataFolderSection = "File";
inline constexpr const char* kDataFolderEntry = "Data_Dir";

// The folder used when nothing is stored: icclut in the user's home folder.
std::string DefaultDataFolder(const std::string& homeFolder);
// The folder a stored setting gives: the default for an empty one, else the text cut to
// kMaxDataFolderLength bytes (never inside a UTF-8 character).
std::string DataFolderFromSetting(const std::string& stored, const std::string& homeFolder);
// The user's home folder from the environment.
std::string HomeFolder();

// The data folder of the process.
std::string& DataFolder();
