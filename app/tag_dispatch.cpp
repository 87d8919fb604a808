/*
 * Picks the viewer and caption for a tag in two stages. The signature, with the profile version
 * where it matters, is looked up in kDispatchTable; then the type the bytes really hold is checked
 * against what that viewer reads. If they disagree, or the signature is not in the table,
 * LauncherOfType looks for a viewer by type alone. Both tables are constant and searched from the
 * top, so the first matching row wins and the order of rows matters.
 */
#include "app/tag_dispatch.h"

#include "model/curve_type.h"
#include "model/encoding.h"
#include "model/header.h"
#include "model/lut_type.h"
#include "model/mlut_type.h"
#include "model/multi_localized_type.h"
#include "model/parametric_curve_type.h"
#include "model/profile_sequence_type.h"
#include "model/signature_names.h"
#include "model/tag_type_registry.h"
#include "model/text_type.h"
#include "model/xyz_type.h"
#include "reports/device_reports.h"
#include "reports/simple_reports.h"
#include "reports/type_report_table.h"
#include "viewers/named_colour.h"

namespace {

// One row per tag signature. The version 4 fields count only when versionDependent is set.
struct DispatchEntry {
    uint32_t signature;
    const char* caption;
    TagLauncher launcher;
    // Version 4 profiles use these when set.
    const char* captionV4 = nullptr;
    TagLauncher launcherV4 = TagLauncher::Raw;
    bool versionDependent = false;
};

// The array parameter takes only literals of four characters plus the terminator, so a signature
// of the wrong length does not compile.
constexpr DispatchEntry Same(const char (&sig)[5], const char* caption, TagLauncher launcher) {
    return {MakeSignature(sig), caption, launcher};
}

// For signatures whose caption, launcher or both change with version 4: rXYZ changes only its
// caption, cprt only its launcher.
constexpr DispatchEntry ByVersion(const char (&sig)[5], const char* caption, TagLauncher launcher,
                                  const char* captionV4, TagLauncher launcherV4) {
    return {MakeSignature(sig), caption, launcher, captionV4, launcherV4, true};
}

using L = TagLauncher;

// A signature missing here falls back to Raw with kPrivateTagCaption. When a row names a new
// launcher, kTypeLaunchers needs a row for it too, or LauncherReadsType answers false for every
// type; Raw, TypeReport and CrdInfo are handled apart from that table.
constexpr DispatchEntry kDispatchTable[] = {
    Same("A2B0", "AToB0 Tag", L::Lut),
    Same("A2B1", "AToB1 Tag", L::Lut),
    Same("A2B2", "AToB2 Tag", L::Lut),
    Same("B2A0", "BToA0 Tag", L::Lut),
    Same("B2A1", "BToA1 Tag", L::Lut),
    Same("B2A2", "BToA2 Tag", L::Lut),
    Same("gamt", "Gamut Tag", L::Lut),
    Same("pre0", "Preview0 Tag", L::Lut),
    Same("pre1", "Preview1 Tag", L::Lut),
    Same("pre2", "Preview2 Tag", L::Lut),
    Same("rTRC", "RedTRC Tag", L::Curve),
    Same("gTRC", "GreenTRC Tag", L::Curve),
    Same("bTRC", "BlueTRC Tag", L::Curve),
    Same("kTRC", "GrayTRC Tag", L::Curve),
    ByVersion("rXYZ", "RedColorant Tag", L::XYZ, "RedMatrixColumn Tag", L::XYZ),
    ByVersion("gXYZ", "GreenColorant Tag", L::XYZ, "GreenMatrixColumn Tag", L::XYZ),
    ByVersion("bXYZ", "BlueColorant Tag", L::XYZ, "BlueMatrixColumn Tag", L::XYZ),
    Same("wtpt", "MediaWhitePoint Tag", L::XYZ),
    Same("bkpt", "MediaBlackPoint Tag", L::XYZ),
    Same("lumi", "Luminance Tag", L::Luminance),
    Same("calt", "CalibrationDateTime Tag", L::DateTime),
    Same("chad", "Chromatic Adaptation Tag", L::ChromaticAdaptation),
    ByVersion("cprt", "Copyright Tag", L::Text, "Copyright Tag", L::MultiLocalized),
    Same("targ", "CharTarget Tag", L::Text),
    ByVersion("desc", "Profile Description Tag", L::TextDescription, "Profile Description Tag",
              L::MultiLocalized),
    ByVersion("dmnd", "Device Manufacture Tag", L::TextDescription, "Device Manufacture Tag",
              L::MultiLocalized),
    ByVersion("dmdd", "Device Model Description Tag", L::TextDescription,
              "Device Model Description Tag", L::MultiLocalized),
    ByVersion("scrd", "Screening Description Tag", L::TextDescription, "Screening Description Tag",
              L::MultiLocalized),
    ByVersion("vued", "Viewing Condition Desc Tag", L::TextDescription,
              "Viewing Condition Desc Tag", L::MultiLocalized),
    Same("ncl2", "Named Color2 Tag", L::NamedColor),
    Same("ps2i", "PS2 Rendering Intent Tag", L::Data),
    Same("ps2s", "PS2 Color Space Array Tag", L::Data),
    Same("psd0", "PS2 CRD (Perceptual) Tag", L::Data),
    Same("psd1", "PS2 CRD (Relative Colorimetric) Tag", L::Data),
    Same("psd2", "PS2 CRD (Saturation) Tag", L::Data),
    Same("psd3", "PS2 CRD (Absolute Colorimetric) Tag", L::Data),
    Same("devs", "Device Settings Tag", L::DeviceSettings),
    Same("meas", "Measurement Tag", L::Measurement),
    Same("scrn", "Screening Tag", L::Screening),
    Same("tech", "Technology Tag", L::Technology),
    Same("view", "Viewing Conditions Tag", L::ViewingConditions),
    Same("resp", "Output Response Tag", L::ResponseCurve),
    ByVersion("pseq", "Profile Sequence Desc Tag", L::ProfileSequence, "Profile Sequence Desc Tag",
              L::ProfileSequenceV4),
    Same("crdi", "", L::CrdInfo),
};

// The types each launcher reads, the first being the one LauncherOfType gives it for.
struct TypeLaunchers {
    TagLauncher launcher;
    // Unused places are zero, so 0 marks an empty place and not a type.
    uint32_t types[4];
};

// XYZ has to stand before Luminance: both read kTypeXYZ, and LauncherOfType returns the first row
// that holds the type. An unnamed tag with XYZ data would otherwise open in the luminance viewer.
constexpr TypeLaunchers kTypeLaunchers[] = {
    {L::Lut, {kLut8Signature, kLut16Signature, kLutAToBSignature, kLutBToASignature}},
    {L::Curve, {kCurveSignature, kParametricCurveSignature}},
    {L::XYZ, {kTypeXYZ}},
    {L::Luminance, {kTypeXYZ}},
    {L::DateTime, {kTypeDateTime}},
    {L::ChromaticAdaptation, {kTypeS15Fixed16Array}},
    {L::Text, {kTypeText}},
    {L::TextDescription, {kTypeTextDescription}},
    {L::MultiLocalized, {kTypeMultiLocalizedUnicode}},
    {L::NamedColor, {kTypeNamedColor2}},
    {L::Data, {kTypeData}},
    {L::DeviceSettings, {kTypeDeviceSettings}},
    {L::Measurement, {kTypeMeasurement}},
    {L::Screening, {kTypeScreening}},
    {L::Technology, {kTypeSignature}},
    {L::ViewingConditions, {kTypeViewingConditions}},
    {L::ResponseCurve, {kTypeResponseCurveSet16}},
    {L::ProfileSequence, {kTypeProfileSequenceDesc}},
    {L::ProfileSequenceV4, {kTypeProfileSequenceDesc}},
};

// Null for launchers without a row: Raw, TypeReport and CrdInfo. Callers have to test for it.
const TypeLaunchers* FindLauncher(TagLauncher launcher) {
    for (const TypeLaunchers& entry : kTypeLaunchers)
        if (entry.launcher == launcher) return &entry;
    return nullptr;
}

}  // namespace

