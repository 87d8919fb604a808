#include "app/tag_dispatch.h"

#include "model/encoding.h"
#include "model/header.h"

namespace {

struct DispatchEntry {
    uint32_t signature;
    const char* caption;
    TagLauncher launcher;
    // Version 4 profiles use these when set.
    const char* captionV4 = nullptr;
    TagLauncher launcherV4 = TagLauncher::Raw;
    bool versionDependent = false;
};

constexpr DispatchEntry Same(const char (&sig)[5], const char* caption, TagLauncher launcher) {
    return {MakeSignature(sig), caption, launcher};
}

constexpr DispatchEntry ByVersion(const char (&sig)[5], const char* caption, TagLauncher launcher,
                                  const char* captionV4, TagLauncher launcherV4) {
    return {MakeSignature(sig), caption, launcher, captionV4, launcherV4, true};
}

using L = TagLauncher;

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

}  // namespace

TagViewerChoice ChooseTagViewer(uint32_t signature, uint32_t version) {
    for (const DispatchEntry& entry : kDispatchTable) {
        if (entry.signature != signature) continue;
        if (entry.versionDependent && IsVersion4(version))
            return {entry.launcherV4, entry.captionV4};
        return {entry.launcher, entry.caption};
    }
    return {TagLauncher::Raw, kPrivateTagCaption};
}
