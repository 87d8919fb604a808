/*
 * Turns the argument list into one CommandLine in a single pass and builds the texts printed
 * around it. Each argument is taken as a file, an option of the program or a Qt option to pass
 * over, and the first help, version or usage error ends the pass. The text functions only return
 * strings, so printing and exiting are left to the caller.
 */
#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// Options Qt's application object reads itself (with one dash or two) and the ones of them
// that take the next argument as their value.
constexpr std::array<std::string_view, 14> kQtOptionsWithValue = {
    "platform",        "platformpluginpath",
    "platformtheme",   "plugin",
    "qwindowgeometry", "qwindowicon",
    "qwindowtitle",    "style",
    "stylesheet",      "session",
    "display",         "name",
    "geometry",        "title"};
constexpr std::array<std::string_view, 6> kQtFlags = {"reverse", "widgetcount", "nograb",
                                                      "dograb",  "sync",        "qmljsdebugger"};

// The option's name without its dashes and any "=value".
std::string_view OptionName(std::string_view argument) {
    // The argument must begin with a dash, which ParseCommandLine has checked. "--style=x" and
    // "-style=x" both give "style"; without "=", find returns npos and substr keeps the rest. The
    // result points into the argument and copies nothing.
    argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
    return argument.substr(0, argument.find('='));
}

template <size_t N>
bool Contains(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // An empty argument and a lone "-" count as files, as does everything after "--".
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            line.files.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // Returning at once drops the files gathered so far. An error in an earlier argument has
        // already won; one in a later argument is not seen.
        if (argument == "--help" || argument == "-h") return {CommandLine::Action::Help, {}, {}};
        if (argument == "--version" || argument == "-v")
            return {CommandLine::Action::Version, {}, {}};
        const std::string_view name = OptionName(argument);
        if (Contains(kQtFlags, name)) continue;
        if (Contains(kQtOptionsWithValue, name)) {
            // With "=value" attached the option is complete, so the next argument must not be
            // skipped.
            if (argument.find('=') != std::string::npos) continue;
            if (i + 1 == arguments.size())
                return {
                    CommandLine::Action::UsageError, {}, "option '" + argument + "' needs a value"};
            // The value is skipped unread even when it looks like an option: "-style --help" shows
            // no help.
            ++i;
            continue;
        }
        return {CommandLine::Action::UsageError, {}, "unknown option '" + argument + "'"};
    }
    return line;
}

std::string UsageText() {
    return "Usage: prisolt [options] [file]\n"
           "Shows, checks and edits ICC colour profiles (versions 2 and 4).\n"
           "\n"
           "  file           the ICC profile to open (.icc, .icm), or an image with one\n"
           "                 embedded; the window opens empty without one\n"
           "  -h, --help     show this help and exit\n"
           "  -v, --version  show the version of the program and its libraries and exit\n"
           "  --             end of options: what follows is a file name\n"
           "\n"
           "Qt's own options (-platform, -style, -reverse, ...) are accepted as well.\n"
           "prisolt-cli dumps, checks and compares profiles without a window.\n";
}

std::string VersionText(const std::string& version, const std::string& qtVersion,
                        const std::string& lcmsVersion) {
    std::string text = "prisolt " + version + "\n";
    // An empty library version leaves out its whole line.
    if (!qtVersion.empty()) text += "Qt " + qtVersion + "\n";
    if (!lcmsVersion.empty()) text += "Little CMS " + lcmsVersion + "\n";
    return text;
}

std::string UsageErrorText(const std::string& error) {
    return "prisolt: " + error + "\nTry 'prisolt --help' for more information.\n";
}

std::string SeveralFilesText(const std::vector<std::string>& files) {
    // With one file or none there is nothing to report, and front() below needs a non-empty list.
    if (files.size() < 2) return {};
    return "prisolt: " + std::to_string(files.size()) + " files given; opening the first, " +
           files.front() + "\n";
}

std::string LittleCmsVersionText(int encoded) {
    if (encoded <= 0) return {};
    // 2131 gives major 2, minor 131 / 10 = 13 and patch 1, so "2.13.1". For 2160 the patch is 0
    // and is left off.
    const int major = encoded / 1000, minor = encoded % 1000 / 10, patch = encoded % 10;
    std::string text = std::to_string(major) + "." + std::to_string(minor);
    if (patch != 0) text += "." + std::to_string(patch);
    return text;
}
