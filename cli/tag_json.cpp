/*
 * Turns one tag of a profile into a JSON value chosen by the tag's type signature. A table pairs
 * type signatures with builder functions; TagValueJson finds the builder, runs it and then trims
 * the long texts of the result, while HasTagValueJson asks the same lookup without building
 * anything. A builder decodes its tag from the profile by index and returns null when that fails,
 * so a damaged tag costs only its own value. Lists that can grow with the file are cut while they
 * are built, and texts are cut afterwards under one budget per value.
 */
#include "cli/tag_json.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <new>
#include <optional>

#include "cli/tag_texts.h"
#include "model/byte_reader.h"
#include "model/chromaticity_type.h"
#include "model/cicp_type.h"
#include "model/colorant_types.h"
#include "model/crd_info_type.h"
#include "model/curve.h"
#include "model/curve_type.h"
#include "model/description_text.h"
#include "model/dict_type.h"
#include "model/display_types.h"
#include "model/fixed_types.h"
#include "model/lut_type.h"
#include "model/md5.h"
#include "model/mlut_type.h"
#include "model/mpet_type.h"
#include "model/multi_localized_type.h"
#include "model/number_array_types.h"
#include "model/parametric_curve_type.h"
#include "model/profile_id_type.h"
#include "model/profile_sequence_type.h"
#include "model/signature_type.h"
#include "model/structure_types.h"
#include "model/tag_type_registry.h"
#include "model/text_type.h"
#include "model/ucrbg_type.h"
#include "model/vcgt_type.h"
#include "model/xyz_type.h"

