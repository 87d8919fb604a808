// The texts of the inspectors' info and matrix pages and of the folder dialog, checked
// against the bytes of corpus tags and of tags Little CMS writes.
#include <gtest/gtest.h>

#include <cstdio>

#include "lut/lut_texts.h"
#include "model/encoding.h"
#include "model/profile.h"
#include "resources/ids_lut.h"
#include "tests/common/corpus.h"
#include "tests/common/lcms.h"
#include "tests/lut/mlut_fixture.h"

namespace {

// Checks the display texts against a second reader of the same bytes. A tag is loaded into its lut
// or mlut object and turned into texts, while Little CMS returns the raw tag, from which the
// expected strings are computed. CorpusLuts supplies the real tags for the first test; the others
// use tables built in memory or plain argument tables. Printf renders expected matrix numbers with
// the format each page uses.
std::string Printf(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Every lut8/lut16 tag of the corpus with its profile.
struct CorpusLut {
    std::string path;
    // Position in the tag table of the file at path, so it is only meaningful after loading that
    // same file again.
    int32_t index;
    uint32_t type;
};
std::vector<CorpusLut> CorpusLuts() {
    std::vector<CorpusLut> luts;
    for (const std::string& path : CorpusProfiles()) {
        iccProfileRW profile;
        // A negative result means the profile could not be loaded. Such files are skipped here,
        // and the caller checks that enough tags remain.
        if (profile.LoadFromFile(path) < 0) continue;
        for (int32_t i = 0; i < int32_t(profile.tagCount); ++i) {
            const uint32_t type = profile.GetTagTypeSignature(i);
            if (type == kLut8Signature || type == kLut16Signature) luts.push_back({path, i, type});
        }
    }
    return luts;
}

}  // namespace

TEST(LutInfoTexts, CorpusTagsShowTheirCountsAndMatrix) {
    const std::vector<CorpusLut> luts = CorpusLuts();
    // Without a lower bound, a missing or empty corpus would let the loop below run zero times and
    // pass.
    ASSERT_GE(luts.size(), 10u);
    bool seen8 = false, seen16 = false;
    for (const CorpusLut& c : luts) {
        iccProfileRW profile;
        ASSERT_GE(profile.LoadFromFile(c.path), 0);
        // Little CMS looks tags up by signature, not by table position, so the index is translated
        // first.
        const uint32_t signature = profile.GetTagEntry(c.index)->signature;
        LcmsProfile peer(ReadFileBytes(c.path));
        ASSERT_NE(peer.handle, nullptr) << c.path;
        // The tag bytes as Little CMS reads them: counts at 8..10, matrix at 12..47, lut16
        // entry counts at 48 and 50.
        const std::vector<uint8_t> raw = LcmsRawTag(peer.handle, signature);
        // The highest byte read below is 51, the low half of the second lut16 count.
        ASSERT_GE(raw.size(), 52u) << c.path;
        LutInfoTexts texts;
        if (c.type == kLut8Signature) {
            iccLut8Type lut;
            ASSERT_EQ(lut.LoadFromProfile(c.index, profile), kStatusOk) << c.path;
            texts = LutInfoTextsOf(lut);
            EXPECT_EQ(texts.type, "8-bit LUT");
            // A lut8 tag stores no entry counts, because its curves have a fixed 256 entries each;
            // the expected text is therefore a constant.
            EXPECT_EQ(texts.inputEntries, "256");
            EXPECT_EQ(texts.outputEntries, "256");
            seen8 = true;
        } else {
            iccLut16Type lut;
            ASSERT_EQ(lut.LoadFromProfile(c.index, profile), kStatusOk) << c.path;
            texts = LutInfoTextsOf(lut);
            EXPECT_EQ(texts.type, "16-bit LUT");
            // The count is big-endian: bytes 0x10 and 0x00 give 16 << 8 | 0, which is 4096.
            EXPECT_EQ(texts.inputEntries, std::to_string(raw[48] << 8 | raw[49])) << c.path;
            EXPECT_EQ(texts.outputEntries, std::to_string(raw[50] << 8 | raw[51])) << c.path;
            seen16 = true;
        }
        EXPECT_EQ(texts.inputChannels, std::to_string(raw[8])) << c.path;
        EXPECT_EQ(texts.outputChannels, std::to_string(raw[9])) << c.path;
        EXPECT_EQ(texts.gridPoints, std::to_string(raw[10])) << c.path;
        for (size_t k = 0; k < kLutMatrixSize; ++k) {
            // The cast restores the sign before scaling: the word 0xFFFF0000 becomes -65536, which
            // is -1.0 in s15Fixed16. The last element, k = 8, starts at byte 44 and ends at 47.
            const auto value = int32_t(TagWord(raw, 12 + 4 * k));
            EXPECT_EQ(texts.matrix[k], Printf("%f", S15Fixed16ToDouble(value))) << c.path << k;
        }
    }
    // Proves that both branches ran; a corpus with only one of the two types would otherwise leave
    // half of the test unused.
    EXPECT_TRUE(seen8 && seen16);
}

TEST(LutInfoTexts, IdentityMatrixOfABuiltLut8) {
    iccLut8Type lut;
    ASSERT_EQ(lut.SetDimensions(3, 3, 9), kStatusOk);
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    ASSERT_EQ(lut.SetMatrixValues(identity), kStatusOk);
    const LutInfoTexts texts = LutInfoTextsOf(lut);
    EXPECT_EQ(texts.type, "8-bit LUT");
    EXPECT_EQ(texts.inputChannels, "3");
    EXPECT_EQ(texts.outputChannels, "3");
    EXPECT_EQ(texts.gridPoints, "9");
    // Element 3 * row + col puts the ones at 0, 4 and 8, and %f always prints six decimals.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            EXPECT_EQ(texts.matrix[3 * row + col], row == col ? "1.000000" : "0.000000");
}

TEST(LutInfoTexts, MatrixElementsHaveTheirLabels) {
    struct Case {
        int row, column, id;
    };
    // The ids run down the columns, as 1025 + row + 3 * column: row 2, column 1 gives 1025 + 2 + 3
    // = 1030. The matrix texts run along the rows instead, so pairing both in plain index order
    // would show the matrix transposed.
    const Case cases[] = {{0, 0, 1025}, {1, 0, 1026}, {2, 0, 1027}, {0, 1, 1028}, {1, 1, 1029},
                          {2, 1, 1030}, {0, 2, 1031}, {1, 2, 1032}, {2, 2, 1033}};
    for (const Case& c : cases) EXPECT_EQ(LutMatrixControlId(c.row, c.column), c.id);
}

TEST(MlutInfoTexts, LittleCmsTagsShowTypeChainChannelsAndOffsets) {
    struct Case {
        bool aToB;
        bool withMatrix;
        uint32_t outputs;
        const char* type;
        const char* chain;
    };
    // The chain lists the elements in processing order, so the two directions mirror each other.
    // The last case has no matrix yet expects the same chain, which shows that the text depends on
    // the direction alone.
    const Case cases[] = {
        {true, true, 3,
         "lutAToBType:", "(A curve)->(multidimensional LUT)->(M curve)->(matrix)->(B curve)"},
        {false, true, 4,
         "lutBToAType:", "(B curve)->(matrix)->(M curve)->(multidimensional LUT)->(A curve)"},
        {false, false, 1,
         "lutBToAType:", "(B curve)->(matrix)->(M curve)->(multidimensional LUT)->(A curve)"},
    };
    for (const Case& c : cases) {
        MlutProfileRecipe recipe;
        recipe.aToB = c.aToB;
        recipe.withMatrix = c.withMatrix;
        recipe.outputs = c.outputs;
        // One grid size per input channel, which is why three input channels are expected below.
        recipe.grid = {3, 2, 2};
        const std::vector<uint8_t> file = LcmsMlutProfile(recipe);
        ASSERT_FALSE(file.empty());
        iccProfileRW profile;
        ASSERT_GE(profile.LoadFromMemory(file.data(), file.size()), 0);
        const uint32_t signature = c.aToB ? MakeSignature("A2B0") : MakeSignature("B2A0");
        const int32_t index = profile.FindTag(signature);
        ASSERT_GE(index, 0);
        iccMlutType mlut;
        ASSERT_EQ(mlut.LoadFromProfile(index, profile), kStatusOk);
        const MlutInfoTexts texts = MlutInfoTextsOf(mlut);
        EXPECT_EQ(texts.type, c.type);
        EXPECT_EQ(texts.chain, c.chain);
        EXPECT_EQ(texts.inputChannels, "3");
        EXPECT_EQ(texts.outputChannels, std::to_string(c.outputs));
        LcmsProfile peer(file);
        const std::vector<uint8_t> raw = LcmsRawTag(peer.handle, signature);
        // The five offsets fill bytes 12 to 31, so 32 bytes are enough.
        ASSERT_GE(raw.size(), 32u);
        for (size_t k = 0; k < 5; ++k) {
            const uint32_t offset = TagWord(raw, 12 + 4 * k);
            char expected[64];
            std::snprintf(expected, sizeof expected, "%u / 0X%X", offset, offset);
            // An offset of zero marks an element the tag does not have.
            EXPECT_EQ(texts.offsets[k], offset ? std::string(expected) : "N/A") << k;
        }
        // Slot 1 is the matrix offset, so it must read N/A exactly when the recipe left the matrix
        // out.
        EXPECT_EQ(texts.offsets[1] == "N/A", !c.withMatrix);

        const auto matrix = MlutMatrixTexts(mlut);
        // Nine matrix elements followed by the three offset terms. All are multiples of 1/16, so
        // s15Fixed16 holds them exactly, and %g prints 1.0 as "1" rather than "1.000000".
        const double expected[12] = {0.75,  0.125, 0.125, 0.0,    1.0,    0.0,
                                     -0.25, 0.5,   0.75,  0.0625, -0.125, 0.25};
        for (size_t k = 0; k < 12; ++k)
            EXPECT_EQ(matrix[k], c.withMatrix ? Printf("%g", expected[k]) : "N/A") << k;
    }
}

TEST(MlutInfoTexts, OffsetTexts) {
    struct Case {
        uint32_t offset;
        const char* text;
    };
    const Case cases[] = {
        {0, "N/A"}, {32, "32 / 0X20"}, {255, "255 / 0XFF"}, {4096, "4096 / 0X1000"}};
    for (const Case& c : cases) EXPECT_EQ(MlutOffsetText(c.offset), c.text);
}

TEST(FolderLabels, ByTableKind) {
    const FolderLabels lut = FolderLabelsFor(kFolderKindLut);
    EXPECT_EQ(lut.inputCurveLabel, "Input Curve");
    EXPECT_EQ(lut.outputCurveLabel, "Output Curve");
    EXPECT_EQ(lut.inputCurveFile, "InputCurves.txt");
    EXPECT_EQ(lut.outputCurveFile, "OutputCurves.txt");
    EXPECT_EQ(lut.mCurveFile, "Not Available");
    EXPECT_FALSE(lut.showsMCurveFile);
    // The call receives only the table kind, so these labels are the same for both directions of
    // an mlut tag.
    const FolderLabels mlut = FolderLabelsFor(kFolderKindMlut);
    EXPECT_EQ(mlut.inputCurveLabel, "\"B\" Curve");
    EXPECT_EQ(mlut.outputCurveLabel, "\"A\" Curve");
    EXPECT_EQ(mlut.inputCurveFile, "BCurve.txt");
    EXPECT_EQ(mlut.outputCurveFile, "ACurve.txt");
    EXPECT_EQ(mlut.mCurveFile, "MCurve.txt");
    EXPECT_TRUE(mlut.showsMCurveFile);
    for (const FolderLabels& l : {lut, mlut}) {
        EXPECT_EQ(l.headerFile, "header.txt");
        EXPECT_EQ(l.matrixFile, "Matrix.txt");
        EXPECT_EQ(l.clutFile, "CLUT.txt");
    }
    // Kind 3 still has the lut8/lut16 labels.
    EXPECT_FALSE(FolderLabelsFor(3).showsMCurveFile);
}
