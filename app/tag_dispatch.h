// Which viewer opens a tag of the main window's list, and the caption it gets: one table
// from tag signature (and, for some signatures, the profile version) to launcher, and one from
// the type a tag's bytes hold to the launcher that reads that type.
#pragma once

#include <cstdint>
#include <string>

enum class TagLauncher {
    Lut,
    Curve,
    XYZ,
    Luminance,
    DateTime,
    ChromaticAdaptation,
    Text,
    TextDescription,
    MultiLocalized,
    NamedColor,
    Data,
    DeviceSettings,
    Measurement,
    Screening,
    Technology,
    ViewingConditions,
    ResponseCurve,
    ProfileSequence,
    ProfileSequenceV4,
    CrdInfo,
    // The text report of a newer tag type (reports/type_report_table.h).
    TypeReport,
    Raw,
};

struct TagViewerChoice {
    TagLauncher launcher;
    std::string caption;  // empty for 'crdi', whose message box carries its own caption
};

// version is the header's version field; values above 0x3FFFFFF are version 4 profiles.
TagViewerChoice ChooseTagViewer(uint32_t signature, uint32_t version);

// The choice by signature, corrected by the type the tag's bytes hold: a signature of the
// table whose launcher does not read that type, and a signature the table does not name,
// open the viewer of the type when one reads it. A private signature's caption names it.
TagViewerChoice ChooseTagViewer(uint32_t signature, uint32_t version, uint32_t typeSignature);

// The launcher that reads tags of a type; Raw when none does.
TagLauncher LauncherOfType(uint32_t typeSignature, uint32_t version);
// Whether the launcher reads tags of the type (Raw reads every type).
bool LauncherReadsType(TagLauncher launcher, uint32_t typeSignature);
// "DevD Tag": the caption of a tag whose signature the table does not name.
std::string SignatureCaption(uint32_t signature);
// What a tag without a name of its own is called.
inline constexpr const char* kUnknownTagName = "private or unknown tag";
// The title of the dump of a tag's bytes: "Bytes of rXYZ (red matrix column)".
std::string TagBytesTitle(uint32_t signature);

// The fixed message a 'crdi' tag shows instead of a viewer.
inline constexpr const char* kCrdInfoText = "PostScript CRD Info.";
inline constexpr const char* kCrdInfoCaption = "CrdInfo Tag";
inline constexpr const char* kPrivateTagCaption = "Private or Unsupported Tag";
