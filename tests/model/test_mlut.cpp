// The lutAToB/lutBToA tag type: decoding hand-made and Little CMS-written tags, the layout
// written by Encode, and the refusal of broken tags.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "model/mlut_type.h"
#include "model/profile.h"
#include "tests/common/corpus.h"
#include "tests/common/lcms.h"
#include "tests/common/tag_fixtures.h"

namespace {

// The trailing space is part of the four-character signature. The two types share one layout but
// assign the channels differently: A curves follow the inputs in 'mAB ' and the outputs in 'mBA ',
// and B curves follow the other side.
constexpr uint32_t kMAB = MakeSignature("mAB ");
constexpr uint32_t kMBA = MakeSignature("mBA ");

// A CLUT element in file order.
std::vector<uint8_t> MakeClut(const std::vector<uint8_t>& grid, uint8_t precision,
                              const std::vector<uint16_t>& values) {
    // The fixed part is 20 bytes: 16 grid counts, the precision at 16 and three reserved bytes.
    // Grid counts not given stay zero. The caller must pass at most 16 counts, as more would run
    // into the precision byte.
    std::vector<uint8_t> bytes(20, 0);
    std::copy(grid.begin(), grid.end(), bytes.begin());
    bytes[16] = precision;
    for (uint16_t v : values) {
        // Any precision other than 2 writes one byte per value and keeps only its low 8 bits.
        if (precision == 2) {
            AppendBE16(bytes, v);
        } else {
            bytes.push_back(uint8_t(v));
        }
    }
    return bytes;
}

// A full matrix element is 12 values in 48 bytes, nine coefficients and then three offsets. The
// length is not checked, and one test passes three values to make a 12-byte block that is no
// curve.
std::vector<uint8_t> MakeMatrix(const std::vector<double>& values) {
    std::vector<uint8_t> bytes;
    for (double v : values) AppendBE32(bytes, uint32_t(DoubleToS15Fixed16(v)));
    return bytes;
}

// The elements of a tag and the order in which they are stored ('B', 'X' for the matrix,
// 'M', 'C', 'A').
struct MlutParts {
    uint32_t signature = kMAB;
    uint8_t inputs = 3;
    uint8_t outputs = 3;
    // An empty set means the element is absent: MakeMlut skips it and leaves its offset at zero.
    std::vector<std::vector<uint8_t>> b, m, a;
    std::vector<uint8_t> matrix, clut;
    std::string order = "BXMCA";
    // Curves are padded to 4 bytes unless this is false.
    bool padCurves = true;
};

// Writes the fixed part first with zero offsets, then appends the elements in the order asked for
// and fills in each offset once its position is known.
std::vector<uint8_t> MakeMlut(const MlutParts& parts) {
    std::vector<uint8_t> bytes;
    AppendBE32(bytes, parts.signature);
    AppendBE32(bytes, 0);
    bytes.push_back(parts.inputs);
    bytes.push_back(parts.outputs);
    AppendBE16(bytes, 0);
    // Bytes 12 to 31 are five offset words, for B curves, matrix, M curves, CLUT and A curves.
    // Zero in one of them says that the tag has no such element.
    bytes.resize(32, 0);
    const auto appendCurves = [&](const std::vector<std::vector<uint8_t>>& set) {
        for (const auto& curve : set) {
            bytes.insert(bytes.end(), curve.begin(), curve.end());
            // The tag stores one offset per curve set, so a reader finds the next curve by
            // rounding up to a multiple of 4. A one-entry curve of 14 bytes therefore takes 16.
            if (parts.padCurves) PadTo4(bytes);
        }
    };
    for (char element : parts.order) {
        // The position has to be taken before the element is appended, because appending moves the
        // end.
        const size_t at = bytes.size();
        size_t slot = 0;
        switch (element) {
            case 'B':
                // The continue leaves the switch and goes on with the next element, so the offset
                // write at the bottom is skipped.
                if (parts.b.empty()) continue;
                slot = 12;
                appendCurves(parts.b);
                break;
            case 'X':
                if (parts.matrix.empty()) continue;
                slot = 16;
                bytes.insert(bytes.end(), parts.matrix.begin(), parts.matrix.end());
                break;
            case 'M':
                if (parts.m.empty()) continue;
                slot = 20;
                appendCurves(parts.m);
                break;
            case 'C':
                if (parts.clut.empty()) continue;
                slot = 24;
                bytes.insert(bytes.end(), parts.clut.begin(), parts.clut.end());
                // The CLUT may end on an odd boundary, for example with 8-bit values, and the
                // element after it needs an offset that is a multiple of 4.
                PadTo4(bytes);
                break;
            case 'A':
                if (parts.a.empty()) continue;
                slot = 28;
                appendCurves(parts.a);
                break;
        }
        PutBE32(bytes, slot, uint32_t(at));
    }
    return bytes;
}

iccStatus DecodeMlut(iccMlutType& lut, const std::vector<uint8_t>& bytes) {
    return lut.SetRawData(bytes.data(), uint32_t(bytes.size()));
}

// Gives an empty vector when encoding is refused, which callers test for. The encoded bytes are
// asked for before lut.size is read, because encoding may change the size.
std::vector<uint8_t> EncodedBytes(iccMlutType& lut) {
    const uint8_t* bytes = lut.EncodedBytes().bytes.data();
    return bytes ? std::vector<uint8_t>(bytes, bytes + lut.size) : std::vector<uint8_t>{};
}

std::vector<uint8_t> CurveBytes(iccCurve& curve) {
    const uint8_t* bytes = curve.EncodedBytes().bytes.data();
    return bytes ? std::vector<uint8_t>(bytes, bytes + curve.size) : std::vector<uint8_t>{};
}

// Everything a decoded tag holds, for comparing two decodings.
struct MlutContent {
    uint32_t signature = 0, inputs = 0, outputs = 0;
    std::vector<std::vector<uint8_t>> b, m, a;
    std::vector<int32_t> matrix;
    std::vector<uint8_t> grid;
    uint8_t precision = 0;
    std::vector<uint32_t> values;
    // Compares member by member. The offsets are left out of the struct because encoding moves the
    // elements without changing what they hold.
    bool operator==(const MlutContent&) const = default;
};

// Curves are compared as their own encoded bytes, which covers tables, single gammas and
// parametric curves alike. The lut is not const because producing those bytes calls EncodedBytes
// on its curves.
MlutContent ContentOf(iccMlutType& lut) {
    MlutContent c;
    c.signature = lut.typeSignature;
    c.inputs = lut.inputChannels;
    c.outputs = lut.outputChannels;
    for (auto& curve : lut.bCurves) c.b.push_back(CurveBytes(curve));
    for (auto& curve : lut.mCurves) c.m.push_back(CurveBytes(curve));
    for (auto& curve : lut.aCurves) c.a.push_back(CurveBytes(curve));
    c.matrix = lut.matrix;
    // Without a CLUT the grid and the values stay empty and the precision 0, so a lut with a CLUT
    // cannot compare equal to one without.
    if (lut.clut) {
        for (uint32_t k = 0; k < lut.clut->inputChannels; ++k)
            c.grid.push_back(lut.clut->GetGridPoints(k));
        c.precision = lut.clut->GetPrecision();
        for (uint32_t k = 0; k < lut.clut->valueCount; ++k)
            c.values.push_back(lut.clut->GetValue(k));
    }
    return c;
}

// The single entry is a gamma in 1/256 steps: 0x0100, 0x0120 and 0x0140 are 1.0, 1.125 and 1.25.
// They differ so that curves in the wrong order are noticed.
std::vector<std::vector<uint8_t>> Gammas(size_t n) {
    std::vector<std::vector<uint8_t>> curves;
    for (size_t k = 0; k < n; ++k) curves.push_back(CurvTag({uint16_t(0x0100 + 0x20 * k)}));
    return curves;
}

// A tag with all five elements, mixing table, gamma, empty and parametric curves. In the default
// order B starts at 32, the matrix at 100, M at 148, the CLUT at 200 and A at 292, and the tag
// ends at 348; the truncation cases below depend on these positions.
MlutParts FullParts() {
    MlutParts parts;
    parts.b = {CurvTag({0, 40000, 65535}), ParaTag(3, {2.4, 0.9, 0.1, 0.08, 0.04}),
               CurvTag({0x01CD})};
    parts.matrix = MakeMatrix({0.5, 0.25, 0.25, 0, 1, 0, -0.5, 0, 1.5, 0.01, 0.02, -0.03});
    parts.m = {ParaTag(0, {1.8}), CurvTag({}), CurvTag({7, 8, 9, 10, 11})};
    std::vector<uint16_t> values;
    // 12 nodes of 3 outputs give 36 values, the last of them 35 * 1000 + 7 = 35007.
    for (uint16_t v = 0; v < 2 * 3 * 2 * 3; ++v) values.push_back(uint16_t(v * 1000 + 7));
    parts.clut = MakeClut({2, 3, 2}, 2, values);
    parts.a = {CurvTag({1, 2}), ParaTag(1, {2.2, 1.1, -0.1}), CurvTag({0x0233})};
    return parts;
}

// Uses 3 inputs and 4 outputs so that the two sides cannot be confused. The M curves follow the
// same side as the B curves: three for 'mBA ' and four for 'mAB '.
TEST(MlutType, CurveCountsFollowTheChannels) {
    struct Case {
        uint32_t signature;
        uint32_t b, m, a;
    };
    for (const Case c : {Case{kMBA, 3, 3, 4}, Case{kMAB, 4, 4, 3}}) {
        iccMlutType lut;
        ASSERT_EQ(lut.SetStructure(c.signature, 3, 4, true, true, true, true, true), kStatusOk);
        EXPECT_EQ(lut.bCurveCount, c.b);
        EXPECT_EQ(lut.mCurveCount, c.m);
        EXPECT_EQ(lut.aCurveCount, c.a);
        EXPECT_EQ(lut.bCurves.size(), c.b);
        EXPECT_EQ(lut.aCurves.size(), c.a);
        // A new matrix is the identity with zero offsets in raw fixed-point words, where 65536 is
        // 1.0.
        EXPECT_EQ(lut.matrix,
                  (std::vector<int32_t>{65536, 0, 0, 0, 65536, 0, 0, 0, 65536, 0, 0, 0}));
        ASSERT_NE(lut.clut, nullptr);
        EXPECT_EQ(lut.typeSignature, c.signature);
    }
    iccMlutType lut;
    // Two refusals with the same status: a type that is neither of the two, and a channel count
    // that does not fit the single byte the tag has for it.
    EXPECT_EQ(lut.SetStructure(MakeSignature("mft2"), 3, 3, true, false, false, false, false),
              kStatusNotSupported);
    EXPECT_EQ(lut.SetStructure(kMAB, 300, 3, true, false, false, false, false),
              kStatusNotSupported);
}

TEST(MlutType, BCurvesOnlyEncodeTo80Bytes) {
    MlutParts parts;
    parts.b = Gammas(3);
    // The tag is 32 fixed bytes and three curves padded to 16 bytes each, 80 in total.
    const std::vector<uint8_t> tag = MakeMlut(parts);
    iccMlutType lut;
    ASSERT_EQ(DecodeMlut(lut, tag), kStatusOk);
    EXPECT_EQ(lut.bCurveCount, 3u);
    EXPECT_EQ(lut.bCurves[1].curve->gamma, (0x0120) / 256.0);
    // Encoding comes before the size and offset checks because they look at the layout that it
    // writes.
    const std::vector<uint8_t> encoded = EncodedBytes(lut);
    EXPECT_EQ(lut.size, 80u);
    EXPECT_EQ(lut.offsetB, 32u);
    // The offsets are unsigned, so one check of the sum covers the four absent elements.
    EXPECT_EQ(lut.offsetMatrix + lut.offsetM + lut.offsetClut + lut.offsetA, 0u);
    EXPECT_EQ(encoded, tag);
}

TEST(MlutType, DecodesEveryOrderAndEncodesBFirst) {
    MlutParts stored = FullParts();
    // Stores the elements back to front, so a decoder that assumed the usual order instead of
    // following the offsets would fail.
    stored.order = "ACMXB";
    const std::vector<uint8_t> tag = MakeMlut(stored);
    iccMlutType lut;
    ASSERT_EQ(DecodeMlut(lut, tag), kStatusOk);
    EXPECT_GT(lut.offsetB, lut.offsetA);
    EXPECT_EQ(lut.clut->valueCount, 36u);
    EXPECT_EQ(lut.clut->GetValue(35), 35007u);
    // Entries 9 to 11 of the matrix are the offsets, after the nine coefficients.
    EXPECT_EQ(lut.matrix[9], DoubleToS15Fixed16(0.01));
    EXPECT_EQ(lut.aCurves[1].parametricCurve->functionType, 1);
    // Taken before encoding, which gives the lut a new layout, so that it records what the stored
    // order decoded to.
    const MlutContent before = ContentOf(lut);

    const std::vector<uint8_t> encoded = EncodedBytes(lut);
    // Only the order changes. The source tag was already padded, so the length stays the same.
    EXPECT_EQ(encoded.size(), tag.size());
    EXPECT_EQ(lut.offsetB, 32u);
    EXPECT_LT(lut.offsetB, lut.offsetMatrix);
    EXPECT_LT(lut.offsetMatrix, lut.offsetM);
    EXPECT_LT(lut.offsetM, lut.offsetClut);
    EXPECT_LT(lut.offsetClut, lut.offsetA);
    MlutParts bFirst = FullParts();
    // The same parts built in the default order must give exactly the encoded bytes, padding
    // included.
    EXPECT_EQ(encoded, MakeMlut(bFirst));

    iccMlutType again;
    ASSERT_EQ(DecodeMlut(again, encoded), kStatusOk);
    EXPECT_EQ(ContentOf(again), before);
}

TEST(MlutType, ClutSizes) {
    iccMlutClut clut;
    const uint8_t grid[3] = {9, 9, 9};
    // 729 nodes of 3 outputs make 2187 values. At two bytes each and with the 20 fixed bytes that
    // is 4394, and the buffer is padded to 4396.
    ASSERT_EQ(clut.SetLayout(3, 3, 2, grid), kStatusOk);
    EXPECT_EQ(clut.valueCount, 2187u);
    EXPECT_EQ(clut.byteSize, 4394u);
    EXPECT_EQ(clut.data.size(), 4396u);
    EXPECT_EQ(clut.GetPrecision(), 2);
    // The fixed part has room for 16 grid counts, so a 17th input has nowhere to be stored,
    // whatever the grid says.
    const uint8_t many[17] = {};
    EXPECT_EQ(clut.SetLayout(17, 3, 2, many), kStatusNotSupported);
    // 16 inputs of 255 points: far more than 32-bit sizes, refused without allocating.
    const std::vector<uint8_t> huge(16, 255);
    EXPECT_EQ(clut.SetLayout(16, 3, 2, huge.data()), kStatusNoMemory);

    // From host-order bytes: a 2 x 2 grid of one 16-bit value per node.
    std::vector<uint8_t> bytes(20 + 8, 0);
    // The bytes have a grid of 2 and 2 with two-byte values, so 4 nodes of one output need 20 + 8
    // = 28 bytes.
    bytes[0] = bytes[1] = 2;
    bytes[16] = 2;
    const uint16_t values[4] = {1, 500, 65535, 7};
    // Copied without swapping: SetFromBytes takes the 16-bit values in host order, unlike the
    // file-order elements of MakeClut.
    std::memcpy(bytes.data() + 20, values, sizeof values);
    ASSERT_EQ(clut.SetFromBytes(bytes.data(), uint32_t(bytes.size()), 2, 1), kStatusOk);
    EXPECT_EQ(clut.byteSize, 28u);
    EXPECT_EQ(clut.NodeCount(), 4u);
    EXPECT_EQ(clut.GetValue(2), 65535u);
    // Index 4 is one past the last value; GetValue answers 0 instead of reading beyond the data.
    EXPECT_EQ(clut.GetValue(4), 0u);
    // Bytes that end before the values they declare.
    EXPECT_EQ(clut.SetFromBytes(bytes.data(), 27, 2, 1), kStatusInvalidData);
    EXPECT_EQ(clut.SetFromBytes(bytes.data(), uint32_t(bytes.size()), 17, 1), kStatusNotSupported);
}

TEST(MlutType, ClutFixedPartIsKeptAsStored) {
    // Reserved bytes after the precision and a grid byte past the last input channel are
    // held as stored and written back unchanged.
    MlutParts parts = FullParts();
    // FullParts has three inputs, so grid bytes 3 and 15 belong to no channel, and bytes 17 to 19
    // are the reserved ones.
    parts.clut[3] = 5;
    parts.clut[15] = 0x80;
    parts.clut[17] = 0x11;
    parts.clut[18] = 0x22;
    parts.clut[19] = 0x33;
    const std::vector<uint8_t> tag = MakeMlut(parts);
    iccMlutType lut;
    ASSERT_EQ(DecodeMlut(lut, tag), kStatusOk);
    // The unused grid bytes must not be multiplied into the count, which would otherwise become
    // far larger than 36.
    EXPECT_EQ(lut.clut->valueCount, 36u);
    // For a channel the CLUT does not have, the answer is 0 even though the stored byte is 5.
    EXPECT_EQ(lut.clut->GetGridPoints(3), 0u);
    EXPECT_EQ(std::vector<uint8_t>(lut.clut->data.begin(), lut.clut->data.begin() + 20),
              std::vector<uint8_t>(parts.clut.begin(), parts.clut.begin() + 20));
    EXPECT_EQ(EncodedBytes(lut), tag);

    // One input of 2 points with two 8-bit outputs needs 4 value bytes. Bytes 5 and 19 are set
    // only to see that they are kept.
    std::vector<uint8_t> bytes(20 + 4, 0);
    bytes[0] = 2;
    bytes[5] = 9;
    bytes[16] = 1;
    bytes[19] = 0x44;
    iccMlutClut clut;
    ASSERT_EQ(clut.SetFromBytes(bytes.data(), uint32_t(bytes.size()), 1, 2), kStatusOk);
    EXPECT_EQ(std::vector<uint8_t>(clut.data.begin(), clut.data.begin() + 24), bytes);
}

// Each case breaks a single aspect of a tag. The reason text is compared as well as the status,
// since several faults share a status and a tag could be refused for the wrong one.
TEST(MlutType, RefusesBrokenTags) {
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
        iccStatus status;
        // The text of what refused the tag.
        std::string reason;
    };
    std::vector<Case> cases;
    const auto add = [&](std::string name, std::vector<uint8_t> bytes, iccStatus status,
                         std::string reason) {
        cases.push_back({std::move(name), std::move(bytes), status, std::move(reason)});
    };
    // This tag is 348 bytes. Cutting 3 removes the two padding bytes and the last byte of the
    // final curve; cutting 60 ends at 288, 4 bytes before the end of the CLUT; 100 is exactly
    // where the matrix would start.
    const std::vector<uint8_t> full = MakeMlut(FullParts());
    const struct {
        size_t cut;
        const char* reason;
    } cuts[] = {
        {8, "lutAToB: tag smaller than its fixed part"},
        {31, "lutAToB: tag smaller than its fixed part"},
        {full.size() - 3, "lutAToB: A curve past the end of the tag"},
        {full.size() - 60, "lutAToB: CLUT grid larger than the tag"},
        {100, "lutAToB: matrix past the end of the tag"},
    };
    for (const auto& c : cuts) {
        std::vector<uint8_t> truncated(full.begin(), full.begin() + c.cut);
        add("truncated to " + std::to_string(c.cut), truncated, kStatusInvalidData, c.reason);
    }
    // B with A curves alone is not enough: the A curves need the CLUT between them and the B
    // curves.
    MlutParts noClut = FullParts();
    noClut.clut.clear();
    noClut.matrix.clear();
    noClut.m.clear();
    add("B and A curves without CLUT", MakeMlut(noClut), kStatusInvalidData,
        "lutAToB: elements in a combination that is not allowed");
    MlutParts aOnly;
    aOnly.a = Gammas(3);
    add("A curves only", MakeMlut(aOnly), kStatusInvalidData,
        "lutAToB: elements in a combination that is not allowed");
    std::vector<uint8_t> clut30 = full;
    PutBE32(clut30, 24, 30);
    add("CLUT offset 30", clut30, kStatusInvalidData,
        "lutAToB: element offset not a multiple of 4");
    std::vector<uint8_t> farOffset = full;
    // The offset is a multiple of 4 and so passes the alignment check. It lies so close to 2^32
    // that adding an element length in 32 bits would wrap to a small number.
    PutBE32(farOffset, 28, 0xFFFFFFFC);
    add("A offset far past the tag", farOffset, kStatusInvalidData,
        "lutAToB: A curve past the end of the tag");
    std::vector<uint8_t> matrixPast = full;
    // The matrix would start at 304 and end at 352, only 4 bytes past the tag, so its length has
    // to be counted and not just its start.
    PutBE32(matrixPast, 16, uint32_t(full.size() - 44));
    add("matrix reaching past the tag", matrixPast, kStatusInvalidData,
        "lutAToB: matrix past the end of the tag");

