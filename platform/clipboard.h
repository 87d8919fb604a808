// The system clipboard, holding bytes of a format of the program's own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

void PutClipboardBytes(const std::string& mimeType, const std::vector<uint8_t>& bytes);
// Nothing when the clipboard holds no data of that format.
std::optional<std::vector<uint8_t>> ClipboardBytes(const std::string& mimeType);
