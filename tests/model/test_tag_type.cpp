// The fill protocol of the tag base classes, through a small concrete type made for the test:
// a 'tst ' tag holding a count and that many 32-bit values.
#include <gtest/gtest.h>

#include <vector>

#include "model/profile.h"
#include "model/tag_type.h"
#include "tests/common/corpus.h"

namespace {

constexpr uint32_t kTestType = MakeSignature("tst ");

// The overrides are the steps the base class calls during a fill or an encode; the public fields
// let a test see how often Decode ran and make Encode fail on request.
class CountedValuesType : public iccTagType {
public:
    CountedValuesType() { SetTypeSignature(kTestType); }

    void Clear() override {
        values.clear();
        iccTagType::Clear();
    }
    iccStatus Decode() override {
        ++decodeRuns;
        // An object can be filled more than once, so old values go first and a refused decode
        // leaves the list empty.
        values.clear();
        if (CheckTypeSignature(kTestType) != kStatusOk) return kStatusInvalidData;
        ByteReader in = Reader();
        uint32_t count;
        if (!in.skip(8) || !in.u32(count)) return kStatusInvalidData;
        // Checked before the resize, so a count larger than the tag cannot cause an allocation. A
        // count of 3 with 8 bytes left needs 12 and is refused.
        if (!in.fits(in.position(), count, 4)) return kStatusInvalidData;
        values.resize(count);
        // The results of these reads can be ignored because fits has already shown that all count
        // words are there.
        for (auto& v : values) in.u32(v);
        return kStatusOk;
    }
    // 12 bytes of signature, reserved and count, then 4 for each value: three values need 24.
    uint32_t GetRequiredSize() override { return 12 + 4 * uint32_t(values.size()); }
    // Turns a host-order image into file order, which has to happen before Decode reads it as
    // big-endian.
    iccStatus ToBigEndian() override {
        const iccStatus status = CheckImageType(kTestType);
        if (status != kStatusOk) return status;
        // Swapping starts at the count, at offset 8; the signature is not touched by this loop,
        // though HostOrderImage expects it big-endian afterwards. One to three bytes left at the
        // end stay as they are.
        for (uint32_t at = 8; at + 4 <= size; at += 4) SwapUInt32(raw.get() + at);
        return kStatusOk;
    }
    iccStatus Encode() override { return failEncode ? kStatusFailed : kStatusOk; }

    std::vector<uint32_t> values;
    int decodeRuns = 0;
    bool failEncode = false;
};

std::vector<uint8_t> CountedTag(const std::vector<uint32_t>& values) {
    std::vector<uint8_t> b;
    AppendText(b, "tst ");
    // The reserved bytes are 1, 2, 3, 4 instead of zeros, so a test can tell that they were
    // carried over and in which order.
    AppendBE32(b, 0x01020304);
    AppendBE32(b, uint32_t(values.size()));
    for (uint32_t v : values) AppendBE32(b, v);
    return b;
}

}  // namespace

TEST(TagType, FillsFromProfileByIndexAndSharedIndex) {
    // The second entry has no bytes of its own and points at entry 0, so both table entries lead
    // to the same data.
    const std::vector<uint8_t> bytes =
        BuildProfile({{"aaaa", CountedTag({7, 8, 9})}, {"bbbb", {}, 0}});
    iccProfileRW profile;
    ASSERT_EQ(profile.LoadFromMemory(bytes.data(), bytes.size()), kStatusOk);

    CountedValuesType first;
    ASSERT_EQ(first.LoadFromProfile(0, profile), kStatusOk);
    EXPECT_EQ(first.values, (std::vector<uint32_t>{7, 8, 9}));
    EXPECT_EQ(first.decodeRuns, 1);  // once, as the fill sets the bytes
    EXPECT_EQ(first.size, 24u);
    EXPECT_EQ(first.reserved[0], 1);
    EXPECT_EQ(first.reserved[3], 4);

    CountedValuesType bySignature;
    ASSERT_EQ(bySignature.LoadFromProfileBySignature(MakeSignature("aaaa"), profile), kStatusOk);
    EXPECT_EQ(bySignature.values, first.values);
    EXPECT_EQ(bySignature.decodeRuns, 1);

    CountedValuesType shared;
    ASSERT_EQ(shared.LoadFromProfile(1, profile), kStatusOk);
    EXPECT_EQ(shared.values, first.values);
    // Compares the held bytes too, since equal values alone would not show that the reserved field
    // came through.
    EXPECT_EQ(std::vector<uint8_t>(shared.raw.get(), shared.raw.get() + shared.size),
              std::vector<uint8_t>(first.raw.get(), first.raw.get() + first.size));
}