    MlutParts hugeGrid = FullParts();
    hugeGrid.inputs = 16;
    // Sixteen A curves match the new input count, which leaves the grid as the reason for the
    // refusal.
    hugeGrid.a = Gammas(16);
    hugeGrid.clut = MakeClut(std::vector<uint8_t>(16, 255), 2, {1, 2, 3});
    add("16-input grid of 255 points", MakeMlut(hugeGrid), kStatusInvalidData,
        "lutAToB: CLUT grid larger than the tag");
    MlutParts bigGrid = FullParts();
    // 255^3 nodes of 3 two-byte outputs need about 99 million bytes. That fits a 32-bit size, so
    // only a comparison with the tag length catches it.
    bigGrid.clut = MakeClut({255, 255, 255}, 2, {1, 2, 3});
    add("grid larger than the tag", MakeMlut(bigGrid), kStatusInvalidData,
        "lutAToB: CLUT grid larger than the tag");
    MlutParts manyInputs = FullParts();
    manyInputs.inputs = 17;
    manyInputs.a = Gammas(17);
    // The element has room for just 16 grid counts, all 1 here, so the CLUT would be small enough
    // to fit and the channel count is what gets refused.
    manyInputs.clut = MakeClut(std::vector<uint8_t>(16, 1), 2, std::vector<uint16_t>(3, 0));
    add("17 input channels", MakeMlut(manyInputs), kStatusNotSupported,
        "lutAToB: CLUT of more than 16 input channels");
    MlutParts badPrecision = FullParts();
    badPrecision.clut[16] = 3;
    add("precision 3", MakeMlut(badPrecision), kStatusInvalidData,
        "lutAToB: CLUT precision neither 1 nor 2");