namespace {

constexpr uint16_t kByteOrderMark = 0xFEFF;
constexpr uint16_t kSwappedByteOrderMark = 0xFFFE;
// Type, reserved, then six 16-bit fields: year, month, day, hours, minutes, seconds.
constexpr uint64_t kDateTimeFieldsOffset = 8;

// UTF-16 text without the NULs that end it and without a byte-order mark.
std::string Utf16Text(const std::vector<uint16_t>& units) {
    // For the units FEFF 0041 0000 0000, end drops from 4 to 2 and begin rises to 1, which leaves
    // "A". A text of nothing but NULs and marks ends with begin equal to end and gives an empty
    // string.
    size_t begin = 0, end = units.size();
    while (end > 0 && units[end - 1] == 0) --end;
    while (begin < end && (units[begin] == kByteOrderMark || units[begin] == kSwappedByteOrderMark))
        ++begin;
    return Utf16ToUtf8(units.data() + begin, end - begin);
}

// A language or country code as its two letters, or null when they are not letters.
Json CodeJson(uint16_t code) {
    // The first letter is in the high byte: 0x656E splits into 0x65 and 0x6E and gives "en".
    const int a = code >> 8, b = code & 0xFF;
    if (code == 0) return nullptr;
    // A code with a byte outside printable ASCII is given as its number, so the dump still shows
    // what the tag holds and the string stays plain ASCII. Only a code of 0 gives null.
    if (a < 0x20 || a > 0x7E || b < 0x20 || b > 0x7E) return code;
    return std::string{char(a), char(b)};
}

// A value lists at most this many numbers or records of each kind; its count tells how many
// the tag holds. Like a tag's text, so that entries that all name most of a large file
// cannot make the dump hundreds of times the file.
constexpr size_t kMostValueItems = 4096;
// And its texts hold at most this many bytes together, as a tag's text does.
constexpr size_t kMostValueTextBytes = kMostTagTextBytes;
// CapTexts neither cuts a text of up to this size nor counts it against the budget.
constexpr size_t kUncutTextBytes = 64;

// The cut is made before the conversion, so no JSON is built for items that will not be shown: of
// 5000 items the first 4096 are copied. Callers give the full count beside the list where a reader
// needs it.
template <class Item>
Json Capped(const std::vector<Item>& items) {
    if (items.size() <= kMostValueItems) return items;
    return std::vector<Item>(items.begin(), items.begin() + ptrdiff_t(kMostValueItems));
}

// String i belongs to record i, so the loop stops at the shorter of the two lists as well as at
// the cap.
Json RecordsJson(const iccMultiLocalizedUnicodeType& tag) {
    Json records = Json::array();
    for (size_t i = 0; i < tag.records.size() && i < tag.strings.size() && i < kMostValueItems; ++i)
        records.push_back({{"language", CodeJson(tag.records[i].language)},
                           {"country", CodeJson(tag.records[i].country)},
                           {"text", Utf16Text(tag.strings[i])}});
    return records;
}

// The common first step of the builders whose tag class loads by index. The reason for a failure
// is dropped, as the builders answer it with null.
template <class Tag>
bool Load(Tag& tag, iccProfileRW& profile, int32_t index) {
    return tag.LoadFromProfile(index, profile).ok();
}

// Shared by the single curve tags and the curve sets of Mlut. A curve object holds a table curve
// or a parametric one; with neither, the result is null.
Json CurveJson(const iccCurve& curve) {
    if (curve.curve) {
        const iccCurveType& c = *curve.curve;
        // The entry count decides the meaning in ICC curves: none is the identity, one is a gamma
        // value, and more are samples of a table.
        if (c.entryCount == 0) return {{"kind", "identity"}};
        if (c.entryCount == 1) return {{"kind", "gamma"}, {"gamma", c.gamma}};
        Json out = {
            {"kind", "table"}, {"entryCount", c.entryCount}, {"entries", Capped(c.entries)}};
        // Estimated from the whole table, not from the capped entries. A table that yields no
        // valid estimate has null here, so the key is present for each table.
        const GammaEstimate estimate = EstimateGamma(c);
        out["estimatedGamma"] = estimate.valid ? Json(estimate.gamma) : Json(nullptr);
        return out;
    }
    if (curve.parametricCurve) {
        const iccParametricCurveType& p = *curve.parametricCurve;
        return {
            {"kind", "parametric"}, {"functionType", p.functionType}, {"parameters", p.parameters}};
    }
    return nullptr;
}

Json Text(iccProfileRW& profile, int32_t index) {
    iccTextType tag;
    if (!Load(tag, profile, index)) return nullptr;
    // A tag that loaded but has no text gives an empty string, which keeps it apart from the null
    // of a tag that did not load.
    const char* text = tag.GetText();
    return {{"text", text ? text : ""}};
}

Json TextDescription(iccProfileRW& profile, int32_t index) {
    iccTextDescriptionType tag;
    if (!Load(tag, profile, index)) return nullptr;
    // Tested after trimming, so a Unicode part of only NULs or marks counts as absent and becomes
    // null.
    const std::string unicode = Utf16Text(tag.unicodeText);
    return {{"ascii", tag.AsciiText()},
            {"unicode", unicode.empty() ? Json(nullptr) : Json(unicode)},
            {"unicodeLanguage", tag.unicodeLanguage},
            {"scriptCodeCode", tag.scriptCodeCode},
            {"scriptCodeCount", tag.scriptCodeCount}};
}

Json MultiLocalized(iccProfileRW& profile, int32_t index) {
    iccMultiLocalizedUnicodeType tag;
    if (!Load(tag, profile, index)) return nullptr;
    // The count is the tag's full number of records, while the list beside it stops at the cap.
    return {{"recordCount", tag.records.size()}, {"records", RecordsJson(tag)}};
}

Json Xyz(iccProfileRW& profile, int32_t index) {
    iccXYZType tag;
    if (!Load(tag, profile, index)) return nullptr;
    return {{"X", tag.X}, {"Y", tag.Y}, {"Z", tag.Z}};
}

// The count is taken from the full list before Capped shortens it.
Json S15Fixed16Array(iccProfileRW& profile, int32_t index) {
    iccS15Fixed16ArrayType tag;
    if (!Load(tag, profile, index)) return nullptr;
    const std::vector<double> values = tag.GetValuesAsDoubles();
    return {{"count", values.size()}, {"values", Capped(values)}};
}

// A curve is loaded by tag signature and not by index, so the index is first turned into its tag's
// signature. It must therefore be a valid index into profile.tags.
Json Curve(iccProfileRW& profile, int32_t index) {
    iccCurve curve;
    if (curve.LoadFromProfileBySignature(profile.tags[size_t(index)].signature, profile).failed())
        return nullptr;
    return CurveJson(curve);
}

// One body serves the 8-bit and the 16-bit table types, which offer the same members. Only the
// sizes and the matrix are given; the table entries themselves are left out.
template <class Table>
Json Lut(iccProfileRW& profile, int32_t index) {
    Table lut;
    if (!Load(lut, profile, index)) return nullptr;
    // Nine numbers in row order: m[3] is the first number of the second row.
    std::array<double, kLutMatrixSize> m{};
    lut.GetMatrixValues(m);
    return {{"inputChannels", lut.inputChannels},
            {"outputChannels", lut.outputChannels},
            {"inputEntries", lut.inputEntries},
            {"outputEntries", lut.outputEntries},
            {"gridPoints", lut.gridPoints},
            {"matrix", Json::array({{m[0], m[1], m[2]}, {m[3], m[4], m[5]}, {m[6], m[7], m[8]}})}};
}

// Null means the stage is absent from the tag, while an empty array means it is present without
// curves. An unreadable curve within a set is a null in its place, so positions still match
// channels.
Json CurveSetJson(bool present, const std::vector<iccCurve>& curves) {
    if (!present) return nullptr;
    Json set = Json::array();
    for (const iccCurve& curve : curves) set.push_back(CurveJson(curve));
    return set;
}

// Serves both directions of the type. The stages are named by key, and one the tag lacks is null,
// so the result does not say in which order they are applied.
Json Mlut(iccProfileRW& profile, int32_t index) {
    iccMlutType mlut;
    if (!Load(mlut, profile, index)) return nullptr;
    Json out = {{"inputChannels", mlut.inputChannels}, {"outputChannels", mlut.outputChannels}};
    out["bCurves"] = CurveSetJson(mlut.HasBCurves(), mlut.bCurves);
    // The lambda reads indexes 0 to 11: nine matrix numbers in rows, then three offsets. The size
    // test keeps those reads within the list.
    if (mlut.matrix.size() == kMlutMatrixValues) {
        const auto v = [&](size_t k) { return S15Fixed16ToDouble(mlut.matrix[k]); };
        out["matrix"] = {
            {"rows", Json::array({{v(0), v(1), v(2)}, {v(3), v(4), v(5)}, {v(6), v(7), v(8)}})},
            {"offsets", {v(9), v(10), v(11)}}};
    } else {
        out["matrix"] = nullptr;
    }
    out["mCurves"] = CurveSetJson(mlut.HasMCurves(), mlut.mCurves);
    if (mlut.clut) {
        Json grid = Json::array();
        // One grid size per input channel, as the channels may be sampled with different numbers
        // of points.
        for (uint32_t i = 0; i < mlut.clut->inputChannels; ++i)
            grid.push_back(mlut.clut->GetGridPoints(i));
        // Describes the table's shape only; its node values are not listed.
        out["clut"] = {{"gridPoints", std::move(grid)},
                       {"outputs", mlut.clut->outputChannels},
                       {"precision", mlut.clut->GetPrecision()},
                       {"nodes", mlut.clut->NodeCount()}};
    } else {
        out["clut"] = nullptr;
    }
    out["aCurves"] = CurveSetJson(mlut.HasACurves(), mlut.aCurves);
    return out;
}

Json Signature(iccProfileRW& profile, int32_t index) {
    iccSignatureType tag;
    if (!Load(tag, profile, index)) return nullptr;
    // The lookup takes the tag's signature as well as the stored value, because what a value
    // stands for depends on the tag it is in. Without a known meaning the key holds null, and the
    // raw signature is still given as text and as a number.
    const char* meaning = SignatureMeaning(profile.tags[size_t(index)].signature, tag.signature);
    return {{"signature", SignatureToText(tag.signature)},
            {"value", tag.signature},
            {"meaning", meaning ? Json(meaning) : Json(nullptr)}};
}

Json Chromaticity(iccProfileRW& profile, int32_t index) {
    iccChromaticityType tag;
    if (!Load(tag, profile, index)) return nullptr;
    Json points = Json::array();
    // Each point is an array of x and y, decoded from unsigned 16.16 fixed point: 0x8000 gives
    // 0.5.
    for (const ChromaticityPoint& p : tag.points)
        points.push_back({U16Fixed16ToDouble(p.x), U16Fixed16ToDouble(p.y)});
    return {{"colorant", tag.colorant}, {"points", std::move(points)}};
}

Json Cicp(iccProfileRW& profile, int32_t index) {
    iccCicpType tag;
    if (!Load(tag, profile, index)) return nullptr;
    return {{"colourPrimaries", tag.colourPrimaries},
            {"transferCharacteristics", tag.transferCharacteristics},
            {"matrixCoefficients", tag.matrixCoefficients},
            {"videoFullRangeFlag", tag.videoFullRangeFlag}};
}

// Serves five array types through one class that holds their values in a common list, so the type
// signature has to be asked for how to read them.
Json NumberArray(iccProfileRW& profile, int32_t index) {
    iccNumberArrayType tag;
    if (!Load(tag, profile, index)) return nullptr;
    // These values are stored as raw fixed-point bits and need decoding: 0x00018000 is 98304, and
    // divided by 65536 that is 1.5. The other types are plain integers and are listed as they are.
    if (tag.typeSignature == kTypeU16Fixed16Array) {
        Json values = Json::array();
        for (size_t k = 0; k < tag.values.size() && k < kMostValueItems; ++k)
            values.push_back(U16Fixed16ToDouble(uint32_t(tag.values[k])));
        return {{"count", tag.values.size()}, {"values", std::move(values)}};
    }
    return {{"count", tag.values.size()}, {"values", Capped(tag.values)}};
}

Json ColorantOrder(iccProfileRW& profile, int32_t index) {
    iccColorantOrderType tag;
    if (!Load(tag, profile, index)) return nullptr;
    return {{"count", tag.order.size()}, {"order", Capped(tag.order)}};
}

Json ColorantTable(iccProfileRW& profile, int32_t index) {
    iccColorantTableType tag;
    if (!Load(tag, profile, index)) return nullptr;
    Json colorants = Json::array();
    // Capped by hand rather than by Capped, since each entry has to be turned into an object of
    // its own.
    for (size_t k = 0; k < tag.entries.size() && k < kMostValueItems; ++k)
        colorants.push_back({{"name", tag.entries[k].Name()}, {"pcs", tag.entries[k].pcs}});
    return {{"count", tag.entries.size()}, {"colorants", std::move(colorants)}};
}

// The tag has one of two forms, and the "form" key tells a reader which other keys to expect. In
// the table form the channels follow one another in a single list, so with 256 entries per
// channel, channel 1 starts at entry 256.
Json Vcgt(iccProfileRW& profile, int32_t index) {
    iccVcgtType tag;
    if (!Load(tag, profile, index)) return nullptr;
    if (tag.form == kVcgtFormulaForm) {
        Json channels = Json::array();
        for (const VcgtFormula& f : tag.formula)
            channels.push_back({{"gamma", S15Fixed16ToDouble(f.gamma)},
                                {"minimum", S15Fixed16ToDouble(f.minimum)},
                                {"maximum", S15Fixed16ToDouble(f.maximum)}});
        return {{"form", "formula"}, {"channels", std::move(channels)}};
    }
    Json channels = Json::array();
    for (uint32_t c = 0; c < tag.channels; ++c) {
        const auto first = tag.entries.begin() + ptrdiff_t(size_t(c) * tag.entryCount);
        if (size_t(c + 1) * tag.entryCount > tag.entries.size()) break;
        // The cap applies to each channel separately; "entryCount" still gives the full length.
        const size_t shown = std::min<size_t>(tag.entryCount, kMostValueItems);
        channels.push_back(std::vector<uint16_t>(first, first + ptrdiff_t(shown)));
    }
    return {{"form", "table"},
            {"entrySize", tag.entrySize},
            {"entryCount", tag.entryCount},
            {"channels", std::move(channels)}};
}

// Reads the tag's bytes directly instead of through a type class. With the fields starting at byte
// 8 and taking 12 bytes, a tag of fewer than 20 bytes gives null.
Json DateTime(iccProfileRW& profile, int32_t index) {
    const uint8_t* bytes = profile.GetTagData(index);
    if (!bytes) return nullptr;
    ByteReader in(bytes, profile.GetTagDataSize(index));
    uint16_t f[6] = {};
    if (!in.seek(kDateTimeFieldsOffset)) return nullptr;
    for (uint16_t& value : f)
        if (!in.u16(value)) return nullptr;
    // Wide enough for six fields of five digits each, whatever a damaged tag holds.
    char text[48];
    // The widths pad but do not cut or check: a month of 3 prints as 03, and one of 65535 prints
    // in full. At the longest that is 30 digits, 6 separators and the ending NUL, 37 bytes in all.
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02uZ", unsigned(f[0]),
                  unsigned(f[1]), unsigned(f[2]), unsigned(f[3]), unsigned(f[4]), unsigned(f[5]));
    return {{"dateTime", text}};
}

