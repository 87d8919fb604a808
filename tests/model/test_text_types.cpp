// The 'text', 'desc' and 'mluc' tag types and the description holder: small fixtures for the
// edge cases, the Debian corpus against Little CMS for the real tags.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "model/description_text.h"
#include "model/multi_localized_type.h"
#include "model/profile.h"
#include "model/text_type.h"
#include "tests/common/corpus.h"
#include "tests/common/lcms.h"
#include "tests/common/tag_fixtures.h"

namespace {

// Copies code units up to the first zero, so a decoded string compares equal to a literal whether
// or not its stored form ends in a NUL.
std::u16string Units(const std::vector<uint16_t>& units) {
    std::u16string s;
    for (uint16_t u : units) {
        if (u == 0) break;
        s += char16_t(u);
    }
    return s;
}

}  // namespace

// ---- 'text' ----

TEST(TextType, BuildsTagFromString) {
    struct Case {
        const char* text;
        // A null pointer is expected to give the same tag as the empty string: the 8-byte type
        // prefix and a lone NUL.
        std::vector<uint8_t> expected;
    } cases[] = {{"", TextTag("")}, {"abc", TextTag("abc")}, {nullptr, TextTag("")}};
    for (const auto& c : cases) {
        iccTextType tag;
        ASSERT_EQ(tag.SetText(c.text), kStatusOk);
        EXPECT_EQ(Bytes(tag), c.expected);
        EXPECT_EQ(tag.typeSignature, kTypeText);
        // EXPECT_STREQ treats a null pointer as different from "", so the null case is compared
        // with an empty literal instead.
        EXPECT_STREQ(tag.GetText(), c.text ? c.text : "");
    }
}

TEST(TextType, RefusesTagsItCannotRead) {
    std::vector<uint8_t> curve;
    // Signature, reserved word and a count of zero make 12 bytes. That is longer than the 8-byte
    // prefix, so the refusal comes from the type and not from a lack of bytes.
    AppendText(curve, "curv");
    AppendBE32(curve, 0);
    AppendBE32(curve, 0);
    struct Case {
        const char* what;
        // The false argument leaves out the closing NUL. With an empty text only signature and
        // reserved bytes remain, and a text tag needs at least one byte after them.
        std::vector<uint8_t> bytes;
    } cases[] = {{"only the prefix", TextTag("", false)}, {"other type", curve}};
    for (const auto& c : cases) {
        iccTextType tag;
        EXPECT_EQ(LoadTagBytes(tag, c.bytes), kStatusInvalidData) << c.what;
    }
}

// Some writers leave the NUL out: the tag's bytes are the text, shown as far as they go.
TEST(TextType, TextWithoutNulShowsItsBytes) {
    // The lengths give tags of 11, 12 and 9 bytes, so one of them ends exactly on a 4-byte
    // boundary and has no padding that could pass for a terminator.
    for (const char* text : {"abc", "abcd", "x"}) {
        iccTextType tag;
        const std::vector<uint8_t> bytes = TextTag(text, false);
        ASSERT_EQ(LoadTagBytes(tag, bytes), kStatusOk) << text;
        // The comparison reads up to a NUL that the tag's bytes do not hold, so the object has to
        // supply one behind them.
        EXPECT_STREQ(tag.GetText(), text);
        EXPECT_FALSE(tag.HasNul()) << text;
        EXPECT_EQ(tag.GetRequiredSize(), bytes.size()) << text;
    }
    iccTextType ended;
    ASSERT_EQ(LoadTagBytes(ended, TextTag("abc")), kStatusOk);
    EXPECT_TRUE(ended.HasNul());
}

TEST(TextType, TextEndsAtFirstNul) {
    std::vector<uint8_t> bytes = TextTag("ab");
    bytes.push_back('z');  // bytes after the NUL are kept but not part of the text
    iccTextType tag;
    ASSERT_EQ(LoadTagBytes(tag, bytes), kStatusOk);
    EXPECT_STREQ(tag.GetText(), "ab");
    // The required size stops after the NUL: 8 prefix bytes, "ab" and the terminator make 11. The
    // stored size still counts the extra 'z' and stays 12.
    EXPECT_EQ(tag.GetRequiredSize(), 11u);
    EXPECT_EQ(tag.size, 12u);
}

// ---- 'desc' ----

TEST(TextDescriptionType, BuildsAllThreePartsFromString) {
    iccTextDescriptionType tag;
    ASSERT_EQ(tag.SetText("abc"), kStatusOk);
    // For n characters the size is 3n + 95. With n = 3: 12 bytes up to the ASCII text, 4 of ASCII
    // with its NUL, 8 for Unicode language and count, 10 for five units, 3 for ScriptCode code and
    // count, and the fixed 67-byte field, in all 104.
    ASSERT_EQ(tag.size, 104u);
    // The Unicode part starts with a byte order mark and ends with a NUL, so three characters take
    // five units. The ScriptCode count of 4 also includes its NUL.
    DescParts parts{"abc", {0xFEFF, 'a', 'b', 'c', 0}, 4};
    std::vector<uint8_t> expected = DescTag(parts);
    // The ScriptCode text starts after 23 fixed bytes (12 + 8 + 3), 4 ASCII bytes and 10 Unicode
    // bytes, at offset 37. The fixture sets only the count, so the characters are written in here.
    std::memcpy(expected.data() + 23 + 4 + 10, "abc", 3);
    EXPECT_EQ(Bytes(tag), expected);
    EXPECT_EQ(tag.AsciiText(), "abc");
    EXPECT_EQ(tag.unicodeCount, 5u);
}