    MlutParts notCurve = FullParts();
    // The replacement is 12 bytes long like the empty curve it displaces, so the elements behind
    // it stay where they were.
    notCurve.m[1] = MakeMatrix({1, 0, 0});
    std::memcpy(notCurve.m[1].data(), "XYZ ", 4);
    add("an M curve that is no curve", MakeMlut(notCurve), kStatusWrongImageType,
        "lutAToB: M curve neither 'curv' nor 'para'");
    MlutParts hugeCount;
    hugeCount.b = Gammas(3);
    // Byte 8 of the curve is its entry count. Twice 0x7FFFFFFF plus the 12 fixed bytes wraps to 10
    // in 32 bits, which would look like a curve that fits.
    PutBE32(hugeCount.b[2], 8, 0x7FFFFFFF);
    add("curve count that overflows", MakeMlut(hugeCount), kStatusInvalidData,
        "lutAToB: B curve past the end of the tag");
    MlutParts longTable;
    // The 65537 entries really are in the tag, so the length check passes and the limit on entries
    // has to refuse it.
    longTable.b = {CurvTag({1}), CurvTag({1}), CurvTag(std::vector<uint16_t>(0x10001, 3))};
    add("curve of more than 65536 entries", MakeMlut(longTable), kStatusInvalidData,
        "curve: more than 65536 entries");
    std::vector<uint8_t> matrixMisaligned = full;
    // Moves the matrix offset from 100 to 102.
    PutBE32(matrixMisaligned, 16, LoadBE32(full.data() + 16) + 2);
    add("matrix offset not a multiple of 4", matrixMisaligned, kStatusInvalidData,
        "lutAToB: element offset not a multiple of 4");
    MlutParts unpadded = FullParts();
    // The first B curve is 18 bytes and the second now follows at 50, but the reader looks for it
    // at the next multiple of 4, which is 52, and finds no curve signature there.
    unpadded.padCurves = false;
    add("curves not padded to 4 bytes", MakeMlut(unpadded), kStatusWrongImageType,
        "lutAToB: B curve neither 'curv' nor 'para'");
    std::vector<uint8_t> otherType = full;
    std::memcpy(otherType.data(), "mft2", 4);
    add("another type", otherType, kStatusWrongImageType,
        "lutAToB/lutBToA: type signature is neither 'mAB ' nor 'mBA '");

