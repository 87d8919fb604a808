// The 'curv' and 'para' tag types, the iccCurve holder and curve sampling, checked against
// hand-made tags and against Little CMS's evaluation of every curve tag of the corpus.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "model/curve.h"
#include "model/profile.h"
#include "tests/common/corpus.h"
#include "tests/common/tag_fixtures.h"

namespace {

// Compared below with whole words copied out of host-order images, so it stands for the native
// integer value and not for the four letters in file order.
constexpr uint32_t kCurv = MakeSignature("curv");
constexpr uint32_t kPara = MakeSignature("para");

// The entry count picks the meaning of the tag: none is the identity, one is a gamma code in
// u8Fixed8, and more make a table of 16-bit samples.
TEST(CurveType, DecodesIdentityGammaAndTable) {
    iccCurveType identity;
    ASSERT_EQ(LoadTagBytes(identity, CurvTag({})), kStatusOk);
    EXPECT_EQ(identity.entryCount, 0u);
    EXPECT_EQ(identity.gamma, 1.0);
    EXPECT_TRUE(identity.entries.empty());

    iccCurveType gamma;
    // 0x0233 is 563, and 563 / 256 is exactly 2.19921875, so the gamma can be compared without a
    // tolerance.
    ASSERT_EQ(LoadTagBytes(gamma, CurvTag({0x0233})), kStatusOk);
    EXPECT_EQ(gamma.entryCount, 1u);
    EXPECT_EQ(gamma.gamma, 2.19921875);

    iccCurveType table;
    ASSERT_EQ(LoadTagBytes(table, CurvTag({0, 32768, 65535})), kStatusOk);
    EXPECT_EQ(table.entryCount, 3u);
    EXPECT_EQ(table.entries, (std::vector<uint16_t>{0, 32768, 65535}));
    // 12 bytes of signature, reserved bytes and count, plus 3 entries of 2 bytes.
    EXPECT_EQ(table.GetRequiredSize(), 18u);
    // Decoding again (as every load does) gives the same fields.
    ASSERT_EQ(table.Decode(), kStatusOk);
    // A Decode that appended to the entries instead of replacing them would leave six here.
    EXPECT_EQ(table.entries, (std::vector<uint16_t>{0, 32768, 65535}));
}

TEST(CurveType, RefusesBrokenTags) {
    std::vector<uint8_t> truncated = CurvTag({1, 2, 3});
    // Drops one byte of the 18, so the last entry is half there.
    truncated.resize(truncated.size() - 1);
    std::vector<uint8_t> hugeCount = CurvTag({1});
    // The count sits at offset 8. In 32-bit arithmetic 12 + 2 * 0xFFFFFFFF wraps to 10, which
    // would seem to fit this 14-byte tag, so the size has to be worked out without wrapping.
    PutBE32(hugeCount, 8, 0xFFFFFFFF);
    // All 65537 entries are really present, so only the limit on the count can refuse this tag.
    std::vector<uint8_t> overLimit = CurvTag(std::vector<uint16_t>(0x10001, 7));
    std::vector<uint8_t> wrongType = CurvTag({1, 2});
    // The count and the entries stay valid; the signature alone is what must be refused.
    std::memcpy(wrongType.data(), "para", 4);
    std::vector<uint8_t> noCount = CurvTag({});
    // Ends the tag in the middle of the count, which takes bytes 8 to 11.
    noCount.resize(10);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Case> cases = {{"truncated", truncated},
                                     {"count that overflows", hugeCount},
                                     {"more than 65536 entries", overLimit},
                                     {"another type", wrongType},
                                     {"no count", noCount},
                                     {"shorter than a prefix", {'c', 'u', 'r'}}};
    for (const auto& c : cases) {
        iccCurveType curve;
        EXPECT_EQ(LoadTagBytes(curve, c.bytes), kStatusInvalidData) << c.name;
    }
    // 65536 entries is the largest count accepted; together with the 65537 of overLimit it pins
    // the limit from both sides.
    iccCurveType largest;
    EXPECT_EQ(LoadTagBytes(largest, CurvTag(std::vector<uint16_t>(0x10000, 7))), kStatusOk);
}

TEST(CurveType, SetEntriesClampsRoundsAndKeepsGammaCode) {
    iccCurveType curve;
    const double values[] = {-5.0, 70000.4, 1000.5, 1000.49};
    ASSERT_EQ(curve.SetEntries(4, values), kStatusOk);
    // -5 and 70000.4 are clamped to the ends of the 16-bit range, 1000.5 rounds up and 1000.49
    // rounds down.
    EXPECT_EQ(curve.entries, (std::vector<uint16_t>{0, 65535, 1001, 1000}));
    EXPECT_EQ(curve.size, 20u);
    // The held bytes are the file-order tag of those entries.
    EXPECT_EQ(std::vector<uint8_t>(curve.raw.get(), curve.raw.get() + curve.size),
              CurvTag({0, 65535, 1001, 1000}));

    const double gamma = 2.199219;
    // A single value is taken as a gamma and not as a table entry: 2.199219 * 256 is 563.000064,
    // stored as the code 563.
    ASSERT_EQ(curve.SetEntries(1, &gamma), kStatusOk);
    EXPECT_EQ(LoadBE16(curve.raw.get() + 12), 563);
    // The field holds what the stored code means, 2.19921875, and not the 2.199219 passed in, so
    // it agrees with what a later load of these bytes gives.
    EXPECT_EQ(curve.gamma, 563 / 256.0);

    // Gammas beyond the u8Fixed8 range saturate instead of wrapping round to small codes.
    const double gammaCodes[][2] = {{300.0, 65535}, {-1.0, 0}, {255.99, 65533}};
    // 300 * 256 is 76800, which would wrap to 11264 in 16 bits. 255.99 * 256 is 65533.44, still in
    // range, and shows that values near the top are rounded and not pushed to the limit.
    for (const auto& g : gammaCodes) {
        // Each row is an input and its expected code. With a count of 1 only the input is passed
        // as curve data.
        ASSERT_EQ(curve.SetEntries(1, &g[0]), kStatusOk);
        EXPECT_EQ(LoadBE16(curve.raw.get() + 12), g[1]) << g[0];
    }

    // No entries means the identity, so a null pointer is accepted with a count of 0, and the
    // gamma left by the calls above must go back to 1.
    ASSERT_EQ(curve.SetEntries(0, nullptr), kStatusOk);
    EXPECT_EQ(curve.size, 12u);
    EXPECT_EQ(curve.gamma, 1.0);
}

TEST(CurveType, HostOrderImagesOfTheWrongTypeAreRefused) {
    std::vector<uint8_t> image(12, 0);
    const uint32_t xyz = MakeSignature("XYZ ");
    // Copies the native word, not the text, because the image is in host order; on a little-endian
    // machine the two differ in byte order.
    std::memcpy(image.data(), &xyz, 4);
    iccCurveType curve;
    // A wrong type in a host-order image has its own status, whereas the wrong type among the
    // file-order tags of RefusesBrokenTags gives kStatusInvalidData.
    EXPECT_EQ(curve.SetData(image.data(), 12, true), kStatusWrongImageType);
    iccParametricCurveType para;
    EXPECT_EQ(para.SetData(image.data(), 12, true), kStatusWrongImageType);
    // A host-order image whose count claims more entries than it holds.
    std::memcpy(image.data(), &kCurv, 4);
    const uint32_t count = 1000;
    std::memcpy(image.data() + 8, &count, 4);
    // 1000 entries would need 2012 bytes and the image has 12. Both ways in, SetData and
    // SetFromImage, have to check the count before reading entries.
    EXPECT_EQ(curve.SetData(image.data(), 12, true), kStatusInvalidData);
    EXPECT_EQ(curve.SetFromImage(image.data(), 12), kStatusInvalidData);
}

TEST(ParametricCurveType, DecodesEveryFunctionType) {
    // The index in this list is the function type, so the types take 1, 3, 4, 5 and 7 parameters.
    const std::vector<std::vector<double>> parameters = {
        {2.2},
        {2.4, 0.9, 0.1},
        {2.4, 0.9, 0.1, 0.05},
        {2.4, 0.94, 0.05, 0.077, 0.04},
        {2.4, 0.94, 0.05, 0.077, 0.04, 0.01, 0.02}};
    for (uint16_t type = 0; type < 5; ++type) {
        iccParametricCurveType curve;
        ASSERT_EQ(LoadTagBytes(curve, ParaTag(type, parameters[type])), kStatusOk) << type;
        EXPECT_EQ(curve.functionType, type);
        EXPECT_EQ(curve.parameterCount, int32_t(parameters[type].size()));
        // Has to stop the test on a mismatch, since the loop below indexes both vectors by the
        // expected size.
        ASSERT_EQ(curve.parameters.size(), parameters[type].size());
        // Parameters are stored in steps of 1/65536, and 2.4 * 65536 is 157286.4, so most of these
        // values cannot come back exactly. The tolerance is one step.
        for (size_t i = 0; i < parameters[type].size(); ++i)
            EXPECT_NEAR(curve.parameters[i], parameters[type][i], 1.0 / 65536) << type << i;
        EXPECT_EQ(curve.GetRequiredSize(), 12 + 4 * parameters[type].size());
    }
}

// Loading succeeds for a function type that is not known, so a good status does not mean the curve
// is usable. A parameter count of -1 marks the state, sampling then gives an empty vector and
// encoding gives null data.
TEST(ParametricCurveType, UnknownTypeLoadsWithoutParametersAndCannotBeUsed) {
    iccParametricCurveType curve;
    ASSERT_EQ(LoadTagBytes(curve, ParaTag(7, {})), kStatusOk);
    EXPECT_EQ(curve.functionType, 7);
    EXPECT_EQ(curve.parameterCount, -1);
    EXPECT_TRUE(curve.parameters.empty());
    EXPECT_TRUE(curve.SampleValues(256).empty());
    EXPECT_EQ(curve.EncodedBytes().bytes.data(), nullptr);
}

TEST(ParametricCurveType, RefusesTruncatedTagsAndWrongCounts) {
    for (uint16_t type = 0; type < 5; ++type) {
        std::vector<uint8_t> bytes = ParaTag(type, std::vector<double>(7, 1.0));
        // The tag is built with seven parameters and cut one byte short of what its type needs: 15
        // bytes for type 0, 39 for type 4. A check against the size of another type would let some
        // of these through.
        bytes.resize(12 + 4 * size_t(iccParametricCurveType::ParameterCount(type)) - 1);
        iccParametricCurveType curve;
        EXPECT_EQ(LoadTagBytes(curve, bytes), kStatusInvalidData) << type;
    }
    iccParametricCurveType shortHeader;
    std::vector<uint8_t> header = ParaTag(0, {});
    // Leaves the function type at bytes 8 and 9 but cuts the two bytes after it, so the 12-byte
    // header is incomplete.
    header.resize(10);
    EXPECT_EQ(LoadTagBytes(shortHeader, header), kStatusInvalidData);

    iccParametricCurveType curve;
    const double one = 1.0;
    // Gives the curve a valid state first, so that the refused calls below have something they
    // could spoil.
    ASSERT_EQ(curve.SetParameters(0, 1, &one), kStatusOk);
    const double three[] = {1.0, 2.0, 3.0};
    // Type 3 takes five parameters, not three.
    EXPECT_EQ(curve.SetParameters(3, 3, three), kStatusNotSupported);
    // -1 is the count an unknown type decodes with, so a count that matches is not enough: the
    // type itself must be refused.
    EXPECT_EQ(curve.SetParameters(9, -1, three), kStatusNotSupported);
    // A refused call changes nothing.
    EXPECT_EQ(curve.functionType, 0);
    EXPECT_EQ(curve.parameters, std::vector<double>{1.0});
    EXPECT_EQ(curve.size, 16u);
}

TEST(ParametricCurveType, EncodeWritesChangedParameters) {
    iccParametricCurveType curve;
    ASSERT_EQ(LoadTagBytes(curve, ParaTag(0, {2.2})), kStatusOk);
    // Changes the field directly, which leaves the held bytes as they were; EncodedBytes has to
    // run before raw shows the new value.
    curve.parameters[0] = 1.8;
    ASSERT_NE(curve.EncodedBytes().bytes.data(), nullptr);
    EXPECT_EQ(std::vector<uint8_t>(curve.raw.get(), curve.raw.get() + curve.size),
              ParaTag(0, {1.8}));
}

TEST(CurveSampling, TablesGammasAndFunctions) {
    iccCurveType identity;
    ASSERT_EQ(LoadTagBytes(identity, CurvTag({})), kStatusOk);
    const auto line = identity.Sample(256);
    ASSERT_EQ(line.size(), 256u);
    // 65535 / 255 is exactly 257, so 256 samples of the identity fall on whole numbers and need no
    // tolerance.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(line[i], 257 * i);

    iccCurveType twoEntries;
    ASSERT_EQ(LoadTagBytes(twoEntries, CurvTag({0, 65535})), kStatusOk);
    EXPECT_EQ(twoEntries.Sample(256), line);
    // With as many samples as entries, each sample lands on an entry and nothing is interpolated.
    EXPECT_EQ(twoEntries.Sample(2), (std::vector<int32_t>{0, 65535}));

    iccCurveType table;
    ASSERT_EQ(LoadTagBytes(table, CurvTag({0, 1000, 3000})), kStatusOk);
    // Five samples over three entries step by half an entry: sample 1 lies midway between 0 and
    // 1000 and gives 500, sample 3 midway between 1000 and 3000 and gives 2000.
    EXPECT_EQ(table.SampleValues(5), (std::vector<double>{0, 500, 1000, 2000, 3000}));
    EXPECT_EQ(table.SampleValues(3), (std::vector<double>{0, 1000, 3000}));

    iccCurveType gamma;
    // 512 / 256 is a gamma of 2, so the samples are the squares of the inputs 0, 0.25, 0.5, 0.75
    // and 1, scaled by 65535.
    ASSERT_EQ(LoadTagBytes(gamma, CurvTag({512})), kStatusOk);
    const auto squares = gamma.SampleValues(5);
    ASSERT_EQ(squares.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(squares[i], (i / 4.0) * (i / 4.0) * 65535.0);

    iccParametricCurveType linear;
    // Gamma 1, a = 1 and b = 0 make (a * x + b)^g the plain input, so the function must give the
    // same ramp as the identity and the two-entry table.
    ASSERT_EQ(LoadTagBytes(linear, ParaTag(1, {1.0, 1.0, 0.0})), kStatusOk);
    const auto ramp = linear.Sample(256);
    ASSERT_EQ(ramp.size(), 256u);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(ramp[i], 257 * i);
}

TEST(CurveSampling, ParametricClampsAndBreakPoints) {
    // Type 2 with an offset c pushing the top above 1: the top is clamped just above 65535.
    iccParametricCurveType lifted;
    ASSERT_EQ(LoadTagBytes(lifted, ParaTag(2, {1.0, 1.0, 0.0, 0.5})), kStatusOk);
    const auto values = lifted.SampleValues(3);
    // The curve is x + 0.5, and the three samples are taken at 0, 0.5 and 1.
    EXPECT_DOUBLE_EQ(values[0], 0.5 * 65535.0);
    // 1.5 is cut to 65535.01 and not to 65535, so callers of SampleValues that need the 16-bit
    // range must clamp for themselves; Sample does bring it to 65535.
    EXPECT_DOUBLE_EQ(values[2], 65535.01);
    EXPECT_EQ(lifted.Sample(3)[2], 65535);

    // Type 3 with the break point at 0.5: the break point falls on the linear segment.
    iccParametricCurveType broken;
    ASSERT_EQ(LoadTagBytes(broken, ParaTag(3, {1.0, 0.5, 0.25, 0.5, 0.5})), kStatusOk);
    const auto s = broken.SampleValues(3);
    // At x = 0.5 the linear segment gives 0.5 * 0.5 = 0.25, while the power segment would give 0.5
    // * 0.5 + 0.25 = 0.5, so this value tells which of the two was used.
    EXPECT_DOUBLE_EQ(s[1], 0.5 * 0.5 * 65535.0);
    EXPECT_DOUBLE_EQ(s[2], 0.75 * 65535.0);

    // Type 4 lower segment below zero is clamped to 0.
    iccParametricCurveType negative;
    ASSERT_EQ(LoadTagBytes(negative, ParaTag(4, {1.0, 1.0, 0.0, 1.0, 0.5, 0.0, -0.25})), kStatusOk);
    // Below the break at 0.5 the curve is x - 0.25, which is -0.25 at input 0.
    EXPECT_EQ(negative.SampleValues(3)[0], 0.0);

    // Type 0 is not clamped; a negative gamma at input 0 gives infinity, which Sample saturates.
    iccParametricCurveType steep;
    ASSERT_EQ(LoadTagBytes(steep, ParaTag(0, {-1.0})), kStatusOk);
    EXPECT_TRUE(std::isinf(steep.SampleValues(2)[0]));
    // The limit is that of the 32-bit result and not 65535, so Sample can return values far above
    // the 16-bit range. Converting infinity straight to an integer would be undefined in C++.
    EXPECT_EQ(steep.Sample(2)[0], INT32_MAX);
    // A negative base with a fractional power gives NaN, which Sample turns into 0.
    iccParametricCurveType nan;
    ASSERT_EQ(LoadTagBytes(nan, ParaTag(1, {0.5, -1.0, 0.5})), kStatusOk);
    EXPECT_EQ(nan.Sample(3)[0], 0);
}

TEST(CurveSampling, OneSampleIsTheCurveAtZeroAndNoneIsEmpty) {
    iccCurveType table;
    ASSERT_EQ(LoadTagBytes(table, CurvTag({100, 200, 300})), kStatusOk);
    // Samples are spaced 1 / (n - 1) apart, which has no value for n = 1, so a single sample needs
    // its own case.
    EXPECT_EQ(table.SampleValues(1), std::vector<double>{100});
    EXPECT_TRUE(table.SampleValues(0).empty());
}

TEST(CurveImage, ToHostOrderConvertsAndBounds) {
    std::vector<uint8_t> curv = CurvTag({0x1234, 0xABCD});
    // Works in place, and the width of each field matters: the signature and count are swapped as
    // 32-bit words, the entries as 16-bit ones.
    ASSERT_EQ(CurveImageToHostOrder(curv.data(), uint32_t(curv.size())), kStatusOk);
    uint32_t word;
    uint16_t half;
    std::memcpy(&word, curv.data(), 4);
    EXPECT_EQ(word, kCurv);
    std::memcpy(&word, curv.data() + 8, 4);
    EXPECT_EQ(word, 2u);
    // Offset 14 is the second and last entry, so this also shows that the conversion reaches the
    // end of the table.
    std::memcpy(&half, curv.data() + 14, 2);
    EXPECT_EQ(half, 0xABCD);

    std::vector<uint8_t> para = ParaTag(1, {1.0, 2.0, 3.0});
    ASSERT_EQ(CurveImageToHostOrder(para.data(), uint32_t(para.size())), kStatusOk);
    // In a 'para' image offset 8 holds a 16-bit function type, where 'curv' has a 32-bit count;
    // swapping it as a word would put the value in the wrong half.
    std::memcpy(&half, para.data() + 8, 2);
    EXPECT_EQ(half, 1);
    int32_t fixed;
    // Offset 20 is 12 + 2 * 4, the third parameter, with 3.0 held as 3 * 65536.
    std::memcpy(&fixed, para.data() + 20, 4);
    EXPECT_EQ(fixed, 3 * 65536);

    std::vector<uint8_t> other = CurvTag({1});
    std::memcpy(other.data(), "XYZ ", 4);
    EXPECT_EQ(CurveImageToHostOrder(other.data(), uint32_t(other.size())), kStatusWrongImageType);
    std::vector<uint8_t> longer = CurvTag({1, 2, 3});
    const std::vector<uint8_t> before = longer;
    // Three entries need 18 bytes but only 16 are declared. The size must be checked before the
    // first swap, or a refused image would be left partly in each byte order.
    EXPECT_EQ(CurveImageToHostOrder(longer.data(), 16), kStatusInvalidData);
    EXPECT_EQ(longer, before);
}

TEST(CurveHolder, CreatesLoadsAndReleases) {
    iccCurve holder;
    // 0xFFFFFFFF stands for a holder without a curve; in that state encoding and sampling give
    // empty results.
    EXPECT_EQ(holder.GetTypeSignature(), 0xFFFFFFFFu);
    EXPECT_EQ(holder.EncodedBytes().bytes.data(), nullptr);
    EXPECT_TRUE(holder.Sample(16).empty());
    EXPECT_EQ(holder.CreateFor(MakeSignature("XYZ ")), kStatusFailed);
    ASSERT_EQ(holder.CreateFor(kPara), kStatusOk);
    EXPECT_EQ(holder.GetTypeSignature(), kPara);
    holder.Release();
    EXPECT_EQ(holder.GetTypeSignature(), 0xFFFFFFFFu);
    EXPECT_EQ(holder.size, 0u);

    std::vector<uint8_t> xyz;
    AppendText(xyz, "XYZ ");
    AppendBE32(xyz, 0);
    for (int i = 0; i < 3; ++i) AppendBE32(xyz, 0x10000);
    // The last entry has no bytes of its own: its 0 is the index of the entry it shares, here
    // 'rTRC'.
    const std::vector<uint8_t> file = BuildProfile({{"rTRC", CurvTag({10, 20, 30})},
                                                    {"gTRC", ParaTag(0, {2.2})},
                                                    {"bXYZ", xyz},
                                                    {"bTRC", {}, 0}});
    iccProfileRW profile;
    ASSERT_GE(profile.LoadFromMemory(file.data(), file.size()), 0);

    // The one holder serves all the loads that follow without a Release between them, so each load
    // must replace the curve before it, even when the type changes from 'curv' to 'para'.
    ASSERT_EQ(holder.LoadFromProfileBySignature(MakeSignature("rTRC"), profile), kStatusOk);
    EXPECT_EQ(holder.GetTypeSignature(), kCurv);
    EXPECT_EQ(holder.size, 18u);
    EXPECT_EQ(RawOf(holder), CurvTag({10, 20, 30}));
    // The shared entry loads the same bytes as the one it shares with.
    ASSERT_EQ(holder.LoadFromProfileBySignature(MakeSignature("bTRC"), profile), kStatusOk);
    EXPECT_EQ(RawOf(holder), CurvTag({10, 20, 30}));

    ASSERT_EQ(holder.LoadFromProfileBySignature(MakeSignature("gTRC"), profile), kStatusOk);
    EXPECT_EQ(holder.GetTypeSignature(), kPara);
    EXPECT_EQ(holder.size, 16u);
    EXPECT_EQ(RawOf(holder), ParaTag(0, {2.2}));

    // 'bXYZ' is in the profile but is no curve, and 'kTRC' is not there at all; the status is the
    // same, so a caller cannot tell the two apart by it.
    EXPECT_EQ(holder.LoadFromProfileBySignature(MakeSignature("bXYZ"), profile), kStatusFailed);
    EXPECT_EQ(holder.LoadFromProfileBySignature(MakeSignature("kTRC"), profile), kStatusFailed);
}

TEST(CurveHolder, SetFromImageByFirstWord) {
    iccCurve holder;
    std::vector<uint8_t> image = CurvTag({5, 6});
    // SetFromImage expects host order and picks the curve type by the first word, while the bytes
    // read back from the holder are in file order again.
    ASSERT_EQ(CurveImageToHostOrder(image.data(), uint32_t(image.size())), kStatusOk);
    ASSERT_EQ(holder.SetFromImage(image.data(), uint32_t(image.size())), kStatusOk);
    EXPECT_EQ(holder.size, 16u);
    EXPECT_EQ(RawOf(holder), CurvTag({5, 6}));

    std::vector<uint8_t> other(16, 0);
    // A first word that names no curve type gives kStatusNotSupported here, not the kStatusFailed
    // that CreateFor returns.
    EXPECT_EQ(holder.SetFromImage(other.data(), uint32_t(other.size())), kStatusNotSupported);
}

// Every 'curv' and 'para' tag of the corpus decodes, re-encodes to its bytes and samples as
// Little CMS evaluates it.
class CorpusCurves : public ::testing::Test {
protected:
    // Little CMS's value at a 16-bit input, on the 0..65535 scale, clamped to that scale.
    static double PeerValue(cmsToneCurve* tone, double input16) {
        const double y = cmsEvalToneCurveFloat(tone, cmsFloat32Number(input16 / 65535.0));
        return std::clamp(double(y), 0.0, 1.0) * 65535.0;
    }

    static bool IsToneCurveTag(uint32_t signature) {
        return signature == MakeSignature("rTRC") || signature == MakeSignature("gTRC") ||
               signature == MakeSignature("bTRC") || signature == MakeSignature("kTRC");
    }
};

TEST_F(CorpusCurves, DecodeAndReencode) {
    const auto tags = CorpusTagsOfType({kCurv, kPara});
    // Without this an empty corpus would pass with nothing checked.
    ASSERT_FALSE(tags.empty());
    for (const auto& tag : tags) {
        iccProfileRW profile;
        ASSERT_GE(profile.LoadFromFile(tag.profile), 0);
        iccCurve holder;
        ASSERT_EQ(holder.LoadFromProfileBySignature(tag.signature, profile), kStatusOk)
            << BaseName(tag.profile) << " " << SignatureToText(tag.signature);
        EXPECT_EQ(holder.GetTypeSignature(), tag.typeSignature);
        const std::vector<uint8_t> again = RawOf(holder);
        ASSERT_FALSE(again.empty());
        // The size comes from the type and count in the tag, read in file order. A stored tag may
        // be longer than that, and the bytes beyond are not compared.
        const uint64_t imageSize =
            CurveImageSize(tag.bytes.data(), uint32_t(tag.bytes.size()), false);
        // Keeps the end of the range compared below inside the tag's bytes.
        ASSERT_LE(imageSize, tag.bytes.size());
        EXPECT_TRUE(std::equal(tag.bytes.begin(), tag.bytes.begin() + imageSize, again.begin()))
            << BaseName(tag.profile) << " " << SignatureToText(tag.signature);
    }
}

TEST_F(CorpusCurves, SamplesAgreeWithLittleCms) {
    size_t compared = 0;
    for (const auto& tag : CorpusTagsOfType({kCurv, kPara})) {
        // Curve types can appear under other signatures as well; only the tone curve tags are
        // compared here.
        if (!IsToneCurveTag(tag.signature)) continue;
        const std::vector<uint8_t> file = ReadFileBytes(tag.profile);
        cmsHPROFILE peer = cmsOpenProfileFromMem(file.data(), cmsUInt32Number(file.size()));
        ASSERT_NE(peer, nullptr) << tag.profile;
        // The curve belongs to the open profile, so it is not freed here and the profile is closed
        // only after the last evaluation.
        auto* tone = static_cast<cmsToneCurve*>(cmsReadTag(peer, cmsTagSignature(tag.signature)));
        ASSERT_NE(tone, nullptr) << BaseName(tag.profile);
        iccProfileRW profile;
        ASSERT_GE(profile.LoadFromFile(tag.profile), 0);
        iccCurve holder;
        ASSERT_EQ(holder.LoadFromProfileBySignature(tag.signature, profile), kStatusOk);
        // With 256 samples the inputs are multiples of 257, so both neighbours are the same 16-bit
        // value. With 4096 the step is about 16.0037, and most samples fall between two inputs:
        // sample 1 lies between 16 and 17.
        for (uint32_t n : {256u, 4096u}) {
            const auto samples = holder.SampleValues(n);
            ASSERT_EQ(samples.size(), n);
            for (uint32_t i = 0; i < n; ++i) {
                // Little CMS evaluates tables at 16-bit inputs, so the sample must lie within 2
                // of the values at the two 16-bit inputs around x.
                const double input = 65535.0 * double(i) / double(n - 1);
                const double below = PeerValue(tone, std::floor(input));
                const double above = PeerValue(tone, std::ceil(input));
                // PeerValue is clamped to this range, but SampleValues can go beyond it, so both
                // sides are brought to the same scale first.
                const double sample = std::clamp(samples[i], 0.0, 65535.0);
                // The curve may fall as well as rise, so the lower bound is the smaller of the two
                // neighbours and not always the one below.
                ASSERT_GE(sample, std::min(below, above) - 2.0)
                    << BaseName(tag.profile) << " " << SignatureToText(tag.signature) << " n=" << n
                    << " i=" << i;
                ASSERT_LE(sample, std::max(below, above) + 2.0)
                    << BaseName(tag.profile) << " " << SignatureToText(tag.signature) << " n=" << n
                    << " i=" << i;
            }
        }
        ++compared;
        cmsCloseProfile(peer);
    }
    // Guards against a corpus in which every curve was skipped.
    EXPECT_GT(compared, 0u);
}

}  // namespace
