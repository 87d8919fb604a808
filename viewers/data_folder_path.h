// The folder a chosen file lies in, as the data folder keeps it.
#pragma once

#include <string>

// The path without its file name and the separator before it, cut to the longest data folder
// kept (never inside a UTF-8 character); empty when the path names no folder.
std::string FolderOfPath(const std::string& path);
// Copies at most maxChars bytes of text (null: empty), never cutting a UTF-8 character.
std::string CutText(const char* text, size_t maxChars);