    // Each case gets a new object, so nothing is carried over from the refusal before it.
    for (const auto& c : cases) {
        iccMlutType lut;
        const iccStatus status = DecodeMlut(lut, c.bytes);
        EXPECT_EQ(status, c.status) << c.name;
        // The reason may be null, which is turned into an empty string for the comparison.
        EXPECT_EQ(status.reason() ? status.reason() : "", c.reason) << c.name;
    }
}

TEST(MlutType, EncodeRefusesCurvesWithoutBytes) {
    iccMlutType lut;
    ASSERT_EQ(DecodeMlut(lut, MakeMlut(FullParts())), kStatusOk);
    // Keeps a copy of the bytes to show that a refused Encode leaves the held tag as it was.
    const std::vector<uint8_t> before(lut.raw.get(), lut.raw.get() + lut.size);
    // Gives the curve a type but no parameters, so it has no bytes that Encode could place in the
    // tag.
    ASSERT_EQ(lut.mCurves[2].CreateFor(MakeSignature("para")), kStatusOk);
    EXPECT_EQ(lut.Encode(), kStatusFailed);
    EXPECT_EQ(lut.EncodedBytes().bytes.data(), nullptr);
    EXPECT_EQ(std::vector<uint8_t>(lut.raw.get(), lut.raw.get() + lut.size), before);

    iccMlutType empty;
    EXPECT_EQ(empty.Encode(), kStatusFailed);
    // SetStructure makes the three B curves but does not fill them, so this lut fails for the same
    // reason as the one above, unlike the object before it, which has no structure.
    iccMlutType unfilled;
    ASSERT_EQ(unfilled.SetStructure(kMAB, 3, 3, true, false, false, false, false), kStatusOk);
    EXPECT_EQ(unfilled.Encode(), kStatusFailed);
}