TEST(TextDescriptionType, LongStringFillsScriptCodeWith66Characters) {
    std::string text;
    // Seventy characters are more than the 67-byte ScriptCode field can take, while the ASCII and
    // Unicode parts have no such limit. The cycling alphabet makes a shifted copy show up as a
    // difference.
    for (int i = 0; i < 70; ++i) text += char('A' + i % 26);
    iccTextDescriptionType tag;
    ASSERT_EQ(tag.SetText(text.c_str()), kStatusOk);
    EXPECT_EQ(tag.size, 3u * 70 + 95);
    // The count is the full field: 66 characters and the NUL. The text is cut to make room for the
    // terminator, which must sit at index 66.
    EXPECT_EQ(tag.scriptCodeCount, 67);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(tag.scriptCodeText), 66),
              text.substr(0, 66));
    EXPECT_EQ(tag.scriptCodeText[66], 0);
    EXPECT_EQ(tag.AsciiText(), text);
    // 72 units are the byte order mark, 70 characters and the NUL. The mark moves the characters
    // up by one, so the last one, text[69], is found at index 70.
    ASSERT_EQ(tag.unicodeCount, 72u);
    EXPECT_EQ(tag.unicodeText[70], uint16_t(text[69]));

    iccTextDescriptionType back;
    // Feeding the built bytes to a second object shows that the encoder and the decoder agree on a
    // text whose ScriptCode copy is shorter than the other two.
    ASSERT_EQ(back.SetRawData(tag.raw.get(), tag.size), kStatusOk);
    EXPECT_EQ(back.AsciiText(), text);
    EXPECT_EQ(back.unicodeText, tag.unicodeText);
}

TEST(TextDescriptionType, HighByteBecomesLatinUnitInBothKinds) {
    // Where char is signed, 0xE9 is negative, and widening it directly would give 0xFFE9. The
    // expected 0x00E9 requires going through an unsigned byte first.
    const char text[] = {'c', char(0xE9), 0};
    iccTextDescriptionType desc;
    ASSERT_EQ(desc.SetText(text), kStatusOk);
    EXPECT_EQ(desc.unicodeText, (std::vector<uint16_t>{0xFEFF, 'c', 0x00E9, 0}));
    iccMultiLocalizedUnicodeType mluc;
    ASSERT_EQ(mluc.SetText(text), kStatusOk);
    ASSERT_EQ(mluc.strings.size(), 1u);
    // The same text as in the description tag, but without a byte order mark; the NUL is stored
    // here too.
    EXPECT_EQ(mluc.strings[0], (std::vector<uint16_t>{'c', 0x00E9, 0}));
}

TEST(TextDescriptionType, RefusesBrokenCounts) {
    std::vector<uint8_t> longAscii = DescTag({"abcdef", {}, 0});
    // Offset 8 holds the ASCII count. A value of 1000 runs far past the end of this short tag.
    PutBE32(longAscii, 8, 1000);
    std::vector<uint8_t> longUnicode = DescTag({"ab", {'a', 'b'}, 0});
    // The Unicode count follows the ASCII text at 16 + ASCII count; "ab" with its NUL takes 3,
    // giving offset 19. The value 0x40000000 units means 0x80000000 bytes, which overflows a
    // signed 32-bit size, so the bound has to be checked without such arithmetic.
    PutBE32(longUnicode, 16 + 3, 0x40000000);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        iccStatus expected;
    } cases[] = {
        // Corrupt input, not a lack of memory.
        {"ScriptCode count 68", DescTag({"abc", {}, 68}), kStatusInvalidData},
        {"ScriptCode count 67 is kept", DescTag({"abc", {}, 67}), kStatusOk},
        {"ASCII count past the tag", longAscii, kStatusInvalidData},
        {"Unicode count past the tag", longUnicode, kStatusInvalidData},
        {"tag cut before the ScriptCode bytes",
         std::vector<uint8_t>(longAscii.begin(), longAscii.begin() + 60), kStatusInvalidData},
    };
    for (const auto& c : cases) {
        iccTextDescriptionType tag;
        EXPECT_EQ(LoadTagBytes(tag, c.bytes), c.expected) << c.what;
    }
    // The refusals above share one status code, so the reason text is what proves which check
    // refused the tag. The one object is loaded again after each failure on purpose of no reset: a
    // refused load must not block or alter the next.
    iccTextDescriptionType tag;
    EXPECT_STREQ(LoadTagBytes(tag, DescTag({"abc", {}, 68})).reason(),
                 "textDescription: ScriptCode count above 67");
    EXPECT_STREQ(LoadTagBytes(tag, longAscii).reason(),
                 "textDescription: ASCII part past the end of the tag");
    EXPECT_STREQ(LoadTagBytes(tag, longUnicode).reason(),
                 "textDescription: Unicode part past the end of the tag");
}

