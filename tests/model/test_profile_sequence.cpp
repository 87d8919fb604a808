// The 'pseq' tag type: small fixtures for the layout rules and refusals, and sequences that
// Little CMS writes in version 2 ('desc' texts) and version 4 ('mluc' texts).
#include <gtest/gtest.h>
#include <lcms2.h>

#include <string>
#include <vector>

#include "model/profile.h"
#include "model/profile_sequence_type.h"
#include "tests/common/corpus.h"
#include "tests/common/lcms.h"
#include "tests/common/tag_fixtures.h"

namespace {

// An 'mluc' tag of one en-US record holding an ASCII text.
std::vector<uint8_t> MlucText(const std::string& text, uint32_t recordSize = 12) {
    // The iterators widen one char to one UTF-16 unit, which is right for ASCII alone. With a
    // 12-byte record the tag takes 28 bytes plus two per character, so "Maker" gives 28 + 10 = 38.
    return MlucTag({{"en", "US", std::u16string(text.begin(), text.end())}}, recordSize);
}

// Both texts are complete encoded tags, type signature included, because the sequence embeds them
// in that form. The tests fill this struct by position, so the field order matters: a third value
// sets technology and a fourth manufacturer.
struct Description {
    std::vector<uint8_t> maker;
    std::vector<uint8_t> model;
    uint32_t technology = MakeSignature("CRT ");
    uint32_t manufacturer = MakeSignature("MAKR");
};

// padded: each text padded with zeros to a multiple of 4 bytes, as some writers do.
std::vector<uint8_t> SequenceTag(const std::vector<Description>& descriptions,
                                 bool padded = false) {
    // The header takes 12 bytes: signature, reserved zero and entry count. An empty list yields
    // just these.
    std::vector<uint8_t> b;
    AppendText(b, "pseq");
    AppendBE32(b, 0);
    AppendBE32(b, uint32_t(descriptions.size()));
    for (const auto& d : descriptions) {
        // The fixed part takes 20 bytes and says nothing about the length of the texts behind it,
        // so a reader finds the next entry by decoding both texts.
        AppendBE32(b, d.manufacturer);
        AppendText(b, "MODL");
        AppendBE32(b, 0x01020304);
        AppendBE32(b, 0x05060708);
        AppendBE32(b, d.technology);
        b.insert(b.end(), d.maker.begin(), d.maker.end());
        // This pads the whole buffer, which comes to the same as padding the text, because the
        // 12-byte header and the 20-byte fixed part are multiples of 4. A 95-byte text gains one
        // zero, a 94-byte text two.
        if (padded) PadTo4(b);
        b.insert(b.end(), d.model.begin(), d.model.end());
        if (padded) PadTo4(b);
    }
    return b;
}

}  // namespace

TEST(ProfileSequenceDescType, EmptySequence) {
    iccProfileSequenceDescType tag;
    ASSERT_EQ(LoadTagBytes(tag, SequenceTag({})), kStatusOk);
    EXPECT_EQ(tag.entryCount, 0u);
    EXPECT_TRUE(tag.entries.empty());
    EXPECT_EQ(tag.GetRequiredSize(), 12u);
}

