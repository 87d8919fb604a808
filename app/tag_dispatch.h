// Which viewer opens a tag of the main window's list, and the caption it gets: one table
// from tag signature (and, for some signatures, the profile version) to launcher.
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
    Raw,
};

struct TagViewerChoice {
    TagLauncher launcher;
    std::string caption;  // empty for 'crdi', whose message box carries its own caption
};

// version is the header's version field; values above 0x3FFFFFF are version 4 profiles.
TagViewerChoice ChooseTagViewer(uint32_t signature, uint32_t version);

// The fixed message a 'crdi' tag shows instead of a viewer.
inline constexpr const char* kCrdInfoText = "PostScript CRD Info.";
inline constexpr const char* kCrdInfoCaption = "CrdInfo Tag";
inline constexpr const char* kPrivateTagCaption = "Private or Unsupported Tag";