// A tag that ends inside its ScriptCode part shows its ASCII and Unicode parts; that it was
// cut is told, not hidden.
TEST(TextDescriptionType, CutShortScriptCodeKeepsTheTexts) {
    const std::vector<uint8_t> whole = DescTag({"Printer", {'P', 'r'}, 0});
    // 12 bytes up to the text, "Printer" with its NUL, 8 bytes of Unicode language and count, and
    // two units: 32 bytes. The whole tag adds 3 + 67 and is 102 bytes long.
    const size_t textsEnd = 12 + 8 + 8 + 4;  // through the Unicode part
    // The cuts fall at each border of the ScriptCode part: before its code (32), between code and
    // count (34), between count and text (35), and one byte before the end (101).
    for (size_t cut : {textsEnd, textsEnd + 2, textsEnd + 3, whole.size() - 1}) {
        iccTextDescriptionType tag;
        const std::vector<uint8_t> bytes(whole.begin(), whole.begin() + cut);
        ASSERT_EQ(LoadTagBytes(tag, bytes), kStatusOk) << cut;
        EXPECT_EQ(tag.AsciiText(), "Printer") << cut;
        EXPECT_EQ(tag.unicodeText, (std::vector<uint16_t>{'P', 'r'})) << cut;
        EXPECT_TRUE(tag.scriptCodeCutShort) << cut;
        // Written again, the tag is whole.
        const uint8_t* encoded = tag.EncodedBytes().bytes.data();
        // Asking for the encoded bytes writes the tag again from its decoded parts, which restores
        // the missing ScriptCode bytes, so the size is 102 for every cut.
        ASSERT_NE(encoded, nullptr);
        EXPECT_EQ(tag.size, whole.size());
    }
    iccTextDescriptionType full;
    ASSERT_EQ(LoadTagBytes(full, whole), kStatusOk);
    EXPECT_FALSE(full.scriptCodeCutShort);
    // One byte less than the texts need splits the last Unicode unit. This is the border between a
    // tag that is kept with a flag and one that is refused.
    iccTextDescriptionType noUnicode;
    EXPECT_EQ(
        LoadTagBytes(noUnicode, std::vector<uint8_t>(whole.begin(), whole.begin() + textsEnd - 1)),
        kStatusInvalidData);
}

TEST(TextDescriptionType, HostOrderImageRoundTrips) {
    iccTextDescriptionType built;
    ASSERT_EQ(built.SetText("image"), kStatusOk);
    // Turn the file-order tag into a host-order image by hand.
    std::vector<uint8_t> image = Bytes(built);
    // Counts for "image": 5 characters and a NUL in ASCII, and a byte order mark, 5 characters and
    // a NUL in Unicode. The offsets of the later fields depend on both.
    const uint32_t a = 6, u = 7;
    auto swap32 = [&](size_t at) { SwapUInt32(image.data() + at); };
    // Only multi-byte fields change order: signature at 0, ASCII count at 8, Unicode language at
    // 18 and count at 22, the units from 26, and the 16-bit ScriptCode code at 40. The reserved
    // word is zero and reads the same either way; the ScriptCode count and text are single bytes.
    swap32(0);
    swap32(8);
    swap32(12 + a);
    swap32(16 + a);
    for (uint32_t i = 0; i < u; ++i) SwapUInt16(image.data() + 20 + a + 2 * i);
    SwapUInt16(image.data() + 20 + a + 2 * u);
    // 3 * 5 + 95 = 110. The size is worked out from the image's own counts, so they must be read
    // in host order.
    EXPECT_EQ(iccTextDescriptionType::ImageSize(image.data(), uint32_t(image.size())), 110u);

    iccTextDescriptionType fromImage;
    ASSERT_EQ(fromImage.SetFromImage(image.data(), uint32_t(image.size())), kStatusOk);
    EXPECT_EQ(Bytes(fromImage), Bytes(built));

    // 100 bytes are fewer than the 110 the counts ask for, so the image is refused although its
    // type is right.
    EXPECT_EQ(fromImage.SetFromImage(image.data(), 100), kStatusInvalidData);
    // Four equal letters read the same in both byte orders, so this signature is wrong whichever
    // way it is taken. A wrong type has its own status, apart from broken data.
    std::memcpy(image.data(), "XXXX", 4);
    EXPECT_EQ(fromImage.SetFromImage(image.data(), uint32_t(image.size())), kStatusWrongImageType);
}

// ---- 'mluc' ----

