// The folder a chosen file gives the data folder, and captions cut to their limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewers/data_folder.h"
#include "viewers/data_folder_path.h"

namespace {

TEST(DataFolderPath, FolderOfAChosenFile) {
    const std::string deep = "/" + std::string(300, 'd');
    const std::string accented = "/" + std::string(257, 'a') + "\xC3\xA9" + "/f.txt";
    struct Case {
        std::string path, folder;
    };
    const std::vector<Case> cases = {
        {"/home/user/icclut/curve.txt", "/home/user/icclut"},
        {"/curve.txt", "/"},
        {"curve.txt", ""},
        {"/a/b/", "/a/b"},
        {deep + "/curve.txt", deep.substr(0, kMaxDataFolderLength)},
        // The two-byte character would end at byte 260: the cut falls before it.
        {accented, accented.substr(0, 258)},
    };
    for (const Case& c : cases) EXPECT_EQ(FolderOfPath(c.path), c.folder) << c.path;
}

TEST(DataFolderPath, CaptionsAreCutBetweenCharacters) {
    EXPECT_EQ(CutText(nullptr, 63), "");
    EXPECT_EQ(CutText("RedTRC Tag", 63), "RedTRC Tag");
    EXPECT_EQ(CutText(std::string(63, 'c').c_str(), 63), std::string(63, 'c'));
    EXPECT_EQ(CutText(std::string(64, 'c').c_str(), 63), std::string(63, 'c'));
    const std::string accented = std::string(62, 'c') + "\xC3\xA9";
    EXPECT_EQ(CutText(accented.c_str(), 63), std::string(62, 'c'));
    EXPECT_EQ(CutText(accented.c_str(), 64), accented);
}

}  // namespace