// Null when the entry has no localized text, as opposed to an empty array for one without records.
Json LocalizedJson(const DictLocalized& localized) {
    if (!localized.text) return nullptr;
    return RecordsJson(*localized.text);
}

Json Dict(iccProfileRW& profile, int32_t index) {
    iccDictType tag;
    if (!Load(tag, profile, index)) return nullptr;
    Json entries = Json::array();
    for (size_t k = 0; k < tag.entries.size() && k < kMostValueItems; ++k) {
        const DictEntry& e = tag.entries[k];
        // Names and values are converted whole, without the trimming of NULs and byte-order marks
        // that Utf16Text does for localized records.
        entries.push_back({{"name", Utf16ToUtf8(e.name)},
                           {"value", e.HasValue() ? Json(Utf16ToUtf8(e.value)) : Json(nullptr)},
                           {"displayName", LocalizedJson(e.displayName)},
                           {"displayValue", LocalizedJson(e.displayValue)}});
    }
    return {{"entryCount", tag.entries.size()}, {"entries", std::move(entries)}};
}

Json Data(iccProfileRW& profile, int32_t index) {
    const uint8_t* bytes = profile.GetTagData(index);
    if (!bytes) return nullptr;
    ByteReader in(bytes, profile.GetTagDataSize(index));
    uint32_t flags = 0;
    // The flags word follows the type prefix. A tag too short to hold it gives null, while one
    // that ends right after it is valid and has no data.
    if (!in.seek(kTagPrefixSize) || !in.u32(flags)) return nullptr;
    const std::span<const uint8_t> data = in.rest();
    // Any flag other than 0 is treated as binary, for which only the size is given.
    if (flags != 0) return {{"binary", true}, {"bytes", data.size()}};
    std::string text;
    for (uint8_t c : data) {
        // The text ends at the first NUL, or at the end of the tag if there is none.
        if (c == 0) break;
        text += char(c);
    }
    return {{"binary", false}, {"text", text}};
}