TEST(MultiLocalizedUnicodeType, BuildsOneEnglishRecord) {
    iccMultiLocalizedUnicodeType tag;
    ASSERT_EQ(tag.SetText("abc"), kStatusOk);
    // Header of 16 bytes with one record of 12 bytes, then language, country, length 8 and offset
    // 28, then the string. The length counts the closing NUL: four units of two bytes, ending at
    // 36.
    const std::vector<uint8_t> expected = {'m', 'l', 'u', 'c', 0,   0,   0,   0,   0, 0,   0, 1,
                                           0,   0,   0,   12,  'e', 'n', 'U', 'S', 0, 0,   0, 8,
                                           0,   0,   0,   28,  0,   'a', 0,   'b', 0, 'c', 0, 0};
    EXPECT_EQ(Bytes(tag), expected);
    EXPECT_EQ(tag.GetRequiredSize(), 36u);
}

TEST(MultiLocalizedUnicodeType, DecodesRecordsAndRefusesBrokenOnes) {
    std::vector<uint8_t> pastEnd = MlucTag({{"en", "US", u"abcd"}});
    // Offset 20 is the length field of the first record, 4 bytes into the record that starts at
    // 16.
    PutBE32(pastEnd, 20, 10);  // length 10 from offset 28 runs 2 bytes past the tag
    std::vector<uint8_t> hugeCount = MlucTag({{"en", "US", u"ab"}});
    // 0x10000000 records of 12 bytes would take 0xC0000000 bytes, while the tag has 32. The count
    // must be checked against the tag before it sizes any table.
    PutBE32(hugeCount, 8, 0x10000000);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        iccStatus expected;
        // Expected decoded size, looked at only for tags that decode. Two records give 16 + 2 * 12
        // + 10 + 10 = 60; the fixture writes its strings without a NUL.
        uint32_t size;
    } cases[] = {
        {"two records", MlucTag({{"de", "DE", u"Hallo"}, {"en", "US", u"Hello"}}), kStatusOk, 60},
        {"no records", MlucTag({}), kStatusOk, 16},
        {"record size 16", MlucTag({{"en", "US", u"ab"}}, 16), kStatusInvalidData, 0},
        {"string past the tag", pastEnd, kStatusInvalidData, 0},
        {"record table past the tag", hugeCount, kStatusInvalidData, 0},
    };
    for (const auto& c : cases) {
        iccMultiLocalizedUnicodeType tag;
        EXPECT_EQ(LoadTagBytes(tag, c.bytes), c.expected) << c.what;
        if (c.expected == kStatusOk) {
            EXPECT_EQ(tag.size, c.size) << c.what;
        }
    }
}

TEST(MultiLocalizedUnicodeType, StringsWithGapsSurviveSecondDecodeAndAreLaidOutAfresh) {
    // The second string sits 10 bytes after the end of the first one.
    const std::vector<uint8_t> bytes =
        MlucTag({{"en", "US", u"first"}, {"fr", "FR", u"second", 16 + 24 + 10 + 10}});
    // The tag goes through a whole profile because LoadFromProfile is the path on which the bytes
    // are decoded a second time.
    const std::vector<uint8_t> profileBytes = BuildProfile({{"desc", bytes}}, 0x04300000);
    iccProfileRW profile;
    ASSERT_EQ(profile.LoadFromMemory(profileBytes.data(), profileBytes.size()), kStatusOk);

    iccMultiLocalizedUnicodeType tag;
    ASSERT_EQ(tag.LoadFromProfile(0, profile), kStatusOk);  // decodes twice
    // The size counts the content without the gap, 62 bytes, while the second string really ends
    // at byte 72. A second decode bounded by this size would refuse the string at offset 60, so
    // the decoder has to use the number of bytes held.
    EXPECT_EQ(tag.size, 16u + 24 + 10 + 12);
    EXPECT_EQ(tag.records[1].offset, 60u);
    EXPECT_EQ(Units(tag.strings[0]), u"first");
    EXPECT_EQ(Units(tag.strings[1]), u"second");

    // Encoding places the strings back to back: the second moves from offset 60 to 50 and the gap
    // disappears. Until then the records keep the offsets that were read.
    ASSERT_NE(tag.EncodedBytes().bytes.data(), nullptr);
    EXPECT_EQ(Bytes(tag), MlucTag({{"en", "US", u"first"}, {"fr", "FR", u"second"}}));
}

TEST(MultiLocalizedUnicodeType, RecordsSharingOneStringKeepIt) {
    // Both records point at offset 40, right after the table (16 + 2 * 12), so 12 bytes of text
    // serve two records and the tag is 52 bytes long.
    const std::vector<uint8_t> bytes =
        MlucTag({{"en", "US", u"shared"}, {"en", "GB", u"shared", 40}});
    ASSERT_EQ(bytes.size(), 52u);
    iccMultiLocalizedUnicodeType tag;
    ASSERT_EQ(LoadTagBytes(tag, bytes), kStatusOk);
    // The size counts the string once per record: 40 + 2 * 12 = 64. It can therefore exceed the
    // bytes read and must not be used as a limit for reading them.
    EXPECT_EQ(tag.size, 64u);  // more than the tag holds
    EXPECT_EQ(Units(tag.strings[1]), u"shared");
    ASSERT_NE(tag.EncodedBytes().bytes.data(), nullptr);
    // Sharing is not kept on writing; each record gets its own copy of the text.
    EXPECT_EQ(Bytes(tag), MlucTag({{"en", "US", u"shared"}, {"en", "GB", u"shared"}}));
}

