#include "model/text_line_reader.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstring>

std::string iccTextFault::Text() const {
    return path + ", line " + std::to_string(line) + ": " + value + " " + reason + ".";
}

std::string MessageWithFault(std::string_view message, const iccTextFault& fault) {
    std::string text(message);
    if (!fault.Empty()) text += fault.Text() + "\n";
    return text;
}

bool RefuseValue(iccTextFault* fault, const std::string& path, uint64_t line,
                 std::string_view value, std::string_view reason) {
    if (fault) {
        // A value is shown as far as a message can hold it.
        constexpr size_t kShownValue = 40;
        fault->path = path;
        fault->line = line;
        fault->value.assign(value.substr(0, kShownValue));
        if (value.size() > kShownValue) fault->value += "...";
        fault->reason.assign(reason);
    }
    return false;
}

namespace {
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
}  // namespace

iccTextLineReader::~iccTextLineReader() {
    if (file_) std::fclose(file_);
}

iccStatus iccTextLineReader::Open(const std::string& path) {
    if (file_) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "rb");
    failed_ = false;
    path_ = path;
    lineNumber_ = 0;
    pending_.clear();
    pendingPos_ = 0;
    if (!file_) return kStatusFileError;
    return kStatusOk;
}

bool iccTextLineReader::ReadLine(std::string& line) {
    line.clear();
    if (!file_ || failed_) return false;
    ++lineNumber_;
    bool sawAny = false;
    for (;;) {
        const int c = std::getc(file_);
        if (c == EOF) break;
        sawAny = true;
        if (c == '\n') break;
        // One more than the limit leaves room for a carriage return before the line feed.
        if (line.size() > kMaxTextLine) {
            failed_ = true;
            return false;
        }
        line.push_back(char(c));
    }
    if (std::ferror(file_)) failed_ = true;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Editors that save UTF-8 may put a byte-order mark before the first line. Dropped from
    // the line rather than skipped at opening, so that pipes read alike.
    if (lineNumber_ == 1 && StartsWith(line, kByteOrderMark)) line.erase(0, kByteOrderMark.size());
    if (line.size() > kMaxTextLine) failed_ = true;
    if (failed_) return false;
    return sawAny;
}

bool iccTextLineReader::NextToken(std::string& token) {
    for (;;) {
        while (pendingPos_ < pending_.size() &&
               std::isspace(static_cast<unsigned char>(pending_[pendingPos_])))
            ++pendingPos_;
        if (pendingPos_ < pending_.size()) break;
        pendingPos_ = 0;
        if (!ReadLine(pending_)) return false;
    }
    const size_t start = pendingPos_;
    while (pendingPos_ < pending_.size() &&
           !std::isspace(static_cast<unsigned char>(pending_[pendingPos_])))
        ++pendingPos_;
    token.assign(pending_, start, pendingPos_ - start);
    return true;
}

std::vector<std::string_view> SplitWords(std::string_view line) {
    std::vector<std::string_view> words;
    size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && std::isspace(static_cast<unsigned char>(line[pos]))) ++pos;
        const size_t start = pos;
        while (pos < line.size() && !std::isspace(static_cast<unsigned char>(line[pos]))) ++pos;
        if (pos > start) words.push_back(line.substr(start, pos - start));
    }
    return words;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool ParseUnsigned(std::string_view text, uint32_t& out) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out, 10);
    return error == std::errc() && end == text.data() + text.size();
}

bool ParseDouble(std::string_view text, double& out) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return false;
    }
    if (text.empty()) return false;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

bool FitsS15Fixed16(double value) {
    // DoubleToS15Fixed16 rounds half up; beyond these bounds it would saturate.
    return value >= kMinS15Fixed16 - 0.5 / 65536.0 && value < kMaxS15Fixed16 + 0.5 / 65536.0;
}

bool ParseKeywordNumber(std::string_view line, std::string_view keyword, uint32_t& out) {
    const auto words = SplitWords(line);
    return words.size() >= 2 && StartsWith(words[0], keyword) && ParseUnsigned(words[1], out);
}

std::string FormatFixed6(double value) {
    char text[400];
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    if (error != std::errc()) return "0.000000";
    return std::string(text, end);
}

bool JoinPath(const std::string& folder, const std::string& name, std::string& out) {
    // An empty folder would name the file at the root of the file system.
    if (folder.empty()) return false;
    out = folder + '/' + name;
    return out.size() <= kMaxTextPath;
}

iccTextFileWriter::~iccTextFileWriter() {
    if (file_) std::fclose(file_);
}

iccStatus iccTextFileWriter::Open(const std::string& path) {
    if (file_) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "w");
    failed_ = false;
    return file_ ? kStatusOk : kStatusFileError;
}

void iccTextFileWriter::Write(std::string_view text) {
    if (!file_ || failed_) return;
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file_) != text.size())
        failed_ = true;
}

void iccTextFileWriter::Printf(const char* format, ...) {
    if (!file_ || failed_) return;
    va_list args;
    va_start(args, format);
    if (std::vfprintf(file_, format, args) < 0) failed_ = true;
    va_end(args);
}

iccStatus iccTextFileWriter::Close() {
    if (!file_) return kStatusFileError;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return (closed && !failed_) ? kStatusOk : kStatusFileError;
}
