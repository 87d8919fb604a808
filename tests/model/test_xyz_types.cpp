// The 'XYZ ' and 'sf32' tag types: small fixtures for the edge cases, the Debian corpus and
// written profiles against Little CMS.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <string>
#include <vector>

#include "model/profile.h"
#include "model/xyz_type.h"
#include "tests/common/corpus.h"
#include "tests/common/lcms.h"
#include "tests/common/tag_fixtures.h"

namespace {

// Takes raw s15Fixed16 integers, so a test controls the exact stored bits. The tag is 8 + 4 * n
// bytes long, and n may be a count the type does not allow. The type must have four characters,
// with the trailing space in "XYZ ".
std::vector<uint8_t> NumbersTag(const char* type, const std::vector<int32_t>& numbers) {
    std::vector<uint8_t> b;
    AppendText(b, type);
    AppendBE32(b, 0);
    for (int32_t n : numbers) AppendBE32(b, uint32_t(n));
    return b;
}

}  // namespace

TEST(XYZType, DecodesFirstNumber) {
    iccXYZType tag;
    ASSERT_EQ(LoadTagBytes(tag, NumbersTag("XYZ ", {63190, 65536, 54061})), kStatusOk);
    // 63190 / 65536 is 0.96420 and 54061 / 65536 is 0.82491, neither exactly the decimal written
    // here, hence the tolerance. Y is 65536 / 65536 and must be exactly 1.
    EXPECT_NEAR(tag.X, 0.9642, 0.0001);
    EXPECT_EQ(tag.Y, 1.0);
    EXPECT_NEAR(tag.Z, 0.8249, 0.0001);

    iccXYZType several;
    // Two triplets make 8 + 24 = 32 bytes. Only the first is decoded: -32768 gives -0.5 and 98304
    // gives 1.5.
    ASSERT_EQ(LoadTagBytes(several, NumbersTag("XYZ ", {-32768, 0, 98304, 7, 8, 9})), kStatusOk);
    EXPECT_EQ(several.size, 32u);
    EXPECT_EQ(several.X, -0.5);
    EXPECT_EQ(several.Z, 1.5);
    ASSERT_EQ(several.SetXYZ(0.25, 0.5, 0.75), kStatusOk);
    // Setting a value leaves one triplet, so the second one (7, 8, 9) is gone and the tag is back
    // to 20 bytes.
    EXPECT_EQ(Bytes(several), NumbersTag("XYZ ", {16384, 32768, 49152}));
}

// The last two cases show rounding in both directions: 1/3 * 65536 = 21845.33 goes down to 21845,
// and 0.96420001 * 65536 = 63189.8 goes up to 63190, where truncation would give 63189.
TEST(XYZType, SetXYZStoresNearestFixedPoint) {
    struct Case {
        double x;
        uint32_t stored;
        double decoded;
    } cases[] = {{0.5, 0x00008000, 0.5},
                 {-0.5, 0xFFFF8000, -0.5},
                 {1.0 / 3, 0x00005555, 21845.0 / 65536},
                 {0.96420001, 63190, 63190.0 / 65536}};
    for (const auto& c : cases) {
        iccXYZType tag;
        ASSERT_EQ(tag.SetXYZ(c.x, 1.0, 0.0), kStatusOk);
        ASSERT_EQ(tag.size, 20u);
        EXPECT_EQ(LoadBE32(tag.raw.get()), kTypeXYZ);
        // X starts at byte 8, after the type signature and four reserved bytes.
        EXPECT_EQ(LoadBE32(tag.raw.get() + 8), c.stored) << c.x;
        // Exact equality holds because a 32-bit integer divided by 65536 has an exact double. The
        // decoded member must be the stored value, not the argument that was passed in.
        EXPECT_EQ(tag.X, c.decoded) << c.x;
        EXPECT_EQ(tag.Y, 1.0);
    }
}

