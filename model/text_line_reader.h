// Reading and writing the exported text files: a bounded line reader, white-space tokens,
// locale-independent numbers and the joining of folder and file names.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "model/status.h"

// A line of a text file holds at most this many characters before its line feed (the
// 1024-byte line buffer keeps the line feed and a terminating NUL).
inline constexpr size_t kMaxTextLine = 1022;
// Joined paths must fit a 1024-byte buffer with its terminating NUL.
inline constexpr size_t kMaxTextPath = 1023;

// Reads a text file line by line. A carriage return before a line feed is dropped; a line
// longer than kMaxTextLine makes the reader fail instead of splitting it.
class iccTextLineReader {
public:
    iccTextLineReader() = default;
    ~iccTextLineReader();
    iccTextLineReader(const iccTextLineReader&) = delete;
    iccTextLineReader& operator=(const iccTextLineReader&) = delete;

    // kStatusFileError when the file cannot be opened.
    iccStatus Open(const std::string& path);
    // False at the end of the file, on a read error and on an over-long line.
    bool ReadLine(std::string& line);
    // The next white-space-separated token, reading further lines as needed.
    bool NextToken(std::string& token);

private:
    std::FILE* file_ = nullptr;
    bool failed_ = false;
    std::string pending_;
    size_t pendingPos_ = 0;
};

// The white-space-separated words of a line.
std::vector<std::string_view> SplitWords(std::string_view line);
bool StartsWith(std::string_view text, std::string_view prefix);

// A decimal number of at most 32 bits, optionally signed with '+', nothing else.
bool ParseUnsigned(std::string_view text, uint32_t& out);
// A decimal floating-point number (optionally signed, with fraction and exponent).
bool ParseDouble(std::string_view text, double& out);
// A line of two words, the first beginning with keyword and the second an unsigned number.
bool ParseKeywordNumber(std::string_view line, std::string_view keyword, uint32_t& out);

// value with six decimals, as "%f" prints it in the C locale.
std::string FormatFixed6(double value);

// folder + '/' + name; false when the result does not fit the path buffer.
bool JoinPath(const std::string& folder, const std::string& name, std::string& out);

// A text file opened for writing; Close reports whether every write reached the file.
class iccTextFileWriter {
public:
    iccTextFileWriter() = default;
    ~iccTextFileWriter();
    iccTextFileWriter(const iccTextFileWriter&) = delete;
    iccTextFileWriter& operator=(const iccTextFileWriter&) = delete;

    // kStatusFileError when the file cannot be created.
    iccStatus Open(const std::string& path);
    void Write(std::string_view text);
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // kStatusOk when every write succeeded, else kStatusFileError.
    iccStatus Close();

private:
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};