TEST(ProfileSequenceDescType, DescriptionsFollowEachOther) {
    const std::vector<uint8_t> bytes = SequenceTag(
        {{DescTag({"abcd"}), DescTag({"abcdefg"})}, {DescTag({"second"}), DescTag({"model 2"})}});
    const std::vector<uint8_t> profileBytes = BuildProfile({{"pseq", bytes}});
    iccProfileRW profile;
    ASSERT_EQ(profile.LoadFromMemory(profileBytes.data(), profileBytes.size()), kStatusOk);
    iccProfileSequenceDescType tag;
    // Index 0 works because 'pseq' is the one tag in the fixture profile.
    ASSERT_EQ(tag.LoadFromProfile(0, profile), kStatusOk);  // decodes twice
    ASSERT_EQ(tag.entryCount, 2u);
    ASSERT_EQ(tag.entries.size(), 2u);

    const auto& first = tag.entries[0];
    // A 'desc' text of n characters takes 91 + n bytes here, so "abcd" gives 95 and "abcdefg" 98.
    // With the fixed part the entry comes to 213.
    EXPECT_EQ(first.size, 20u + 95 + 98);
    EXPECT_EQ(first.version, 0x2000000u);
    EXPECT_EQ(first.deviceManufacturer, MakeSignature("MAKR"));
    EXPECT_EQ(first.deviceModel, MakeSignature("MODL"));
    EXPECT_EQ(first.deviceAttributes[0], 0x01020304u);
    EXPECT_EQ(first.deviceAttributes[1], 0x05060708u);
    EXPECT_EQ(first.technology, MakeSignature("CRT "));
    EXPECT_EQ(first.manufacturerDesc.GetText(), "abcd");
    EXPECT_EQ(first.modelDesc.GetText(), "abcdefg");
    ASSERT_NE(first.manufacturerDesc.textDescription, nullptr);

    const auto& second = tag.entries[1];
    EXPECT_EQ(second.manufacturerDesc.GetText(), "second");
    EXPECT_EQ(second.modelDesc.GetText(), "model 2");
    // The second entry adds 20 + 97 + 98 = 215 bytes, which makes 12 + 213 + 215 = 440 in total.
    EXPECT_EQ(tag.GetRequiredSize(), 12u + 213 + 20 + 97 + 98);
    EXPECT_EQ(tag.size, bytes.size());

    ASSERT_NE(tag.EncodedBytes().bytes.data(), nullptr);
    EXPECT_EQ(Bytes(tag), bytes);
}

TEST(ProfileSequenceDescType, TextsPaddedToFourBytesAreSteppedOver) {
    // No field says whether the texts are padded, so the decoder must tell it from the bytes.
    // Without gaps the first entry ends at 12 + 20 + 95 + 94 = 221 and the second starts there;
    // padded, it starts at 224. A manufacturer that begins with zeros looks like padding, and a
    // decoder that skips zeros blindly would lose the entry's start.
    struct Case {
        const char* what;
        bool padded;
        uint32_t secondManufacturer;
    } cases[] = {{"padded", true, MakeSignature("MAKR")},
                 {"padded, zero manufacturer", true, 0},
                 {"no gaps, zero manufacturer", false, 0},
                 {"no gaps, manufacturer starting with a zero byte", false, 0x00414243}};
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes =
            SequenceTag({{DescTag({"abcd"}), DescTag({"xyz"})},
                         {DescTag({"two"}), DescTag({"models"}), 0, c.secondManufacturer}},
                        c.padded);
        iccProfileSequenceDescType tag;
        ASSERT_EQ(LoadTagBytes(tag, bytes), kStatusOk) << c.what;
        ASSERT_EQ(tag.entries.size(), 2u);
        // The expected 209 is the same for padded and gapless input: an entry's size leaves the
        // padding out.
        EXPECT_EQ(tag.entries[0].size, 20u + 95 + 94) << c.what;
        EXPECT_EQ(tag.entries[0].modelDesc.GetText(), "xyz") << c.what;
        EXPECT_EQ(tag.entries[1].deviceManufacturer, c.secondManufacturer) << c.what;
        EXPECT_EQ(tag.entries[1].technology, 0u) << c.what;
        EXPECT_EQ(tag.entries[1].manufacturerDesc.GetText(), "two") << c.what;
        EXPECT_EQ(tag.entries[1].modelDesc.GetText(), "models") << c.what;
    }
}

TEST(ProfileSequenceDescType, MlucMakerMakesBothTextsMultiLocalized) {
    const std::vector<uint8_t> bytes = SequenceTag({{MlucText("Maker"), MlucText("Model X")}});
    iccProfileSequenceDescType tag;
    ASSERT_EQ(LoadTagBytes(tag, bytes), kStatusOk);
    ASSERT_EQ(tag.entries.size(), 1u);
    const auto& entry = tag.entries[0];
    // The version follows from the type of the embedded text: the fixture is a bare tag with no
    // profile header around it.
    EXPECT_EQ(entry.version, 0x4000000u);
    ASSERT_NE(entry.manufacturerDesc.multiLocalized, nullptr);
    ASSERT_NE(entry.modelDesc.multiLocalized, nullptr);
    EXPECT_EQ(entry.manufacturerDesc.GetText(), "Maker");
    EXPECT_EQ(entry.modelDesc.GetText(), "Model X");
    // An 'mluc' text of one record has 16 bytes of header, 12 of record and two per character: 28
    // + 10 for "Maker", 28 + 14 for "Model X".
    EXPECT_EQ(entry.size, 20u + 38 + 42);
    ASSERT_NE(tag.EncodedBytes().bytes.data(), nullptr);
    EXPECT_EQ(Bytes(tag), bytes);
}

