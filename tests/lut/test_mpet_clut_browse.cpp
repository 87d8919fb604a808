// The node browser of multi-process CLUTs: node numbers and value texts against Little CMS's
// own walk over the nodes of the CLUTs it writes, grids it cannot write (16 inputs, a count of
// 0) built by hand, and hostile grids built in memory.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <limits>

#include "lut/clut_browse.h"
#include "lut/mpet_clut_browse.h"
#include "tests/common/lcms_clut.h"
#include "tests/common/mpet_fixtures.h"

namespace {

// Checks the steps that lead from a grid position to the text shown for it. LoadTagBytes decodes
// tag bytes built in memory or written by Little CMS, FirstClut picks the first CLUT element, and
// MpetClutGridPoints yields the grid from which ClutNodeNumber computes a node number.
// MpetClutFirstValue turns that number into an offset in the element's values, and
// MpetClutValueLine prints the value there. FirstClut returns null when the tag has no CLUT;
// otherwise its pointer leads into the tag, which must outlive it.
const MpetElement* FirstClut(const iccMultiProcessElementsType& tag) {
    const std::vector<size_t> cluts = MpetClutElements(tag);
    return cluts.empty() ? nullptr : &tag.elements[cluts.front()];
}

// The number a value line shows, read back.
float LineNumber(const std::string& line) {
    // The number starts two characters past the colon: in "Ch2: 1e-07" the colon is at 3 and
    // parsing begins at 5. EXPECT is used because ASSERT cannot appear in a function that returns
    // a value.
    const size_t colon = line.find(": ");
    EXPECT_NE(colon, std::string::npos) << line;
    return std::strtof(line.c_str() + colon + 2, nullptr);
}

TEST(MpetClutBrowse, EveryNodeShowsLittleCmsValues) {
    // Unequal counts expose a mixed-up axis order that 17^3 would hide. The node count is the
    // product of the counts: 2 * 9 * 4 * 3 = 216, and 2^15 = 32768 for fifteen inputs. The grid
    // text uses a singular "1 output", while the choice text keeps "1 channels".
    const struct Case {
        const char* what;
        std::vector<uint32_t> grid;
        uint32_t outputs;
        const char* gridText;
        const char* choiceText;
    } cases[] = {
        {"one input", {5}, 2, "5 nodes of 2 outputs", "Element 1: 1 -> 2 channels, 5 nodes"},
        {"17^3",
         {17, 17, 17},
         3,
         "4913 nodes of 3 outputs",
         "Element 1: 3 -> 3 channels, 4913 nodes"},
        {"unequal counts",
         {2, 9, 4, 3},
         5,
         "216 nodes of 5 outputs",
         "Element 1: 4 -> 5 channels, 216 nodes"},
        {"15 inputs", std::vector<uint32_t>(15, 2), 1, "32768 nodes of 1 output",
         "Element 1: 15 -> 1 channels, 32768 nodes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LcmsClutProfile written = LcmsWrittenClut(c.grid, c.outputs);
        ASSERT_FALSE(written.tag.empty());
        iccMultiProcessElementsType tag;
        ASSERT_EQ(LoadTagBytes(tag, written.tag), kStatusOk);
        const MpetElement* clut = FirstClut(tag);
        ASSERT_NE(clut, nullptr);
        const std::vector<uint32_t> grid = MpetClutGridPoints(*clut);
        // The grid must have exactly one count per input, without the unused slots of the
        // element's fixed array.
        EXPECT_EQ(grid, c.grid);
        EXPECT_EQ(MpetClutGridText(*clut), c.gridText);
        EXPECT_EQ(MpetClutChoiceText(*clut, 0), c.choiceText);
        uint64_t visited = 0;
        // An ASSERT inside this lambda leaves only the lambda, not the test. The counter is raised
        // right after the order check, so a later failure in one node does not shift the number
        // expected for the next.
        ASSERT_TRUE(LcmsVisitClutNodes(written.profile, [&](const LcmsClutNode& node) {
            // The last input varies fastest in an ICC CLUT: on the 2, 9, 4, 3 grid, indices {0, 0,
            // 1, 2} give 1 * 3 + 2 = 5.
            const uint64_t n = ClutNodeNumber(node.indices, grid);
            ASSERT_EQ(n, visited) << "Little CMS walks the nodes in storage order";
            ++visited;
            // Values lie node after node, so with 5 outputs node 5 starts at value 25.
            const std::optional<uint64_t> first = MpetClutFirstValue(*clut, n);
            ASSERT_TRUE(first);
            ASSERT_EQ(node.values.size(), c.outputs);
            for (uint32_t k = 0; k < c.outputs; ++k) {
                // Values are kept as bit patterns and pass through no arithmetic, so exact
                // equality is the right comparison.
                EXPECT_EQ(FloatOfBits(clut->values[*first + k]), node.values[k]) << n << " " << k;
                const std::string line = MpetClutValueLine(*clut, *first, k);
                EXPECT_EQ(line.substr(0, line.find(':')), "Ch" + std::to_string(k));
                EXPECT_EQ(LineNumber(line), node.values[k]) << line;
            }
        }));
        EXPECT_EQ(visited, *MpetClutNodeCount(grid));
        // After the walk the counter is one past the last node number, the first number that must
        // be refused.
        EXPECT_FALSE(MpetClutFirstValue(*clut, visited));
        // Node numbers start at 0 while the total is a count, so the last of 216 nodes reads "215
        // of 216".
        EXPECT_EQ(MpetClutNodeText(*clut, visited - 1),
                  std::to_string(visited - 1) + " of " + std::to_string(visited));
        EXPECT_EQ(MpetClutNodeText(*clut, visited), "none");
    }
}

TEST(MpetClutBrowse, GridsLittleCmsDoesNotWrite) {
    // Sixteen inputs of two points, one output each.
    std::vector<float> values(65536);
    // Each value equals its node number, so a printed value reveals which node was read. Floats
    // hold integers of this size exactly.
    for (size_t k = 0; k < values.size(); ++k) values[k] = float(k);
    iccMultiProcessElementsType sixteen;
    ASSERT_EQ(LoadTagBytes(sixteen,
                           MpetTag(16, 1, {ClutElement(std::vector<uint8_t>(16, 2), 1, values)})),
              kStatusOk);
    const MpetElement& all = *FirstClut(sixteen);
    const std::vector<uint32_t> last(16, 1);
    const std::vector<uint32_t> grid = MpetClutGridPoints(all);
    // The last index on each two-point axis is 1, so the sixteen of them add up to 2^16 - 1 =
    // 65535.
    EXPECT_EQ(ClutNodeNumber(last, grid), 65535u);
    EXPECT_EQ(MpetClutValueLine(all, *MpetClutFirstValue(all, 65535), 0), "Ch0: 65535");
    EXPECT_EQ(MpetClutGridText(all), "65536 nodes of 1 output");

    // One point per input (Little CMS allocates no such grid): one node, at indices 0 only.
    iccMultiProcessElementsType single;
    ASSERT_EQ(LoadTagBytes(single, MpetTag(3, 3, {ClutElement({1, 1, 1}, 3, {0.5f, -2, 1e-7f})})),
              kStatusOk);
    const MpetElement& one = *FirstClut(single);
    EXPECT_EQ(MpetClutGridText(one), "1 node of 3 outputs");
    EXPECT_EQ(MpetClutChoiceText(one, 0), "Element 1: 3 -> 3 channels, 1 node");
    EXPECT_EQ(MpetClutNodeText(one, 0), "0 of 1");
    EXPECT_EQ(MpetClutValueLine(one, *MpetClutFirstValue(one, 0), 2), "Ch2: 1e-07");
    EXPECT_FALSE(MpetClutFirstValue(one, 1));

    // A count of 0 leaves the grid without nodes: nothing to show, nothing read.
    for (const std::vector<uint8_t>& zeroed : {std::vector<uint8_t>{0, 3, 4}, {200, 200, 0}}) {
        iccMultiProcessElementsType tag;
        ASSERT_EQ(LoadTagBytes(tag, MpetTag(3, 2, {ClutElement(zeroed, 2, {})})), kStatusOk);
        EXPECT_TRUE(tag.elements[0].values.empty());
    }
    iccMultiProcessElementsType empty;
    ASSERT_EQ(LoadTagBytes(empty, MpetTag(3, 2, {ClutElement({3, 0, 4}, 2, {})})), kStatusOk);
    const MpetElement& none = *FirstClut(empty);
    EXPECT_EQ(MpetClutGridText(none), "0 nodes of 2 outputs");
    EXPECT_EQ(MpetClutNodeText(none, 0), "none");
    EXPECT_FALSE(MpetClutFirstValue(none, 0));
    // The argument is a point count and the text gives the indices it allows, 0 to count - 1. A
    // count of 0 allows no index and needs its own text.
    EXPECT_EQ(MpetClutRangeText(0), "(none)");
    EXPECT_EQ(MpetClutRangeText(1), "(0-0)");
    EXPECT_EQ(MpetClutRangeText(17), "(0-16)");
}

// Elements are numbered by their place in the tag, not among the CLUTs. With a curve set in
// between, the second CLUT has index 2 and is offered as "Element 3".
TEST(MpetClutBrowse, SeveralClutsAreOfferedInTagOrder) {
    const std::vector<uint8_t> curves =
        CurveSet({SegmentedCurve({}, {FormulaSegment(0, {1, 1, 0, 0})})});
    iccMultiProcessElementsType tag;
    ASSERT_EQ(LoadTagBytes(tag, MpetTag(1, 1,
                                        {ClutElement({2}, 1, {0.5f, 1}), curves,
                                         ClutElement({3}, 1, {0, 0.25f, 1})})),
              kStatusOk);
    EXPECT_EQ(MpetClutElements(tag), (std::vector<size_t>{0, 2}));
    EXPECT_EQ(MpetClutCaption("D2B0 Tag"), "D2B0 Tag: CLUT nodes");
    EXPECT_EQ(MpetClutChoiceText(tag.elements[2], 2), "Element 3: 1 -> 1 channels, 3 nodes");
    iccMultiProcessElementsType curvesOnly;
    ASSERT_EQ(LoadTagBytes(curvesOnly, MpetTag(1, 1, {curves})), kStatusOk);
    EXPECT_TRUE(MpetClutElements(curvesOnly).empty());
}

TEST(MpetClutBrowse, HostileGridsShowNothing) {
    // The decoder refuses values fewer than the grid's nodes take.
    iccMultiProcessElementsType cut;
    // A 3 x 3 grid with 2 outputs takes 18 values, so 17 is one short and loading must give a
    // negative status.
    EXPECT_LT(LoadTagBytes(cut, MpetTag(2, 2, {ClutElement({3, 3}, 2, std::vector<float>(17))})),
              0);
    MpetElement huge;
    huge.signature = kElementClut;
    huge.inputs = 16;
    huge.outputs = 3;
    // 255^16 is close to 2^128, far past a 64-bit count. The count must come back empty rather
    // than wrapped, and then even node 0 has no values.
    huge.gridPoints.fill(255);
    EXPECT_FALSE(MpetClutNodeCount(MpetClutGridPoints(huge)));
    EXPECT_EQ(MpetClutGridText(huge), "more than 2^64 nodes");
    EXPECT_EQ(MpetClutChoiceText(huge, 0), "Element 1: 16 -> 3 channels, more than 2^64 nodes");
    EXPECT_FALSE(MpetClutFirstValue(huge, 0));
    EXPECT_EQ(MpetClutNodeText(huge, 0), "none");
    // Nodes times outputs past 64 bits, and values short of the nodes.
    MpetElement wide = huge;
    wide.gridPoints.fill(0);
    for (int k = 0; k < 8; ++k) wide.gridPoints[k] = 255;
    wide.outputs = 65535;
    ASSERT_TRUE(MpetClutNodeCount(MpetClutGridPoints(wide)));
    EXPECT_FALSE(MpetClutFirstValue(wide, 0));
    MpetElement shortOfValues;
    shortOfValues.signature = kElementClut;
    shortOfValues.inputs = 2;
    shortOfValues.outputs = 2;
    shortOfValues.gridPoints[0] = shortOfValues.gridPoints[1] = 3;
    shortOfValues.values.assign(17, 0);
    // Node 0 would need only the first two of the 17 values, yet it is refused: a CLUT short of
    // values shows no node at all.
    EXPECT_FALSE(MpetClutFirstValue(shortOfValues, 0));
    EXPECT_EQ(MpetClutGridText(shortOfValues), "9 nodes of 2 outputs, values missing");
    EXPECT_FALSE(MpetClutFirstValue(shortOfValues, UINT64_MAX));
    // An offset of UINT64_MAX plus channel 1 wraps to 0, which would be a valid index. The line
    // must keep its label and leave the value blank instead.
    EXPECT_EQ(MpetClutValueLine(shortOfValues, UINT64_MAX, 1), "Ch1: ");
    MpetElement tooManyInputs = shortOfValues;
    // The grid array has 16 slots, so a seventeenth input has no count to read. The text must say
    // so instead of giving a node count.
    tooManyInputs.inputs = 17;
    EXPECT_FALSE(MpetClutFirstValue(tooManyInputs, 0));
    EXPECT_EQ(MpetClutGridText(tooManyInputs), "17 inputs: more than a grid holds");
    EXPECT_EQ(MpetClutChoiceText(tooManyInputs, 4),
              "Element 5: 17 -> 2 channels, 17 inputs: more than a grid holds");
}

TEST(MpetClutBrowse, FloatTextsAreShortestAndReadBack) {
    // Each text has the fewest digits that still read back as the same float: a third needs eight,
    // the smallest subnormal just one. Negative zero keeps its sign.
    const struct Case {
        float value;
        const char* text;
    } cases[] = {
        {0.1f, "0.1"},
        {1.0f / 3.0f, "0.33333334"},
        {1e22f, "1e+22"},
        {-0.0f, "-0"},
        {0.0f, "0"},
        {100.0f, "100"},
        {FLT_MAX, "3.4028235e+38"},
        {FLT_TRUE_MIN, "1e-45"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
    };
    for (const Case& c : cases) EXPECT_EQ(FloatShortestText(BitsOfFloat(c.value)), c.text);
    // A signalling NaN and a negative one are NaN as well.
    EXPECT_EQ(FloatShortestText(0x7F800001u), "NaN");
    EXPECT_EQ(FloatShortestText(0xFFC00000u), "NaN");
    // Steps through about 1800 positive floats, from the smallest subnormal up to just below
    // infinity at 0x7F800000. Comparing bits rather than values demands an exact round trip.
    for (uint32_t bits = 1; bits < 0x7F800000u; bits += 0x00123457u)
        EXPECT_EQ(BitsOfFloat(std::strtof(FloatShortestText(bits).c_str(), nullptr)), bits)
            << FloatShortestText(bits);
}

TEST(MpetClutBrowse, HomeAndEndReachTheEnds) {
    // The arguments are the scroll code, the current index, the thumb position and the last valid
    // index. Line steps stop at the last index, so 16 stays 16.
    EXPECT_EQ(ClutIndexTarget(kScrollTop, 7, 0, 16), 0);
    EXPECT_EQ(ClutIndexTarget(kScrollBottom, 7, 0, 16), 16);
    EXPECT_EQ(ClutIndexTarget(kScrollLineDown, 16, 0, 16), 16);
    EXPECT_EQ(ClutIndexTarget(kScrollLineDown, 3, 0, 16), 4);
    EXPECT_EQ(ClutIndexTarget(kScrollThumbTrack, 3, 9, 16), 9);
    // A code that asks for no movement returns the current index 3 and ignores the thumb position
    // 9.
    EXPECT_EQ(ClutIndexTarget(8 /* end scroll */, 3, 9, 16), 3);
}

}  // namespace