// A single XYZ value needs 20 bytes; two numbers make only 16 and the bare prefix 8.
TEST(XYZType, RefusesOtherTypesAndShortTags) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {{"curv tag", CurvTag({0x0100})},
                 {"two numbers only", NumbersTag("XYZ ", {1, 2})},
                 {"prefix only", NumbersTag("XYZ ", {})}};
    for (const auto& c : cases) {
        iccXYZType tag;
        EXPECT_EQ(LoadTagBytes(tag, c.bytes), kStatusInvalidData) << c.what;
    }
    iccXYZType wrongImage;
    // An object already marked as another type gets a different status from bytes that fail to
    // load, so callers can tell the two apart.
    wrongImage.typeSignature = MakeSignature("curv");
    EXPECT_EQ(wrongImage.SetXYZ(1, 1, 1), kStatusWrongImageType);
}

// The count is the whole numbers that fit after the 8-byte prefix: (46 - 8) / 4 gives 9, and the
// two stray bytes are ignored. The required size is then 44, without them. An empty array is valid
// here, unlike an empty XYZ tag.
TEST(S15Fixed16ArrayType, CountsValuesFromSize) {
    std::vector<int32_t> nine = {65536, 0, 0, 0, 65536, 0, 0, 0, -65536};
    std::vector<uint8_t> odd = NumbersTag("sf32", nine);
    odd.push_back(0xAA);
    odd.push_back(0xBB);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t count;
    } cases[] = {{"44 bytes", NumbersTag("sf32", nine), 9},
                 {"46 bytes", odd, 9},
                 {"no values", NumbersTag("sf32", {}), 0}};
    for (const auto& c : cases) {
        iccS15Fixed16ArrayType tag;
        ASSERT_EQ(LoadTagBytes(tag, c.bytes), kStatusOk) << c.what;
        EXPECT_EQ(tag.valueCount, c.count) << c.what;
        EXPECT_EQ(tag.GetRequiredSize(), 8 + 4 * c.count) << c.what;
        if (c.count == 9) {
            EXPECT_EQ(tag.values, nine) << c.what;
            EXPECT_EQ(tag.GetValuesAsDoubles(), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, -1}));
        }
    }
}

TEST(S15Fixed16ArrayType, RefusesOtherTypes) {
    iccS15Fixed16ArrayType tag;
    EXPECT_EQ(LoadTagBytes(tag, CurvTag({0x0100})), kStatusInvalidData);
    // The signature is right, but the tag ends before the 8-byte prefix is complete.
    EXPECT_EQ(LoadTagBytes(tag, std::vector<uint8_t>{'s', 'f', '3', '2'}), kStatusInvalidData);
}

TEST(S15Fixed16ArrayType, EncodesEditedValuesThatLittleCmsReads) {
    const std::vector<int32_t> identity = {65536, 0, 0, 0, 65536, 0, 0, 0, 65536};
    const std::vector<uint8_t> bytes =
        BuildProfile({{"wtpt", NumbersTag("XYZ ", {63190, 65536, 54061})},
                      {"chad", NumbersTag("sf32", identity)}});
    iccProfileRW profile;
    ASSERT_EQ(profile.LoadFromMemory(bytes.data(), bytes.size()), kStatusOk);
    ASSERT_EQ(profile.AddDescription("chad"), kStatusOk);

    iccS15Fixed16ArrayType chad;
    ASSERT_EQ(chad.LoadFromProfileBySignature(MakeSignature("chad"), profile), kStatusOk);
    // Index 1 is row 0, column 1, and index 8 is the last diagonal entry. Both new values are
    // exact in s15Fixed16 (8192 and -163840), so the matrix can be compared exactly after the
    // round trip.
    chad.values[1] = DoubleToS15Fixed16(0.125);
    chad.values[8] = DoubleToS15Fixed16(-2.5);
    const uint8_t* encoded = chad.EncodedBytes().bytes.data();
    ASSERT_NE(encoded, nullptr);
    ASSERT_EQ(profile.SetTag(MakeSignature("chad"), encoded, int32_t(chad.size)), kStatusOk);

    iccXYZType white;
    ASSERT_EQ(white.LoadFromProfileBySignature(MakeSignature("wtpt"), profile), kStatusOk);
    ASSERT_EQ(white.SetXYZ(0.95, 1.0, 1.089), kStatusOk);
    ASSERT_EQ(profile.SetTag(MakeSignature("wtpt"), white.EncodedBytes().bytes.data(),
                             int32_t(white.size)),
              kStatusOk);

    std::vector<uint8_t> written;
    ASSERT_EQ(profile.SaveToMemory(written), kStatusOk);
    LcmsProfile lcms(written);
    ASSERT_NE(lcms.handle, nullptr);
    const auto* matrix =
        static_cast<const cmsFloat64Number*>(cmsReadTag(lcms.handle, cmsSigChromaticAdaptationTag));
    ASSERT_NE(matrix, nullptr);
    const double expected[9] = {1, 0.125, 0, 0, 1, 0, 0, 0, -2.5};
    for (int k = 0; k < 9; ++k) EXPECT_DOUBLE_EQ(matrix[k], expected[k]) << k;
    const auto* xyz =
        static_cast<const cmsCIEXYZ*>(cmsReadTag(lcms.handle, cmsSigMediaWhitePointTag));
    ASSERT_NE(xyz, nullptr);
    // The expected values are the members as rounded by SetXYZ, not the arguments. 1.089 * 65536 =
    // 71368.7 is stored as 71369, so Z is only within 1/65536 of 1.089, as the last check states.
    EXPECT_DOUBLE_EQ(xyz->X, white.X);
    EXPECT_DOUBLE_EQ(xyz->Y, 1.0);
    EXPECT_DOUBLE_EQ(xyz->Z, white.Z);
    EXPECT_NEAR(white.Z, 1.089, 1.0 / 65536);
}