TEST(ProfileSequenceDescType, RefusesBrokenDescriptions) {
    std::vector<uint8_t> cut = SequenceTag({{DescTag({"maker"}), DescTag({"model"})}});
    // The last 67 bytes of a 'desc' text are a fixed field, so this cut leaves the ASCII text
    // whole and only shortens that field. It must be refused all the same.
    cut.resize(cut.size() - 10);
    std::vector<uint8_t> hugeCount = SequenceTag({{DescTag({"a"}), DescTag({"b"})}});
    // Offset 8 holds the entry count. The data behind it still describes a single entry.
    PutBE32(hugeCount, 8, 0x7FFFFFFF);
    std::vector<uint8_t> otherText;
    AppendText(otherText, "text");
    AppendBE32(otherText, 0);
    otherText.insert(otherText.end(), {'a', 0, 0, 0});
    std::vector<uint8_t> cutMluc = SequenceTag({{MlucText("maker"), MlucText("model")}});
    // Two bytes are the last UTF-16 unit of "model", while its record goes on claiming ten bytes.
    cutMluc.resize(cutMluc.size() - 2);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        iccStatus expected;
        // The text of what refused it, where the case checks it.
        const char* reason = nullptr;
    } cases[] = {
        {"mluc maker, desc model", SequenceTag({{MlucText("maker"), DescTag({"model"})}}),
         kStatusWrongImageType},
        {"desc maker, mluc model", SequenceTag({{DescTag({"maker"}), MlucText("model")}}),
         kStatusWrongImageType},
        {"embedded mluc with record size 16",
         SequenceTag({{MlucText("maker", 16), MlucText("model")}}), kStatusWrongImageType},
        {"embedded text type", SequenceTag({{otherText, otherText}}), kStatusWrongImageType},
        {"desc text past the tag", cut, kStatusInvalidData},
        {"mluc text past the tag", cutMluc, kStatusInvalidData},
        {"more descriptions than bytes", hugeCount, kStatusInvalidData},
        {"ScriptCode count 68 in a text",
         [] {
             std::vector<uint8_t> maker = DescTag({"maker"});
             // The ASCII text starts at 12 and takes 6 bytes with its terminator; 8 bytes of
             // Unicode language and count and 2 of ScriptCode follow, so the ScriptCode count is
             // byte 28. Its field holds 67 bytes, and 68 is the first count that does not fit.
             maker[12 + 6 + 8 + 2] = 68;
             return SequenceTag({{maker, DescTag({"model"})}});
         }(),
         kStatusInvalidData, "textDescription: ScriptCode count above 67"},
    };
    // Two kinds of refusal are told apart: an embedded type or layout that is not accepted gives
    // kStatusWrongImageType, and lengths or counts that the bytes cannot back give
    // kStatusInvalidData.
    for (const auto& c : cases) {
        iccProfileSequenceDescType tag;
        const iccStatus status = LoadTagBytes(tag, c.bytes);
        EXPECT_EQ(status, c.expected) << c.what;
        if (c.reason) {
            EXPECT_STREQ(status.reason(), c.reason) << c.what;
        }
    }
}

TEST(ProfileSequenceDescType, EncodeNeedsFilledHolders) {
    iccProfileSequenceDescType tag;
    // A tag that was not loaded has nothing to encode, which differs from a loaded sequence of
    // zero entries.
    EXPECT_EQ(tag.Encode(), kStatusFailed);
    ASSERT_EQ(LoadTagBytes(tag, SequenceTag({{DescTag({"a"}), DescTag({"b"})}})), kStatusOk);
    // One released text out of two is enough to make the encode fail, and the failure shows as a
    // null data pointer.
    tag.entries[0].modelDesc.Release();
    EXPECT_EQ(tag.EncodedBytes().bytes.data(), nullptr);
}