// Three signed 16.16 numbers as an array: 0x00010000 gives 1 and a stored -32768 gives -0.5.
Json XyzOf(const std::array<int32_t, 3>& v) {
    return {S15Fixed16ToDouble(v[0]), S15Fixed16ToDouble(v[1]), S15Fixed16ToDouble(v[2])};
}

// The observer, geometry and illuminant are given as their stored codes. The flare goes through
// the unsigned conversion, unlike the signed backing values.
Json Measurement(iccProfileRW& profile, int32_t index) {
    iccMeasurementType tag;
    if (!Load(tag, profile, index)) return nullptr;
    return {{"observer", tag.observer},
            {"backing", XyzOf(tag.backing)},
            {"geometry", tag.geometry},
            {"flare", U16Fixed16ToDouble(tag.flare)},
            {"illuminant", tag.illuminant}};
}

Json ViewingConditions(iccProfileRW& profile, int32_t index) {
    iccViewingConditionsType tag;
    if (!Load(tag, profile, index)) return nullptr;
    return {{"illuminant", XyzOf(tag.illuminant)},
            {"surround", XyzOf(tag.surround)},
            {"illuminantType", tag.illuminantType}};
}

Json MakeAndModel(iccProfileRW& profile, int32_t index) {
    iccMakeAndModelType tag;
    if (!Load(tag, profile, index)) return nullptr;
    // The manufacturer appears both as the stored number and as text, so the number is there to
    // check the text against.
    return {{"manufacturer", tag.manufacturer},
            {"manufacturerText", EdidManufacturerText(tag.manufacturer)},
            {"model", tag.model},
            {"serialNumber", tag.serialNumber},
            {"manufactureDate", tag.manufactureDate}};
}

