// The check of profile files: the validator's findings for each file, the files of folders
// walked recursively, the work spread over every core, and the texts and JSON printed.
#pragma once

#include <string>
#include <vector>

#include "cli/profile_dump.h"
#include "model/validate.h"

struct FileCheck {
    std::string path;
    std::vector<iccFinding> findings;
};

// Reads the file ("-" is standard input, a pipe or FIFO is read once) and validates its bytes
// (a damaged profile as far as they allow); a file that cannot be read yields one error
// finding, with the system's reason.
FileCheck CheckProfileFile(const std::string& path);

// The files named, and the .icc and .icm files below each folder named (sorted, each once).
// A name that is neither a file nor a folder stays in the list, to be reported unreadable.
struct ProfileFileList {
    std::vector<std::string> files;
    // "FOLDER: cannot enter the folder: Permission denied", one per folder not walked.
    std::vector<std::string> problems;
    // The folders named that held no .icc or .icm file.
    std::vector<std::string> emptyFolders;
};
ProfileFileList FindProfileFiles(const std::vector<std::string>& names);
std::vector<std::string> ProfileFilesIn(const std::vector<std::string>& names);

// Checks every file on up to threads threads (0: one per core); results in the files' order.
std::vector<FileCheck> CheckFiles(const std::vector<std::string>& files, unsigned threads = 0);

// "PATH: error tag-offset-unaligned 'rTRC': tag offset 302 is not ... (ICC.1:2010 7.3.1)"
// per finding, or "PATH: no findings".
std::string CheckText(const FileCheck& check);
Json FindingJson(const iccFinding& finding);
Json CheckJson(const FileCheck& check);

// 2 with errors, 1 with warnings when strict, else 0.
int CheckExitCode(const std::vector<FileCheck>& checks, bool strict);
