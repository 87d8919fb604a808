// Node arithmetic, scroll steps, edit reading and value texts of the two CLUT pages, checked
// against Little CMS's own walk over the nodes of the tables it writes.
#include <gtest/gtest.h>

#include "lut/clut_browse.h"
#include "model/encoding.h"
#include "model/profile.h"
#include "tests/lut/mlut_fixture.h"

// Runs the helpers behind the CLUT pages through tables of inputs and expected results: scrolling,
// node numbering, edit parsing and labels, one function at a time. The round trip then joins them:
// Little CMS writes a profile, the model loads its tag, ClutNodeNumber turns channel indices into
// a node number, and MlutNodeValueTexts must show what Little CMS collected at that node. This
// works because both sides count nodes with the last channel fastest. The tests share no state and
// can run in any order.
TEST(ClutBrowse, ScrollTargets) {
    struct Case {
        unsigned code;
        int position, thumb, last, expected;
    };
    // A line moves by 1 and a page by 2, both held within 0 and last: page up from 5 gives 3, from
    // 1 it stops at 0. The thumb codes return the thumb and ignore the position; other codes
    // return the position unchanged.
    const Case cases[] = {
        {kScrollLineUp, 0, 0, 8, 0},        {kScrollLineUp, 5, 0, 8, 4},
        {kScrollLineDown, 8, 0, 8, 8},      {kScrollLineDown, 3, 0, 8, 4},
        {kScrollPageUp, 1, 0, 8, 0},        {kScrollPageUp, 5, 0, 8, 3},
        {kScrollPageDown, 7, 0, 8, 8},      {kScrollPageDown, 2, 0, 8, 4},
        {kScrollThumbPosition, 2, 6, 8, 6}, {kScrollThumbTrack, 2, 7, 8, 7},
        {8 /* end scroll */, 3, 6, 8, 3},   {6 /* top */, 3, 6, 8, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrollTarget(c.code, c.position, c.thumb, c.last), c.expected)
            << c.code << " at " << c.position;
}

TEST(ClutBrowse, NodeNumbers) {
    struct Case {
        std::vector<uint32_t> indices, grid;
        uint64_t node;
    };
    // Each index is added after multiplying the running number by that channel's grid size, so {1,
    // 2, 3} on a 9-point grid gives (1 * 9 + 2) * 9 + 3 = 102.
    const Case cases[] = {
        {{2, 3, 1}, {9, 17, 5}, (2 * 17 + 3) * 5 + 1},
        {{1, 2, 3}, {9, 9, 9}, 102},
        {{0, 0, 0}, {9, 9, 9}, 0},
        {{8, 8, 8}, {9, 9, 9}, 728},
        // Channels without an index count as 0.
        {{1}, {9, 9}, 9},
        {{}, {}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ClutNodeNumber(c.indices, c.grid), c.node);
}

TEST(ClutBrowse, EditReading) {
    struct IndexCase {
        const char* text;
        std::optional<uint32_t> index;
    };
    // At most six characters are read, so "1234567" becomes 123456. Trailing letters are dropped,
    // while a text without leading digits gives no index. "-1" wraps to the largest uint32_t and
    // relies on ClampNodeIndex to bring it back into range.
    const IndexCase indices[] = {{"12", 12}, {"0", 0},  {"-1", 4294967295u}, {"abc", {}},
                                 {"", {}},   {"7x", 7}, {"1234567", 123456}};
    for (const IndexCase& c : indices) EXPECT_EQ(ReadIndexEdit(c.text), c.index) << c.text;
    // The highest index is the grid size minus 1. A grid of 0 must give 0, because 0 - 1 would
    // wrap around in unsigned arithmetic.
    EXPECT_EQ(ClampNodeIndex(12, 9), 8u);
    EXPECT_EQ(ClampNodeIndex(4294967295u, 9), 8u);
    EXPECT_EQ(ClampNodeIndex(3, 9), 3u);
    EXPECT_EQ(ClampNodeIndex(3, 0), 0u);

    struct ValueCase {
        const char* text;
        uint32_t max;
        std::optional<uint32_t> value;
    };
    // Unlike an index, a value is limited to 0 ... max while it is read, so "-5" becomes 0 instead
    // of wrapping to a huge number.
    const ValueCase values[] = {
        {"300", 255, 255},        {"-5", 255, 0},         {"1234567", 65535, 65535},
        {"123", 255, 123},        {"x", 255, {}},         {"65535", 65535, 65535},
        {"999999", 65535, 65535}, {"12345", 65535, 12345}};
    for (const ValueCase& c : values) EXPECT_EQ(ReadValueEdit(c.text, c.max), c.value) << c.text;
}

TEST(ClutBrowse, ValueLabels) {
    struct Case {
        bool lut16, lab;
        uint32_t k, v;
        std::optional<std::string> label;
    };
    // 16-bit values are reduced to their high byte first: 65280 >> 8 = 255, which for channel 0 of
    // Lab is 100 * 2.55. Channels 1 and 2 are shown relative to 128, so 100 becomes -28. An 8-bit
    // value outside Lab gets no label, being in the 0 ... 255 range already.
    const Case cases[] = {
        {false, true, 0, 255, "(100x2.55)"}, {false, true, 1, 128, "(0+128)"},
        {false, true, 2, 100, "(-28+128)"},  {true, true, 0, 65280, "(100x2.55)"},
        {true, true, 1, 32768, "(0+128)"},   {true, false, 0, 65535, "(255)"},
        {true, false, 2, 255, "(0)"},        {false, false, 0, 200, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(LutValueLabel(c.lut16, c.lab, c.k, c.v), c.label) << c.v;
}

TEST(ClutBrowse, OutputColourSpaceByTag) {
    const uint32_t lab = MakeSignature("Lab "), cmyk = MakeSignature("CMYK");
    for (const char* tag : {"A2B0", "A2B1", "A2B2"})
        EXPECT_EQ(LutOutputColourSpace(TextToSignature(tag), lab, cmyk), lab) << tag;
    for (const char* tag : {"B2A0", "B2A2", "gamt", "pre0"})
        EXPECT_EQ(LutOutputColourSpace(TextToSignature(tag), lab, cmyk), cmyk) << tag;
}

TEST(ClutBrowse, PrecisionTexts) {
    EXPECT_EQ(MlutPrecisionText(1), "8-bit/channel");
    EXPECT_EQ(MlutPrecisionText(2), "16-bit/channel");
    EXPECT_EQ(MlutPrecisionText(3), "3 bytes/channel");
    EXPECT_EQ(MlutPrecisionText(0), "0 bytes/channel");
}

namespace {

// Little CMS's walk over the nodes of a CLUT stage, node after node.
struct NodeWalk {
    std::vector<std::vector<uint16_t>> values;
    // Must be set before the walk, as the callback gets a bare pointer without a length.
    uint32_t outputs;
};
// Copies the values, since the out buffer is reused for the next node. Returning FALSE would end
// the walk early.
int CollectNode(const cmsUInt16Number[], cmsUInt16Number out[], void* cargo) {
    auto* walk = static_cast<NodeWalk*>(cargo);
    walk->values.emplace_back(out, out + walk->outputs);
    return TRUE;
}

}  // namespace

// The values every node shows are what Little CMS finds at that node of the tag it reads.
TEST(ClutBrowse, NodeValuesMatchLittleCms) {
    for (bool eightBit : {false, true}) {
        MlutProfileRecipe recipe;
        // Three different grid sizes make a mix-up of channels show; equal sizes could hide it.
        recipe.grid = {9, 17, 5};
        recipe.eightBit = eightBit;
        const std::vector<uint8_t> file = LcmsMlutProfile(recipe);
        ASSERT_FALSE(file.empty());
        iccProfileRW profile;
        ASSERT_GE(profile.LoadFromMemory(file.data(), file.size()), 0);
        iccMlutType mlut;
        ASSERT_EQ(mlut.LoadFromProfile(profile.FindTag(MakeSignature("A2B0")), profile), 0);
        ASSERT_NE(mlut.clut, nullptr);
        const std::vector<uint32_t> grid = MlutGridPoints(*mlut.clut, mlut.inputChannels);
        EXPECT_EQ(grid, recipe.grid);

        cmsHPROFILE peer = cmsOpenProfileFromMem(file.data(), cmsUInt32Number(file.size()));
        ASSERT_NE(peer, nullptr);
        auto* pipeline = static_cast<cmsPipeline*>(cmsReadTag(peer, cmsSigAToB0Tag));
        ASSERT_NE(pipeline, nullptr);
        // The A curves come before the CLUT in an A2B pipeline, so the CLUT stage has to be
        // searched for.
        cmsStage* stage = cmsPipelineGetPtrToFirstStage(pipeline);
        while (stage && cmsStageType(stage) != cmsSigCLutElemType) stage = cmsStageNext(stage);
        ASSERT_NE(stage, nullptr);
        NodeWalk walk{{}, recipe.outputs};
        ASSERT_TRUE(cmsStageSampleCLut16bit(stage, CollectNode, &walk, SAMPLER_INSPECT));
        // The pipeline from cmsReadTag belongs to the profile, so the stage is gone after this
        // call; only the copies in walk are used below.
        cmsCloseProfile(peer);
        ASSERT_EQ(walk.values.size(), 9u * 17u * 5u);

        for (uint32_t c0 = 0; c0 < 9; ++c0)
            for (uint32_t c1 = 0; c1 < 17; ++c1)
                for (uint32_t c2 = 0; c2 < 5; ++c2) {
                    const uint32_t indices[] = {c0, c1, c2};
                    const uint64_t node = ClutNodeNumber(indices, grid);
                    const std::vector<std::string> texts = MlutNodeValueTexts(*mlut.clut, node);
                    ASSERT_EQ(texts.size(), 3u);
                    for (size_t j = 0; j < 3; ++j) {
                        // Little CMS widens an 8-bit entry by repeating the byte, so the high byte
                        // is the stored one: 11 is read as 2827, and 2827 >> 8 = 11. The same
                        // value in a 16-bit table is shown as "2827 (11)".
                        const uint16_t peerValue = walk.values[node][j];
                        const std::string expected = eightBit
                                                         ? std::to_string(peerValue >> 8)
                                                         : std::to_string(peerValue) + " (" +
                                                               std::to_string(peerValue >> 8) + ")";
                        ASSERT_EQ(texts[j], expected) << node << " " << j;
                    }
                }
        // Past the last node nothing is shown.
        EXPECT_TRUE(MlutNodeValueTexts(*mlut.clut, 9 * 17 * 5).empty());
    }
}

TEST(ClutBrowse, SixteenBitValueShowsItsEightBitEquivalent) {
    iccMlutClut clut;
    const uint8_t grid[] = {2};
    ASSERT_EQ(clut.SetLayout(1, 1, 2, grid), kStatusOk);
    // With a single output per node, value 1 is the value of node 1. Node 0 is left unset and is
    // expected to read as 0.
    clut.SetValue(1, 0x8000);
    EXPECT_EQ(MlutNodeValueTexts(clut, 1), std::vector<std::string>{"32768 (128)"});
    EXPECT_EQ(MlutNodeValueTexts(clut, 0), std::vector<std::string>{"0 (0)"});
}
