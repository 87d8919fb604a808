// The lut8 ('mft1') and lut16 ('mft2') tag classes: decoding the corpus, agreement with
// Little CMS, sizes, grid nodes, encoding, host-order images and refusal of broken tags.
#include <gtest/gtest.h>
#include <lcms2.h>
#include <lcms2_plugin.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "model/lut_type.h"
#include "model/profile.h"
#include "tests/common/corpus.h"
#include "tests/common/lcms.h"
#include "tests/common/tag_fixtures.h"

namespace {

// The five counts are input channels, entries per input table, output channels, entries per output
// table and grid points. This is not file order: BuildLutTag writes i, o, g as bytes 8 to 10, and
// n and m only for a lut16. A lut8 shape must therefore give n and m as 256, or the table area
// will not match what a decoder expects.
struct LutShape {
    bool lut8;
    uint32_t i, n, o, m, g;
};

// A base of 0 gives 0 whatever the exponent, so a shape with g = 0 has no CLUT entries. Otherwise
// it multiplies step by step: Power(9, 3) is 729. The product wraps at 64 bits, so callers pass
// small shapes only.
uint64_t Power(uint64_t base, uint32_t exponent) {
    uint64_t result = base == 0 ? 0 : 1;
    for (uint32_t k = 0; k < exponent && result; ++k) result *= base;
    return result;
}

// A lut tag in file order; entry k of the table area is (k * 37 + salt) within the entry
// width, and the matrix holds distinct values, negative ones among them.
std::vector<uint8_t> BuildLutTag(const LutShape& s, uint32_t salt = 11) {
    // Bytes 0 to 47 are shared by both types: signature, a zero word, three counts, a zero byte
    // and nine matrix words. The tables begin at 48 for a lut8 and at 52 for a lut16.
    std::vector<uint8_t> b;
    AppendText(b, s.lut8 ? "mft1" : "mft2");
    AppendBE32(b, 0);
    b.push_back(uint8_t(s.i));
    b.push_back(uint8_t(s.o));
    b.push_back(uint8_t(s.g));
    b.push_back(0);
    // The words run from -159997 to 160003 with 3 in the middle, far from an identity, so Little
    // CMS keeps the matrix whenever there are three inputs.
    for (int k = 0; k < 9; ++k) AppendBE32(b, uint32_t(int32_t((k - 4) * 40000 + 3)));
    if (!s.lut8) {
        AppendBE16(b, uint16_t(s.n));
        AppendBE16(b, uint16_t(s.m));
    }
    // Input tables, then CLUT, then output tables. For a lut8 with 3 inputs, 3 outputs and 9 grid
    // points that is 768 + 2187 + 768 = 3723 entries, which with the 48 fixed bytes makes a tag of
    // 3771.
    const uint64_t entries = uint64_t(s.i) * s.n + Power(s.g, s.i) * s.o + uint64_t(s.o) * s.m;
    for (uint64_t k = 0; k < entries; ++k) {
        // The step of 37 is odd, so the low byte takes 256 different values before it repeats, and
        // an entry read from a neighbouring position shows up as a mismatch. With salt 11, entry 7
        // is 270, stored as 14 in a lut8.
        const uint32_t v = uint32_t(k * 37 + salt);
        if (s.lut8)
            b.push_back(uint8_t(v));
        else
            AppendBE16(b, uint16_t(v * 13));
    }
    return b;
}

bool NearIdentity(const std::array<int32_t, 9>& matrix) {
    // Little CMS leaves out a matrix that is the identity within 1/65535.
    for (int k = 0; k < 9; ++k) {
        // Indices 0, 4 and 8 are the diagonal of the row-by-row 3 x 3 matrix.
        const double expected = (k % 4 == 0) ? 1.0 : 0.0;
        // One fixed-point step is 1/65536, just under the limit, so an entry one step off still
        // counts as identity and an entry two steps off does not.
        if (std::fabs(S15Fixed16ToDouble(matrix[k]) - expected) >= 1.0 / 65535.0) return false;
    }
    return true;
}

// Entry is uint8_t for a lut8 and uint16_t for a lut16; scale brings both to the 16-bit values
// Little CMS holds. Our table stores whole channels one after another, so row r of channel c is at
// c * entries + r.
template <typename Entry>
void ExpectCurveSet(const cmsStage* stage, const Entry* table, uint32_t channels, uint32_t entries,
                    uint32_t scale) {
    ASSERT_NE(stage, nullptr);
    // The stage data comes back as an untyped pointer, so the stage type has to be confirmed
    // before the cast below.
    ASSERT_EQ(cmsStageType(stage), cmsSigCurveSetElemType);
    const auto* data = static_cast<const _cmsStageToneCurvesData*>(cmsStageData(stage));
    ASSERT_EQ(data->nCurves, channels);
    for (uint32_t c = 0; c < channels; ++c) {
        const cmsToneCurve* curve = data->TheCurves[c];
        ASSERT_EQ(cmsGetToneCurveEstimatedTableEntries(curve), entries);
        const cmsUInt16Number* values = cmsGetToneCurveEstimatedTable(curve);
        // With scale 257 a byte is repeated in both halves of the word: 0x12 becomes 0x1212 and
        // 255 becomes 65535. With scale 1 the entries must be equal as they are.
        for (uint32_t r = 0; r < entries; ++r)
            ASSERT_EQ(values[r], table[c * entries + r] * scale)
                << "channel " << c << " entry " << r;
    }
}

// Walks the pipeline Little CMS reads from the same tag: [matrix], input curves, [CLUT],
// output curves; every value must be ours (8-bit entries are held x 257 there).
template <typename Lut>
void ExpectSameAsLittleCms(Lut& lut, const cmsPipeline* pipeline) {
    constexpr uint32_t scale = Lut::kIsLut8 ? 257 : 1;
    const cmsStage* stage = cmsPipelineGetPtrToFirstStage(pipeline);
    // The matrix stage is present only for three inputs and a matrix that is not near identity.
    // The test has to match what Little CMS did, because a stage stepped over wrongly would shift
    // each later comparison by one.
    if (lut.inputChannels == 3 && !NearIdentity(lut.matrix)) {
        ASSERT_NE(stage, nullptr);
        ASSERT_EQ(cmsStageType(stage), cmsSigMatrixElemType);
        const auto* data = static_cast<const _cmsStageMatrixData*>(cmsStageData(stage));
        // Exact comparison works here because a fixed-point value is a whole number divided by
        // 65536, which a double holds without rounding.
        for (int k = 0; k < 9; ++k) EXPECT_EQ(data->Double[k], S15Fixed16ToDouble(lut.matrix[k]));
        stage = cmsStageNext(stage);
    }
    ExpectCurveSet(stage, lut.inputTables, lut.inputChannels, lut.inputEntries, scale);
    stage = cmsStageNext(stage);
    // A grid of 0 points means the tag has no CLUT, and the input curves are then followed
    // directly by the output curves.
    if (lut.gridPoints > 0) {
        ASSERT_NE(stage, nullptr);
        ASSERT_EQ(cmsStageType(stage), cmsSigCLutElemType);
        const auto* data = static_cast<const _cmsStageCLutData*>(cmsStageData(stage));
        // Both sides count single output values, not nodes: 5 points, 3 inputs and 3 outputs give
        // 125 nodes but 375 entries.
        ASSERT_EQ(data->nEntries, lut.clutCount);
        // The tag has one grid count for the whole CLUT, while Little CMS keeps one per input, so
        // each of them must equal it.
        for (uint32_t k = 0; k < lut.inputChannels; ++k)
            EXPECT_EQ(data->Params->nSamples[k], lut.gridPoints);
        for (uint32_t k = 0; k < lut.clutCount; ++k)
            ASSERT_EQ(data->Tab.T[k], lut.clut[k] * scale) << "CLUT entry " << k;
        stage = cmsStageNext(stage);
    }
    ExpectCurveSet(stage, lut.outputTables, lut.outputChannels, lut.outputEntries, scale);
    // A stage left over here would mean that Little CMS found an element our decoder did not
    // report.
    EXPECT_EQ(cmsStageNext(stage), nullptr);
}

// Holds only where a tag is, not its content; CheckCorpusTag opens the profile again from the path
// and loads the tag by its index.
struct CorpusLutTag {
    std::string file;
    int32_t index;
    uint32_t signature;
    uint32_t type;
};

// Picks tags by the type stored in their data, not by tag name, as one name such as A2B0 may hold
// different lut types.
std::vector<CorpusLutTag> CorpusLutTags() {
    std::vector<CorpusLutTag> found;
    for (const auto& path : CorpusProfiles()) {
        iccProfileRW profile;
        // A negative status means the file could not be loaded as a profile; it adds no tags and
        // does not fail the test here.
        if (profile.LoadFromFile(path) < 0) continue;
        for (int32_t k = 0; k < profile.tagCount; ++k) {
            const uint32_t type = profile.GetTagTypeSignature(k);
            if (type == kLut8Signature || type == kLut16Signature)
                found.push_back({path, k, profile.GetTagEntry(k)->signature, type});
        }
    }
    return found;
}

// Decodes one tag with the class chosen by the caller and compares it with the pipeline Little CMS
// reads from the same file. A fatal assertion returns early and leaves the counter alone, which
// the calling test notices when it compares the total with the number of tags.
template <typename Lut>
void CheckCorpusTag(const CorpusLutTag& tag, int& comparedWithLcms) {
    SCOPED_TRACE(BaseName(tag.file) + " " + SignatureToText(tag.signature));
    iccProfileRW profile;
    ASSERT_GE(profile.LoadFromFile(tag.file), 0);
    Lut lut;
    ASSERT_EQ(lut.LoadFromProfile(tag.index, profile), kStatusOk);
    // The stored tag may be longer than its tables need, so the size is an upper bound and not an
    // exact match.
    EXPECT_LE(lut.GetRequiredSize(), lut.size);
    EXPECT_EQ(lut.inputTableCount, lut.inputChannels * lut.inputEntries);
    EXPECT_EQ(lut.outputTableCount, lut.outputChannels * lut.outputEntries);

    // The pipeline returned by cmsReadTag belongs to the profile handle, so peer must live until
    // the comparison is done, and the pipeline is not freed here.
    LcmsProfile peer(ReadFileBytes(tag.file));
    ASSERT_NE(peer.handle, nullptr);
    const auto* pipeline =
        static_cast<const cmsPipeline*>(cmsReadTag(peer.handle, cmsTagSignature(tag.signature)));
    ASSERT_NE(pipeline, nullptr);
    ExpectSameAsLittleCms(lut, pipeline);
    // Reached once both readers have produced a lut. Differences found during the walk are
    // reported by their own assertions.
    ++comparedWithLcms;
}

}  // namespace