TEST(MlutType, RefusedEncodeLeavesTheReaderOnTheBytesHeld) {
    MlutParts parts;
    parts.b = Gammas(3);
    const std::vector<uint8_t> tag = MakeMlut(parts);
    iccMlutType lut;
    ASSERT_EQ(DecodeMlut(lut, tag), kStatusOk);
    // B curves and a matrix without M curves: laid out longer than the 80 bytes held, then
    // refused.
    lut.matrix.assign(kMlutMatrixValues, 0);
    const iccStatus status = lut.Encode();
    EXPECT_EQ(status, kStatusInvalidData);
    EXPECT_STREQ(status.reason(), "lutAToB: elements in a combination that is not allowed");
    EXPECT_EQ(lut.EncodedBytes().bytes.data(), nullptr);
    // The refused layout would have been 32 + 48 + 48 = 128 bytes. The size must go back to the 80
    // held, or a reader would run past the buffer.
    EXPECT_EQ(lut.size, tag.size());
    const std::span<const uint8_t> held = lut.Reader().rest();
    EXPECT_EQ(std::vector<uint8_t>(held.begin(), held.end()), tag);
    // A size that claims more than raw holds still gives only the bytes held.
    lut.size = 4096;
    // The reader is bounded by the bytes really held, even when the public size field says more.
    EXPECT_EQ(lut.Reader().size(), tag.size());
}

