// The multi-process elements decoder against Little CMS, which writes a chain of all three
// element kinds here, and against bytes built from the published layout for what Little CMS
// does not read: formula type 3, NaN and infinite numbers, elements of other kinds.
#include <gtest/gtest.h>
#include <lcms2.h>
#include <lcms2_plugin.h>

#include <cmath>
#include <limits>

#include "model/mpet_type.h"
#include "tests/common/lcms.h"
#include "tests/common/mpet_fixtures.h"
#include "tests/common/type_fixtures.h"

namespace {

// Little CMS uses 1e22 as the open end of a curve's first and last segments, where the tag itself
// stores no limit.
constexpr float kFar = 1e22f;

// Keeps the raw tag for the decoder under test and the whole saved profile, from which a test can
// have Little CMS read the same tag again.
struct WrittenChain {
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> profile;
};

// A D2B0 tag Little CMS writes from curves of three segments (constant, sampled, identity),
// a matrix with offsets and a 2 x 2 x 2 float CLUT.
WrittenChain LcmsWrittenChain() {
    cmsHPROFILE h = cmsCreate_sRGBProfile();
    cmsPipeline* lut = cmsPipelineAlloc(nullptr, 3, 3);
    static float sampled[] = {0.0f, 0.1f, 0.3f, 0.6f, 1.0f};
    cmsCurveSegment segments[3] = {};
    // Type 6 is (a * x + b)^g + c with the parameters in the order g, a, b, c. With a = 0 it is
    // constantly 0, and the last segment's 1, 1, 0, 0 gives y = x. The samples run from 0 to 1, so
    // the curve has no jump where segments meet.
    segments[0] = {-kFar, 0.0f, 6, {1, 0, 0, 0}, 0, nullptr};
    segments[1] = {0.0f, 1.0f, 0, {}, 5, sampled};
    segments[2] = {1.0f, kFar, 6, {1, 1, 0, 0}, 0, nullptr};
    cmsToneCurve* curve = cmsBuildSegmentedToneCurve(nullptr, 3, segments);
    // The stage duplicates the curves it is given, so one curve can fill the three slots and is
    // freed once.
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsPipelineInsertStage(lut, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, curves));
    const cmsFloat64Number matrix[9] = {0.5, 0.25, 0.25, 0, 1, 0, -0.125, 0, 1.125};
    // These offsets have no exact binary form, so the stored floats differ slightly from the
    // doubles here.
    const cmsFloat64Number offsets[3] = {0.01, -0.02, 0.03};
    cmsPipelineInsertStage(lut, cmsAT_END, cmsStageAllocMatrix(nullptr, 3, 3, matrix, offsets));
    // Two grid points on each of three inputs make 8 nodes with 3 outputs each. The 24 values are
    // all different, so a table read in the wrong order would not match.
    float table[8 * 3];
    for (int k = 0; k < 24; ++k) table[k] = float(k) / 23.0f;
    cmsPipelineInsertStage(lut, cmsAT_END, cmsStageAllocCLutFloat(nullptr, 2, 3, 3, table));
    // ASSERT cannot be used in a function that returns a value, so a failure is recorded and the
    // function goes on. The tag keeps its own duplicate of the pipeline, which may be freed next.
    EXPECT_TRUE(cmsWriteTag(h, cmsSigDToB0Tag, lut));
    cmsPipelineFree(lut);
    cmsFreeToneCurve(curve);
    WrittenChain chain;
    chain.profile = LcmsSaved(h);
    cmsCloseProfile(h);
    LcmsProfile reopened(chain.profile);
    chain.bytes = LcmsRawTag(reopened.handle, cmsSigDToB0Tag);
    return chain;
}

