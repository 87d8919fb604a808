// Texts of the reports of the tag types shown as text: chromaticity, colorant order and table,
// dictionary, code points, number arrays, signatures, video card gamma, profile sequence
// identifiers, under colour removal and black generation, CRD info, display make and model
// and native display information, spectral viewing conditions and gamut boundaries, and
// multi-process elements. Each builder walks only the decoded object; lists are cut after
// kMaxReportItems items with a line that tells how many were left out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/chromaticity_type.h"
#include "model/cicp_type.h"
#include "model/colorant_types.h"
#include "model/crd_info_type.h"
#include "model/dict_type.h"
#include "model/display_types.h"
#include "model/mpet_type.h"
#include "model/number_array_types.h"
#include "model/profile_id_type.h"
#include "model/signature_type.h"
#include "model/structure_types.h"
#include "model/ucrbg_type.h"
#include "model/vcgt_type.h"

// Lists longer than this show their first items and a count of the others.
inline constexpr uint32_t kMaxReportItems = 512;
// A sampled segment or gamma table shows this many values at each end.
inline constexpr uint32_t kShownEndValues = 4;
// An element that is not decoded shows this many lines of its bytes.
inline constexpr int64_t kShownHexLines = 16;

std::string ChromaticityReport(const iccChromaticityType& tag);
std::string ColorantOrderReport(const iccColorantOrderType& tag);
// pcs is the header's PCS signature: 'Lab ' values are shown as L*, a*, b*, others as XYZ.
std::string ColorantTableReport(const iccColorantTableType& tag, uint32_t pcs);
std::string DictReport(const iccDictType& tag);
std::string CicpReport(const iccCicpType& tag);
std::string NumberArrayReport(const iccNumberArrayType& tag);
// tagSignature tells what the signature means.
std::string SignatureReport(const iccSignatureType& tag, uint32_t tagSignature);
std::string VcgtReport(const iccVcgtType& tag);
std::string ProfileSequenceIdReport(const iccProfileSequenceIdType& tag);
std::string UcrBgReport(const iccUcrBgType& tag);
std::string CrdInfoReport(const iccCrdInfoType& tag);
std::string MakeAndModelReport(const iccMakeAndModelType& tag);
std::string NativeDisplayInfoReport(const iccNativeDisplayInfoType& tag);
std::string SpectralViewingConditionsReport(const iccSpectralViewingConditionsType& tag);
std::string GamutBoundaryReport(const iccGamutBoundaryType& tag);
std::string MultiProcessElementsReport(const iccMultiProcessElementsType& tag);

// The dictionary window's rows: name, value, display name and display value of each entry
// (the display texts as LocalizedText gives them), at most kMaxReportItems rows.
struct DictRow {
    std::string name, value, displayName, displayValue;
};
std::vector<DictRow> DictTableRows(const iccDictType& tag);
inline constexpr const char* kDictColumns[] = {"Name", "Value", "Display name", "Display value"};

// A float32 from its bits: "%g", with "nan", "inf" and "-inf" as such.
std::string FloatText(uint32_t bits);
// Every record of a multi-localized text, one "  xx/YY: text" line each.
std::string LocalizedLines(const iccMultiLocalizedUnicodeType& text, const char* indent);