Json NativeDisplayInfo(iccProfileRW& profile, int32_t index) {
    iccNativeDisplayInfoType tag;
    if (!Load(tag, profile, index)) return nullptr;
    Json points = Json::array();
    // These coordinates are signed fixed point, while those of Chromaticity are unsigned; the two
    // conversions must not be exchanged.
    for (const NativeDisplayPoint& p : tag.points)
        points.push_back({S15Fixed16ToDouble(p.x), S15Fixed16ToDouble(p.y)});
    return {{"points", std::move(points)},          {"gammas", XyzOf(tag.gammas)},
            {"gammaChannels", tag.gammaChannels},   {"gammaEntryCount", tag.gammaEntryCount},
            {"gammaEntrySize", tag.gammaEntrySize}, {"gammaTable", Capped(tag.gammaTable)}};
}

// The count comes from the tag's own field rather than from the decoded entries, and can be larger
// than the list beside it.
Json ProfileSequenceId(iccProfileRW& profile, int32_t index) {
    iccProfileSequenceIdType tag;
    if (!Load(tag, profile, index)) return nullptr;
    Json profiles = Json::array();
    for (size_t k = 0; k < tag.entries.size() && k < kMostValueItems; ++k) {
        const ProfileIdEntry& e = tag.entries[k];
        profiles.push_back(
            {{"profileId", ProfileIDToText(e.id.data())},
             {"description", e.description ? RecordsJson(*e.description) : Json(nullptr)}});
    }
    return {{"count", tag.count}, {"profiles", std::move(profiles)}};
}

// The technology tag, whose signatures name device technologies.
constexpr uint32_t kTechnologyTag = MakeSignature("tech");

// A float32 number from its stored bits; null for NaN and the infinities, which JSON cannot
// hold.
Json FiniteJson(double value) {
    return std::isfinite(value) ? Json(value) : Json(nullptr);
}

// The stored word is the float's bit pattern, not a number to convert: 0x3F800000 must give 1,
// where a plain conversion would give 1065353216.
Json FloatJson(uint32_t bits) {
    return FiniteJson(double(std::bit_cast<float>(bits)));
}