TEST(LutTypes, EveryCorpusTagDecodesAndMatchesLittleCms) {
    const auto tags = CorpusLutTags();
    ASSERT_FALSE(tags.empty()) << "no lut8/lut16 tag in the corpus";
    int lut8Tags = 0, compared = 0;
    for (const auto& tag : tags) {
        if (tag.type == kLut8Signature) {
            ++lut8Tags;
            CheckCorpusTag<iccLut8Type>(tag, compared);
        } else {
            CheckCorpusTag<iccLut16Type>(tag, compared);
        }
    }
    // This and the next check together demand at least one tag of each type, so neither template
    // instantiation can go untested.
    EXPECT_GT(lut8Tags, 0);
    EXPECT_LT(lut8Tags, int(tags.size()));
    EXPECT_EQ(compared, int(tags.size()));
}

TEST(LutTypes, BuiltTagsMatchLittleCms) {
    // Shapes Little CMS reads: a matrix it keeps (3 inputs), none (4 inputs), a lut16 without
    // CLUT (Little CMS refuses a lut8 without one).
    const std::vector<LutShape> shapes = {
        {true, 3, 256, 3, 256, 5}, {true, 4, 256, 2, 256, 3}, {false, 3, 7, 3, 300, 4},
        {false, 1, 2, 4, 2, 17},   {false, 3, 2, 3, 2, 0},    {true, 3, 256, 1, 256, 2},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(testing::Message()
                     << "lut8 " << shape.lut8 << " i " << shape.i << " g " << shape.g);
        const std::vector<uint8_t> tag = BuildLutTag(shape);
        // Little CMS reads tags only through a profile, so the tag is wrapped in one for it, while
        // our classes take the bare bytes through SetRawData.
        const std::vector<uint8_t> profileBytes = BuildProfile({{"A2B0", tag}});
        LcmsProfile peer(profileBytes);
        ASSERT_NE(peer.handle, nullptr);
        const auto* pipeline =
            static_cast<const cmsPipeline*>(cmsReadTag(peer.handle, cmsSigAToB0Tag));
        ASSERT_NE(pipeline, nullptr);
        if (shape.lut8) {
            iccLut8Type lut;
            ASSERT_EQ(lut.SetRawData(tag.data(), uint32_t(tag.size())), kStatusOk);
            ExpectSameAsLittleCms(lut, pipeline);
        } else {
            iccLut16Type lut;
            ASSERT_EQ(lut.SetRawData(tag.data(), uint32_t(tag.size())), kStatusOk);
            ExpectSameAsLittleCms(lut, pipeline);
        }
    }
}