// Calls ComputeLayout without Encode, so the curves need types, entries and sizes but no bytes.
TEST(MlutType, ComputeLayoutPlacesPresentElements) {
    iccMlutType lut;
    ASSERT_EQ(lut.SetStructure(kMBA, 3, 1, true, true, true, true, true), kStatusOk);
    // Each curve needs its inner object before the next loop can set entries on it.
    for (auto* set : {&lut.bCurves, &lut.mCurves, &lut.aCurves})
        for (auto& curve : *set) ASSERT_EQ(curve.CreateFor(MakeSignature("curv")), kStatusOk);
    for (auto* set : {&lut.bCurves, &lut.mCurves, &lut.aCurves}) {
        for (auto& curve : *set) {
            const double gamma = 2.0;
            ASSERT_EQ(curve.curve->SetEntries(1, &gamma), kStatusOk);
            // The layout asserted below needs the size on the outer curve too, so it is copied by
            // hand: one entry gives 14 bytes, padded to 16 when placed.
            curve.size = curve.curve->size;
        }
    }
    const uint8_t grid[3] = {2, 2, 2};
    // 8 nodes of one 8-bit output and the 20 fixed bytes make a CLUT of 28, already a multiple of
    // 4.
    ASSERT_EQ(lut.clut->SetLayout(3, 1, 1, grid), kStatusOk);
    ASSERT_EQ(lut.ComputeLayout(), kStatusOk);
    // The expected offsets are 32, 80, 128, 176 and 204. With 3 inputs and 1 output a 'mBA ' has
    // three B, three M and one A curve, so the tag ends at 220.
    EXPECT_EQ(lut.offsetB, 32u);
    EXPECT_EQ(lut.offsetMatrix, 32u + 3 * 16);
    EXPECT_EQ(lut.offsetM, 32u + 3 * 16 + 48);
    EXPECT_EQ(lut.offsetClut, 32u + 3 * 16 + 48 + 3 * 16);
    EXPECT_EQ(lut.offsetA, lut.offsetClut + 28);
    EXPECT_EQ(lut.size, lut.offsetA + 16);
    // For this lut GetRequiredSize gives 204, the start of the last element, while size is 220
    // with the A curve included.
    EXPECT_EQ(lut.GetRequiredSize(), lut.offsetA);
    EXPECT_EQ(lut.CheckOffsets(), kStatusOk);
}

// Whether Little CMS reads the tag of that signature of a profile file to a pipeline.
bool PeerReadsTag(const std::string& path, uint32_t signature) {
    const std::vector<uint8_t> file = ReadFileBytes(path);
    cmsHPROFILE peer = cmsOpenProfileFromMem(file.data(), cmsUInt32Number(file.size()));
    // A file that Little CMS cannot open counts as a tag it does not read.
    if (!peer) return false;
    // The result is turned into a bool before the profile is closed, because closing frees the
    // pipeline.
    const bool read = cmsReadTag(peer, cmsTagSignature(signature)) != nullptr;
    cmsCloseProfile(peer);
    return read;
}

TEST(MlutCorpus, EveryTagDecodes) {
    const auto tags = CorpusTagsOfType({kMAB, kMBA});
    ASSERT_FALSE(tags.empty());
    for (const auto& tag : tags) {
        const std::string name = BaseName(tag.profile) + " " + SignatureToText(tag.signature);
        iccProfileRW profile;
        ASSERT_GE(profile.LoadFromFile(tag.profile), 0);
        iccMlutType lut;
        const iccStatus status = lut.LoadFromProfileBySignature(tag.signature, profile);
        // colord's Crayons.icc and x11-colors.icc hold a 'mBA ' whose M curve set is two
        // curves short (its second M curve would be the matrix); Little CMS refuses them too.
        if (!PeerReadsTag(tag.profile, tag.signature)) {
            // Where Little CMS refuses the tag, a negative status is required from us as well, but
            // not a particular one.
            EXPECT_LT(status, 0) << name;
            continue;
        }
        ASSERT_EQ(status, kStatusOk) << name;
        EXPECT_EQ(lut.typeSignature, tag.typeSignature);
        size_t curves = 0;
        for (auto* set : {&lut.bCurves, &lut.mCurves, &lut.aCurves}) {
            for (auto& curve : *set) {
                EXPECT_NE(curve.GetTypeSignature(), 0xFFFFFFFFu) << name;
                // Each curve must be usable, not just decoded: sampling at 256 points has to give
                // all 256 values.
                EXPECT_EQ(curve.SampleValues(256).size(), 256u) << name;
                ++curves;
            }
        }
        EXPECT_GT(curves, 0u) << name;
        // Decoding the re-encoded tag gives the same elements.
        const MlutContent before = ContentOf(lut);
        const std::vector<uint8_t> encoded = EncodedBytes(lut);
        ASSERT_FALSE(encoded.empty()) << name;
        iccMlutType again;
        ASSERT_EQ(DecodeMlut(again, encoded), kStatusOk) << name;
        EXPECT_EQ(ContentOf(again), before) << name;
    }
    // Today's corpus has no 'mAB '/'mBA ' that Little CMS reads; the tags written by Little
    // CMS below stand in for them.
}

// Little CMS writes pipelines as 'mAB '/'mBA ' tags of a version 4 profile.
class LittleCmsWritten : public ::testing::Test {
protected:
    struct Expected {
        // The two lists run in parallel, one position per curve, and an empty table marks a gamma
        // curve.
        std::vector<std::vector<uint16_t>> tables;  // per curve: entries, or empty for gamma
        std::vector<double> gammas;                 // per curve, for gamma curves
    };

    // Position k decides the kind of curve: even ones get a table of 9 entries, odd ones a gamma.
    // The unused output is cleared, since ExpectCurves tells the kinds apart by an empty table.
    // The caller frees the curve.
    static cmsToneCurve* CurveFor(size_t k, std::vector<uint16_t>& table, double& gamma) {
        table.clear();
        gamma = 0;
        if (k % 2 == 0) {
            // The small term 10 * k makes the tables differ between positions: the third curve
            // starts at 20 and ends at 64020.
            for (uint16_t v = 0; v < 9; ++v) table.push_back(uint16_t(v * 8000 + 10 * k));
            return cmsBuildTabulatedToneCurve16(nullptr, cmsUInt32Number(table.size()),
                                                table.data());
        }
        // Position 1 gives 1.75 and position 3 gives 2.25.
        gamma = 1.5 + 0.25 * double(k);
        return cmsBuildGamma(nullptr, gamma);
    }