// Lists count numbers from index first on. A range that runs past the end is shortened instead of
// read, so a caller may pass sizes that the stored values do not fill.
Json FloatsJson(const std::vector<uint32_t>& bits, size_t first, size_t count) {
    Json values = Json::array();
    for (size_t k = 0; k < count && k < kMostValueItems && first + k < bits.size(); ++k)
        values.push_back(FloatJson(bits[first + k]));
    return values;
}

// A description that yields no text becomes null, which keeps it apart from an empty one.
Json DescriptionTextJson(const iccDescriptionText& text) {
    const std::optional<std::string> value = text.GetText();
    return value ? Json(*value) : Json(nullptr);
}

Json ProfileSequence(iccProfileRW& profile, int32_t index) {
    iccProfileSequenceDescType tag;
    if (!Load(tag, profile, index)) return nullptr;
    Json profiles = Json::array();
    for (size_t k = 0; k < tag.entries.size() && k < kMostValueItems; ++k) {
        const iccProfileSequenceEntry& e = tag.entries[k];
        // The lookup goes by tag signature, and the value here sits inside a sequence entry, so
        // the technology tag's signature stands in for it.
        const char* technology = SignatureMeaning(kTechnologyTag, e.technology);
        profiles.push_back(
            {{"deviceManufacturer", SignatureToText(e.deviceManufacturer)},
             {"deviceModel", SignatureToText(e.deviceModel)},
             {"deviceAttributes", (uint64_t(e.deviceAttributes[0]) << 32) | e.deviceAttributes[1]},
             {"technology", e.technology ? Json(SignatureToText(e.technology)) : Json(nullptr)},
             {"technologyMeaning", technology ? Json(technology) : Json(nullptr)},
             {"manufacturer", DescriptionTextJson(e.manufacturerDesc)},
             {"model", DescriptionTextJson(e.modelDesc)}});
    }
    return {{"count", tag.entryCount}, {"profiles", std::move(profiles)}};
}

// Whatever is not a formula segment is shown as sampled. The values are float bits in both kinds;
// "entryCount" gives the full number when the entries are cut.
Json SegmentJson(const MpetSegment& segment) {
    if (segment.signature == kFormulaSegment) {
        return {{"kind", "formula"},
                {"functionType", segment.functionType},
                {"parameters", FloatsJson(segment.values, 0, segment.values.size())}};
    }
    return {{"kind", "sampled"},
            {"entryCount", segment.values.size()},
            {"entries", FloatsJson(segment.values, 0, segment.values.size())}};
}

// The signature, channel counts and "decoded" flag are given for each element. The keys added
// after them depend on the kind, and a decoded element of a kind not handled here keeps just
// these.
Json ElementJson(const MpetElement& element) {
    Json out = {{"signature", SignatureToText(element.signature)},
                {"inputs", element.inputs},
                {"outputs", element.outputs},
                {"decoded", element.IsDecoded()}};
    // The parts of an element that was not decoded cannot be relied on, so only the size of its
    // stored bytes is added.
    if (!element.IsDecoded()) {
        out["bytes"] = element.stored.size();
        return out;
    }
    if (element.signature == kElementCurveSet) {
        Json curves = Json::array();
        // The cap holds at each level on its own: for the curves, for the segments of a curve and
        // for the numbers of a segment.
        for (size_t c = 0; c < element.curves.size() && c < kMostValueItems; ++c) {
            const MpetCurve& curve = element.curves[c];
            Json segments = Json::array();
            for (size_t s = 0; s < curve.segments.size() && s < kMostValueItems; ++s)
                segments.push_back(SegmentJson(curve.segments[s]));
            curves.push_back(
                {{"breakPoints", FloatsJson(curve.breakPoints, 0, curve.breakPoints.size())},
                 {"segments", std::move(segments)}});
        }
        out["curves"] = std::move(curves);
    } else if (element.signature == kElementMatrix) {
        // One row of inputs numbers per output, then one offset per output.
        Json rows = Json::array();
        // With 3 inputs and 3 outputs the rows start at values 0, 3 and 6, and the offsets at 9.
        // FloatsJson stops at the end of the values, so a short list gives short rows.
        for (size_t r = 0; r < element.outputs && r < kMostValueItems; ++r)
            rows.push_back(FloatsJson(element.values, r * element.inputs, element.inputs));
        out["matrix"] = std::move(rows);
        out["offsets"] =
            FloatsJson(element.values, size_t(element.inputs) * element.outputs, element.outputs);
    } else if (element.signature == kElementClut) {
        // Only the first bytes, one per input, carry grid sizes. The minimum keeps the end of the
        // range within the grid bytes when an element states more inputs than there are bytes.
        out["gridPoints"] = std::vector<uint8_t>(
            element.gridPoints.begin(),
            element.gridPoints.begin() + std::min<size_t>(element.inputs, kElementGridBytes));
        out["nodes"] = element.NodeCount();
        // The full number of values, needed because the list after it stops at the cap.
        out["valueCount"] = element.values.size();
        out["values"] = FloatsJson(element.values, 0, element.values.size());
    }
    return out;
}

