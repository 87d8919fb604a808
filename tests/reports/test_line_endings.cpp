/*
 * Checks the conversion of bare line feeds and carriage returns to pairs, including the ends of
 * the text, where a leading line feed and a trailing carriage return stay single.
 */
#include <gtest/gtest.h>

#include "reports/line_endings.h"

TEST(LineEndings, BareEndingsBecomePairs) {
    struct Case {
        const char* text;
        const char* converted;
    };
    const Case cases[] = {
        {"a\nb", "a\r\nb"},
        {"a\rb", "a\r\nb"},
        {"a\r\nb", "a\r\nb"},
        {"\nab", "\nab"},
        {"ab\r", "ab\r"},
        {"ab\n", "ab\r\n"},
        {"a\n\nb", "a\r\n\r\nb"},
        {"a\r\rb", "a\r\n\r\nb"},
        {"a\n\rb", "a\r\n\r\nb"},
        {"\r\n", "\r\n"},
        {"\n\n", "\n\r\n"},
        {"", ""},
        {"no endings", "no endings"},
    };
    for (const Case& c : cases) EXPECT_EQ(ToCrLfLineEndings(c.text), c.converted) << c.text;
}

TEST(LineEndings, WorstCaseDoublesTheText) {
    const std::string bare(1000, '\r');
    // The outer x's keep every ending away from those special positions: 2 + 2 * 1000 = 2002
    // characters.
    const std::string converted = ToCrLfLineEndings("x" + bare + "x");
    EXPECT_EQ(converted.size(), 2 + 2 * bare.size());
    EXPECT_EQ(converted.find("\r\r"), std::string::npos);
}