TEST(MultiLocalizedUnicodeType, NewBytesAreReadWithinTheirOwnLength) {
    // A first tag with a gap leaves the object holding more bytes than its size; bytes set
    // afterwards, by every way bytes enter the object, are bounded by their own length.
    const std::vector<uint8_t> gapped =
        MlucTag({{"en", "US", u"first"}, {"fr", "FR", u"second", 16 + 24 + 10 + 90}});
    std::vector<uint8_t> small = MlucTag({{"en", "US", u"ab"}});
    // Offset 24 is the record's string offset. The 4 bytes at 100 would still lie inside the 152
    // bytes held before, so a limit left over from the first tag would accept them; the new length
    // of 32 does not.
    PutBE32(small, 24, 100);  // the string claims offset 100 of a 32-byte tag
    ASSERT_EQ(small.size(), 32u);
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing. A further way of
        // setting bytes can be covered by adding a row.
        iccStatus (*fill)(iccMultiLocalizedUnicodeType&, const std::vector<uint8_t>&);
    } cases[] = {
        {"SetRawData",
         [](iccMultiLocalizedUnicodeType& t, const std::vector<uint8_t>& b) {
             return t.SetRawData(b.data(), uint32_t(b.size()));
         }},
        {"SetData",
         [](iccMultiLocalizedUnicodeType& t, const std::vector<uint8_t>& b) {
             return t.SetData(b.data(), uint32_t(b.size()), false);
         }},
    };
    for (const auto& c : cases) {
        iccMultiLocalizedUnicodeType tag;
        ASSERT_EQ(LoadTagBytes(tag, gapped), kStatusOk) << c.what;
        // Precondition of the test: unless the object holds more bytes than its size, an outdated
        // limit would go unnoticed.
        ASSERT_GT(gapped.size(), tag.size) << c.what;
        EXPECT_EQ(c.fill(tag, small), kStatusInvalidData) << c.what;
    }
}

TEST(MultiLocalizedUnicodeType, LengthsAddingUpPastAnyTagAreRefusedBeforeCopying) {
    // 2100 records that all name the same 1 MiB string claim more than 2^31 bytes in all.
    const uint32_t count = 2100;
    const uint32_t stringBytes = 1u << 20;
    const uint32_t stringAt = 16 + 12 * count;
    // Starts from an empty tag for its header, then patches the count and appends table and string
    // by hand, since every record has to name the same bytes.
    std::vector<uint8_t> bytes = MlucTag({});
    PutBE32(bytes, 8, count);
    bytes.resize(stringAt + stringBytes, 0);
    for (uint32_t i = 0; i < count; ++i) {
        PutBE32(bytes, 16 + 12 * i, 0x656E5553);  // en, US
        PutBE32(bytes, 20 + 12 * i, stringBytes);
        PutBE32(bytes, 24 + 12 * i, stringAt);
    }
    iccMultiLocalizedUnicodeType tag;
    EXPECT_EQ(LoadTagBytes(tag, bytes), kStatusInvalidData);
    // No string may be left behind, which shows that the sum is checked before copying starts.
    EXPECT_TRUE(tag.strings.empty());

    // The same records with a sum that fits decode, each keeping the shared string.
    PutBE32(bytes, 8, 3);
    iccMultiLocalizedUnicodeType fits;
    ASSERT_EQ(LoadTagBytes(fits, bytes), kStatusOk);
    ASSERT_EQ(fits.strings.size(), 3u);
    // Lengths are in bytes and strings in 16-bit units, so 1 MiB becomes 524,288 units.
    EXPECT_EQ(fits.strings[2].size(), stringBytes / 2);
    EXPECT_EQ(fits.size, 16u + 36 + 3 * stringBytes);
}

TEST(MultiLocalizedUnicodeType, SharedStringsDecodeToABoundedMultipleOfTheTag) {
    // Records naming one 64 KiB string: 15 of them decode; 1000 would claim 64 MiB from a tag of
    // 76 KiB and are refused before anything is copied.
    const uint32_t stringBytes = 1u << 16;
    auto tagWith = [&](uint32_t count) {
        // The table always has room for 1000 records, whatever the count, so both tags are 12,016
        // + 65,536 = 77,552 bytes long. Only the claimed total differs: 15 records ask for 983,040
        // bytes, about 12.7 times the tag.
        const uint32_t stringAt = 16 + 12 * 1000;
        std::vector<uint8_t> bytes = MlucTag({});
        PutBE32(bytes, 8, count);
        bytes.resize(stringAt + stringBytes, 0);
        for (uint32_t i = 0; i < count; ++i) {
            PutBE32(bytes, 16 + 12 * i, 0x656E5553);
            PutBE32(bytes, 20 + 12 * i, stringBytes);
            PutBE32(bytes, 24 + 12 * i, stringAt);
        }
        return bytes;
    };
    iccMultiLocalizedUnicodeType few;
    ASSERT_EQ(LoadTagBytes(few, tagWith(15)), kStatusOk);
    EXPECT_EQ(few.strings.size(), 15u);
    iccMultiLocalizedUnicodeType many;
    EXPECT_EQ(LoadTagBytes(many, tagWith(1000)), kStatusInvalidData);
    // As above, a refused tag leaves no partly copied strings.
    EXPECT_TRUE(many.strings.empty());
}