    // A set of n curves: even positions tables, odd positions gammas.
    static cmsStage* CurveStage(size_t n, Expected& expected) {
        std::vector<cmsToneCurve*> curves;
        for (size_t k = 0; k < n; ++k) {
            std::vector<uint16_t> table;
            double gamma;
            curves.push_back(CurveFor(k, table, gamma));
            // Both values are appended for each curve, also the unused one, to keep the two lists
            // in step.
            expected.tables.push_back(table);
            expected.gammas.push_back(gamma);
        }
        cmsStage* stage = cmsStageAllocToneCurves(nullptr, cmsUInt32Number(n), curves.data());
        // The stage made copies of the curves, so the originals are released here.
        for (auto* c : curves) cmsFreeToneCurve(c);
        return stage;
    }

    static void ExpectCurves(std::vector<iccCurve>& curves, const Expected& expected,
                             const std::string& name) {
        // Also covers an absent set: nothing was expected, so the decoded set must be empty and
        // the loop does nothing.
        ASSERT_EQ(curves.size(), expected.tables.size()) << name;
        for (size_t k = 0; k < curves.size(); ++k) {
            if (!expected.tables[k].empty()) {
                ASSERT_NE(curves[k].curve, nullptr) << name << k;
                EXPECT_EQ(curves[k].curve->entries, expected.tables[k]) << name << k;
            } else {
                ASSERT_NE(curves[k].parametricCurve, nullptr) << name << k;
                // Little CMS stores a gamma as a parametric curve of type 0, whose single
                // parameter is the exponent, and the tolerance is one fixed-point step.
                EXPECT_EQ(curves[k].parametricCurve->functionType, 0) << name << k;
                EXPECT_NEAR(curves[k].parametricCurve->parameters[0], expected.gammas[k],
                            1.0 / 65536)
                    << name << k;
            }
        }
    }
};