// "elementCount" is the tag's own field, so it can differ from the length of the list when
// elements are cut.
Json MultiProcessElements(iccProfileRW& profile, int32_t index) {
    iccMultiProcessElementsType tag;
    if (!Load(tag, profile, index)) return nullptr;
    Json elements = Json::array();
    for (size_t k = 0; k < tag.elements.size() && k < kMostValueItems; ++k)
        elements.push_back(ElementJson(tag.elements[k]));
    return {{"inputChannels", tag.inputChannels},
            {"outputChannels", tag.outputChannels},
            {"elementCount", tag.elementCount},
            {"elements", std::move(elements)}};
}

Json UcrBg(iccProfileRW& profile, int32_t index) {
    iccUcrBgType tag;
    if (!Load(tag, profile, index)) return nullptr;
    // One value is a percentage, more are the samples of a curve.
    const auto curve = [](const std::vector<uint16_t>& values) -> Json {
        return {{"count", values.size()}, {"values", Capped(values)}};
    };
    // The two curves have their own counts and caps, so a long one does not shorten the other.
    return {{"underColourRemoval", curve(tag.ucr)},
            {"blackGeneration", curve(tag.bg)},
            {"description", tag.DescriptionText()}};
}

Json CrdInfo(iccProfileRW& profile, int32_t index) {
    iccCrdInfoType tag;
    if (!Load(tag, profile, index)) return nullptr;
    Json intents = Json::array();
    // Text 0 is the product name, so the loop starts at 1. The names are pushed in index order
    // without gaps, so position 0 in the array is text 1.
    for (uint32_t k = 1; k < kCrdInfoStrings; ++k) intents.push_back(tag.Text(k));
    return {{"productName", tag.Text(0)}, {"renderingDictionaries", std::move(intents)}};
}

// The ends are half-precision floats, which can hold NaN or infinity as well; FiniteJson turns
// those into null.
Json SpectralRangeJson(const SpectralRange& range) {
    return {{"start", FiniteJson(HalfToDouble(range.start))},
            {"end", FiniteJson(HalfToDouble(range.end))},
            {"steps", range.steps}};
}

Json SpectralViewingConditions(iccProfileRW& profile, int32_t index) {
    iccSpectralViewingConditionsType tag;
    if (!Load(tag, profile, index)) return nullptr;
    return {{"observer", tag.observer},
            {"observerRange", SpectralRangeJson(tag.observerRange)},
            {"illuminant", tag.illuminant},
            {"colourTemperature", FloatJson(tag.temperatureBits)},
            {"illuminantRange", SpectralRangeJson(tag.illuminantRange)}};
}

// Gives the size of the boundary only; vertices and triangles are not listed.
Json GamutBoundary(iccProfileRW& profile, int32_t index) {
    iccGamutBoundaryType tag;
    if (!Load(tag, profile, index)) return nullptr;
    return {{"pcsChannels", tag.pcsChannels},
            {"deviceChannels", tag.deviceChannels},
            {"vertexCount", tag.vertexCount},
            {"triangleCount", tag.triangleCount}};
}

// The texts of one value, in the order they stand, cut where together they pass budget bytes:
// entries that overlap, or records that all name one long string, would otherwise repeat a
// large file's text many times over. Texts of a few bytes (signatures, kinds, codes) are
// never cut; the item caps bound how many of them there are.
void CapTexts(Json& value, size_t& budget) {
    // The budget is passed by reference through the whole recursion, so a text deep in one member
    // leaves less for the members after it. Numbers, booleans and nulls match neither branch and
    // stay as they are.
    if (value.is_string()) {
        std::string& text = value.get_ref<std::string&>();
        if (text.size() <= kUncutTextBytes) return;
        // With 100 bytes left and two texts of 80, the first stays whole and the second is cut to
        // 20. From then on the budget is 0: longer texts become empty, while those within
        // kUncutTextBytes still stand. The cut comes before the subtraction, so the budget cannot
        // wrap below zero.
        if (text.size() > budget) text.resize(budget);
        budget -= text.size();
    } else if (value.is_array() || value.is_object()) {
        // Only the values of an object are visited, so its keys are neither cut nor counted.
        for (Json& member : value) CapTexts(member, budget);
    }
}