TEST(MultiLocalizedUnicodeType, HostOrderImageRoundTrips) {
    const std::vector<uint8_t> file = MlucTag({{"en", "US", u"ab"}, {"ja", "JP", u"\u65e5"}});
    std::vector<uint8_t> image = file;
    // Signature, record count and record size. The reserved word at 4 is zero and needs no swap.
    for (size_t at : {0, 8, 12}) SwapUInt32(image.data() + at);
    // Language and country are two separate 16-bit codes. Swapping them as one 32-bit word would
    // also exchange them with each other.
    for (size_t r = 0; r < 2; ++r) {
        SwapUInt16(image.data() + 16 + 12 * r);
        SwapUInt16(image.data() + 18 + 12 * r);
        SwapUInt32(image.data() + 20 + 12 * r);
        SwapUInt32(image.data() + 24 + 12 * r);
    }
    // The strings start after the table, at 16 + 2 * 12 = 40, and hold 16-bit units up to the end
    // at 46.
    for (size_t at = 40; at < image.size(); at += 2) SwapUInt16(image.data() + at);
    ASSERT_EQ(iccMultiLocalizedUnicodeType::ImageSize(image.data(), uint32_t(image.size())),
              file.size());

    iccMultiLocalizedUnicodeType tag;
    ASSERT_EQ(tag.SetFromImage(image.data(), uint32_t(image.size())), kStatusOk);
    EXPECT_EQ(Bytes(tag), file);
    // One byte less cuts the last unit of the Japanese string, which must be refused even though
    // the object already holds a good tag.
    EXPECT_EQ(tag.SetFromImage(image.data(), uint32_t(image.size() - 1)), kStatusInvalidData);
}

// ---- iccDescriptionText ----

TEST(DescriptionText, KindFollowsProfileVersion) {
    // The version alone picks the kind of tag. 0x03FFFFFF is the last value that still gives the
    // older description type and 0x04000000 the first that gives the localized one.
    struct Case {
        uint32_t version;
        uint32_t type;
        // "hello" takes 3 * 5 + 95 = 110 bytes as a description, or 28 bytes of header and record
        // plus 12 for six units with the NUL.
        uint32_t size;
    } cases[] = {{0x02100000, kTypeTextDescription, 3 * 5 + 95},
                 {0x03FFFFFF, kTypeTextDescription, 3 * 5 + 95},
                 {0x04000000, kTypeMultiLocalizedUnicode, 28 + 12},
                 {0x04300000, kTypeMultiLocalizedUnicode, 28 + 12}};
    for (const auto& c : cases) {
        iccDescriptionText text(c.version);
        ASSERT_EQ(text.SetText("hello"), kStatusOk);
        EXPECT_EQ(text.Size(), c.size);
        const uint8_t* bytes = text.TagBytes();
        ASSERT_NE(bytes, nullptr);
        // The type is read from the encoded bytes, so the bytes handed out are checked as well as
        // the holder's own view.
        EXPECT_EQ(LoadBE32(bytes), c.type);
        EXPECT_EQ(text.GetText(), "hello");
    }
}

TEST(DescriptionText, FindsTheEnglishRecord) {
    struct Case {
        std::vector<MlucRecord> records;
        // Without an English record there is no text; another language is not used instead. Of
        // several English records the first one counts, whatever its country. The text comes out
        // as UTF-8, where the surrogate pair of the last row becomes one four-byte sequence.
        std::optional<std::string> expected;
    } cases[] = {
        {{{"de", "DE", u"Bild"}, {"en", "US", u"Picture"}}, "Picture"},
        {{{"de", "DE", u"Bild"}, {"fr", "FR", u"Image"}}, std::nullopt},
        {{{"en", "GB", u"Colour"}, {"en", "US", u"Color"}}, "Colour"},
        {{{"en", "US", u"Caf\u00e9 \U0001F600"}}, "Caf\xc3\xa9 \xf0\x9f\x98\x80"},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = MlucTag(c.records);
        iccDescriptionText text;
        ASSERT_EQ(text.SetFromTag(0x04200000, bytes.data(), uint32_t(bytes.size())), kStatusOk);
        EXPECT_EQ(text.GetText(), c.expected);
    }
}

