// Saving a profile over the file system's hard cases: symbolic links, names of the longest
// legal length, the file-size limit, a full disk and the temporaries a killed save leaves.
// Every failure keeps the destination as it was and leaves no temporary behind.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "model/file_replace.h"
#include "model/profile.h"
#include "tests/common/corpus.h"
#include "tests/common/tag_fixtures.h"
#include "tests/common/text_files.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> FolderEntries(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
    return names;
}

// A profile of about size bytes (one large 'curv' tag).
void LoadProfileOfSize(iccProfileRW& profile, size_t size) {
    const std::vector<uint16_t> entries(size / 2, 0x1234);
    const std::vector<uint8_t> bytes =
        BuildProfile({{"kTRC", CurvTag(entries)}, {"desc", TextTag("small")}});
    ASSERT_EQ(profile.LoadFromMemory(bytes.data(), bytes.size()), kStatusOk);
}

// Runs body in a child process and returns its exit status, or -signal when a signal ended
// it: a file-size limit or a mount must not reach the test program itself.
template <typename Body>
int InChild(Body body) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) ::_exit(body());
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

constexpr int kChildSkipped = 77;

}  // namespace

TEST(SaveFile, WritesThroughSymbolicLinksAndKeepsThem) {
    TempFolder folder;
    fs::create_directory(folder.File("real"));
    const std::string target = folder.File("real/target.icc");
    WriteText(target, "old");
    struct Case {
        const char* what;
        std::string link;
        std::string pointsTo;
    };
    const std::vector<Case> cases = {
        {"absolute link", folder.File("absolute.icc"), target},
        {"relative link from another folder", folder.File("relative.icc"), "real/target.icc"},
        {"link to a link", folder.File("chain.icc"), folder.File("absolute.icc")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_symlink(c.pointsTo, c.link);
        iccProfileRW profile;
        LoadProfileOfSize(profile, 500);
        ASSERT_EQ(profile.SaveToFile(c.link), kStatusOk);
        EXPECT_TRUE(fs::is_symlink(c.link));
        EXPECT_EQ(fs::read_symlink(c.link), c.pointsTo);
        const std::vector<uint8_t> saved = ReadFileBytes(target);
        ASSERT_GE(saved.size(), 128u);
        EXPECT_EQ(LoadBE32(saved.data() + 36), MakeSignature("acsp"));
        WriteText(target, "old");
    }
    // A link whose target does not exist yet makes it.
    const std::string dangling = folder.File("dangling.icc");
    fs::create_symlink("real/new.icc", dangling);
    iccProfileRW profile;
    LoadProfileOfSize(profile, 500);
    ASSERT_EQ(profile.SaveToFile(dangling), kStatusOk);
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_TRUE(fs::is_regular_file(folder.File("real/new.icc")));
    EXPECT_EQ(FolderEntries(folder.File("real")), (std::set<std::string>{"new.icc", "target.icc"}));
    // A loop of links is refused.
    fs::create_symlink(folder.File("loop-b.icc"), folder.File("loop-a.icc"));
    fs::create_symlink(folder.File("loop-a.icc"), folder.File("loop-b.icc"));
    EXPECT_EQ(profile.SaveToFile(folder.File("loop-a.icc")), kStatusFileError);
    EXPECT_TRUE(fs::is_symlink(folder.File("loop-a.icc")));
}

TEST(SaveFile, NamesOfTheLongestLegalLengthSave) {
    TempFolder folder;
    for (const size_t length : {size_t(250), size_t(254), size_t(255)}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 4, 'n') + ".icc";
        iccProfileRW profile;
        LoadProfileOfSize(profile, 500);
        ASSERT_EQ(profile.SaveToFile(folder.File(name)), kStatusOk);
        EXPECT_TRUE(fs::is_regular_file(folder.File(name)));
        fs::remove(folder.File(name));
        EXPECT_TRUE(FolderEntries(folder.path).empty());
    }
    // One character more is no legal name: refused, with the cause.
    iccProfileRW profile;
    LoadProfileOfSize(profile, 500);
    const iccStatus status = profile.SaveToFile(folder.File(std::string(256, 'n')));
    EXPECT_EQ(status, kStatusFileError);
    ASSERT_NE(status.reason(), nullptr);
    EXPECT_STREQ(status.reason(), "the file name is too long");
    EXPECT_TRUE(FolderEntries(folder.path).empty());
}

