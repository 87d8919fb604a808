// Reading and writing the exported text files: a bounded line reader, white-space tokens,
// locale-independent numbers and the joining of folder and file names.
#pragma once

#include <charconv>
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
// A reader makes room ahead for at most this many bytes of the values a file's counts claim:
// room for most tables users have, and no more than counts that no values back can make it take
// (a file's size does not tell, for a file may be sparse).
inline constexpr size_t kMostReservedValueBytes = 256 * 1024;
// An exported file is handed to the system in pieces of this size.
inline constexpr size_t kWriteChunk = 64 * 1024;

// Where and why an import refused a text file: the file, the line (counted from 1) and the
// value as it stands there. The windows add Text() to their own failure message.
struct iccTextFault {
    std::string path;
    uint64_t line = 0;
    std::string value;
    std::string reason;

    bool Empty() const { return path.empty(); }
    // "PATH, line N: VALUE REASON."
    std::string Text() const;
};

// message followed by the fault's text and a line break, or message alone for no fault.
std::string MessageWithFault(std::string_view message, const iccTextFault& fault);

// Records the fault (when a record is given) and returns false, for a reader to return.
bool RefuseValue(iccTextFault* fault, const std::string& path, uint64_t line,
                 std::string_view value, std::string_view reason);

// White space between tokens: what isspace finds in the C locale, whatever the program's
// locale is (the files are written the same way in every locale).
constexpr bool IsTextSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads a text file line by line. A UTF-8 byte-order mark at the start of the file and a
// carriage return before a line feed are dropped; a line longer than kMaxTextLine makes the
// reader fail instead of splitting it.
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
    // The same as a view into the reader's line, valid until the next read.
    bool NextToken(std::string_view& token);
    // Takes the next token of the current line when it is a number of at most nine decimal
    // digits, no larger than max, that white space or the line's end closes: what nearly every
    // token of an exported table is, read in the same pass that finds it. Otherwise false with
    // nothing taken, for NextToken and the caller's own checks (another line, a sign, a point,
    // a longer number, a refusal to report).
    bool NextShortUnsigned(uint32_t max, uint32_t& value) {
        const char* p = pending_.data() + pendingPos_;
        const char* end = pending_.data() + pending_.size();
        while (p < end && IsTextSpace(*p)) ++p;
        while (p == end) {
            if (!NextPendingLine()) return false;
            p = pending_.data();
            end = p + pending_.size();
            while (p < end && IsTextSpace(*p)) ++p;
        }
        const char* const start = p;
        uint32_t number = 0;
        while (p < end && p - start < kShortNumberDigits && unsigned(*p - '0') < 10)
            number = number * 10 + uint32_t(*p++ - '0');
        if (p == start || (p < end && !IsTextSpace(*p)) || number > max) return false;
        pendingPos_ = size_t(p - pending_.data());
        value = number;
        return true;
    }

    const std::string& Path() const { return path_; }
    // The line the last line or token came from, counted from 1.
    uint64_t LineNumber() const { return lineNumber_; }
    // Records a refused value on the current line; returns false.
    bool Refuse(iccTextFault* fault, std::string_view value, std::string_view reason) const {
        return RefuseValue(fault, path_, lineNumber_, value, reason);
    }

private:
    // Nine digits never pass 32 bits.
    static constexpr ptrdiff_t kShortNumberDigits = 9;
    void Fill();
    // Reads the next line into pending_ when the file has one; at its end (or after a failure)
    // false, reading nothing, so that NextToken meets the end itself as it would otherwise.
    bool NextPendingLine();
    // ReadLine's line as a view into buffer_, valid until the next line is read.
    bool ReadLineView(std::string_view& line);

    uint64_t fileSize_ = 0;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
    bool atEnd_ = false;
    std::string path_;
    uint64_t lineNumber_ = 0;
    // The line tokens are taken from: a view into buffer_, valid until the next line is read.
    std::string_view pending_;
    size_t pendingPos_ = 0;
    // What pending_ views when its line had to outlive a move of the buffer.
    std::string pendingKept_;
    // Bytes read from the file and not yet taken as lines, from bufferPos_ on.
    std::string buffer_;
    size_t bufferPos_ = 0;
};

// The white-space-separated words of a line.
std::vector<std::string_view> SplitWords(std::string_view line);
// The same into words, which keeps its memory from line to line.
void SplitWords(std::string_view line, std::vector<std::string_view>& words);
bool StartsWith(std::string_view text, std::string_view prefix);

// A decimal number of at most 32 bits, optionally signed with '+', nothing else.
bool ParseUnsigned(std::string_view text, uint32_t& out);
// A finite decimal floating-point number (optionally signed, with fraction and exponent);
// "nan", "inf" and numbers beyond the double range are refused.
bool ParseDouble(std::string_view text, double& out);
// The range of an s15Fixed16Number, the field of matrix elements and 'para' parameters.
inline constexpr double kMinS15Fixed16 = -32768.0;
inline constexpr double kMaxS15Fixed16 = 32767.0 + 65535.0 / 65536.0;
// True when value rounds to an s15Fixed16Number without saturating.
bool FitsS15Fixed16(double value);
// A line of two words, the first beginning with keyword and the second an unsigned number.
bool ParseKeywordNumber(std::string_view line, std::string_view keyword, uint32_t& out);

// value with six decimals, as "%f" prints it in the C locale.
std::string FormatFixed6(double value);

// folder + '/' + name; false for an empty folder and when the result does not fit the path
// buffer.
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
    // Inline: a table's export calls these several times for each of its numbers.
    void Write(std::string_view text) {
        if (!file_ || failed_) return;
        buffer_.append(text);
        if (buffer_.size() >= kWriteChunk) Flush();
    }
    // value in decimal, as "%u" or "%llu" print it.
    void WriteUnsigned(uint64_t value) {
        char text[24];
        const auto result = std::to_chars(text, text + sizeof text, value);
        Write(std::string_view(text, size_t(result.ptr - text)));
    }
    // value with six decimals, as FormatFixed6 gives it.
    void WriteFixed6(double value);
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // kStatusOk when every write succeeded, else kStatusFileError.
    iccStatus Close();

private:
    void Flush();

    std::FILE* file_ = nullptr;
    bool failed_ = false;
    // The system's error of the first write or close that failed; 0 for none.
    int error_ = 0;
    std::string buffer_;
};