// A holder made without a version or a tag has no kind, so even setting a text fails. GetText
// gives nullopt and not an empty string, which keeps "no text" apart from "a text of length zero".
TEST(DescriptionText, EmptyHolderFails) {
    iccDescriptionText text;
    uint8_t out[8];
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(text.SetText("x"), kStatusFailed);
    EXPECT_EQ(text.EncodeInto(out, sizeof out), kStatusFailed);
    EXPECT_EQ(text.TagBytes(), nullptr);
    EXPECT_EQ(text.Size(), 0u);
    EXPECT_EQ(text.GetText(), std::nullopt);
}

// ---- Debian corpus against Little CMS ----

// 'desc' tags of the corpus that end before the 67 ScriptCode bytes their layout requires.
const std::set<std::string> kShortDescriptionTags = {"LStar-RGB.icc desc"};

// The parameter is the path of one profile, so each profile of the corpus is a test of its own and
// a failure names it.
class CorpusTextTags : public ::testing::TestWithParam<std::string> {};

namespace {

// The text Little CMS holds for the tag, for the language and country given.
std::wstring LcmsWide(cmsHPROFILE h, uint32_t signature, const char language[3],
                      const char country[3]) {
    // The object belongs to the open Little CMS profile and is not freed here.
    auto* mlu = static_cast<cmsMLU*>(cmsReadTag(h, cmsTagSignature(signature)));
    if (!mlu) return L"<none>";
    // Called without a buffer, the function returns the bytes needed; the second call fills a
    // buffer of that size. The count is in bytes, hence the division by the width of wchar_t.
    const cmsUInt32Number bytes = cmsMLUgetWide(mlu, language, country, nullptr, 0);
    // The extra zero element ends the text even if the library reports no bytes at all.
    std::vector<wchar_t> text(bytes / sizeof(wchar_t) + 1, 0);
    cmsMLUgetWide(mlu, language, country, text.data(), bytes);
    return std::wstring(text.data());
}

std::string LcmsAscii(cmsHPROFILE h, uint32_t signature) {
    auto* mlu = static_cast<cmsMLU*>(cmsReadTag(h, cmsTagSignature(signature)));
    // The marker turns an unreadable tag into a visible mismatch instead of a null access.
    if (!mlu) return "<none>";
    const cmsUInt32Number bytes = cmsMLUgetASCII(mlu, cmsNoLanguage, cmsNoCountry, nullptr, 0);
    std::vector<char> text(bytes + 1, 0);
    cmsMLUgetASCII(mlu, cmsNoLanguage, cmsNoCountry, text.data(), bytes);
    return std::string(text.data());
}

// Each unit becomes one wide character, so surrogate halves stay two elements. Reading stops at a
// NUL because the stored string may carry one.
std::wstring Wide(const std::vector<uint16_t>& units) {
    std::wstring s;
    for (uint16_t u : units) {
        if (u == 0) break;
        s += wchar_t(u);
    }
    return s;
}

}  // namespace

TEST_P(CorpusTextTags, DecodeLikeLittleCms) {
    const std::vector<uint8_t> bytes = ReadFileBytes(GetParam());
    iccProfileRW profile;
    ASSERT_EQ(profile.LoadFromMemory(bytes.data(), bytes.size()), kStatusOk);
    LcmsProfile lcms(bytes);
    ASSERT_NE(lcms.handle, nullptr);

    for (int32_t i = 0; i < profile.tagCount; ++i) {
        const uint32_t signature = profile.tags[i].signature;
        const std::string name = SignatureToText(signature);
        // Little CMS does not read every tag. Where it gives nothing, our decoder must still
        // succeed, but there is no text to compare with.
        const bool known = cmsReadTag(lcms.handle, cmsTagSignature(signature)) != nullptr;
        if (signature == MakeSignature("desc") || signature == MakeSignature("cprt")) {
            // Little CMS reads these two everywhere, so the comparisons below always run.
            EXPECT_TRUE(known || kShortDescriptionTags.count(BaseName(GetParam()) + " " + name))
                << name;
        }
        switch (profile.GetTagTypeSignature(i)) {
            case kTypeText: {
                iccTextType tag;
                ASSERT_EQ(tag.LoadFromProfile(i, profile), kStatusOk) << name;
                if (known) {
                    // One side is a std::string, so this compares characters and not pointers.
                    EXPECT_EQ(tag.GetText(), LcmsAscii(lcms.handle, signature)) << name;
                }
                break;
            }
            case kTypeTextDescription: {
                iccTextDescriptionType tag;
                // The key is the file name, a space and the tag signature, as in
                // kShortDescriptionTags.
                const bool cutShort =
                    kShortDescriptionTags.count(BaseName(GetParam()) + " " + name);
                if (cutShort) {
                    // Its counts ask for more bytes than the tag has: its ScriptCode part is
                    // cut, its texts are whole.
                    const uint8_t* t = profile.GetTagData(i);
                    const uint32_t ascii = LoadBE32(t + 8);
                    const uint32_t unicode = LoadBE32(t + 16 + ascii);
                    // A whole tag has 90 bytes besides its texts: 12 + 8 + 3 fixed bytes and the
                    // 67-byte ScriptCode field. Being below that sum proves that the listed tag
                    // really is short.
                    EXPECT_LT(profile.GetTagDataSize(i), ascii + 2 * unicode + 90) << name;
                }
                ASSERT_EQ(tag.LoadFromProfile(i, profile), kStatusOk) << name;
                // Checked in both directions: a cut tag that is not listed fails as well as a
                // listed one that is whole.
                EXPECT_EQ(tag.scriptCodeCutShort, cutShort) << name;
                EXPECT_FALSE(tag.AsciiText().empty()) << name;
                if (known) {
                    EXPECT_EQ(tag.AsciiText(), LcmsAscii(lcms.handle, signature)) << name;
                }
                break;
            }
            case kTypeMultiLocalizedUnicode: {
                iccMultiLocalizedUnicodeType tag;
                ASSERT_EQ(tag.LoadFromProfile(i, profile), kStatusOk) << name;
                EXPECT_EQ(tag.size, tag.GetRequiredSize()) << name;
                const auto* english = tag.FindString(kLanguageEnglish);
                // This break leaves the switch, not the loop, so the next tag is still examined.
                if (!known || !english) break;
                // FindString returns a pointer into tag.strings. Its distance from the start is
                // the index of the matching record, because strings and records run in parallel.
                const size_t r = size_t(english - tag.strings.data());
                // The country code is packed with its first letter in the high byte: 0x5553 gives
                // 'U' and 'S'. Asking for exactly this country keeps Little CMS from choosing
                // another English record.
                const char country[3] = {char(tag.records[r].country >> 8),
                                         char(tag.records[r].country), 0};
                EXPECT_EQ(Wide(*english), LcmsWide(lcms.handle, signature, "en", country)) << name;
                break;
            }
            default:
                break;
        }
    }
}

