/*
 * Checks how the program's arguments become an action, a list of files and an error, and how the
 * texts printed for them are worded. Parsing is a pure step from a vector of strings to a
 * CommandLine, so a table of inputs covers it without starting the application. The text functions
 * take versions, errors and file lists as plain arguments, which lets the tests fix their exact
 * output, line ends included.
 */
#include <gtest/gtest.h>

#include "app/command_line.h"

namespace {

using Action = CommandLine::Action;

}  // namespace

TEST(CommandLine, ReadsFilesOptionsAndQtsOwnOptions) {
    struct Case {
        std::vector<std::string> arguments;
        Action action;
        std::vector<std::string> files;
        std::string error;
    };
    // Help and usage errors leave the file list empty even when a.icc was given. An option such as
    // -style takes the next argument as its value, so fusion is not a file, while -reverse takes
    // none and the a.icc after it is one. With = the value is part of the same argument.
    const Case cases[] = {
        {{}, Action::Run, {}, ""},
        {{"a.icc"}, Action::Run, {"a.icc"}, ""},
        {{"a.icc", "b.icc"}, Action::Run, {"a.icc", "b.icc"}, ""},
        {{"--help"}, Action::Help, {}, ""},
        {{"a.icc", "-h"}, Action::Help, {}, ""},
        {{"--version"}, Action::Version, {}, ""},
        {{"-v"}, Action::Version, {}, ""},
        // A file that looks like an option, after the end of options.
        {{"--", "--help", "-x.icc"}, Action::Run, {"--help", "-x.icc"}, ""},
        // A lone dash is a file name, as in most programs.
        {{"-"}, Action::Run, {"-"}, ""},
        // Qt's options and their values are Qt's business, with one dash or two.
        {{"-style", "fusion", "a.icc"}, Action::Run, {"a.icc"}, ""},
        {{"--platform", "offscreen", "-reverse", "a.icc"}, Action::Run, {"a.icc"}, ""},
        {{"-platform=offscreen", "a.icc"}, Action::Run, {"a.icc"}, ""},
        {{"-qwindowgeometry", "100x100+0+0"}, Action::Run, {}, ""},
        {{"--frobnicate", "a.icc"}, Action::UsageError, {}, "unknown option '--frobnicate'"},
        {{"-x"}, Action::UsageError, {}, "unknown option '-x'"},
        {{"a.icc", "-style"}, Action::UsageError, {}, "option '-style' needs a value"},
    };
    for (const Case& c : cases) {
        const CommandLine line = ParseCommandLine(c.arguments);
        // The arguments identify the failing case, since all cases share these three checks.
        const std::string what = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(line.action, c.action) << what;
        EXPECT_EQ(line.files, c.files) << what;
        EXPECT_EQ(line.error, c.error) << what;
    }
}

TEST(CommandLine, TextsNameTheProgramItsOptionsAndVersions) {
    const std::string usage = UsageText();
    for (const char* part : {"Usage: prisolt [options] [file]", "--help", "--version", "--"})
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    EXPECT_EQ(VersionText("0.1.0", "6.4.2", "2.14"), "prisolt 0.1.0\nQt 6.4.2\nLittle CMS 2.14\n");
    // An empty Little CMS version drops its whole line instead of printing a bare name.
    EXPECT_EQ(VersionText("0.1.0", "6.4.2", ""), "prisolt 0.1.0\nQt 6.4.2\n");
    EXPECT_EQ(UsageErrorText("unknown option '-x'"),
              "prisolt: unknown option '-x'\nTry 'prisolt --help' for more information.\n");
    // One file needs no notice, so the text is empty; from several, the first is opened and the
    // count includes it.
    EXPECT_EQ(SeveralFilesText({"a.icc"}), "");
    EXPECT_EQ(SeveralFilesText({"a.icc", "b.icc", "c.icc"}),
              "prisolt: 3 files given; opening the first, a.icc\n");
}

TEST(CommandLine, LittleCmsVersionFromItsEncodedNumber) {
    // The number holds major * 1000 + minor * 10 + patch: 2140 gives 2, 14 and 0, and a patch of 0
    // is left out. 2131 gives 2.13.1.
    EXPECT_EQ(LittleCmsVersionText(2140), "2.14");
    EXPECT_EQ(LittleCmsVersionText(2160), "2.16");
    EXPECT_EQ(LittleCmsVersionText(2131), "2.13.1");
    // Zero means no version is known; the empty text is what makes VersionText leave out its line.
    EXPECT_EQ(LittleCmsVersionText(0), "");
}