// Three sources must agree on each byte count: the size after SetDimensions, GetRequiredSize, and
// the length of a tag BuildLutTag makes from the same shape.
TEST(LutTypes, RequiredSizeFollowsTheCounts) {
    struct Case {
        LutShape shape;
        uint32_t bytes;
    };
    const std::vector<Case> cases = {
        {{true, 3, 256, 3, 256, 9}, 3771},
        {{true, 3, 256, 3, 256, 0}, 48 + 256 * 3 + 256 * 3},
        {{true, 4, 256, 3, 256, 2}, 48 + 256 * 4 + 16 * 3 + 256 * 3},
        {{false, 3, 4096, 3, 256, 16}, 52 + 2 * (4096 * 3 + 4096 * 3 + 256 * 3)},
        {{false, 1, 2, 1, 2, 0}, 52 + 2 * (2 + 2)},
    };
    for (const auto& c : cases) {
        const LutShape& s = c.shape;
        SCOPED_TRACE(c.bytes);
        // The concrete object is filled first and then moved into this base pointer, so the size
        // checks below run through the shared interface for both types.
        std::unique_ptr<iccTagType> tag;
        if (s.lut8) {
            auto lut = std::make_unique<iccLut8Type>();
            ASSERT_EQ(lut->SetDimensions(s.i, s.o, s.g), kStatusOk);
            // Also covers the shape without a grid, where Power gives 0 and clutCount must be 0.
            EXPECT_EQ(lut->clutCount, uint32_t(Power(s.g, s.i) * s.o));
            tag = std::move(lut);
        } else {
            auto lut = std::make_unique<iccLut16Type>();
            ASSERT_EQ(lut->SetDimensions(s.i, s.n, s.o, s.m, s.g), kStatusOk);
            EXPECT_EQ(lut->inputTableCount, s.i * s.n);
            tag = std::move(lut);
        }
        EXPECT_EQ(tag->size, c.bytes);
        EXPECT_EQ(tag->GetRequiredSize(), c.bytes);
        // The rebuilt tag is what a decoder of the bytes sees.
        EXPECT_EQ(BuildLutTag(s).size(), c.bytes);
        const std::vector<uint8_t> bytes = Bytes(*tag);
        const std::vector<uint8_t> built = BuildLutTag(s);
        // Only the first 12 bytes can match: signature, zero word and counts. From byte 12 on, the
        // built tag has matrix and table values that SetDimensions does not supply.
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 12),
                  std::vector<uint8_t>(built.begin(), built.begin() + 12));
    }
}

