/*
 * Runs a command-line tool through the shell on a scratch copy of a profile, and picks the numbers
 * out of text such as its output. The files are written first, then the quoted command is run and
 * its pipe read to the end, and the folder is removed last. The exit status is dropped, so callers
 * must judge success by the text, which includes standard error.
 */
#include "tests/common/argyll.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
    // one and reopens it: it's becomes 'it'\''s'.
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

struct PipeCloser {
    void operator()(FILE* pipe) const { pclose(pipe); }
};

}  // namespace

std::string RunArgyllTool(const std::string& tool, const std::vector<std::string>& arguments,
                          const std::vector<uint8_t>& profile, const std::string& input) {
    namespace fs = std::filesystem;
    // With the process ID, the counter gives each call its own folder, even when test processes
    // run side by side.
    static int made = 0;
    const fs::path folder =
        fs::temp_directory_path() /
        ("prisolt-argyll-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
    fs::create_directories(folder);
    const fs::path profilePath = folder / "profile.icc", inputPath = folder / "input.txt";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // tool starts.
    std::ofstream(profilePath, std::ios::binary)
        .write(reinterpret_cast<const char*>(profile.data()), std::streamsize(profile.size()));
    std::ofstream(inputPath) << input;
    std::string command = Quoted(tool);
    for (const std::string& argument : arguments) command += " " + Quoted(argument);
    command += " " + Quoted(profilePath.string()) + " < " + Quoted(inputPath.string()) + " 2>&1";
    std::string output;
    {
        std::unique_ptr<FILE, PipeCloser> pipe(popen(command.c_str(), "r"));
        if (pipe) {
            char buffer[4096];
            size_t got;
            while ((got = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0)
                output.append(buffer, got);
        }
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return output;
}

std::vector<double> NumbersIn(const std::string& text) {
    std::vector<double> numbers;
    const char* p = text.c_str();
    while (*p) {
        char* end = nullptr;
        const double value = std::strtod(p, &end);
        // strtod also skips leading spaces and reads words such as inf and nan; this test keeps
        // those words out.
        const bool startsNumber = (*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.';
        if (startsNumber && end != p) {
            numbers.push_back(value);
            p = end;
        } else {
            ++p;
        }
    }
    return numbers;
}
