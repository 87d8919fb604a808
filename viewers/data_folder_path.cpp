#include "viewers/data_folder_path.h"

#include <cstring>

#include "viewers/data_folder.h"

std::string CutText(const char* text, size_t maxChars) {
    if (!text) return {};
    size_t n = strnlen(text, maxChars + 1);
    if (n <= maxChars) return std::string(text, n);
    n = maxChars;
    // Back off continuation bytes so that the cut falls between characters.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return std::string(text, n);
}

std::string FolderOfPath(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {};
    // A file in the root folder lies in "/".
    const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    return CutText(folder.c_str(), kMaxDataFolderLength);
}
