// Pieces of the lut8/lut16 folder format: file paths inside the folder and a bounded reader
// of its text files (lines and white-space separated tokens).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "model/status.h"

// Every file path of the folder is built in a buffer of this many bytes, NUL included.
inline constexpr size_t kLutPathBufferSize = 1024;
// Text lines hold at most this many characters, without the line break.
inline constexpr size_t kLutMaxLineLength = 1022;

// folder + '/' + name; -100 when the path does not fit the path buffer.
iccStatus LutFolderPath(const std::string& folder, const char* name, std::string& path);

// A strict "%u": decimal digits only, at most 32 bits.
bool ParseLutUnsigned(std::string_view token, uint32_t& value);
// A floating-point number taking the whole token, read the same in every locale.
bool ParseLutDouble(std::string_view token, double& value);
// "%lf" in the C locale: six decimals.
std::string FormatLutDouble(double value);

// Reads one text file line by line, refusing lines longer than kLutMaxLineLength; a carriage
// return before the line feed is not part of the line.
class iccLutTextReader {
public:
    iccLutTextReader() = default;
    ~iccLutTextReader();
    iccLutTextReader(const iccLutTextReader&) = delete;
    iccLutTextReader& operator=(const iccLutTextReader&) = delete;

    bool Open(const std::string& path);
    // False at the end of the file or at a line that is too long (then Failed() is true).
    bool NextLine(std::string& line);
    // The next white-space separated token, crossing line breaks; false when none is left.
    bool NextToken(std::string& token);
    // Tokens of the next line.
    bool NextLineTokens(std::vector<std::string>& tokens);
    bool Failed() const { return failed_; }

private:
    int NextChar();

    std::FILE* file_ = nullptr;
    std::vector<char> buffer_;
    size_t position_ = 0;
    size_t filled_ = 0;
    bool failed_ = false;
    std::string line_;
    size_t linePosition_ = 0;
};

// Writes one text file; every write error is kept and reported by Close.
class iccLutTextWriter {
public:
    iccLutTextWriter() = default;
    ~iccLutTextWriter();
    iccLutTextWriter(const iccLutTextWriter&) = delete;
    iccLutTextWriter& operator=(const iccLutTextWriter&) = delete;

    bool Create(const std::string& path);
    void Write(std::string_view text);
    void WriteUnsigned(uint32_t value, char separator);
    // 0 when every byte reached the file, -100 otherwise.
    iccStatus Close();

private:
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};