TagViewerChoice ChooseTagViewer(uint32_t signature, uint32_t version) {
    for (const DispatchEntry& entry : kDispatchTable) {
        if (entry.signature != signature) continue;
        // The flag is tested before captionV4 is used because rows made by Same leave that pointer
        // null, and a std::string must not be built from a null pointer.
        if (entry.versionDependent && IsVersion4(version))
            return {entry.launcherV4, entry.captionV4};
        return {entry.launcher, entry.caption};
    }
    return {TagLauncher::Raw, kPrivateTagCaption};
}

bool LauncherReadsType(TagLauncher launcher, uint32_t typeSignature) {
    if (launcher == TagLauncher::Raw) return true;
    if (launcher == TagLauncher::TypeReport) return HasTypeReport(typeSignature);
    // The CRD info tag shows its fixed message whatever it holds, its report when it holds
    // CRD info.
    if (launcher == TagLauncher::CrdInfo) return true;
    const TypeLaunchers* entry = FindLauncher(launcher);
    if (!entry) return false;
    // Zero places are skipped so that a type signature of 0 does not match the padding of a short
    // row.
    for (uint32_t type : entry->types)
        if (type != 0 && type == typeSignature) return true;
    return false;
}

// Goes from the most specific answer to the most general: unreadable types give Raw, then types
// with a text report, then the profile sequence by version, then the table.
TagLauncher LauncherOfType(uint32_t typeSignature, uint32_t version) {
    if (!IsReadableTagType(typeSignature)) return TagLauncher::Raw;
    // Every type of the report table (reports/type_report_table.h; 'sig ' among them) opens
    // its text report. The technology tag keeps its own viewer: its signature names it in the
    // dispatch table, and that launcher reads 'sig ' (ChooseTagViewer below).
    if (HasTypeReport(typeSignature)) return TagLauncher::TypeReport;
    // Decided before the table search, which knows no version and would stop at the
    // ProfileSequence row for version 4 profiles as well.
    if (typeSignature == kTypeProfileSequenceDesc)
        return IsVersion4(version) ? TagLauncher::ProfileSequenceV4 : TagLauncher::ProfileSequence;
    for (const TypeLaunchers& entry : kTypeLaunchers)
        if (entry.types[0] == typeSignature || entry.types[1] == typeSignature ||
            entry.types[2] == typeSignature || entry.types[3] == typeSignature)
            return entry.launcher;
    return TagLauncher::Raw;
}