TEST(TagType, FillFailures) {
    std::vector<uint8_t> curve;
    AppendText(curve, "curv");
    // With a zero count this is a complete 12-byte tag, so its signature is the only ground for
    // refusing it.
    AppendBE32(curve, 0);
    AppendBE32(curve, 0);
    std::vector<uint8_t> shortCount = CountedTag({1, 2});
    // Raises the count at offset 8 from 2 to 3 while the tag keeps its 20 bytes; three values
    // would need 24.
    PutBE32(shortCount, 8, 3);
    const std::vector<uint8_t> bytes = BuildProfile({{"curv", curve},
                                                     {"shrt", shortCount},
                                                     {"tiny", std::vector<uint8_t>{'t', 's'}},
                                                     {"none", {}}});
    iccProfileRW profile;
    ASSERT_EQ(profile.LoadFromMemory(bytes.data(), bytes.size()), kStatusOk);

    struct Case {
        const char* what;
        int32_t index;
    } cases[] = {{"other type signature", 0},          {"fewer bytes than the content needs", 1},
                 {"shorter than a type signature", 2}, {"empty tag", 3},
                 {"index past the table", 4},          {"negative index", -1}};
    for (const auto& c : cases) {
        // A new object for each case, so nothing from an earlier fill can affect the result.
        CountedValuesType tag;
        EXPECT_EQ(tag.LoadFromProfile(c.index, profile), kStatusInvalidData) << c.what;
    }

    // Bytes that are not there: a null pointer with a count is refused, not read.
    for (bool hostOrder : {false, true}) {
        CountedValuesType tag;
        EXPECT_EQ(tag.SetData(nullptr, 16, hostOrder), kStatusInvalidData) << hostOrder;
        EXPECT_EQ(tag.raw, nullptr) << hostOrder;
    }

    CountedValuesType missing;
    // A signature that the table lacks gives the same code as a bad index, and the tag stays
    // without bytes.
    EXPECT_EQ(missing.LoadFromProfileBySignature(MakeSignature("gone"), profile),
              kStatusInvalidData);
    EXPECT_EQ(missing.size, 0u);
    EXPECT_EQ(missing.raw, nullptr);
}

TEST(TagType, HostOrderImage) {
    std::vector<uint8_t> image(16);
    // Native integers copied as they lie in memory, so on a little-endian machine the signature's
    // letters are reversed too.
    const uint32_t words[4] = {kTestType, 0, 2, 0xAABBCCDD};
    std::memcpy(image.data(), words, 16);
    // A host-order image: type, reserved, count and two values.
    image.resize(20);
    // The count says two values but the first four words hold one; this fifth word brings the
    // image to the 12 + 4 * 2 = 20 bytes it needs.
    const uint32_t last = 5;
    std::memcpy(image.data() + 16, &last, 4);

    CountedValuesType tag;
    ASSERT_EQ(tag.SetData(image.data(), uint32_t(image.size()), true), kStatusOk);
    EXPECT_EQ(tag.values, (std::vector<uint32_t>{0xAABBCCDD, 5}));
    // Whatever order the image came in, the tag holds its bytes in file order.
    EXPECT_EQ(LoadBE32(tag.raw.get()), kTestType);

    const uint32_t wrong = MakeSignature("XYZ ");
    std::memcpy(image.data(), &wrong, 4);
    // In a host-order image a foreign signature gives kStatusWrongImageType, whereas the signature
    // check in Decode would give kStatusInvalidData.
    EXPECT_EQ(tag.SetData(image.data(), uint32_t(image.size()), true), kStatusWrongImageType);
}

TEST(TagType, RawDataFollowsEncode) {
    const std::vector<uint8_t> bytes = CountedTag({1});
    CountedValuesType tag;
    ASSERT_EQ(tag.SetRawData(bytes.data(), uint32_t(bytes.size())), kStatusOk);
    EXPECT_NE(tag.EncodedBytes().bytes.data(), nullptr);
    tag.failEncode = true;
    // The bytes are still held, but Encode runs again for this call and its failure withholds
    // them.
    EXPECT_EQ(tag.EncodedBytes().bytes.data(), nullptr);
}

