/*
 * Reads inputs and writes outputs through POSIX calls, and keeps two pieces of state for the whole
 * process: how much to say on standard error, and the first error met while printing. Printed text
 * goes through the C stream, where a failure is only noted; FinishOutput, called last, flushes and
 * turns a noted failure into a message and a false result. Bytes written to standard output by
 * WriteOutput bypass that stream and report their failure at once.
 */
#include "cli/cli_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "model/file_replace.h"
#include "model/status.h"

namespace {

std::atomic<Verbosity> gVerbosity{Verbosity::Normal};
// The errno of the first write to standard output that failed, 0 while none has.
std::atomic<int> gOutputError{0};

// A file's or stream's bytes, read in pieces of this size while its length is unknown.
constexpr size_t kStreamPiece = size_t(1) << 16;

// write may take fewer bytes than it was given, so the loop goes on from where it stopped; a call
// interrupted by a signal is tried again.
bool WriteAllTo(int fd, const uint8_t* data, size_t size, int& error) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        data += written;
        size -= size_t(written);
    }
    return true;
}

}  // namespace

std::string SystemErrorText(int error) {
    return std::system_category().message(error);
}

InputProbe ProbeInput(const std::string& path) {
    if (path == kStandardStream) return {InputKind::Stream, 0};
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return {InputKind::Missing, errno};
    if (S_ISDIR(status.st_mode)) return {InputKind::Folder, EISDIR};
    // FIFOs and devices are recognised by stat alone and stay unopened here, as opening a FIFO
    // could wait for its writer.
    if (!S_ISREG(status.st_mode)) return {InputKind::Stream, 0};
    // Opened once to learn whether it may be read at all, and why not.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // Missing also stands for a file that exists but may not be read; the errno tells the two
    // apart.
    if (fd < 0) return {InputKind::Missing, errno};
    ::close(fd);
    return {InputKind::RegularFile, 0};
}

StreamBytes ReadStream(const std::string& path, uint64_t limit) {
    StreamBytes result;
    const bool standardInput = path == kStandardStream;
    const int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.error = errno;
        return result;
    }
    for (;;) {
        const size_t have = result.bytes.size();
        if (have >= limit) {
            // One byte more than the limit tells a stream of exactly the limit from a longer one.
            uint8_t extra = 0;
            ssize_t got = 0;
            do got = ::read(fd, &extra, 1);
            while (got < 0 && errno == EINTR);
            if (got != 0) result.error = got < 0 ? errno : EFBIG;
            break;
        }
        // Keeps the read within the limit: with a limit of 100000, a full first piece of 65536
        // leaves 34464 for the next.
        const size_t piece = size_t(std::min<uint64_t>(kStreamPiece, limit - have));
        result.bytes.resize(have + piece);
        const ssize_t got = ::read(fd, result.bytes.data() + have, piece);
        if (got < 0 && errno == EINTR) {
            result.bytes.resize(have);
            continue;
        }
        if (got <= 0) {
            result.bytes.resize(have);
            if (got < 0) result.error = errno;
            break;
        }
        result.bytes.resize(have + size_t(got));
    }
    if (!standardInput) ::close(fd);
    // Part of a stream is not handed on, so a caller cannot take a broken read for a short file.
    if (!result.ok()) result.bytes.clear();
    return result;
}

bool WriteOutput(const std::string& path, const std::vector<uint8_t>& bytes, std::string& failure) {
    if (path == kStandardStream) {
        // What was printed before goes first, so the bytes land in their order.
        std::fflush(stdout);
        int error = 0;
        if (WriteAllTo(STDOUT_FILENO, bytes.data(), bytes.size(), error)) return true;
        failure = "cannot write standard output: " + SystemErrorText(error);
        return false;
    }
    // Cleared so that an errno left from an earlier call is not given as the reason.
    errno = 0;
    const iccStatus status = ReplaceFile(path, bytes);
    if (status.ok()) return true;
    failure = "cannot write " + path + ": ";
    if (status.reason())
        failure += status.reason();
    else
        failure += errno ? SystemErrorText(errno) : std::string("the file cannot be written");
    return false;
}

void PrintOut(const std::string& text) {
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size()) return;
    int none = 0;
    // Stores only while the value is still 0, so the first failure is kept; EIO is used when errno
    // was not set.
    gOutputError.compare_exchange_strong(none, errno ? errno : EIO);
}

bool FinishOutput() {
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int flushError = errno;
    // All three are needed: the flush may succeed after an earlier write failed, and ferror also
    // catches output that did not go through PrintOut, such as calc's printf.
    if (flushed && !std::ferror(stdout) && gOutputError == 0) return true;
    const int error = gOutputError != 0 ? gOutputError.load() : flushError;
    // Reported even when quiet: the output asked for did not arrive.
    std::fprintf(stderr, "prisolt-cli: cannot write standard output: %s\n",
                 error ? SystemErrorText(error).c_str() : "write error");
    return false;
}

void SetVerbosity(Verbosity verbosity) {
    gVerbosity = verbosity;
}

Verbosity CurrentVerbosity() {
    return gVerbosity;
}

void ReportError(const std::string& text) {
    if (gVerbosity == Verbosity::Quiet) return;
    std::fprintf(stderr, "prisolt-cli: %s\n", text.c_str());
}

void ReportProgress(const std::string& text) {
    if (gVerbosity != Verbosity::Verbose) return;
    std::fprintf(stderr, "prisolt-cli: %s\n", text.c_str());
}