TEST(ProfileSequenceDescType, HostOrderImageTurnsToFileOrder) {
    // The entries differ in text type on purpose, so both kinds of embedded text are turned within
    // one tag.
    const std::vector<uint8_t> file =
        SequenceTag({{DescTag({"maker"}), DescTag({"model"})}, {MlucText("m4"), MlucText("x")}});
    iccProfileSequenceDescType reference;
    ASSERT_EQ(LoadTagBytes(reference, file), kStatusOk);

    // The host-order image of the same tag, turned by hand.
    std::vector<uint8_t> image = file;
    auto swap32 = [&](size_t at) { SwapUInt32(image.data() + at); };
    swap32(0);
    swap32(8);
    size_t at = 12;
    // Turns the number fields of one 'desc' text: signature, ASCII count, then Unicode language,
    // Unicode count and ScriptCode behind the ASCII text. Single-byte text stays as it is. Returns
    // the text's length, so "maker" with its terminator gives 6 + 90 = 96.
    auto desc = [&](size_t a) {
        swap32(a);
        swap32(a + 8);
        // Read from the untouched file bytes, because the count in the image has just been
        // swapped.
        const uint32_t ascii = LoadBE32(file.data() + a + 8);
        swap32(a + 12 + ascii);
        swap32(a + 16 + ascii);
        SwapUInt16(image.data() + a + 20 + ascii);
        return size_t(ascii + 90);
    };
    // The language and country at 16 and 18 are 16-bit values and are swapped singly; swapping
    // them as one 32-bit word would also exchange the two. Returns the length, 32 for "m4" and 30
    // for "x".
    auto mluc = [&](size_t a) {
        for (size_t k : {0, 8, 12, 20, 24}) swap32(a + k);
        SwapUInt16(image.data() + a + 16);
        SwapUInt16(image.data() + a + 18);
        const uint32_t length = LoadBE32(file.data() + a + 20);
        for (size_t k = 0; k < length; k += 2) SwapUInt16(image.data() + a + 28 + k);
        return size_t(28 + length);
    };
    for (int e = 0; e < 2; ++e) {
        for (size_t k = 0; k < 20; k += 4) swap32(at + k);
        at += 20;
        for (int t = 0; t < 2; ++t) at += e == 0 ? desc(at) : mluc(at);
    }
    // Proves that the walk met every field at its place: 12 + (20 + 96 + 96) + (20 + 32 + 30) =
    // 306.
    ASSERT_EQ(at, file.size());

    iccProfileSequenceDescType tag;
    // The last argument goes with the host-order image; the same tag in file order is loaded
    // through LoadTagBytes above.
    ASSERT_EQ(tag.SetData(image.data(), uint32_t(image.size()), true), kStatusOk);
    EXPECT_EQ(Bytes(tag), file);
    EXPECT_EQ(tag.entries[1].modelDesc.GetText(), "x");
}

// ---- sequences written by Little CMS ----

namespace {

struct LcmsEntry {
    const char* maker;
    const char* model;
    uint32_t makerSignature;
    uint32_t modelSignature;
    uint64_t attributes;
    uint32_t technology;
};

// These values serve both for writing and for checking. The attributes differ in their upper and
// lower halves, so exchanged words would show, and the last entry covers an empty text and zero
// signatures.
const LcmsEntry kLcmsEntries[] = {
    {"Maker One", "Model One", 0x41424344, 0x31323334, 0x0000000100000002ull, 0x43525420},
    {"Second maker", "A longer model name", 0x45464748, 0x35363738, 0x8000000000000001ull,
     0x41534344},
    {"", "x", 0, 0, 0, 0},
};

// A profile that Little CMS writes with a 'pseq' of the entries above.
std::vector<uint8_t> LcmsProfileWithSequence(double version) {
    cmsHPROFILE h = cmsCreate_sRGBProfile();
    // Little CMS chooses 'desc' or 'mluc' texts by the profile version, so the version is set
    // before the tag is written.
    cmsSetProfileVersion(h, version);
    const cmsUInt32Number n = std::size(kLcmsEntries);
    cmsSEQ* seq = cmsAllocProfileSequenceDescription(nullptr, n);
    for (cmsUInt32Number i = 0; i < n; ++i) {
        cmsPSEQDESC& d = seq->seq[i];
        d.deviceMfg = kLcmsEntries[i].makerSignature;
        d.deviceModel = kLcmsEntries[i].modelSignature;
        d.attributes = kLcmsEntries[i].attributes;
        d.technology = cmsTechnologySignature(kLcmsEntries[i].technology);
        // The sequence starts without texts; it frees the ones given to it.
        d.Manufacturer = cmsMLUalloc(nullptr, 1);
        d.Model = cmsMLUalloc(nullptr, 1);
        EXPECT_TRUE(cmsMLUsetASCII(d.Manufacturer, "en", "US", kLcmsEntries[i].maker));
        EXPECT_TRUE(cmsMLUsetASCII(d.Model, "en", "US", kLcmsEntries[i].model));
    }
    // EXPECT is used here because ASSERT needs a function returning void.
    EXPECT_TRUE(cmsWriteTag(h, cmsSigProfileSequenceDescTag, seq));
    // cmsWriteTag keeps its own copy of the sequence, so this one can be freed before the profile
    // is saved.
    cmsFreeProfileSequenceDescription(seq);
    std::vector<uint8_t> bytes = LcmsSaved(h);
    EXPECT_FALSE(bytes.empty());
    cmsCloseProfile(h);
    return bytes;
}

}  // namespace