TEST(LutTypes, SetDimensionsGivesAnEmptyTableInFileOrder) {
    iccLut16Type lut;
    ASSERT_EQ(lut.SetDimensions(2, 3, 4, 5, 3), kStatusOk);
    const std::vector<uint8_t> bytes = Bytes(lut);
    // The tables hold 6 + 36 + 20 = 62 entries of two bytes, so the tag is 52 + 124 = 176 bytes.
    ASSERT_EQ(bytes.size(), 52u + 2 * (2 * 3 + 9 * 4 + 4 * 5));
    EXPECT_EQ(LoadBE32(bytes.data()), kLut16Signature);
    EXPECT_EQ(bytes[8], 2);
    EXPECT_EQ(bytes[9], 4);
    EXPECT_EQ(bytes[10], 3);
    EXPECT_EQ(LoadBE16(bytes.data() + 48), 3);
    EXPECT_EQ(LoadBE16(bytes.data() + 50), 5);
    // The matrix is left all zero, not set to identity, so a caller who wants an identity has to
    // set it.
    for (size_t k = 12; k < 48; ++k) EXPECT_EQ(bytes[k], 0) << k;
    for (size_t k = 52; k < bytes.size(); ++k) EXPECT_EQ(bytes[k], 0) << k;
    EXPECT_EQ(lut.inputEntries, 3u);
    EXPECT_EQ(lut.outputEntries, 5u);
    EXPECT_EQ(lut.clutCount, 36u);
}