// TagSignatureName gives null for a signature it does not know, and kUnknownTagName then stands in
// the brackets.
std::string TagBytesTitle(uint32_t signature) {
    const char* name = TagSignatureName(signature);
    return "Bytes of " + SignatureToText(signature) + " (" + (name ? name : kUnknownTagName) + ")";
}

std::string SignatureCaption(uint32_t signature) {
    return SignatureToText(signature) + " Tag";
}

TagViewerChoice ChooseTagViewer(uint32_t signature, uint32_t version, uint32_t typeSignature) {
    TagViewerChoice choice = ChooseTagViewer(signature, version);
    // Raw has to be kept apart here: LauncherReadsType accepts every type for Raw, so without this
    // test an unnamed signature would never reach the search by type.
    const bool named = choice.launcher != TagLauncher::Raw;
    if (named && LauncherReadsType(choice.launcher, typeSignature)) return choice;
    const TagLauncher byType = LauncherOfType(typeSignature, version);
    // No viewer reads the type either, so the signature's own choice is returned, even when its
    // launcher does not read the type. A caller cannot take the result as proof that the viewer
    // fits the bytes.
    if (byType == TagLauncher::Raw) return choice;
    // A signature from the table keeps its caption when the launcher changes; only an unnamed one
    // gets its own, such as "DevD Tag".
    if (!named) choice.caption = SignatureCaption(signature);
    choice.launcher = byType;
    return choice;
}
