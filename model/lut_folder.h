// Paths of the lut8/lut16 folder format. Its text files are read and written with the line
// reader, numbers and file writer of text_line_reader.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/status.h"
#include "model/text_line_reader.h"

// Every file path of the folder is built in a buffer of this many bytes, NUL included.
inline constexpr size_t kLutPathBufferSize = kMaxTextPath + 1;

// folder + '/' + name; -100 when the path does not fit the path buffer.
iccStatus LutFolderPath(const std::string& folder, const char* name, std::string& path);

// A strict "%u": decimal digits only, at most 32 bits (no sign, unlike ParseUnsigned).
bool ParseLutUnsigned(std::string_view token, uint32_t& value);
