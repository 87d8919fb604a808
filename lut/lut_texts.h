// The texts the lookup-table inspectors show: the counts and matrix of a lut8/lut16 tag, the
// type, chain, channels, offsets and matrix of a lutAToB/lutBToA tag, and the file labels of
// the folder dialog.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/lut_type.h"
#include "model/mlut_type.h"

// The labels of the lut8/lut16 "LUT Info" page.
struct LutInfoTexts {
    std::string type;
    std::string inputChannels;
    std::string inputEntries;
    std::string outputChannels;
    std::string outputEntries;
    std::string gridPoints;
    // e00, e01, e02, e10, ... e22, each "%f".
    std::array<std::string, kLutMatrixSize> matrix;
};
LutInfoTexts LutInfoTextsOf(const iccLut8Type& lut);
LutInfoTexts LutInfoTextsOf(const iccLut16Type& lut);

// The labels of the lutAToB/lutBToA "LUT Info" page.
struct MlutInfoTexts {
    std::string type;
    std::string chain;
    std::string inputChannels;
    std::string outputChannels;
    // B curves, matrix, M curves, CLUT, A curves.
    std::array<std::string, 5> offsets;
};
MlutInfoTexts MlutInfoTextsOf(const iccMlutType& mlut);
// "%d / 0X%X", or "N/A" for 0.
std::string MlutOffsetText(uint32_t offset);
// e1 ... e12 with "%g"; all "N/A" when the tag has no matrix.
std::array<std::string, kMlutMatrixValues> MlutMatrixTexts(const iccMlutType& mlut);

// The shape of a table, for the message that refuses an import of another shape: "3 inputs,
// 3 outputs, 9 grid points" (lut16 adds its entry counts; lutAToB/lutBToA names its elements
// and grid).
std::string LutShapeText(const iccLut8Type& lut);
std::string LutShapeText(const iccLut16Type& lut);
std::string LutShapeText(const iccMlutType& mlut);
// The line added to the mismatch message when only the shapes differ.
template <typename Table>
std::string ShapeMismatchText(const Table& imported, const Table& shown) {
    return "The folder holds a table of " + LutShapeText(imported) + ", the tag one of " +
           LutShapeText(shown) + ".\n";
}

// Table kinds of the folder dialog.
inline constexpr int kFolderKindLut = 2;
inline constexpr int kFolderKindMlut = 4;

// What the folder dialog shows for a table kind.
struct FolderLabels {
    std::string inputCurveLabel;
    std::string outputCurveLabel;
    std::string headerFile;
    std::string inputCurveFile;
    std::string outputCurveFile;
    std::string matrixFile;
    std::string clutFile;
    std::string mCurveFile;
    // Whether the "M" curve file is put into its label.
    bool showsMCurveFile = false;
};
FolderLabels FolderLabelsFor(int kind);
