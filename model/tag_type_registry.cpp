/*
 * Maps a tag's type signature to what the program knows of it: a name, the profile versions that
 * may hold it, how it is read and, for types with a model class, a function that builds one. All
 * of this sits in one constant table, and every lookup by signature goes through the same linear
 * search. Decoding runs from the signature to its row, from the row to a fresh object, and from
 * there into that object's SetRawData. Nothing here changes after start-up, so the functions can
 * be called in any order.
 */
#include "model/tag_type_registry.h"

#include <new>

#include "model/chromaticity_type.h"
#include "model/cicp_type.h"
#include "model/colorant_types.h"
#include "model/crd_info_type.h"
#include "model/curve_type.h"
#include "model/dict_type.h"
#include "model/display_types.h"
#include "model/fixed_types.h"
#include "model/lut_type.h"
#include "model/mlut_type.h"
#include "model/mpet_type.h"
#include "model/multi_localized_type.h"
#include "model/number_array_types.h"
#include "model/parametric_curve_type.h"
#include "model/profile_id_type.h"
#include "model/profile_sequence_type.h"
#include "model/signature_type.h"
#include "model/structure_types.h"
#include "model/text_type.h"
#include "model/ucrbg_type.h"
#include "model/vcgt_type.h"
#include "model/xyz_type.h"

namespace {

// Gives every model class a factory of one common signature, so that its address fits the make
// field of a row. The result is owned through the base class, which works because iccTagData's
// destructor is virtual. Tag needs a default constructor.
template <class Tag>
std::unique_ptr<iccTagType> Make() {
    return std::make_unique<Tag>();
}

constexpr uint8_t kV2 = kTypeInVersion2;
constexpr uint8_t kV4 = kTypeInVersion4;
constexpr uint8_t kV5 = kTypeInVersion5;
constexpr uint8_t kV2V4 = kV2 | kV4;
// Types of Apple's display profiles, written into profiles of either version.
constexpr uint8_t kVendor = kV2 | kV4;

// The new object is not told which signature chose it. One class can therefore serve several rows,
// as iccNumberArrayType does, and SetData fills in typeSignature from the first four bytes of the
// tag.
template <class Tag>
constexpr TagTypeRow Model(uint32_t signature, const char* name, uint8_t versions) {
    return {signature, name, versions, TagTypeReading::ModelClass, Make<Tag>};
}

// With a null make, MakeTagType gives nothing and DecodeTagBytes answers kStatusNotSupported, yet
// IsReadableTagType still says true.
constexpr TagTypeRow Report(uint32_t signature, const char* name, uint8_t versions) {
    return {signature, name, versions, TagTypeReading::ReportOnly, nullptr};
}

// Differs from Report only in the reading, which is what makes IsReadableTagType answer false; the
// name and versions can still be looked up.
constexpr TagTypeRow Named(uint32_t signature, const char* name, uint8_t versions) {
    return {signature, name, versions, TagTypeReading::NameOnly, nullptr};
}

// Signatures must be unique: the search stops at the first match, so a second row with the same
// signature would never be found.
const TagTypeRow kRows[] = {
    Model<iccChromaticityType>(kTypeChromaticity, "chromaticityType", kV2V4),
    Model<iccCicpType>(kTypeCicp, "cicpType", kV4),
    Model<iccColorantOrderType>(kTypeColorantOrder, "colorantOrderType", kV2V4),
    Model<iccColorantTableType>(kTypeColorantTable, "colorantTableType", kV2V4),
    Model<iccCrdInfoType>(kTypeCrdInfo, "crdInfoType", kV2),
    Model<iccCurveType>(kCurveSignature, "curveType", kV2V4),
    Model<iccDataType>(kTypeData, "dataType", kV2V4),
    Model<iccDateTimeType>(kTypeDateTime, "dateTimeType", kV2V4),
    Report(kTypeDeviceSettings, "deviceSettingsType", kV2),
    Model<iccDictType>(kTypeDict, "dictType", kV4),
    Model<iccSpectralViewingConditionsType>(kTypeSpectralViewingConditions,
                                            "spectralViewingConditionsType", kV5),
    Model<iccGamutBoundaryType>(kTypeGamutBoundary, "gamutBoundaryDescType", kV5),
    Model<iccLut16Type>(kLut16Signature, "lut16Type", kV2V4),
    Model<iccLut8Type>(kLut8Signature, "lut8Type", kV2V4),
    Model<iccMlutType>(kLutAToBSignature, "lutAToBType", kV4),
    Model<iccMlutType>(kLutBToASignature, "lutBToAType", kV4),
    Model<iccMakeAndModelType>(kTypeMakeAndModel, "makeAndModelType", kVendor),
    Model<iccMeasurementType>(kTypeMeasurement, "measurementType", kV2V4),
    Model<iccMultiLocalizedUnicodeType>(kTypeMultiLocalizedUnicode, "multiLocalizedUnicodeType",
                                        kV4),
    Model<iccMultiProcessElementsType>(kTypeMultiProcessElements, "multiProcessElementsType", kV4),
    Named(kTypeNamedColor, "namedColorType", kV2),
    Report(kTypeNamedColor2, "namedColor2Type", kV2V4),
    Model<iccNativeDisplayInfoType>(kTypeNativeDisplayInfo, "nativeDisplayInfoType", kVendor),
    Model<iccParametricCurveType>(kParametricCurveSignature, "parametricCurveType", kV4),
    Model<iccProfileSequenceDescType>(kTypeProfileSequenceDesc, "profileSequenceDescType", kV2V4),
    Model<iccProfileSequenceIdType>(kTypeProfileSequenceId, "profileSequenceIdentifierType", kV4),
    Report(kTypeResponseCurveSet16, "responseCurveSet16Type", kV2V4),
    Model<iccS15Fixed16ArrayType>(kTypeS15Fixed16Array, "s15Fixed16ArrayType", kV2V4),
    Model<iccScreeningType>(kTypeScreening, "screeningType", kV2),
    Model<iccSignatureType>(kTypeSignature, "signatureType", kV2V4),
    Model<iccTextDescriptionType>(kTypeTextDescription, "textDescriptionType", kV2),
    Model<iccTextType>(kTypeText, "textType", kV2V4),
    Model<iccNumberArrayType>(kTypeU16Fixed16Array, "u16Fixed16ArrayType", kV2V4),
    Model<iccUcrBgType>(kTypeUcrBg, "ucrbgType", kV2),
    Model<iccNumberArrayType>(kTypeUInt16Array, "uInt16ArrayType", kV2V4),
    Model<iccNumberArrayType>(kTypeUInt32Array, "uInt32ArrayType", kV2V4),
    Model<iccNumberArrayType>(kTypeUInt64Array, "uInt64ArrayType", kV2V4),
    Model<iccNumberArrayType>(kTypeUInt8Array, "uInt8ArrayType", kV2V4),
    Model<iccVcgtType>(kTypeVcgt, "videoCardGammaType", kVendor),
    Model<iccViewingConditionsType>(kTypeViewingConditions, "viewingConditionsType", kV2V4),
    Model<iccXYZType>(kTypeXYZ, "XYZType", kV2V4),
};

// The version bit of a header's version field: major versions below 4 are read by the
// version 2 rules.
uint8_t VersionBit(uint32_t version) {
    // The major version is the top byte: 0x04400000 gives 4 and so kV4.
    const uint32_t major = version >> 24;
    if (major >= 5) return kV5;
    return major == 4 ? kV4 : kV2;
}

}  // namespace