TEST(LutTypes, SetDimensionsRefusesShapesNoTagCanHold) {
    iccLut8Type lut8;
    // The channel count is a single byte in the tag, so 256 cannot be stored.
    EXPECT_EQ(lut8.SetDimensions(256, 3, 2), kStatusNotSupported);
    // 255^16 nodes: refused before anything is allocated.
    EXPECT_EQ(lut8.SetDimensions(16, 3, 255), kStatusNoMemory);
    // Neither refusal leaves a partly set up object: the size is still that of an empty one.
    EXPECT_EQ(lut8.size, 0u);
    iccLut16Type lut16;
    // Entry counts are 16-bit fields, so 65535 is the largest one that can be written.
    EXPECT_EQ(lut16.SetDimensions(3, 65536, 3, 2, 2), kStatusNotSupported);
    // Each count fits its field here, but 255^5 nodes of 15 outputs come to about 1.6 * 10^13
    // entries, far past a 32-bit tag size. That is a different status from a count that cannot be
    // stored.
    EXPECT_EQ(lut16.SetDimensions(5, 2, 15, 2, 255), kStatusNoMemory);
}

TEST(LutTypes, ClutNodeAddressesTheGridWithTheFirstInputSlowest) {
    iccLut8Type lut8;
    ASSERT_EQ(lut8.SetDimensions(3, 3, 9), kStatusOk);
    // Node 1, 2, 3 of a 9-point grid is number 1 * 81 + 2 * 9 + 3 = 102; with three outputs per
    // node its first value is entry 306.
    const uint32_t node[] = {1, 2, 3};
    uint8_t* values = lut8.GetClutNode(node);
    ASSERT_EQ(values, lut8.clut + 306);
    // lut8 entries are the tag bytes themselves.
    values[2] = 0xA5;
    EXPECT_EQ(lut8.raw[48 + 256 * 3 + 308], 0xA5);
    const uint32_t last[] = {8, 8, 8};
    // The last node is number 728, so its three values begin at 2184, three before the end of the
    // 2187 entries.
    EXPECT_EQ(lut8.GetClutNode(last), lut8.clut + lut8.clutCount - 3);

    iccLut16Type lut16;
    ASSERT_EQ(lut16.SetDimensions(3, 2, 3, 2, 9), kStatusOk);
    // The offset is the same as for the lut8 because it counts entries, not bytes.
    EXPECT_EQ(lut16.GetClutNode(node), lut16.clut + 306);

    struct Refused {
        std::vector<uint32_t> indices;
    };
    // Valid indices run from 0 to 8, so 9 is refused in the first and in the last position. A list
    // that does not have one index per input is refused as well, the empty one included.
    for (const auto& bad : std::vector<Refused>{{{9, 0, 0}}, {{0, 0, 9}}, {{1, 2}}, {{}}}) {
        EXPECT_EQ(lut8.GetClutNode(bad.indices), nullptr);
        EXPECT_EQ(lut16.GetClutNode(bad.indices), nullptr);
    }
    iccLut8Type noGrid;
    ASSERT_EQ(noGrid.SetDimensions(3, 3, 0), kStatusOk);
    // An index of 0 would be valid in a real grid; without a CLUT even the origin gives a null
    // pointer.
    const uint32_t origin[] = {0, 0, 0};
    EXPECT_EQ(noGrid.GetClutNode(origin), nullptr);
}