// A failed ASSERT leaves this function only; the calling test goes on.
void ExpectLcmsEntries(const iccProfileSequenceDescType& tag, bool version4) {
    ASSERT_EQ(tag.entryCount, std::size(kLcmsEntries));
    for (size_t i = 0; i < std::size(kLcmsEntries); ++i) {
        const auto& expected = kLcmsEntries[i];
        const auto& entry = tag.entries[i];
        EXPECT_EQ(entry.version, version4 ? 0x4000000u : 0x2000000u) << i;
        EXPECT_EQ(entry.manufacturerDesc.multiLocalized != nullptr, version4) << i;
        EXPECT_EQ(entry.deviceManufacturer, expected.makerSignature) << i;
        EXPECT_EQ(entry.deviceModel, expected.modelSignature) << i;
        // The first word is the upper half: 1 and 2 join to 0x0000000100000002.
        EXPECT_EQ((uint64_t(entry.deviceAttributes[0]) << 32) | entry.deviceAttributes[1],
                  expected.attributes)
            << i;
        EXPECT_EQ(entry.technology, expected.technology) << i;
        EXPECT_EQ(entry.manufacturerDesc.GetText(), expected.maker) << i;
        EXPECT_EQ(entry.modelDesc.GetText(), expected.model) << i;
    }
}

class LcmsSequence : public ::testing::TestWithParam<double> {};

TEST_P(LcmsSequence, DecodesToTheSameEntries) {
    const std::vector<uint8_t> bytes = LcmsProfileWithSequence(GetParam());
    iccProfileRW profile;
    ASSERT_EQ(profile.LoadFromMemory(bytes.data(), bytes.size()), kStatusOk);
    const bool version4 = GetParam() >= 4;
    ASSERT_EQ(profile.IsVersion4(), version4);
    const int32_t index = profile.FindTag(MakeSignature("pseq"));
    ASSERT_GE(index, 0);
    ASSERT_EQ(profile.GetTagTypeSignature(index), kTypeProfileSequenceDesc);

    iccProfileSequenceDescType tag;
    ASSERT_EQ(tag.LoadFromProfile(index, profile), kStatusOk);
    ExpectLcmsEntries(tag, version4);

    // Encoded again, the texts follow each other without gaps and decode to the same entries.
    const uint8_t* encoded = tag.EncodedBytes().bytes.data();
    ASSERT_NE(encoded, nullptr);
    // This length is computed for gapless texts, so it can be smaller than the tag that Little CMS
    // wrote.
    const uint32_t needed = tag.GetRequiredSize();
    iccProfileSequenceDescType again;
    ASSERT_EQ(again.SetRawData(encoded, needed), kStatusOk);
    ExpectLcmsEntries(again, version4);
    EXPECT_EQ(again.GetRequiredSize(), needed);
}

// Names come from the position in the list, because a test name cannot hold the dot of 2.1. A
// reordered list needs other names.
INSTANTIATE_TEST_SUITE_P(Versions, LcmsSequence, ::testing::Values(2.1, 4.3),
                         [](const auto& info) { return info.index == 0 ? "V2" : "V4"; });