Json Screening(iccProfileRW& profile, int32_t index) {
    iccScreeningType tag;
    if (!Load(tag, profile, index)) return nullptr;
    Json channels = Json::array();
    for (size_t k = 0; k < tag.channels.size() && k < kMostValueItems; ++k) {
        const ScreeningChannel& c = tag.channels[k];
        channels.push_back({{"frequency", S15Fixed16ToDouble(c.frequency)},
                            {"angle", S15Fixed16ToDouble(c.angle)},
                            {"spotShape", c.spotShape}});
    }
    return {{"flags", tag.flags},
            {"printerDefaultScreens", (tag.flags & 1) != 0},
            {"linesPerInch", (tag.flags & 2) != 0},
            {"channelCount", tag.channelCount},
            {"channels", std::move(channels)}};
}

using ValueBuilder = Json (*)(iccProfileRW&, int32_t);

// Pairs a type signature with the function that builds its value. A plain function pointer is
// enough, as the builders keep no state between calls.
struct TypeValue {
    uint32_t type;
    ValueBuilder build;
};

// The one list of types that have a value. A new type needs a builder and a row here, and
// IsReadableTagType must accept it too. Several rows may share a builder, as the number arrays do,
// provided it tells the types apart itself where they differ.
const TypeValue kTypeValues[] = {
    {kTypeText, Text},
    {kTypeTextDescription, TextDescription},
    {kTypeMultiLocalizedUnicode, MultiLocalized},
    {kTypeXYZ, Xyz},
    {kTypeS15Fixed16Array, S15Fixed16Array},
    {kCurveSignature, Curve},
    {kParametricCurveSignature, Curve},
    {kLut8Signature, Lut<iccLut8Type>},
    {kLut16Signature, Lut<iccLut16Type>},
    {kLutAToBSignature, Mlut},
    {kLutBToASignature, Mlut},
    {kTypeSignature, Signature},
    {kTypeChromaticity, Chromaticity},
    {kTypeCicp, Cicp},
    {kTypeUInt8Array, NumberArray},
    {kTypeUInt16Array, NumberArray},
    {kTypeUInt32Array, NumberArray},
    {kTypeUInt64Array, NumberArray},
    {kTypeU16Fixed16Array, NumberArray},
    {kTypeColorantOrder, ColorantOrder},
    {kTypeColorantTable, ColorantTable},
    {kTypeVcgt, Vcgt},
    {kTypeDateTime, DateTime},
    {kTypeDict, Dict},
    {kTypeData, Data},
    {kTypeMeasurement, Measurement},
    {kTypeViewingConditions, ViewingConditions},
    {kTypeMakeAndModel, MakeAndModel},
    {kTypeNativeDisplayInfo, NativeDisplayInfo},
    {kTypeProfileSequenceId, ProfileSequenceId},
    {kTypeProfileSequenceDesc, ProfileSequence},
    {kTypeMultiProcessElements, MultiProcessElements},
    {kTypeUcrBg, UcrBg},
    {kTypeCrdInfo, CrdInfo},
    {kTypeSpectralViewingConditions, SpectralViewingConditions},
    {kTypeGamutBoundary, GamutBoundary},
    {kTypeScreening, Screening},
};

// Returns a pointer into the static table, valid for the whole run, or null. The search is linear
// and takes the first match, so a second row for a type would have no effect.
const TypeValue* FindTypeValue(uint32_t type) {
    // A row alone is not enough: a type that the registry does not count as readable has no value,
    // whatever the table says.
    if (!IsReadableTagType(type)) return nullptr;
    for (const TypeValue& entry : kTypeValues)
        if (entry.type == type) return &entry;
    return nullptr;
}

}  // namespace

// True promises a builder, not a value: TagValueJson can still return null for a tag of this type
// that does not load.
bool HasTagValueJson(uint32_t typeSignature) {
    return FindTypeValue(typeSignature) != nullptr;
}

// Null stands for three cases: a type without a builder, a tag that could not be read, and memory
// running out. HasTagValueJson tells the first from the others.
Json TagValueJson(iccProfileRW& profile, int32_t index) {
    const TypeValue* entry = FindTypeValue(profile.GetTagTypeSignature(index));
    if (!entry) return nullptr;
    // The sizes come from the file, so a build may ask for more memory than there is. That costs
    // this one value and not the whole dump; other exceptions pass through to the caller.
    try {
        Json value = entry->build(profile, index);
        // Each call starts with a full budget, so the texts of one tag do not shorten those of the
        // next.
        size_t budget = kMostValueTextBytes;
        // Runs on the finished value, so builders need not count text bytes themselves.
        CapTexts(value, budget);
        return value;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