TEST(LutTypes, Lut16EncodeWritesTablesAndMatrixBigEndian) {
    // 2 inputs of 3 entries, 4 nodes of 2 outputs and 2 outputs of 4 entries make 22 entries, so
    // the three table areas begin at bytes 52, 64 and 80.
    const LutShape shape{false, 2, 3, 2, 4, 2};
    const std::vector<uint8_t> original = BuildLutTag(shape);
    iccLut16Type lut;
    ASSERT_EQ(lut.SetRawData(original.data(), uint32_t(original.size())), kStatusOk);
    lut.inputTables[1 * 3 + 2] = 0x1234;   // channel 1, entry 2
    lut.outputTables[0 * 4 + 3] = 0xFEDC;  // channel 0, entry 3
    const uint32_t node[] = {1, 0};
    // With two points per input, node 1, 0 is number 2, and its output 1 is CLUT entry 2 * 2 + 1 =
    // 5.
    lut.GetClutNode(node)[1] = 0xBEEF;  // node 2, output 1
    // Each value is a whole multiple of 1/65536, the smallest being one step either way, so the
    // exact comparison at the end of the test can hold.
    const std::array<double, 9> values = {0.5, -0.25, 1.0 / 65536, -2, 3.75, 0, -1.0 / 65536, 1, 7};
    ASSERT_EQ(lut.SetMatrixValues(values), kStatusOk);

    // The edits above went to host-order members; asking for the encoded bytes brings them into
    // the tag. The size is read only afterwards.
    const uint8_t* bytes = lut.EncodedBytes().bytes.data();
    ASSERT_NE(bytes, nullptr);
    ASSERT_EQ(lut.size, original.size());
    const uint32_t input = 52, clut = input + 2 * 6, output = clut + 2 * 8;
    EXPECT_EQ(LoadBE16(bytes + input + 2 * 5), 0x1234);
    EXPECT_EQ(LoadBE16(bytes + clut + 2 * 5), 0xBEEF);
    EXPECT_EQ(LoadBE16(bytes + output + 2 * 3), 0xFEDC);
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(int32_t(LoadBE32(bytes + 12 + 4 * k)), DoubleToS15Fixed16(values[k])) << k;

    // Everything else is as it was, and a fresh decode reads the same values back.
    std::vector<uint8_t> expected = original;
    StoreBE16(expected.data() + input + 2 * 5, 0x1234);
    StoreBE16(expected.data() + clut + 2 * 5, 0xBEEF);
    StoreBE16(expected.data() + output + 2 * 3, 0xFEDC);
    for (int k = 0; k < 9; ++k)
        StoreBE32(expected.data() + 12 + 4 * k, uint32_t(DoubleToS15Fixed16(values[k])));
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + lut.size), expected);
    std::array<double, 9> back{};
    lut.GetMatrixValues(back);
    EXPECT_EQ(back, values);
}

TEST(LutTypes, Lut8EncodeWritesTheMatrixAndKeepsTheTables) {
    const LutShape shape{true, 1, 256, 2, 256, 3};
    const std::vector<uint8_t> original = BuildLutTag(shape);
    iccLut8Type lut;
    ASSERT_EQ(lut.SetRawData(original.data(), uint32_t(original.size())), kStatusOk);
    // SetMatrix takes the raw fixed-point words, where 65536 stands for 1.0. INT32_MIN checks that
    // the lowest value survives the unsigned store.
    const std::array<int32_t, 9> fixed = {65536, -1, 2, -65536, 0, 5, 6, 7, INT32_MIN};
    ASSERT_EQ(lut.SetMatrix(fixed), kStatusOk);
    // One buffer holds the three table areas back to back: 256 input, 3 * 2 = 6 CLUT and 512
    // output bytes. It can then be compared in one piece with the tag from byte 48 on.
    std::vector<uint8_t> tables(256 + 6 + 512);
    for (size_t k = 0; k < tables.size(); ++k) tables[k] = uint8_t(255 - k);
    ASSERT_EQ(lut.SetInputTables(std::span(tables).first(256)), kStatusOk);
    ASSERT_EQ(lut.SetClut(std::span(tables).subspan(256, 6)), kStatusOk);
    ASSERT_EQ(lut.SetOutputTables(std::span(tables).subspan(262)), kStatusOk);
    // A table shorter than the member is refused.
    EXPECT_EQ(lut.SetClut(std::span(tables).first(5)), kStatusFailed);

    const uint8_t* bytes = lut.EncodedBytes().bytes.data();
    ASSERT_NE(bytes, nullptr);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(int32_t(LoadBE32(bytes + 12 + 4 * k)), fixed[k]);
    EXPECT_EQ(std::vector<uint8_t>(bytes + 48, bytes + lut.size), tables);
}

TEST(LutTypes, HostOrderImagesTurnToFileOrder) {
    // A host-order lut16 image: signature word, n, m and every entry in host order.
    const LutShape shape{false, 1, 2, 1, 3, 2};
    std::vector<uint8_t> image = BuildLutTag(shape);
    const std::vector<uint8_t> fileOrder = image;
    SwapUInt32(image.data());
    // Bytes 4 to 11 are left alone: a zero word and single-byte fields read the same in either
    // order.
    for (int k = 0; k < 9; ++k) SwapUInt32(image.data() + 12 + 4 * k);
    // Starting at 48 takes in n and m as well as the table entries, since all of them are 16-bit
    // values.
    for (size_t at = 48; at + 1 < image.size(); at += 2) SwapUInt16(image.data() + at);
    iccLut16Type lut;
    ASSERT_EQ(lut.SetData(image.data(), uint32_t(image.size()), true), kStatusOk);
    EXPECT_EQ(Bytes(lut), fileOrder);

    // The file-order bytes given as a host image carry the wrong first word.
    iccLut16Type wrong;
    EXPECT_EQ(wrong.SetData(fileOrder.data(), uint32_t(fileOrder.size()), true),
              kStatusWrongImageType);
    // The image is a valid lut16, so only the type check stands between it and a lut8 object.
    iccLut8Type lut8;
    EXPECT_EQ(lut8.SetData(image.data(), uint32_t(image.size()), true), kStatusWrongImageType);
}

