// The program's command line: the files to open, --help, --version, and the options of Qt
// itself, which Qt reads and the program passes over. Read before any window exists, so that
// --help and --version work without a display.
#pragma once

#include <string>
#include <vector>

struct CommandLine {
    enum class Action { Run, Help, Version, UsageError };
    Action action = Action::Run;
    std::vector<std::string> files;
    // UsageError: what was wrong, one line without the program name.
    std::string error;
};

// The arguments after the program's name.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// What --help prints.
std::string UsageText();
// What --version prints: the program's version and those of the libraries it runs on.
std::string VersionText(const std::string& version, const std::string& qtVersion,
                        const std::string& lcmsVersion);
// A usage error as printed: "prisolt: <error>" and where to read more.
std::string UsageErrorText(const std::string& error);
// Printed when several files were named: only the first opens.
std::string SeveralFilesText(const std::vector<std::string>& files);
// Little CMS's encoded version (2160) as text ("2.16").
std::string LittleCmsVersionText(int encoded);