TEST(MpetType, LittleCmsWrittenChainEqualsItsPipeline) {
    const WrittenChain chain = LcmsWrittenChain();
    iccMultiProcessElementsType tag;
    ASSERT_EQ(LoadTagBytes(tag, chain.bytes), kStatusOk);
    LcmsProfile lcms(chain.profile);
    const auto* pipeline = static_cast<const cmsPipeline*>(cmsReadTag(lcms.handle, cmsSigDToB0Tag));
    ASSERT_NE(pipeline, nullptr);
    // The counts must agree before the loop, which walks the elements and Little CMS's stages side
    // by side.
    ASSERT_EQ(tag.elementCount, cmsPipelineStageCount(pipeline));
    EXPECT_EQ(tag.inputChannels, cmsPipelineInputChannels(pipeline));
    EXPECT_EQ(tag.outputChannels, cmsPipelineOutputChannels(pipeline));
    const cmsStage* stage = cmsPipelineGetPtrToFirstStage(pipeline);
    for (const MpetElement& element : tag.elements) {
        ASSERT_NE(stage, nullptr);
        EXPECT_EQ(element.signature, uint32_t(cmsStageType(stage)));
        EXPECT_EQ(element.inputs, cmsStageInputChannels(stage));
        EXPECT_EQ(element.outputs, cmsStageOutputChannels(stage));
        if (element.signature == kElementCurveSet) {
            const auto* data = static_cast<const _cmsStageToneCurvesData*>(cmsStageData(stage));
            ASSERT_EQ(element.curves.size(), data->nCurves);
            for (size_t c = 0; c < element.curves.size(); ++c) {
                EXPECT_EQ(element.curves[c].segments.size(), 3u);
                // The inputs lie outside the sampled range, on its two ends, and between samples.
                // At 0.45, with samples 0.25 apart, the position is 1.8, so the value is 0.1 + 0.8
                // * 0.2 = 0.26.
                for (float x : {-0.5f, 0.0f, 0.1f, 0.2f, 0.45f, 0.8f, 1.0f, 1.5f})
                    EXPECT_NEAR(EvaluateSegmentedCurve(element.curves[c], x),
                                cmsEvalToneCurveFloat(data->TheCurves[c], x), 1e-6)
                        << "curve " << c << " at " << x;
            }
        } else if (element.signature == kElementMatrix) {
            const auto* data = static_cast<const _cmsStageMatrixData*>(cmsStageData(stage));
            // The decoder keeps each number as its stored bits, so the comparison is exact once
            // Little CMS's double is narrowed to float. The nine coefficients come first and the
            // three offsets follow at index 9.
            for (size_t k = 0; k < 9; ++k)
                EXPECT_EQ(FloatOfBits(element.values[k]), float(data->Double[k])) << k;
            for (size_t k = 0; k < 3; ++k)
                EXPECT_EQ(FloatOfBits(element.values[9 + k]), float(data->Offset[k])) << k;
        } else {
            ASSERT_EQ(element.signature, kElementClut);
            const auto* data = static_cast<const _cmsStageCLutData*>(cmsStageData(stage));
            ASSERT_EQ(element.values.size(), data->nEntries);
            // Each input has a grid size of its own, so they are compared one by one.
            for (uint32_t k = 0; k < element.inputs; ++k)
                EXPECT_EQ(element.gridPoints[k], data->Params->nSamples[k]);
            for (size_t k = 0; k < element.values.size(); ++k)
                EXPECT_EQ(FloatOfBits(element.values[k]), data->Tab.TFloat[k]) << k;
        }
        stage = cmsStageNext(stage);
    }
    ExpectEncodesAsStored(tag, chain.bytes, "written chain");
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The channel counts link up, 2 to 2 to 2 to 1, as a chain requires. The second curve has no break
// points, so its one segment covers the whole line.
std::vector<uint8_t> HandBuiltChain() {
    const std::vector<uint8_t> typeThree =
        SegmentedCurve({0.5f}, {FormulaSegment(3, {2.0f, 1.0f, 0.5f, 0.25f, 0.0f}),
                                FormulaSegment(1, {1.0f, 2.0f, 1.0f, 1.0f, 0.0f})});
    const std::vector<uint8_t> notANumber =
        SegmentedCurve({}, {FormulaSegment(2, {kNaN, 2.0f, 1.0f, 0.0f, kInf})});
    std::vector<uint8_t> matrix = ElementStart("matf", 2, 1);
    // Two inputs and one output need two coefficients and one offset, three numbers in all.
    for (float v : {1.0f, -kInf, 0.5f}) AppendFloat(matrix, v);
    std::vector<uint8_t> unknown = ElementStart("bACS", 2, 2);
    AppendText(unknown, "abcd");
    return MpetTag(2, 1, {CurveSet({typeThree, notANumber}), unknown, matrix});
}

TEST(MpetType, FormulaTypeThreeNaNAndUnknownElementsAreRead) {
    const std::vector<uint8_t> bytes = HandBuiltChain();
    iccMultiProcessElementsType tag;
    ASSERT_EQ(LoadTagBytes(tag, bytes), kStatusOk);
    ASSERT_EQ(tag.elementCount, 3u);
    const MpetElement& curves = tag.elements[0];
    ASSERT_EQ(curves.curves.size(), 2u);
    const MpetSegment& three = curves.curves[0].segments[0];
    EXPECT_EQ(three.functionType, 3);
    ASSERT_EQ(three.values.size(), FormulaParameterCount(3));
    EXPECT_EQ(FloatOfBits(three.values[3]), 0.25f);
    // Type 1 above the break point: 2 * log10(1 * x + 1); type 3 up to it: (0.5 * x + 0.25)^2.
    EXPECT_NEAR(EvaluateSegmentedCurve(curves.curves[0], 9.0), 2.0, 1e-12);
    // An input of exactly 0.5 belongs to the segment that ends there: type 3 gives (0.25 + 0.25)^2
    // = 0.25, where type 1 would give about 0.352.
    EXPECT_DOUBLE_EQ(EvaluateSegmentedCurve(curves.curves[0], 0.0), 0.0625);
    EXPECT_DOUBLE_EQ(EvaluateSegmentedCurve(curves.curves[0], 0.5), 0.25);
    // NaN is unequal even to itself, so it has to be tested with isnan.
    EXPECT_TRUE(std::isnan(FloatOfBits(curves.curves[1].segments[0].values[0])));
    EXPECT_TRUE(std::isinf(FloatOfBits(curves.curves[1].segments[0].values[4])));
    EXPECT_EQ(tag.elements[1].signature, MakeSignature("bACS"));
    // An element of an unknown kind is kept whole, header included: 12 bytes of signature,
    // reserved word and channel counts plus the 4 of its text make 16. That is what lets the chain
    // be encoded unchanged.
    EXPECT_FALSE(tag.elements[1].IsDecoded());
    EXPECT_EQ(tag.elements[1].stored.size(), 16u);
    EXPECT_EQ(FloatOfBits(tag.elements[2].values[1]), -kInf);
    ExpectEncodesAsStored(tag, bytes, "hand-built");
    // Little CMS 2.14 reads none of this chain.
    LcmsProfile lcms(BuildProfile({{"D2B0", bytes}}, 0x04400000));
    ASSERT_NE(lcms.handle, nullptr);
    EXPECT_EQ(cmsReadTag(lcms.handle, cmsSigDToB0Tag), nullptr);
}

// Type 3, a * (b * x + c)^g + d, against values worked out by hand; its parameters are stored
// in the order g, a, b, c, d.
TEST(MpetType, FormulaTypeThreeValues) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct Case {
        const char* what;
        std::vector<float> parameters;
        double x, y;
    } cases[] = {
        {"square", {2, 1, 0.5f, 0.25f, 0}, 0.5, 0.25},
        {"scaled square root with offset", {0.5f, 2, 4, 0, 1}, 1.0, 5.0},
        {"square root at a quarter", {0.5f, 2, 4, 0, 1}, 0.25, 3.0},
        {"each parameter in its place", {3, -2, 0.5f, 1, 0.125f}, 2.0, -15.875},
        {"odd power of a negative base is real", {3, -1, 1, -1, 0.5f}, 0.0, 1.5},
        {"exponent 0 gives a + d", {0, 3, 0, 0, 1}, 0.75, 4.0},
        {"negative base, fractional power", {2.4f, 1, 1, -0.5f, 0}, 0.25, nan},
        {"negative base, square root", {0.5f, 1, -1, 0, 0}, 0.5, nan},
    };
    for (const Case& c : cases) {
        iccMultiProcessElementsType tag;
        const std::vector<uint8_t> bytes =
            MpetTag(1, 1, {CurveSet({SegmentedCurve({}, {FormulaSegment(3, c.parameters)})})});
        ASSERT_EQ(LoadTagBytes(tag, bytes), kStatusOk) << c.what;
        const double y = EvaluateSegmentedCurve(tag.elements[0].curves[0], c.x);
        // NaN needs a branch of its own because EXPECT_NEAR fails on it even when both values are
        // NaN.
        if (std::isnan(c.y))
            EXPECT_TRUE(std::isnan(y)) << c.what << ": " << y;
        else
            EXPECT_NEAR(y, c.y, 1e-6) << c.what;
    }
}