TEST(LutTypes, BrokenTagsAreRefused) {
    struct Case {
        const char* what;
        bool lut8;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    auto lut8 = BuildLutTag({true, 3, 256, 3, 256, 9});
    // This tag has 48 + 375 + 48 = 471 entries and is 994 bytes long, the size the altered counts
    // below are measured against.
    auto lut16 = BuildLutTag({false, 3, 16, 3, 16, 5});
    cases.push_back({"lut16 bytes in a lut8", true, lut16});
    cases.push_back({"lut8 bytes in a lut16", false, lut8});
    cases.push_back({"lut8 one byte short", true, {lut8.begin(), lut8.end() - 1}});
    cases.push_back({"lut16 one byte short", false, {lut16.begin(), lut16.end() - 1}});
    cases.push_back({"lut8 without tables", true, {lut8.begin(), lut8.begin() + 48}});
    cases.push_back({"lut8 without full matrix", true, {lut8.begin(), lut8.begin() + 40}});
    cases.push_back({"lut16 without entry counts", false, {lut16.begin(), lut16.begin() + 50}});
    cases.push_back({"prefix only", true, {lut8.begin(), lut8.begin() + 8}});
    cases.push_back({"shorter than the prefix", false, {lut16.begin(), lut16.begin() + 6}});
    // A 16-input grid of 255 points claims 255^16 nodes in a tag of a few kilobytes.
    auto huge8 = lut8;
    huge8[8] = 16;
    huge8[10] = 255;
    cases.push_back({"lut8 16 inputs of 255 points", true, huge8});
    auto huge16 = lut16;
    huge16[8] = 255;
    huge16[9] = 255;
    huge16[10] = 255;
    cases.push_back({"lut16 255 inputs of 255 points", false, huge16});
    auto entries = lut16;
    // With 65535 entries per table, three input tables alone would need 393210 bytes.
    StoreBE16(entries.data() + 48, 0xFFFF);
    StoreBE16(entries.data() + 50, 0xFFFF);
    cases.push_back({"lut16 65535 table entries", false, entries});

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<iccTagType> tag;
        if (c.lut8)
            tag = std::make_unique<iccLut8Type>();
        else
            tag = std::make_unique<iccLut16Type>();
        EXPECT_EQ(tag->SetRawData(c.bytes.data(), uint32_t(c.bytes.size())), kStatusInvalidData);
    }

    // The same refusals through a profile, with the decode after the fill.
    const std::vector<uint8_t> profileBytes = BuildProfile({{"A2B0", huge8}, {"B2A0", lut8}});
    iccProfileRW profile;
    ASSERT_GE(profile.LoadFromMemory(profileBytes.data(), profileBytes.size()), 0);
    iccLut8Type fromProfile;
    EXPECT_EQ(fromProfile.LoadFromProfile(0, profile), kStatusInvalidData);
    // After a refused load the object must not offer a grid built from the counts it rejected.
    EXPECT_EQ(fromProfile.GetClutNode(std::vector<uint32_t>{0, 0, 0}), nullptr);
    // The same object then takes a good tag, so a refusal does not block later use.
    EXPECT_EQ(fromProfile.LoadFromProfile(1, profile), kStatusOk);
}

TEST(LutTypes, AnObjectRefillsWithASmallerTag) {
    // The counts of a large tag must not make a later, smaller tag look short.
    const auto large = BuildLutTag({false, 3, 4096, 3, 256, 16});
    const auto small = BuildLutTag({false, 1, 2, 1, 2, 2});
    const std::vector<uint8_t> profileBytes = BuildProfile({{"A2B0", large}, {"A2B1", small}});
    iccProfileRW profile;
    ASSERT_GE(profile.LoadFromMemory(profileBytes.data(), profileBytes.size()), 0);
    // One object is used for both loads on purpose: the first tag is 50740 bytes and the second
    // only 64.
    iccLut16Type lut;
    ASSERT_EQ(lut.LoadFromProfile(0, profile), kStatusOk);
    EXPECT_EQ(lut.gridPoints, 16u);
    ASSERT_EQ(lut.LoadFromProfile(1, profile), kStatusOk);
    EXPECT_EQ(lut.gridPoints, 2u);
    EXPECT_EQ(Bytes(lut), small);
    EXPECT_EQ(lut.clutCount, 2u);
}

