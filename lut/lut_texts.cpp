/*
 * Formats the fields of lut8, lut16 and lutAToB/lutBToA tags as strings for the inspector pages
 * and import messages, and picks the labels and file names for the folder dialog. The functions
 * keep no state: each reads a const tag or a kind number and returns a new string, array or
 * struct. Templates hold what lut8 and lut16 have in common, and the overloads add what differs.
 */
#include "lut/lut_texts.h"

#include <cstdio>

#include "model/encoding.h"

namespace {

// Text beyond 63 characters is cut, since snprintf is given the buffer size. The values go through
// a variadic call, so each must have the type its specifier names.
std::string Format(const char* format, auto... values) {
    char text[64];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// Fills what both table types share under the same member names; the type and entry counts stay
// empty for the caller to set.
template <class Lut>
LutInfoTexts CommonInfoTexts(const Lut& lut) {
    LutInfoTexts texts;
    texts.inputChannels = Format("%u", lut.inputChannels);
    texts.outputChannels = Format("%u", lut.outputChannels);
    texts.gridPoints = Format("%u", lut.gridPoints);
    // Zero-filled, so a value that GetMatrixValues does not set is shown as 0.000000.
    std::array<double, kLutMatrixSize> values{};
    lut.GetMatrixValues(values);
    for (size_t k = 0; k < kLutMatrixSize; ++k) texts.matrix[k] = Format("%f", values[k]);
    return texts;
}

}  // namespace

LutInfoTexts LutInfoTextsOf(const iccLut8Type& lut) {
    LutInfoTexts texts = CommonInfoTexts(lut);
    texts.type = "8-bit LUT";
    // The lut8 format fixes both tables at 256 entries, so the number is written out rather than
    // read from the tag.
    texts.inputEntries = Format("%d", 256);
    texts.outputEntries = Format("%d", 256);
    return texts;
}

LutInfoTexts LutInfoTextsOf(const iccLut16Type& lut) {
    LutInfoTexts texts = CommonInfoTexts(lut);
    texts.type = "16-bit LUT";
    texts.inputEntries = Format("%u", lut.inputEntries);
    texts.outputEntries = Format("%u", lut.outputEntries);
    return texts;
}

// Offset 0 marks an element the tag does not hold. An offset of 128 gives "128 / 0X80".
std::string MlutOffsetText(uint32_t offset) {
    if (offset == 0) return "N/A";
    return Format("%d / 0X%X", int(offset), offset);
}

MlutInfoTexts MlutInfoTextsOf(const iccMlutType& mlut) {
    MlutInfoTexts texts;
    // Any signature other than lutBToA is described as lutAToB. The chains list the elements in
    // processing order, one the reverse of the other.
    if (mlut.typeSignature == kLutBToASignature) {
        texts.type = "lutBToAType:";
        texts.chain = "(B curve)->(matrix)->(M curve)->(multidimensional LUT)->(A curve)";
    } else {
        texts.type = "lutAToBType:";
        texts.chain = "(A curve)->(multidimensional LUT)->(M curve)->(matrix)->(B curve)";
    }
    texts.inputChannels = Format("%d", int(mlut.inputChannels));
    texts.outputChannels = Format("%d", int(mlut.outputChannels));
    // This order must stay that of MlutInfoTexts::offsets, as the page pairs the texts with its
    // fields by index alone.
    const uint32_t offsets[] = {mlut.offsetB, mlut.offsetMatrix, mlut.offsetM, mlut.offsetClut,
                                mlut.offsetA};
    for (size_t k = 0; k < texts.offsets.size(); ++k) texts.offsets[k] = MlutOffsetText(offsets[k]);
    return texts;
}

// Every text starts as "N/A", so both a tag without a matrix and a short one need no further
// handling. The values are 16.16 fixed point: 32768 is shown as 0.5.
std::array<std::string, kMlutMatrixValues> MlutMatrixTexts(const iccMlutType& mlut) {
    std::array<std::string, kMlutMatrixValues> texts;
    texts.fill("N/A");
    if (mlut.offsetMatrix == 0) return texts;
    // A decoded matrix always holds twelve values; fewer leave the rest unshown.
    for (size_t k = 0; k < kMlutMatrixValues && k < mlut.matrix.size(); ++k)
        texts[k] = Format("%g", S15Fixed16ToDouble(mlut.matrix[k]));
    return texts;
}

FolderLabels FolderLabelsFor(int kind) {
    FolderLabels labels;
    labels.headerFile = "header.txt";
    labels.matrixFile = "Matrix.txt";
    labels.clutFile = "CLUT.txt";
    // kFolderKindMlut (4) comes here and kFolderKindLut (2) goes to the other branch. The kind
    // does not tell lutAToB from lutBToA, so the B curves take the input label for both.
    if (kind > 3) {
        labels.inputCurveLabel = "\"B\" Curve";
        labels.outputCurveLabel = "\"A\" Curve";
        labels.inputCurveFile = "BCurve.txt";
        labels.outputCurveFile = "ACurve.txt";
        labels.mCurveFile = "MCurve.txt";
        labels.showsMCurveFile = true;
    } else {
        labels.inputCurveLabel = "Input Curve";
        labels.outputCurveLabel = "Output Curve";
        labels.inputCurveFile = "InputCurves.txt";
        labels.outputCurveFile = "OutputCurves.txt";
        labels.mCurveFile = "Not Available";
    }
    return labels;
}

namespace {

template <typename Lut>
std::string LutCountsText(const Lut& lut) {
    return std::to_string(lut.inputChannels) + " inputs, " + std::to_string(lut.outputChannels) +
           " outputs, " + std::to_string(lut.gridPoints) + " grid points";
}

}  // namespace

std::string LutShapeText(const iccLut8Type& lut) {
    return LutCountsText(lut);
}

std::string LutShapeText(const iccLut16Type& lut) {
    return LutCountsText(lut) + ", " + std::to_string(lut.inputEntries) + " input entries, " +
           std::to_string(lut.outputEntries) + " output entries";
}

// A tag with B curves and a CLUT gives, for example, "3 inputs, 3 outputs, elements B CLUT, grid
// 17 x 17 x 17 of 2-byte values".
std::string LutShapeText(const iccMlutType& mlut) {
    std::string text = std::to_string(mlut.inputChannels) + " inputs, " +
                       std::to_string(mlut.outputChannels) + " outputs, elements";
    // Each name carries its own leading space, so the names present can be appended without
    // separators.
    const struct {
        bool present;
        const char* name;
    } elements[] = {{mlut.HasBCurves(), " B"},
                    {!mlut.matrix.empty(), " matrix"},
                    {mlut.HasMCurves(), " M"},
                    {mlut.clut != nullptr, " CLUT"},
                    {mlut.HasACurves(), " A"}};
    for (const auto& e : elements)
        if (e.present) text += e.name;
    // The grid is listed by the CLUT's own channel count, not the tag's.
    if (mlut.clut) {
        text += ", grid";
        for (uint32_t k = 0; k < mlut.clut->inputChannels; ++k)
            text += (k ? " x " : " ") + std::to_string(mlut.clut->GetGridPoints(k));
        text += " of " + std::to_string(mlut.clut->GetPrecision()) + "-byte values";
    }
    return text;
}
