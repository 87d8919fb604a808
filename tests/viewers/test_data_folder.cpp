/*
 * Checks that an empty setting falls back to icclut under the home folder, and that a long one is
 * cut without splitting a character.
 */
#include <gtest/gtest.h>

#include "viewers/data_folder.h"

TEST(DataFolder, EmptySettingGivesIcclutInTheHomeFolder) {
    EXPECT_EQ(DataFolderFromSetting("", "/home/ann"), "/home/ann/icclut");
    EXPECT_EQ(DataFolderFromSetting("", "/home/ann/"), "/home/ann/icclut");
    // The root already ends in a slash, so no second one is added.
    EXPECT_EQ(DataFolderFromSetting("", "/"), "/icclut");
    EXPECT_EQ(DataFolderFromSetting("/data/luts", "/home/ann"), "/data/luts");
}

TEST(DataFolder, LongSettingsAreCutTo259BytesOnACharacterBoundary) {
    const std::string ascii = "/" + std::string(300, 'a');
    EXPECT_EQ(DataFolderFromSetting(ascii, "/h"), ascii.substr(0, 259));
    const std::string exact = "/" + std::string(258, 'b');
    EXPECT_EQ(DataFolderFromSetting(exact, "/h"), exact);

    // "é" is two bytes; the 259th byte would split it.
    const std::string accented = "/" + std::string(257, 'c') + "\xC3\xA9" + "tail";
    // The cut falls at 258 bytes: the whole accented character goes.
    EXPECT_EQ(DataFolderFromSetting(accented, "/h"), "/" + std::string(257, 'c'));
}
