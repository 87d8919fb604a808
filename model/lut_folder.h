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

// A token of the reader's current line read as a strict "%u" no larger than max; anything
// else is recorded in fault (file, line, value) and gives false.
bool CheckBoundedValue(const iccTextLineReader& in, std::string_view token, uint32_t max,
                       iccTextFault* fault, uint32_t& value);
// A matrix element: a finite number that fits an s15Fixed16Number.
bool CheckMatrixValue(const iccTextLineReader& in, std::string_view token, iccTextFault* fault,
                      double& value);
