// The one window that stands for a flood of report boxes: every text while they fit, and a
// bounded text for a huge tag.
#include <gtest/gtest.h>

#include "reports/report_flood.h"

TEST(ReportFlood, EveryTextWhileTheyFit) {
    const std::string text = FloodText(3, "platforms", {"one\n", "two\n", "three\n"});
    EXPECT_EQ(text, "3 platforms shown in one window.\n\none\n\ntwo\n\nthree\n");
}

TEST(ReportFlood, AHugeReportStopsAtTheBoundAndCountsTheRest) {
    const std::vector<std::string> texts(10000, std::string(1023, 'x') + "\n");
    const std::string text = FloodText(texts.size(), "platforms", texts);
    EXPECT_LE(text.size(), kMostFloodTextBytes + 64);
    EXPECT_GT(text.size(), kMostFloodTextBytes - 2048);
    const size_t shown = (kMostFloodTextBytes - 34) / 1025;
    const std::string last =
        "\n... " + std::to_string(texts.size() - shown) + " more platforms not shown.\n";
    ASSERT_GE(text.size(), last.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
    EXPECT_EQ(text.rfind("10000 platforms shown in one window.\n\n", 0), 0u);
}
