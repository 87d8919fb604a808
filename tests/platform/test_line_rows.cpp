// Where the rows of a list box stand, which show and where keys and scrolling take the list:
// arithmetic on the line height that must hold for a few lines and for millions alike.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/line_rows.h"

namespace {

// Ten lines of 16 pixels in sight (165 pixels: the eleventh is cut off at the bottom).
constexpr LineRows kMillion{1'000'000, 16, 165};
constexpr LineRows kThree{3, 16, 165};

TEST(LineRows, RowsInSightAndTheLastTop) {
    EXPECT_EQ(FullRows(kMillion), 10);
    EXPECT_EQ(LastTopRow(kMillion), 1'000'000 - 10);
    EXPECT_EQ(LastTopRow(kThree), 0) << "a short list never scrolls";
    EXPECT_EQ(FullRows({5, 16, 8}), 1) << "a list lower than a line still shows one";
    EXPECT_EQ(FullRows({5, 0, 100}), 100) << "a height below one pixel counts as one";
}

TEST(LineRows, RowTopStaysInsideIntForRowsFarAway) {
    EXPECT_EQ(RowTop(kMillion, 500, 503), 48);
    EXPECT_EQ(RowTop(kMillion, 500, 498), -32);
    const LineRows huge{INT_MAX, 4096, 165};
    EXPECT_EQ(RowTop(huge, 0, INT_MAX - 1), INT_MAX);
    EXPECT_EQ(RowTop(huge, INT_MAX - 1, 0), INT_MIN);
}

TEST(LineRows, TheRowAtAPoint) {
    struct Case {
        int top, y, row;
    } cases[] = {
        {0, 0, 0},          {0, 15, 0},  {0, 16, 1},
        {7, 33, 9},         {0, -1, -1}, {999'990, 159, 999'999},
        {999'990, 160, -1},  // below the last line there is none
    };
    for (const Case& c : cases)
        EXPECT_EQ(RowAtY(kMillion, c.top, c.y), c.row) << "top " << c.top << ", y " << c.y;
    EXPECT_EQ(RowAtY(kThree, 0, 48), -1);
}

TEST(LineRows, TheRowsABandTouches) {
    struct Case {
        int top, fromY, toY, first, last;
    } cases[] = {
        {0, 0, 164, 0, 10},        // the eleventh line, cut off, is painted too
        {100, 16, 31, 101, 101},   // one line's pixels exactly
        {100, -50, 20, 100, 101},  // above the top counts from the top
        {999'990, 0, 500, 999'990, 999'999},
        {0, 40, 10, 0, -1},   // an empty band
        {0, -20, -1, 0, -1},  // wholly above the list
    };
    for (const Case& c : cases) {
        const RowSpan span = RowsBetween(kMillion, c.top, c.fromY, c.toY);
        EXPECT_EQ(span.Empty(), c.last < c.first) << c.fromY << " to " << c.toY;
        if (!span.Empty()) {
            EXPECT_EQ(span.first, c.first) << c.fromY << " to " << c.toY;
            EXPECT_EQ(span.last, c.last) << c.fromY << " to " << c.toY;
        }
    }
    EXPECT_TRUE(RowsBetween({0, 16, 165}, 0, 0, 164).Empty());
    EXPECT_EQ(RowsBetween(kThree, 0, 0, 164).last, 2);
}

TEST(LineRows, ScrollingToShowARow) {
    struct Case {
        int top, row;
        RowPlace place;
        int wanted;
    } cases[] = {
        {100, 105, RowPlace::Nearest, 100},  // already in sight: no scrolling
        {100, 109, RowPlace::Nearest, 100},  // the last line that shows in full
        {100, 110, RowPlace::Nearest, 101},  // the cut-off line comes in whole at the bottom
        {100, 99, RowPlace::Nearest, 99},    // above: it becomes the top line
        {0, 999'999, RowPlace::Nearest, 999'990},
        {0, 5000, RowPlace::Top, 5000},
        {0, 5000, RowPlace::Bottom, 4991},
        {0, 5000, RowPlace::Centre, 4996},
        {0, 999'999, RowPlace::Top, 999'990},  // never past the last top row
        {500, 3, RowPlace::Bottom, 0},         // nor above the first line
        {0, 2'000'000, RowPlace::Nearest, 999'990},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TopRowShowing(kMillion, c.top, c.row, c.place), c.wanted)
            << "top " << c.top << ", row " << c.row;
    EXPECT_EQ(TopRowShowing(kThree, 0, 2, RowPlace::Top), 0);
    EXPECT_EQ(TopRowShowing({0, 16, 165}, 0, 0, RowPlace::Nearest), 0);
}

TEST(LineRows, KeysMoveTheCurrentRow) {
    struct Case {
        int current;
        RowMove move;
        int row;
    } cases[] = {
        {5, RowMove::Down, 6},      {5, RowMove::Up, 4},
        {0, RowMove::Up, 0},        {999'999, RowMove::Down, 999'999},
        {5, RowMove::PageDown, 14}, {14, RowMove::PageUp, 5},  // nine: one line stays
        {3, RowMove::PageUp, 0},    {999'995, RowMove::PageDown, 999'999},
        {500, RowMove::First, 0},   {500, RowMove::Last, 999'999},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RowAfterMove(kMillion, c.current, c.move), c.row) << "from " << c.current;
    EXPECT_EQ(RowAfterMove({0, 16, 165}, 0, RowMove::Down), -1) << "no line to move to";
    EXPECT_EQ(RowAfterMove({100, 16, 20}, 10, RowMove::PageDown), 11)
        << "a page of one line still moves";
}

TEST(LineRows, LinesToMeasureForTheWidest) {
    const std::vector<std::string> lines = {
        "abc",        "xyz",         // as wide in a fixed-pitch font: one is measured
        "abcd",       "ab\xC3\xA9",  // a letter beyond ASCII may be drawn wider
        "ab\xC3\xA9", "a\tb",        // a tab stands for more than one character
        "abc",        "",
    };
    const std::vector<size_t> everyLine = {0, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(LinesToMeasure(lines, false), everyLine) << "a proportional font: each line";
    const std::vector<size_t> oneOfEachLength = {0, 2, 3, 4, 5, 7};
    EXPECT_EQ(LinesToMeasure(lines, true), oneOfEachLength);
    EXPECT_TRUE(LinesToMeasure({}, true).empty());
}

TEST(LineRows, FindingALineLooksAtMostTheLimit) {
    std::vector<int> looked;
    const auto isSeven = [&](int row) {
        looked.push_back(row);
        return row % 10 == 7;
    };
    struct Case {
        int count, start, limit;
        bool wrap;
        int found;
        size_t lookedAt;
    } cases[] = {
        {100, 0, 100, true, 7, 8},    {100, 7, 100, true, 7, 1},    {100, 98, 100, true, 7, 10},
        {100, 98, 100, false, -1, 2},  // no wrapping: the end is the end
        {100, 0, 5, true, -1, 5},      // the limit stops the search before the line
        {100, 0, 0, true, -1, 0},     {5, 0, 100, true, -1, 5},      // each line once
        {0, 0, 100, true, -1, 0},     {100, 100, 100, true, -1, 0},  // no such start
    };
    for (const Case& c : cases) {
        looked.clear();
        EXPECT_EQ(FindLine(c.count, c.start, c.limit, c.wrap, isSeven), c.found)
            << c.count << " lines from " << c.start;
        EXPECT_EQ(looked.size(), c.lookedAt) << c.count << " lines from " << c.start;
    }
}

}  // namespace