TEST(LutTypes, AnEmptyObjectHasNothingToEncode) {
    iccLut8Type lut8;
    EXPECT_EQ(lut8.EncodedBytes().bytes.data(), nullptr);
    // With all counts at zero only the fixed part remains, 48 bytes here and 52 for a lut16.
    EXPECT_EQ(lut8.GetRequiredSize(), 48u);
    EXPECT_EQ(lut8.typeSignature, kLut8Signature);
    iccLut16Type lut16;
    EXPECT_EQ(lut16.EncodedBytes().bytes.data(), nullptr);
    EXPECT_EQ(lut16.GetRequiredSize(), 52u);
    const std::array<int32_t, 9> fixed{};
    // SetMatrix needs a tag that has been decoded or given dimensions, and reports failure on an
    // empty object.
    EXPECT_EQ(lut16.SetMatrix(fixed), kStatusFailed);
}

TEST(LutTypes, EveryTruncationIsRefused) {
    for (const LutShape& shape :
         {LutShape{true, 2, 256, 3, 256, 3}, LutShape{false, 3, 5, 2, 4, 2}}) {
        const std::vector<uint8_t> tag = BuildLutTag(shape);
        // Covers each length from 0 to one byte short, so cuts fall inside the prefix, the matrix,
        // the counts and each table.
        for (uint32_t n = 0; n < tag.size(); ++n) {
            std::unique_ptr<iccTagType> lut;
            if (shape.lut8)
                lut = std::make_unique<iccLut8Type>();
            else
                lut = std::make_unique<iccLut16Type>();
            ASSERT_EQ(lut->SetRawData(tag.data(), n), kStatusInvalidData) << n;
            // The same bytes as a host-order image: refused without reading past them.
            std::vector<uint8_t> image(tag.begin(), tag.begin() + n);
            // Swapping the signature word lets the image pass the first-word check, so longer cuts
            // reach the size checks. Below 4 bytes there is no whole word to swap.
            if (n >= 4) SwapUInt32(image.data());
            // Only a negative status is demanded, since the reason may differ with the length of
            // the cut.
            EXPECT_LT(lut->SetData(image.data(), n, true), 0) << n;
        }
    }
}

TEST(LutTypes, AnyCountByteDecodesOnlyWhenTheTablesFit) {
    const std::vector<uint8_t> tag8 = BuildLutTag({true, 2, 256, 2, 256, 4});
    const std::vector<uint8_t> tag16 = BuildLutTag({false, 2, 6, 2, 6, 4});
    struct Field {
        bool lut8;
        size_t offset;
    };
    // i, o and g of both, and the high and low bytes of lut16's n and m.
    const std::vector<Field> fields = {{true, 8},   {true, 9},   {true, 10},  {false, 8},
                                       {false, 9},  {false, 10}, {false, 48}, {false, 49},
                                       {false, 50}, {false, 51}};
    int accepted = 0, refused = 0;
    for (const auto& field : fields) {
        // The original value is among the 256, so each field has at least one accepted case.
        for (int value = 0; value < 256; ++value) {
            std::vector<uint8_t> bytes = field.lut8 ? tag8 : tag16;
            bytes[field.offset] = uint8_t(value);
            std::unique_ptr<iccTagType> lut;
            if (field.lut8)
                lut = std::make_unique<iccLut8Type>();
            else
                lut = std::make_unique<iccLut16Type>();
            const iccStatus status = lut->SetRawData(bytes.data(), uint32_t(bytes.size()));
            if (status == kStatusOk) {
                ++accepted;
                // Smaller counts are accepted because bytes may be left over. In the lut8, 3 grid
                // points need 1042 of its 1056 table bytes, while 5 would need 1074 and are
                // refused.
                EXPECT_LE(lut->GetRequiredSize(), lut->size);
            } else {
                ++refused;
                // Even counts that describe enormous grids must be reported as bad data, not as a
                // lack of memory.
                EXPECT_EQ(status, kStatusInvalidData);
            }
        }
    }
    EXPECT_GT(accepted, 0);
    EXPECT_GT(refused, 0);
}