// Runs the full circle: Little CMS writes a tag, we decode it and compare it with the values that
// went in, encode it, decode it once more, and let Little CMS read our bytes.
TEST_F(LittleCmsWritten, DecodeReencodeAndDecodeAgain) {
    struct Case {
        const char* name;
        uint32_t signature;
        uint32_t inputs, outputs;
        bool eightBit;
        bool withMatrix;
    };
    const Case cases[] = {
        {"mAB 3 in 16-bit full", kMAB, 3, 3, false, true},
        {"mAB 4 in 8-bit full", kMAB, 4, 3, true, true},
        {"mAB 4 in 16-bit CLUT only", kMAB, 4, 3, false, false},
        {"mBA 3 in 8-bit to 4 full", kMBA, 3, 4, true, true},
        {"mBA 3 in 16-bit to 1 CLUT only", kMBA, 3, 1, false, false},
    };
    const double matrixValues[9] = {0.75, 0.125, 0.125, 0.0, 1.0, 0.0, -0.25, 0.5, 0.75};
    const double offsets[3] = {0.0625, -0.125, 0.25};
    for (const Case& c : cases) {
        const bool aToB = c.signature == kMAB;
        cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, c.inputs, c.outputs);
        ASSERT_NE(pipeline, nullptr);
        Expected a, m, b;
        std::vector<uint32_t> grid;
        // The counts alternate between 2 and 3, so 3 inputs give 12 nodes and 4 give 36. Unequal
        // neighbours reveal a grid read in the wrong order.
        for (uint32_t k = 0; k < c.inputs; ++k) grid.push_back(k % 2 ? 3 : 2);
        uint64_t nodes = 1;
        for (uint32_t g : grid) nodes *= g;
        std::vector<uint16_t> table;
        // In 8-bit cases the values are multiples of 257, so reducing them to a byte loses
        // nothing: 11 * 257 = 2827 comes back as 11. With 251 the highest value is 64005 and needs
        // the full 16 bits.
        for (uint64_t v = 0; v < nodes * c.outputs; ++v)
            table.push_back(uint16_t(((v * 37 + 11) % 256) * (c.eightBit ? 257 : 251)));
        cmsStage* clut =
            cmsStageAllocCLut16bitGranular(nullptr, grid.data(), c.inputs, c.outputs, table.data());
        cmsStage* matrix = cmsStageAllocMatrix(nullptr, 3, 3, matrixValues, offsets);
        // The two types store the same elements but run them in opposite directions: A, CLUT, M,
        // matrix, B here, and B, matrix, M, CLUT, A below.
        if (aToB) {
            cmsPipelineInsertStage(pipeline, cmsAT_END, CurveStage(c.inputs, a));
            cmsPipelineInsertStage(pipeline, cmsAT_END, clut);
            if (c.withMatrix) {
                cmsPipelineInsertStage(pipeline, cmsAT_END, CurveStage(3, m));
                cmsPipelineInsertStage(pipeline, cmsAT_END, matrix);
            } else {
                // Inserted stages belong to the pipeline and are freed with it. The matrix is
                // created in each case, so one that is not inserted has to be freed here.
                cmsStageFree(matrix);
            }
            cmsPipelineInsertStage(pipeline, cmsAT_END, CurveStage(c.outputs, b));
        } else {
            cmsPipelineInsertStage(pipeline, cmsAT_END, CurveStage(c.inputs, b));
            if (c.withMatrix) {
                cmsPipelineInsertStage(pipeline, cmsAT_END, matrix);
                cmsPipelineInsertStage(pipeline, cmsAT_END, CurveStage(3, m));
            } else {
                cmsStageFree(matrix);
            }
            cmsPipelineInsertStage(pipeline, cmsAT_END, clut);
            cmsPipelineInsertStage(pipeline, cmsAT_END, CurveStage(c.outputs, a));
        }
        // Asks for one-byte CLUT values on writing; the precision check further down shows whether
        // that was followed.
        if (c.eightBit) cmsPipelineSetSaveAs8bitsFlag(pipeline, TRUE);

        cmsHPROFILE peer = cmsCreateProfilePlaceholder(nullptr);
        // Little CMS picks the lut type by profile version: version 4 leads to 'mAB ' and 'mBA ',
        // older ones to the lut8 and lut16 types.
        cmsSetProfileVersion(peer, 4.3);
        cmsSetDeviceClass(peer, cmsSigOutputClass);
        // The device side is the input of an A2B tag and the output of a B2A tag. The colour space
        // is then chosen to have that many channels; the other side is Lab with three.
        const uint32_t device = aToB ? c.inputs : c.outputs;
        cmsSetColorSpace(
            peer, device == 4 ? cmsSigCmykData : (device == 1 ? cmsSigGrayData : cmsSigRgbData));
        cmsSetPCS(peer, cmsSigLabData);
        const cmsTagSignature tagSignature = aToB ? cmsSigAToB0Tag : cmsSigBToA0Tag;
        ASSERT_TRUE(cmsWriteTag(peer, tagSignature, pipeline)) << c.name;
        // The bytes are saved before the profile is closed, and the rest of the test works on this
        // copy.
        const std::vector<uint8_t> file = LcmsSaved(peer);
        ASSERT_FALSE(file.empty());
        cmsCloseProfile(peer);
        cmsPipelineFree(pipeline);

        iccProfileRW profile;
        ASSERT_GE(profile.LoadFromMemory(file.data(), file.size()), 0) << c.name;
        const int32_t index = profile.FindTag(uint32_t(tagSignature));
        ASSERT_GE(index, 0) << c.name;
        // Confirms that Little CMS really wrote the type this case is about before the tag is
        // decoded as one.
        ASSERT_EQ(profile.GetTagTypeSignature(index), c.signature) << c.name;
        iccMlutType lut;
        ASSERT_EQ(lut.LoadFromProfile(index, profile), kStatusOk) << c.name;

        EXPECT_EQ(lut.inputChannels, c.inputs) << c.name;
        EXPECT_EQ(lut.outputChannels, c.outputs) << c.name;
        ExpectCurves(lut.aCurves, a, std::string(c.name) + " A");
        ExpectCurves(lut.bCurves, b, std::string(c.name) + " B");
        ExpectCurves(lut.mCurves, m, std::string(c.name) + " M");
        if (c.withMatrix) {
            ASSERT_EQ(lut.matrix.size(), 12u) << c.name;
            for (int k = 0; k < 9; ++k)
                EXPECT_EQ(lut.matrix[k], DoubleToS15Fixed16(matrixValues[k])) << c.name << k;
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(lut.matrix[9 + k], DoubleToS15Fixed16(offsets[k])) << c.name << k;
        } else {
            EXPECT_TRUE(lut.matrix.empty()) << c.name;
        }
        ASSERT_NE(lut.clut, nullptr) << c.name;
        EXPECT_EQ(lut.clut->GetPrecision(), c.eightBit ? 1 : 2) << c.name;
        for (uint32_t k = 0; k < c.inputs; ++k)
            EXPECT_EQ(lut.clut->GetGridPoints(k), grid[k]) << c.name;
        ASSERT_EQ(lut.clut->valueCount, table.size()) << c.name;
        // The values went in as 16-bit words, so an 8-bit CLUT is compared with the word divided
        // by 257.
        for (uint32_t k = 0; k < table.size(); ++k)
            ASSERT_EQ(lut.clut->GetValue(k), c.eightBit ? table[k] / 257 : table[k])
                << c.name << " value " << k;

        const MlutContent before = ContentOf(lut);
        const std::vector<uint8_t> encoded = EncodedBytes(lut);
        ASSERT_FALSE(encoded.empty()) << c.name;
        EXPECT_EQ(lut.offsetB, 32u) << c.name;
        std::vector<uint32_t> present;
        // Lists the offsets in the order Encode is to place the elements. Absent ones are dropped
        // first, because their zero would upset the sorting check.
        for (uint32_t offset :
             {lut.offsetB, lut.offsetMatrix, lut.offsetM, lut.offsetClut, lut.offsetA})
            if (offset) present.push_back(offset);
        EXPECT_TRUE(std::is_sorted(present.begin(), present.end())) << c.name;
        // A full tag has five elements; one without the matrix also lacks the M curves and has
        // three.
        EXPECT_EQ(present.size(), c.withMatrix ? 5u : 3u) << c.name;
        iccMlutType again;
        ASSERT_EQ(DecodeMlut(again, encoded), kStatusOk) << c.name;
        EXPECT_EQ(ContentOf(again), before) << c.name;

        // Little CMS reads the re-encoded tag to a pipeline of the same shape.
        const std::vector<uint8_t> rewritten =
            BuildProfile({{SignatureToText(uint32_t(tagSignature)), encoded}}, 0x04300000);
        cmsHPROFILE reread =
            cmsOpenProfileFromMem(rewritten.data(), cmsUInt32Number(rewritten.size()));
        ASSERT_NE(reread, nullptr);
        // This pipeline belongs to the reopened profile, so it is not freed here and is used only
        // before the close below.
        auto* back = static_cast<cmsPipeline*>(cmsReadTag(reread, tagSignature));
        ASSERT_NE(back, nullptr) << c.name;
        EXPECT_EQ(cmsPipelineInputChannels(back), c.inputs) << c.name;
        EXPECT_EQ(cmsPipelineOutputChannels(back), c.outputs) << c.name;
        // One stage per element, so an element lost or added in our encoding changes the count.
        EXPECT_EQ(cmsPipelineStageCount(back), c.withMatrix ? 5u : 3u) << c.name;
        cmsCloseProfile(reread);
    }
}

}  // namespace
