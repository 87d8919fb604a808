// The one table of tag types: each type's signature, name, the profile versions that define it
// and the model class that decodes and encodes it. The validator, the command line's texts and
// JSON, the diff, the report and viewer dispatch and the fuzz fillers look a type up here; a
// test walks the rows and checks that each of them has every type.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "model/encoding.h"
#include "model/status.h"
#include "model/tag_type.h"

// Types of the fixed layouts (model/fixed_types.h), and those whose tags the reports and viewers
// still read from the bytes themselves ('devs', 'rcs2', 'ncl2').
inline constexpr uint32_t kTypeDateTime = MakeSignature("dtim");
inline constexpr uint32_t kTypeData = MakeSignature("data");
inline constexpr uint32_t kTypeMeasurement = MakeSignature("meas");
inline constexpr uint32_t kTypeViewingConditions = MakeSignature("view");
inline constexpr uint32_t kTypeScreening = MakeSignature("scrn");
inline constexpr uint32_t kTypeDeviceSettings = MakeSignature("devs");
inline constexpr uint32_t kTypeResponseCurveSet16 = MakeSignature("rcs2");
inline constexpr uint32_t kTypeNamedColor2 = MakeSignature("ncl2");
// Defined by early versions only and read by nothing: known by its name alone.
inline constexpr uint32_t kTypeNamedColor = MakeSignature("ncol");

// The profile versions that define a type, as bits.
enum TagTypeVersion : uint8_t {
    kTypeInVersion2 = 1,
    kTypeInVersion4 = 2,
    // Version 5 profiles (iccMAX) only.
    kTypeInVersion5 = 4,
};

// How the program reads a type's tags.
enum class TagTypeReading : uint8_t {
    // A model class decodes and encodes it.
    ModelClass,
    // A report builder reads its bytes; it has no model class yet.
    ReportOnly,
    // Nothing reads it: its tags are shown as bytes.
    NameOnly,
};

struct TagTypeRow {
    uint32_t signature;
    // The type's name as the format gives it ("multiLocalizedUnicodeType").
    const char* name;
    // TagTypeVersion bits.
    uint8_t versions;
    TagTypeReading reading;
    // A fresh object of the type's model class; null unless reading is ModelClass.
    std::unique_ptr<iccTagType> (*make)();
};

// Every row, in the order of the table.
std::span<const TagTypeRow> TagTypeRows();

// The row of a type signature; null for a type the table does not hold.
const TagTypeRow* FindTagType(uint32_t typeSignature);

// Whether the program reads tags of the type (a model class or a report builder).
bool IsReadableTagType(uint32_t typeSignature);

// Whether a profile of the header's version field may hold a tag of the type: false for a
// type the table does not hold.
bool TypeDefinedInVersion(const TagTypeRow& row, uint32_t version);

// A fresh object of the type's model class; null when the type has none.
std::unique_ptr<iccTagType> MakeTagType(uint32_t typeSignature);

// Decodes a tag's bytes with its type's model class: the decoder's status (with its reason)
// when it refuses them, kStatusNotSupported for a type without a model class.
iccStatus DecodeTagBytes(uint32_t typeSignature, const uint8_t* bytes, uint32_t size);