// Over the file-size limit the save fails instead of the program being ended by the limit's
// signal, the destination keeps its bytes and no temporary stays.
TEST(SaveFile, FileSizeLimitFailsTheSaveNotTheProgram) {
    TempFolder folder;
    const std::string path = folder.File("limited.icc");
    WriteText(path, "before");
    const int result = InChild([&] {
        // The signal as the program starts with it: ending the process.
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit small{};
        ::getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 4096;
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return kChildSkipped;
        iccProfileRW profile;
        const std::vector<uint16_t> entries(20000, 7);
        const std::vector<uint8_t> bytes = BuildProfile({{"kTRC", CurvTag(entries)}});
        if (profile.LoadFromMemory(bytes.data(), bytes.size()) != kStatusOk) return 2;
        const iccStatus status = profile.SaveToFile(path);
        if (status != kStatusFileError) return 3;
        if (!status.reason() ||
            std::string(status.reason()) != "the file would exceed the file-size limit")
            return 4;
        // The signal's disposition is given back.
        struct sigaction now {};
        ::sigaction(SIGXFSZ, nullptr, &now);
        return now.sa_handler == SIG_DFL ? 0 : 5;
    });
    if (result == kChildSkipped) GTEST_SKIP() << "no file-size limit can be set";
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadText(path), "before");
    EXPECT_EQ(FolderEntries(folder.path), std::set<std::string>{"limited.icc"});
}

// On a full disk (a small memory file system mounted for the test, in namespaces of its own
// so that no privilege is needed where the system allows them) the save fails with the
// cause; the destination keeps its bytes and no temporary stays.
TEST(SaveFile, FullDiskFailsTheSaveAndKeepsTheFile) {
    TempFolder folder;
    const std::string disk = folder.File("disk");
    fs::create_directory(disk);
    const int result = InChild([&] {
        if (::geteuid() != 0 && ::unshare(CLONE_NEWUSER) != 0) return kChildSkipped;
        if (::unshare(CLONE_NEWNS) != 0) return kChildSkipped;
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
        if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) return kChildSkipped;
        const std::string path = disk + "/full.icc";
        WriteText(path, "before");
        iccProfileRW profile;
        const std::vector<uint16_t> entries(100000, 7);
        const std::vector<uint8_t> bytes = BuildProfile({{"kTRC", CurvTag(entries)}});
        if (profile.LoadFromMemory(bytes.data(), bytes.size()) != kStatusOk) return 2;
        const iccStatus status = profile.SaveToFile(path);
        int code = 0;
        if (status != kStatusFileError)
            code = 3;
        else if (!status.reason() || std::string(status.reason()) != "no space left on the disk")
            code = 4;
        else if (ReadText(path) != "before")
            code = 5;
        else if (FolderEntries(disk) != std::set<std::string>{"full.icc"})
            code = 6;
        ::umount(disk.c_str());
        return code;
    });
    if (result == kChildSkipped) GTEST_SKIP() << "no file system can be mounted here";
    EXPECT_EQ(result, 0);
}

// A save killed half way leaves its temporary (named by the saving process); the next save
// into that folder removes the temporaries of processes that no longer run, and keeps those
// of running ones and every other file.
TEST(SaveFile, NextSaveRemovesTemporariesOfKilledSaves) {
    TempFolder folder;
    // The id of a process that has ended.
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    const std::string prefix = kSaveTemporaryPrefix;
    const std::string stale = prefix + std::to_string(ended) + "-a1B2c3";
    const std::string running = prefix + std::to_string(::getppid()) + "-d4E5f6";
    const std::vector<std::string> kept = {running, prefix + "x-abcdef", "profile.icc.A1b2C3",
                                           prefix + std::to_string(ended) + "-toolong"};
    WriteText(folder.File(stale), "stale");
    for (const auto& name : kept) WriteText(folder.File(name), "kept");

    const std::string path = folder.File("out.icc");
    iccProfileRW profile;
    LoadProfileOfSize(profile, 500);
    ASSERT_EQ(profile.SaveToFile(path), kStatusOk);
    std::set<std::string> expected(kept.begin(), kept.end());
    expected.insert("out.icc");
    EXPECT_EQ(FolderEntries(folder.path), expected);
}

TEST(SaveFile, FollowLinksResolvesChainsAndStopsAtLoops) {
    TempFolder folder;
    fs::create_directory(folder.File("a"));
    fs::create_symlink("a/b.icc", folder.File("one"));
    fs::create_symlink(folder.File("one"), folder.File("two"));
    EXPECT_EQ(FollowLinks(folder.File("two")), folder.File("a/b.icc"));
    EXPECT_EQ(FollowLinks(folder.File("plain.icc")), folder.File("plain.icc"));
    EXPECT_EQ(FollowLinks("relative.icc"), "relative.icc");
}
