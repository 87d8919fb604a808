/*
 * Checks the path of a header through its editor: MakeHeaderEditValues turns it into texts and
 * list indices, a test changes some of them, and ApplyHeaderEditValues writes them back and
 * reports a change between V2 and V4. The rule behind most cases is that input which cannot be
 * read leaves the old value in place. Separate tests cover the number readers and the check that
 * finds the first field to refuse before anything is written. Tests start from one sample header
 * with recognisable values, so a field that was kept can be told from one that was reset.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/header_edit.h"
#include "tests/common/corpus.h"

namespace {

// Starts from a built profile, so fields not set here hold what a real header would, then gives
// the editable ones distinct values. The date has one-digit parts and zeros to show that texts are
// not padded.
iccHeader SampleHeader(uint32_t version) {
    const std::vector<uint8_t> bytes = BuildProfile({}, version);
    iccHeader h;
    h.FromFileBytes(bytes.data());
    h.cmmType = MakeSignature("ADBE");
    h.platform = MakeSignature("APPL");
    h.manufacturer = MakeSignature("none");
    h.model = 0x1234;
    h.creator = MakeSignature("ADBE");
    h.dateTime = {1999, 6, 3, 0, 0, 7};
    // Bytes 1 to 16, none of them zero, so a cleared profile ID would be noticed.
    for (int i = 0; i < 16; ++i) h.profileID[i] = uint8_t(i + 1);
    return h;
}

// Applies values and returns the header and the version change.
std::pair<iccHeader, VersionChange> Apply(const HeaderEditValues& v, iccHeader h) {
    // h is a copy, so the caller's header stays as it was and can be compared with the result.
    const VersionChange change = ApplyHeaderEditValues(v, h);
    return {h, change};
}

}  // namespace

TEST(HeaderEdit, ValuesShownForAHeader) {
    iccHeader h = SampleHeader(0x02100000);
    // Bits 0 and 1 select item 1 in the two flag boxes; bit 16 has no box and no effect on them.
    h.flags = 0x00010003;
    // 0x0A is binary 1010: bits 1 and 3 are set, which gives the indices 0, 1, 0, 1 expected
    // below.
    h.attributes[0] = 0x0A;
    // Beyond the four intents of the list: the number is passed on as the index, not clamped.
    h.renderingIntent = 7;
    const HeaderEditValues v = MakeHeaderEditValues(h);
    EXPECT_EQ(v.cmmText, "ADBE");
    EXPECT_EQ(v.versionText, "0x2100000");
    EXPECT_EQ(v.dateText, "1999/6/3");
    EXPECT_EQ(v.timeText, "0:0:7");
    EXPECT_EQ(v.platformText, "APPL");
    EXPECT_EQ(v.embeddedIndex, 1);
    EXPECT_EQ(v.dependenceIndex, 1);
    EXPECT_EQ(v.manufacturerText, "none");
    EXPECT_EQ(v.modelText, "0x1234");
    const int attributes[4] = {0, 1, 0, 1};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(v.attributeIndex[k], attributes[k]) << k;
    EXPECT_EQ(v.intentIndex, 7);
    EXPECT_EQ(v.creatorText, "ADBE");
}

TEST(HeaderEdit, UnchangedValuesWriteBackTheHeaderWithCleanFlags) {
    iccHeader h = SampleHeader(0x04200000);
    // The flags are rebuilt from the two boxes, so bit 16 is lost and 0x00010003 comes back as 3.
    // The second attribute word has no box and has to survive.
    h.flags = 0x00010003;
    h.attributes[0] = 0x0A;
    h.attributes[1] = 0xDEADBEEF;
    const auto [after, change] = Apply(MakeHeaderEditValues(h), h);
    EXPECT_EQ(change, VersionChange::None);
    EXPECT_EQ(after.flags, 3u);
    EXPECT_EQ(after.attributes[0], 0x0Au);
    EXPECT_EQ(after.attributes[1], 0xDEADBEEFu);
    iccHeader expected = h;
    expected.flags = 3;
    // Compares the whole header, so a field not named above cannot change unnoticed. It also
    // proves that the date and the numbers survive the trip through text.
    EXPECT_EQ(std::memcmp(&after, &expected, sizeof expected), 0);
}

TEST(HeaderEdit, VersionTexts) {
    struct Case {
        uint32_t before;
        const char* text;
        uint32_t after;
        VersionChange change;
    };
    // 0x04000000 already counts as V4 and 8 still as V2; a change is reported when the version
    // moves from one side to the other, so 0x2100000 to 0x2400000 gives None. Texts follow C
    // notation: 67108864 is 0x4000000, and 010 is octal 8. A typed 0 is a readable number, yet it
    // leaves the version alone.
    const Case cases[] = {
        {0x02100000, "0x4200000", 0x04200000, VersionChange::V2ToV4},
        {0x04200000, "0x2400000", 0x02400000, VersionChange::V4ToV2},
        {0x02100000, "0x2400000", 0x02400000, VersionChange::None},
        {0x04200000, "0", 0x04200000, VersionChange::None},
        {0x02100000, "0", 0x02100000, VersionChange::None},
        {0x02100000, "abc", 0x02100000, VersionChange::None},
        {0x04200000, "", 0x04200000, VersionChange::None},
        {0x02100000, "67108864", 0x04000000, VersionChange::V2ToV4},  // decimal
        {0x04000000, "010", 8, VersionChange::V4ToV2},                // octal
        {0x02100000, "  0x4300000  ", 0x04300000, VersionChange::V2ToV4},
        // Texts the field cannot hold exactly leave it as it was.
        {0x02100000, "  0x4300000 trailing", 0x02100000, VersionChange::None},
        {0x04300000, "4.3", 0x04300000, VersionChange::None},
        {0x04300000, "-2", 0x04300000, VersionChange::None},
        {0x04300000, "0x100000000", 0x04300000, VersionChange::None},
        {0x02100000, "0xFFFFFFFF", 0xFFFFFFFF, VersionChange::V2ToV4},
    };
    for (const Case& c : cases) {
        const iccHeader h = SampleHeader(c.before);
        HeaderEditValues v = MakeHeaderEditValues(h);
        v.versionText = c.text;
        const auto [after, change] = Apply(v, h);
        EXPECT_EQ(after.version, c.after) << c.text;
        EXPECT_EQ(change, c.change) << c.text;
        // A new version does not clear or recompute the profile ID.
        EXPECT_EQ(std::memcmp(after.profileID, h.profileID, 16), 0) << c.text;
    }
    EXPECT_NE(VersionChangeWarning(VersionChange::V2ToV4), nullptr);
    EXPECT_STREQ(VersionChangeWarning(VersionChange::V4ToV2),
                 "Warning: Changed version number from V4 to V2, tags should be updated "
                 "accordingly!");
    EXPECT_STREQ(VersionChangeWarning(VersionChange::V2ToV4),
                 "Warning: Changed version number from V2 to V4, tags should be updated "
                 "accordingly!");
    // No change has no warning: the result is null, so it must be tested before it is shown.
    EXPECT_EQ(VersionChangeWarning(VersionChange::None), nullptr);
}

TEST(HeaderEdit, SignatureTexts) {
    struct Case {
        std::string text;
        uint32_t signature;
    };
    // The characters fill the number from the top byte down: "ab" is 0x61, 0x62 and two zero
    // bytes. An empty text is a valid entry and sets 0, unlike in the number fields, where it
    // keeps the old value.
    const Case cases[] = {
        {"LINO", 0x4C494E4F}, {"ab", 0x61620000}, {"", 0}, {"MSFT", MakeSignature("MSFT")}};
    for (const Case& c : cases) {
        const iccHeader h = SampleHeader(0x02100000);
        HeaderEditValues v = MakeHeaderEditValues(h);
        // One text goes into all four signature fields, so each case checks that they follow the
        // same rule.
        v.cmmText = v.platformText = v.manufacturerText = v.creatorText = c.text;
        const auto [after, change] = Apply(v, h);
        EXPECT_EQ(after.cmmType, c.signature) << c.text;
        EXPECT_EQ(after.platform, c.signature) << c.text;
        EXPECT_EQ(after.manufacturer, c.signature) << c.text;
        EXPECT_EQ(after.creator, c.signature) << c.text;
    }
}

TEST(HeaderEdit, ModelDateAndTimeTexts) {
    struct Case {
        const char* model;
        uint32_t modelAfter;
    };
    // 0x1234 is the sample's model, so it marks the texts that were not taken. The range ends at
    // 0xFFFFFFFF; 4294967296 is one more and is not wrapped to 0.
    const Case models[] = {{"", 0x1234},   {"zz", 0x1234},         {"0x41424344", 0x41424344},
                           {"17", 17},     {"-1", 0x1234},         {"1.5", 0x1234},
                           {"0x", 0x1234}, {"4294967296", 0x1234}, {"0xFFFFFFFF", 0xFFFFFFFF}};
    for (const Case& c : models) {
        const iccHeader h = SampleHeader(0x02100000);
        HeaderEditValues v = MakeHeaderEditValues(h);
        v.modelText = c.model;
        EXPECT_EQ(Apply(v, h).first.model, c.modelAfter) << c.model;
    }

    const iccHeader h = SampleHeader(0x02100000);
    HeaderEditValues v = MakeHeaderEditValues(h);
    v.dateText = "2024/12/31";
    v.timeText = "23:5:9";
    iccDateTime d = Apply(v, h).first.dateTime;
    EXPECT_EQ(d.year, 2024);
    EXPECT_EQ(d.month, 12);
    EXPECT_EQ(d.day, 31);
    EXPECT_EQ(d.hours, 23);
    EXPECT_EQ(d.minutes, 5);
    EXPECT_EQ(d.seconds, 9);

    // Texts that do not read as three numbers leave date and time as they were.
    for (const char* bad : {"2024/12", "2024-12-31", "", "x/1/2"}) {
        // The same text goes to both fields and fits neither. "2024/12" begins with a readable
        // year, so the year of 1999 below shows that a partial date is not stored.
        v.dateText = bad;
        v.timeText = bad;
        d = Apply(v, h).first.dateTime;
        EXPECT_EQ(d.year, 1999) << bad;
        EXPECT_EQ(d.day, 3) << bad;
        EXPECT_EQ(d.seconds, 7) << bad;
    }
}

TEST(HeaderEdit, ComboSelectionsIncludingNone) {
    // Flags 3, attributes 0x0A and intent 1 differ from what an all-zero selection gives, so kept
    // and cleared bits can be told apart.
    const iccHeader h = [] {
        iccHeader sample = SampleHeader(0x02100000);
        sample.flags = 3;
        sample.attributes[0] = 0x0A;
        sample.renderingIntent = 1;
        return sample;
    }();
    struct Case {
        int embedded, dependence;
        int attributes[4];
        int intent;
        uint32_t flags, attributeWord, renderingIntent;
    };
    // Each index sets or clears one bit: attributes {1, 0, 1, 0} set bits 0 and 2, which is 5. In
    // the last row the embedded box has no choice and keeps bit 0, while dependence 0 clears bit
    // 1, so flags 3 become 1. In the row before it, attribute box 1 clears bit 1 and box 3 keeps
    // its bit: 0x0A becomes 0x08.
    const Case cases[] = {
        {0, 0, {0, 0, 0, 0}, 0, 0, 0, 0},
        {1, 0, {1, 0, 1, 0}, 2, 1, 5, 2},
        {0, 1, {0, 1, 0, 1}, 3, 2, 0x0A, 3},
        // A box without a choice keeps its bit and the intent (the header's flags are 3, its
        // attributes 0x0A and its intent 1).
        {-1, -1, {-1, 0, 0, -1}, -1, 3, 0x08, 1},
        {-1, 0, {-1, -1, -1, -1}, 2, 1, 0x0A, 2},
    };
    for (const Case& c : cases) {
        HeaderEditValues v = MakeHeaderEditValues(h);
        v.embeddedIndex = c.embedded;
        v.dependenceIndex = c.dependence;
        for (int k = 0; k < 4; ++k) v.attributeIndex[k] = c.attributes[k];
        v.intentIndex = c.intent;
        const iccHeader after = Apply(v, h).first;
        EXPECT_EQ(after.flags, c.flags);
        EXPECT_EQ(after.attributes[0], c.attributeWord);
        EXPECT_EQ(after.renderingIntent, c.renderingIntent);
    }
}

TEST(HeaderEdit, NumberTextsTheHeaderCanHoldExactly) {
    using R = HeaderNumberReading;
    struct Case {
        const char* text;
        R reading;
        uint32_t value;
    };
    // Keep means that no number begins in the text, Refused that one begins but is negative, too
    // large or followed by something else. "08" is refused because a leading 0 means octal, where
    // 8 is no digit; "x10" and "inf" have no number at their start. Blanks around a number do not
    // matter.
    const Case cases[] = {
        {"0x4300000", R::Value, 0x04300000},
        {" 0X1f\t", R::Value, 31},
        {"010", R::Value, 8},
        {"+7", R::Value, 7},
        {"0", R::Value, 0},
        {"4294967295", R::Value, 0xFFFFFFFF},
        {"0xFFFFFFFF", R::Value, 0xFFFFFFFF},
        {"", R::Keep, 0},
        {"   ", R::Keep, 0},
        {"abc", R::Keep, 0},
        {"x10", R::Keep, 0},
        {"-", R::Keep, 0},
        {"4.3", R::Refused, 0},
        {"4,3", R::Refused, 0},
        {"12abc", R::Refused, 0},
        {"08", R::Refused, 0},
        {"0x", R::Refused, 0},
        {"0xg", R::Refused, 0},
        {"-1", R::Refused, 0},
        {"-0x10", R::Refused, 0},
        {"4294967296", R::Refused, 0},
        {"0x100000000", R::Refused, 0},
        {"99999999999999999999999", R::Refused, 0},
        {"1e3", R::Refused, 0},
        {"inf", R::Keep, 0},
    };
    for (const Case& c : cases) {
        const HeaderNumber n = ReadHeaderNumber(c.text);
        EXPECT_EQ(n.reading, c.reading) << c.text;
        // The value has a meaning with R::Value alone, so it is not compared for the other
        // readings.
        if (c.reading == R::Value) {
            EXPECT_EQ(n.value, c.value) << c.text;
        }
    }
    // Date and time texts: numbers beyond 16 bits, negative ones or trailing text.
    EXPECT_FALSE(RefusedTriple("2024/12/31", '/'));
    EXPECT_FALSE(RefusedTriple("2024/12", '/'));  // does not read: kept, not refused
    // The parts are 16-bit fields, so 65535 is the largest that fits and 65536 is one too many.
    EXPECT_TRUE(RefusedTriple("65536/1/1", '/'));
    EXPECT_TRUE(RefusedTriple("2024/-1/1", '/'));
    EXPECT_TRUE(RefusedTriple("2024/1/1x", '/'));
    EXPECT_TRUE(RefusedTriple("1:2:99999999999", ':'));
    HeaderEditValues v = MakeHeaderEditValues(SampleHeader(0x02100000));
    // The numbers 1 to 4 are the ids to report, and 0 means that nothing is refused, so a real id
    // must not be 0.
    EXPECT_EQ(RefusedHeaderEdit(v, 1, 2, 3, 4), 0);
    // The bad texts pile up in v from here on. Each step adds one in an earlier field, and the
    // answer moves from 4 to 2 to 1: the first refused field in the order of the ids is reported.
    v.timeText = "1:2:70000";
    EXPECT_EQ(RefusedHeaderEdit(v, 1, 2, 3, 4), 4);
    v.modelText = "0x1.8";
    EXPECT_EQ(RefusedHeaderEdit(v, 1, 2, 3, 4), 2);
    v.versionText = "4.3";
    EXPECT_EQ(RefusedHeaderEdit(v, 1, 2, 3, 4), 1);
}

TEST(HeaderEdit, IntegerParsing) {
    struct Case {
        const char* text;
        std::optional<int32_t> value;
    };
    // More lenient than ReadHeaderNumber: negative numbers are accepted, "0x" reads as 0, and
    // 4294967295 wraps to -1 in 32 signed bits. Text without a number gives nullopt, which keeps
    // it distinct from a real 0.
    const Case cases[] = {{"0x10", 16},
                          {"010", 8},
                          {"10", 10},
                          {"-5", -5},
                          {" +7", 7},
                          {"0x", 0},
                          {"x10", std::nullopt},
                          {"", std::nullopt},
                          {"-", std::nullopt},
                          {"4294967295", -1},
                          {"0X1f", 31}};
    for (const Case& c : cases) EXPECT_EQ(ParseInteger(c.text), c.value) << c.text;
}