TEST(MpetType, SampledSegmentsFollowTheValueBeforeThem) {
    // A sampled segment stores no value for its own start; that comes from the segment before it,
    // here 0 at x = 0. The two samples then lie at 0.5 and 1, so x = 0.25 gives 0.25. The last
    // segment is x + 0.5, but x = 1 still belongs to the samples and gives 1, not 1.5.
    const std::vector<uint8_t> curve =
        SegmentedCurve({0.0f, 1.0f}, {FormulaSegment(0, {1, 1, 0, 0}), SampledSegment({0.5f, 1.0f}),
                                      FormulaSegment(0, {1, 1, 0, 0.5f})});
    iccMultiProcessElementsType tag;
    ASSERT_EQ(LoadTagBytes(tag, MpetTag(1, 1, {CurveSet({curve})})), kStatusOk);
    const MpetCurve& c = tag.elements[0].curves[0];
    const struct {
        double x, y;
    } points[] = {{-1, -1}, {0, 0}, {0.25, 0.25}, {0.5, 0.5}, {0.75, 0.75}, {1, 1}, {2, 2.5}};
    for (const auto& p : points) EXPECT_DOUBLE_EQ(EvaluateSegmentedCurve(c, p.x), p.y) << p.x;
}

TEST(MpetType, BrokenTagsRefused) {
    const std::vector<uint8_t> bytes = HandBuiltChain();
    ExpectCutsRefused<iccMultiProcessElementsType>(bytes, bytes.size());
    // The element count is at byte 12 and the position table starts at 16. Three entries of 8
    // bytes put the first element at 40, so an offset of 20 points into the table. That element is
    // the curve set, whose first curve has its offset and size 12 and 16 bytes in.
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"element count overflows", 12, 0xFFFFFFFF},
        {"element past the tag", 16, uint32_t(bytes.size())},
        {"element size past the tag", 20, 0x7FFFFFFF},
        {"element inside the position table", 16, 20},
        {"curve past its element", 40 + 12, 0xFFFF},
        {"curve size past its element", 40 + 16, 0xFFFFF},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> broken = bytes;
        PutBE32(broken, c.at, c.value);
        iccMultiProcessElementsType tag;
        EXPECT_LT(LoadTagBytes(tag, broken), 0) << c.what;
    }
    // The 16 grid bytes claim 255 points on each of three inputs: 255^3 nodes with 3 floats each
    // take 198,976,500 bytes, while 64 follow.
    std::vector<uint8_t> clut = ElementStart("clut", 3, 3);
    for (int k = 0; k < 16; ++k) clut.push_back(k < 3 ? 255 : 0);
    clut.resize(clut.size() + 64, 0);
    iccMultiProcessElementsType tag;
    EXPECT_EQ(LoadTagBytes(tag, MpetTag(3, 3, {clut})), kStatusInvalidData);
    // Function type 9 is not a known formula, so its parameter count cannot be told and the curve
    // must be refused.
    std::vector<uint8_t> unknownFormula =
        MpetTag(1, 1, {CurveSet({SegmentedCurve({}, {FormulaSegment(9, {1, 2, 3, 4, 5})})})});
    EXPECT_LT(LoadTagBytes(tag, unknownFormula), 0);
}

TEST(MpetType, SharedElementsAreBoundedByTheTagSize) {
    std::vector<uint8_t> b = TagStart("mpet");
    const uint32_t count = 3000;
    AppendBE16(b, 1);
    AppendBE16(b, 1);
    AppendBE32(b, count);
    // The 3000 table entries name the same 65,536 bytes. The tag is 24,016 + 65,536 = 89,552 bytes
    // long, but keeping a copy for each element would take 196,608,000. Each entry is in range on
    // its own, so the total has to be limited.
    const uint32_t at = 16 + 8 * count, size = 1 << 16;
    for (uint32_t k = 0; k < count; ++k) {
        AppendBE32(b, at);
        AppendBE32(b, size);
    }
    // An unknown kind is used because its bytes are kept as they are, so its contents cannot be
    // the cause of the refusal.
    std::vector<uint8_t> element = ElementStart("abcd", 1, 1);
    element.resize(size, 0);
    b.insert(b.end(), element.begin(), element.end());
    iccMultiProcessElementsType tag;
    EXPECT_EQ(LoadTagBytes(tag, b), kStatusInvalidData);
}

}  // namespace
