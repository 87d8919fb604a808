// How prisolt-cli meets its files and streams, as its neighbours on the command line do: "-"
// for standard input or output, pipes and FIFOs read once, the system's reason with every file
// that fails, every write to standard output checked, and one place for messages on stderr.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The name that stands for standard input (as an input) or standard output (as an output).
inline constexpr const char* kStandardStream = "-";

// A stream (standard input, a pipe, a FIFO, a character device) is read whole into memory; none
// may bring more than this, the largest profile a header can declare.
inline constexpr uint64_t kMaxStreamBytes = uint64_t(4) << 30;

// The system's text for an errno value ("No such file or directory").
std::string SystemErrorText(int error);

// What opening a path for reading found, without waiting on a FIFO that has no writer yet.
enum class InputKind { Missing, Folder, RegularFile, Stream };
struct InputProbe {
    InputKind kind = InputKind::Missing;
    // The errno of the failure when kind is Missing.
    int error = 0;
};
InputProbe ProbeInput(const std::string& path);

// The bytes of a stream named by path ("-" is standard input), read once up to its end.
struct StreamBytes {
    std::vector<uint8_t> bytes;
    // errno of a failed open or read; EFBIG when the stream held more than the limit.
    int error = 0;
    bool ok() const { return error == 0; }
};
StreamBytes ReadStream(const std::string& path, uint64_t limit = kMaxStreamBytes);

// Writes bytes to path, or to standard output for "-". A file is replaced only once every byte
// is written. On failure, why: "cannot write PATH: REASON".
bool WriteOutput(const std::string& path, const std::vector<uint8_t>& bytes, std::string& failure);

// Text for standard output, written through the C stream; failures show in FinishOutput.
void PrintOut(const std::string& text);

// Flushes standard output and tells whether everything printed reached it; when not, the
// reason is reported and false returned (a full disk, a closed descriptor, a broken pipe).
bool FinishOutput();

// How much goes to standard error: --quiet keeps only usage errors, --verbose adds what each
// file was read or written as.
enum class Verbosity { Quiet, Normal, Verbose };
void SetVerbosity(Verbosity verbosity);
Verbosity CurrentVerbosity();

// "prisolt-cli: TEXT" on standard error, unless quiet.
void ReportError(const std::string& text);
// "prisolt-cli: TEXT" on standard error, when verbose.
void ReportProgress(const std::string& text);
