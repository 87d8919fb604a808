/*
 * Checks the list of recently opened files as plain string lists: adding and removing a path,
 * cleaning up stored entries, and forming the menu text and settings keys. The functions take a
 * list and return a new one, so each case is an input beside its expected result.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/recent_files.h"

namespace {

std::vector<std::string> Numbered(size_t count) {
    std::vector<std::string> list;
    for (size_t i = 0; i < count; ++i) list.push_back("/p/" + std::to_string(i) + ".icc");
    return list;
}

}  // namespace

TEST(RecentFiles, OpenedFileGoesFirstOnceAndTheOldestFallsOff) {
    struct Case {
        std::vector<std::string> before;
        std::string opened;
        std::vector<std::string> after;
    };
    // A list already at its limit, where adding a new path must push out the last one.
    const std::vector<std::string> full = Numbered(kMaxRecentFiles);
    std::vector<std::string> fullAfterNew = {"/p/new.icc"};
    fullAfterNew.insert(fullAfterNew.end(), full.begin(), full.end() - 1);
    std::vector<std::string> lastToFront = {full.back()};
    // Reopening the oldest file moves it rather than dropping another, so the length stays at the
    // limit.
    lastToFront.insert(lastToFront.end(), full.begin(), full.end() - 1);
    const Case cases[] = {
        {{}, "/p/a.icc", {"/p/a.icc"}},
        {{"/p/a.icc", "/p/b.icc"}, "/p/b.icc", {"/p/b.icc", "/p/a.icc"}},
        {{"/p/a.icc"}, "/p/a.icc", {"/p/a.icc"}},
        {full, "/p/new.icc", fullAfterNew},
        {full, full.back(), lastToFront},
        {{"/p/a.icc"}, "/p/x/../b.icc", {"/p/b.icc", "/p/a.icc"}},
        {{"/p/a.icc"}, "", {"/p/a.icc"}},
    };
    // The path is normalised before it is compared or stored, and an empty path leaves the list as
    // it was.
    for (const Case& c : cases) EXPECT_EQ(WithRecentFile(c.before, c.opened), c.after) << c.opened;
}

TEST(RecentFiles, RelativePathIsKeptAbsolute) {
    const std::vector<std::string> list = WithRecentFile({}, "some/file.icc");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], (std::filesystem::current_path() / "some/file.icc").string());
}

TEST(RecentFiles, StoredEntriesReadBackWithoutGapsOrRepeats) {
    // The first of two equal entries keeps its place; the second /a is dropped.
    EXPECT_EQ(RecentFilesFromSettings({"/a", "", "/b", "/a", "", "/c"}),
              (std::vector<std::string>{"/a", "/b", "/c"}));
    std::vector<std::string> tooMany = Numbered(kMaxRecentFiles + 3);
    EXPECT_EQ(RecentFilesFromSettings(tooMany), Numbered(kMaxRecentFiles));
    EXPECT_EQ(WithoutRecentFile({"/a", "/b"}, "/a"), (std::vector<std::string>{"/b"}));
}

TEST(RecentFiles, MenuTextNumbersTheFileAndKeepsItsAmpersands) {
    EXPECT_EQ(RecentFileMenuText(0, "/p/a.icc"), "&1 /p/a.icc");
    // A single ampersand marks the shortcut key in menu text, so those in the path are doubled.
    // Index 7 shows as 8.
    EXPECT_EQ(RecentFileMenuText(7, "/p/R&D/&x.icc"), "&8 /p/R&&D/&&x.icc");
    EXPECT_EQ(RecentFileEntry(0), "File1");
    EXPECT_EQ(RecentFileEntry(7), "File8");
}