std::span<const TagTypeRow> TagTypeRows() {
    return kRows;
}

// The pointer refers into the static table: the caller does not own it, and it stays valid while
// the program runs.
const TagTypeRow* FindTagType(uint32_t typeSignature) {
    for (const TagTypeRow& row : kRows)
        if (row.signature == typeSignature) return &row;
    return nullptr;
}

bool IsReadableTagType(uint32_t typeSignature) {
    const TagTypeRow* row = FindTagType(typeSignature);
    return row && row->reading != TagTypeReading::NameOnly;
}

bool TypeDefinedInVersion(const TagTypeRow& row, uint32_t version) {
    const uint8_t bit = VersionBit(version);
    // Version 5 profiles hold the version 4 types as well as their own.
    const uint8_t accepted = bit == kV5 ? uint8_t(kV4 | kV5) : bit;
    // For version 5 the accepted bits are 2 | 4 = 6, so a kV2V4 row (3) passes with 3 & 6 = 2,
    // while a kV2 row (1) gives 0 and is refused.
    return (row.versions & accepted) != 0;
}

std::unique_ptr<iccTagType> MakeTagType(uint32_t typeSignature) {
    const TagTypeRow* row = FindTagType(typeSignature);
    // Covers both an unknown signature and a known type without a model class; callers that must
    // tell them apart need FindTagType.
    if (!row || !row->make) return nullptr;
    return row->make();
}

iccStatus DecodeTagBytes(uint32_t typeSignature, const uint8_t* bytes, uint32_t size) {
    // SetData catches its own failed allocations; this block also covers the creation of the
    // object itself.
    try {
        std::unique_ptr<iccTagType> tag = MakeTagType(typeSignature);
        if (!tag) return kStatusNotSupported.Because("tag: its type has no model class");
        if (!bytes) return Corrupt("tag: no bytes");
        // The object lives only for this call, so the caller learns whether the bytes decode but
        // gets none of the decoded values.
        return tag->SetRawData(bytes, size);
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
}
