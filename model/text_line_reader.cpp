#include "model/text_line_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstring>

#include "model/file_replace.h"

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
// How much of a file is read at a time; a line that fits the limit always fits the buffer.
constexpr size_t kReadChunk = 64 * 1024;
static_assert(kReadChunk > 2 * (kMaxTextLine + 2));

}  // namespace

iccTextLineReader::~iccTextLineReader() {
    if (file_) std::fclose(file_);
}

iccStatus iccTextLineReader::Open(const std::string& path) {
    if (file_) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "rb");
    failed_ = false;
    atEnd_ = false;
    path_ = path;
    lineNumber_ = 0;
    pending_ = {};
    pendingPos_ = 0;
    buffer_.clear();
    bufferPos_ = 0;
    if (!file_) return FileOpenErrorFor(errno);
    return kStatusOk;
}

void iccTextLineReader::Fill() {
    // Tokens left on the current line (a line read whole while a token line is half taken)
    // are kept apart, for the buffer they view is about to move.
    if (pendingPos_ < pending_.size()) {
        pendingKept_.assign(pending_.substr(pendingPos_));
        pending_ = pendingKept_;
        pendingPos_ = 0;
    }
    // Keeps what is not read yet and appends what the file has ready after it: one read, so
    // that a pipe whose writer waits gives what it holds.
    buffer_.erase(0, bufferPos_);
    bufferPos_ = 0;
    const size_t held = buffer_.size();
    buffer_.resize(held + kReadChunk);
    ssize_t got;
    do {
        got = ::read(fileno(file_), buffer_.data() + held, kReadChunk);
    } while (got < 0 && errno == EINTR);
    buffer_.resize(held + size_t(got > 0 ? got : 0));
    if (got < 0) failed_ = true;
    if (got <= 0) atEnd_ = true;
}

bool iccTextLineReader::ReadLine(std::string& line) {
    std::string_view view;
    const bool read = ReadLineView(view);
    line.assign(view);
    return read;
}

bool iccTextLineReader::ReadLineView(std::string_view& line) {
    line = {};
    if (!file_ || failed_) return false;
    ++lineNumber_;
    // The longest line taken: the limit, a carriage return, and one character more that makes
    // the line too long.
    constexpr size_t kLongest = kMaxTextLine + 2;
    const void* feed = nullptr;
    size_t window = 0;
    for (;;) {
        window = std::min(buffer_.size() - bufferPos_, kLongest);
        feed = std::memchr(buffer_.data() + bufferPos_, '\n', window);
        if (feed || window == kLongest || atEnd_) break;
        Fill();
        if (failed_) return false;
    }
    const char* start = buffer_.data() + bufferPos_;
    size_t length;
    if (feed) {
        length = size_t(static_cast<const char*>(feed) - start);
        bufferPos_ += length + 1;
    } else if (window == kLongest) {
        failed_ = true;
        return false;
    } else if (window == 0) {
        return false;  // the end of the file
    } else {
        length = window;  // the last line, without a line feed
        bufferPos_ += length;
    }
    line = std::string_view(start, length);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Editors that save UTF-8 may put a byte-order mark before the first line. Dropped from
    // the line rather than skipped at opening, so that pipes read alike.
    if (lineNumber_ == 1 && StartsWith(line, kByteOrderMark))
        line.remove_prefix(kByteOrderMark.size());
    if (line.size() > kMaxTextLine) {
        failed_ = true;
        return false;
    }
    return true;
}

bool iccTextLineReader::NextPendingLine() {
    if (!file_ || failed_) return false;
    if (bufferPos_ >= buffer_.size() && !atEnd_) Fill();
    if (failed_ || (atEnd_ && bufferPos_ >= buffer_.size())) return false;
    pendingPos_ = 0;
    if (ReadLineView(pending_)) return true;
    // A line refused as too long gives no tokens.
    pending_ = {};
    return false;
}

bool iccTextLineReader::NextToken(std::string_view& token) {
    for (;;) {
        while (pendingPos_ < pending_.size() && IsTextSpace(pending_[pendingPos_])) ++pendingPos_;
        if (pendingPos_ < pending_.size()) break;
        pendingPos_ = 0;
        if (!ReadLineView(pending_)) return false;
    }
    const size_t start = pendingPos_;
    while (pendingPos_ < pending_.size() && !IsTextSpace(pending_[pendingPos_])) ++pendingPos_;
    token = pending_.substr(start, pendingPos_ - start);
    return true;
}

bool iccTextLineReader::NextToken(std::string& token) {
    std::string_view view;
    if (!NextToken(view)) return false;
    token.assign(view);
    return true;
}

std::vector<std::string_view> SplitWords(std::string_view line) {
    std::vector<std::string_view> words;
    SplitWords(line, words);
    return words;
}

void SplitWords(std::string_view line, std::vector<std::string_view>& words) {
    words.clear();
    size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && IsTextSpace(line[pos])) ++pos;
        const size_t start = pos;
        while (pos < line.size() && !IsTextSpace(line[pos])) ++pos;
        if (pos > start) words.push_back(line.substr(start, pos - start));
    }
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
    error_ = 0;
    buffer_.clear();
    // Writing, a missing path is a missing folder; a folder in the file's place is named so.
    if (!file_) return errno == EISDIR ? FileOpenErrorFor(errno) : FileErrorFor(errno);
    // The text is gathered in the writer's own buffer and handed over in large pieces.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    buffer_.reserve(kWriteChunk + kMaxTextLine);
    return kStatusOk;
}

void iccTextFileWriter::Flush() {
    if (!file_ || failed_ || buffer_.empty()) return;
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
        failed_ = true;
        if (!error_) error_ = errno;
    }
    buffer_.clear();
}

void iccTextFileWriter::WriteFixed6(double value) {
    char text[400];
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    Write(error == std::errc() ? std::string_view(text, size_t(end - text))
                               : std::string_view("0.000000"));
}

void iccTextFileWriter::Printf(const char* format, ...) {
    if (!file_ || failed_) return;
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    char text[256];
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0) {
        failed_ = true;
    } else if (size_t(n) < sizeof text) {
        Write(std::string_view(text, size_t(n)));
    } else {
        std::string longer(size_t(n) + 1, '\0');
        std::vsnprintf(longer.data(), longer.size(), format, again);
        longer.resize(size_t(n));
        Write(longer);
    }
    va_end(again);
}

iccStatus iccTextFileWriter::Close() {
    if (!file_) return kStatusFileError.Because("text file: not open");
    Flush();
    const bool closed = std::fclose(file_) == 0;
    if (!closed && !error_) error_ = errno;
    file_ = nullptr;
    buffer_.clear();
    if (closed && !failed_) return kStatusOk;
    // A formatting failure sets no system error.
    return FileErrorFor(error_ ? error_ : EIO);
}