TEST(TagType, EncodedBytesAreTheHeldBytesOrTheEncodesRefusal) {
    const std::vector<uint8_t> bytes = CountedTag({1, 2});
    CountedValuesType tag;
    EXPECT_EQ(tag.EncodedBytes().status, kStatusFailed);
    // The code equals the one a failing Encode gives here, so the text is what tells the two
    // causes apart.
    EXPECT_STREQ(tag.EncodedBytes().status.reason(), "tag: no bytes held");
    ASSERT_EQ(tag.SetRawData(bytes.data(), uint32_t(bytes.size())), kStatusOk);
    const iccTagBytes encoded = tag.EncodedBytes();
    ASSERT_EQ(encoded.status, kStatusOk);
    // Encode changes nothing in this type, so the bytes must come back whole, the non-zero
    // reserved field included.
    EXPECT_EQ(std::vector<uint8_t>(encoded.bytes.begin(), encoded.bytes.end()), bytes);
    tag.failEncode = true;
    const iccTagBytes refused = tag.EncodedBytes();
    EXPECT_EQ(refused.status, kStatusFailed);
    EXPECT_TRUE(refused.bytes.empty());
}

TEST(TagType, SetTypeSignatureClearsReserved) {
    CountedValuesType tag;
    tag.reserved[2] = 9;
    tag.SetTypeSignature(MakeSignature("mft1"));
    // The first letter sits in the highest byte: 'm' 6D, 'f' 66, 't' 74, '1' 31.
    EXPECT_EQ(tag.typeSignature, 0x6D667431u);
    for (uint8_t b : tag.reserved) EXPECT_EQ(b, 0);
}

TEST(TagType, ClearEmptiesAndBuffersArePadded) {
    const std::vector<uint8_t> bytes = CountedTag({1, 2, 3});
    CountedValuesType tag;
    // After the 12 bytes up to the count only 9 remain, while three values take 12.
    ASSERT_EQ(tag.SetRawData(bytes.data(), 21), kStatusInvalidData);  // 21 < 24 needed
    ASSERT_EQ(tag.AllocateRaw(21), kStatusOk);
    // size reports the 21 bytes asked for; padding of the buffer must not show in it.
    EXPECT_EQ(tag.size, 21u);
    tag.Clear();
    EXPECT_EQ(tag.size, 0u);
    EXPECT_EQ(tag.raw, nullptr);
    EXPECT_TRUE(tag.values.empty());
}

TEST(ByteReader, WordRunsEqualWordByWordReadsOrNothing) {
    std::vector<uint8_t> bytes(41);
    // 37 is odd, so the 41 bytes all differ modulo 256 and a run that starts one byte off or swaps
    // a pair cannot pass unnoticed.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 37 + 11);
    // Every start and length, odd starts and lengths that end exactly at the last byte too.
    for (uint64_t start = 0; start < 4; ++start) {
        // Runs go up to 4 bytes past the end, so each start also has lengths that must be refused.
        // From start 1, 20 words end exactly at byte 41 and 21 words do not fit.
        for (uint64_t n = 0; 2 * n + start <= bytes.size() + 4; ++n) {
            ByteReader run(bytes.data(), bytes.size());
            ByteReader single(bytes.data(), bytes.size());
            ASSERT_TRUE(run.seek(start) && single.seek(start));
            // Both lists start with a filler value, which shows below whether a refused run wrote
            // anything.
            std::vector<uint16_t> words(n, 0xABCD), expected(n, 0xABCD);
            const bool fits = start + 2 * n <= bytes.size();
            EXPECT_EQ(run.u16s(words.data(), n), fits) << start << " " << n;
            if (!fits) {
                // Refused without reading or moving.
                EXPECT_EQ(run.position(), start);
                EXPECT_EQ(words, std::vector<uint16_t>(n, 0xABCD));
                continue;
            }
            for (auto& word : expected) ASSERT_TRUE(single.u16(word));
            EXPECT_EQ(words, expected) << start << " " << n;
            EXPECT_EQ(run.position(), single.position());
        }
    }
}