class CorpusNumberTags : public ::testing::TestWithParam<std::string> {};

// Each corpus file is a test of its own, so an ASSERT ends the check of that file alone. The tag's
// type, not its signature, decides which class decodes it.
TEST_P(CorpusNumberTags, DecodeLikeLittleCms) {
    const std::vector<uint8_t> bytes = ReadFileBytes(GetParam());
    iccProfileRW profile;
    ASSERT_EQ(profile.LoadFromMemory(bytes.data(), bytes.size()), kStatusOk);
    LcmsProfile lcms(bytes);
    ASSERT_NE(lcms.handle, nullptr);

    for (int32_t i = 0; i < profile.tagCount; ++i) {
        const uint32_t signature = profile.tags[i].signature;
        const std::string name = SignatureToText(signature);
        // Null when Little CMS does not know the signature or cannot read the tag. Such an XYZ tag
        // must still load here but has nothing to be compared with.
        const void* peer = cmsReadTag(lcms.handle, cmsTagSignature(signature));
        const uint32_t type = profile.GetTagTypeSignature(i);
        if (type == kTypeXYZ) {
            iccXYZType tag;
            ASSERT_EQ(tag.LoadFromProfile(i, profile), kStatusOk) << name;
            // Every XYZ tag Little CMS knows is read as one cmsCIEXYZ.
            if (!peer) continue;
            const auto* xyz = static_cast<const cmsCIEXYZ*>(peer);
            EXPECT_DOUBLE_EQ(tag.X, xyz->X) << name;
            EXPECT_DOUBLE_EQ(tag.Y, xyz->Y) << name;
            EXPECT_DOUBLE_EQ(tag.Z, xyz->Z) << name;
        } else if (type == kTypeS15Fixed16Array) {
            iccS15Fixed16ArrayType tag;
            ASSERT_EQ(tag.LoadFromProfile(i, profile), kStatusOk) << name;
            EXPECT_EQ(tag.valueCount, (profile.GetTagDataSize(i) - 8) / 4) << name;
            // Only 'chad' is known to come back as nine doubles. The result for another signature
            // may have a different layout, so it must not be cast to a matrix.
            if (signature != cmsSigChromaticAdaptationTag) continue;
            ASSERT_NE(peer, nullptr) << name;
            ASSERT_EQ(tag.valueCount, 9u) << name;
            const auto* matrix = static_cast<const cmsFloat64Number*>(peer);
            const std::vector<double> values = tag.GetValuesAsDoubles();
            for (int k = 0; k < 9; ++k) EXPECT_DOUBLE_EQ(values[k], matrix[k]) << name << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Debian, CorpusNumberTags, ::testing::ValuesIn(CorpusProfiles()),
                         [](const auto& info) { return CorpusTestName(info.param, info.index); });