// Every cut of a real tag that ends before its content is refused without reading past the
// bytes given; every cut that keeps the content decodes to the same text.
TEST_P(CorpusTextTags, CutTagsAreRefused) {
    const std::vector<uint8_t> bytes = ReadFileBytes(GetParam());
    iccProfileRW profile;
    ASSERT_EQ(profile.LoadFromMemory(bytes.data(), bytes.size()), kStatusOk);
    for (int32_t i = 0; i < profile.tagCount; ++i) {
        const uint8_t* data = profile.GetTagData(i);
        const uint32_t n = profile.GetTagDataSize(i);
        const std::string name = SignatureToText(profile.tags[i].signature);
        const uint32_t type = profile.GetTagTypeSignature(i);
        if (type == kTypeTextDescription) {
            iccTextDescriptionType full;
            if (full.LoadFromProfile(i, profile) != kStatusOk) continue;
            // The texts need the bytes through the Unicode part; the ScriptCode part may be
            // cut, and is then told to be.
            for (uint32_t cut = 0; cut < n; ++cut) {
                iccTextDescriptionType tag;
                const iccStatus status = tag.SetRawData(data, cut);
                // The required size ends with the Unicode part, while size describes the complete
                // layout. A cut between them decodes and is flagged; a cut at or beyond size only
                // loses trailing bytes and is not.
                EXPECT_EQ(status == kStatusOk, cut >= full.GetRequiredSize()) << name << " " << cut;
                if (status == kStatusOk) {
                    EXPECT_EQ(tag.AsciiText(), full.AsciiText());
                    EXPECT_EQ(tag.unicodeText, full.unicodeText);
                    EXPECT_EQ(tag.scriptCodeCutShort, cut < full.size) << name << " " << cut;
                }
            }
        } else if (type == kTypeMultiLocalizedUnicode) {
            iccMultiLocalizedUnicodeType full;
            ASSERT_EQ(full.LoadFromProfile(i, profile), kStatusOk) << name;
            // The end is worked out apart from the decoder. Strings may come in any order, be
            // shared or leave gaps, so the furthest end counts, and at least the record table is
            // needed. The 64-bit sum cannot wrap for 32-bit offsets and lengths.
            uint64_t end = kMlucRecordsOffset + uint64_t(kNameRecordSize) * full.recordCount;
            for (const auto& record : full.records)
                end = std::max(end, uint64_t(record.offset) + record.length);
            for (uint32_t cut = 0; cut < n; ++cut) {
                iccMultiLocalizedUnicodeType tag;
                const iccStatus status = tag.SetRawData(data, cut);
                EXPECT_EQ(status == kStatusOk, cut >= end) << name << " " << cut;
                if (status == kStatusOk) {
                    EXPECT_EQ(tag.strings, full.strings);
                }
            }
        }
    }
}

// Test names may hold only letters, digits and underscores and must be unique, so the path goes
// through CorpusTestName together with its index.
INSTANTIATE_TEST_SUITE_P(Debian, CorpusTextTags, ::testing::ValuesIn(CorpusProfiles()),
                         [](const auto& info) { return CorpusTestName(info.param, info.index); });
