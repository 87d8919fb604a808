/*
 * Checks which viewer and caption are chosen for a tag from its signature, the profile version
 * and, where given, the type of data the tag holds. One table covers the choice by signature and
 * version alone, a second the cases where the held type can overrule it. The last test joins the
 * two: it runs the first table again with the types each launcher reads and expects the same
 * answer.
 */
#include <gtest/gtest.h>

#include "app/tag_dispatch.h"
#include "model/encoding.h"
#include "model/xyz_type.h"

namespace {

// The top byte of the version is the major number, so this is a version 2 profile and the next
// constant a version 4 one.
constexpr uint32_t kV2 = 0x02100000;
constexpr uint32_t kV4 = 0x04200000;

// One expected choice where only signature and version are known.
struct DispatchCase {
    const char* signature;
    // Matters just for signatures that have a row in both versions, such as rXYZ or desc;
    // elsewhere either value serves.
    uint32_t version;
    TagLauncher launcher;
    // Compared exactly, including the empty caption of crdi.
    const char* caption;
};

using L = TagLauncher;

// Every row of the table, each version-dependent one in both versions.
const DispatchCase kCases[] = {
    {"A2B0", kV2, L::Lut, "AToB0 Tag"},
    {"A2B1", kV4, L::Lut, "AToB1 Tag"},
    {"A2B2", kV2, L::Lut, "AToB2 Tag"},
    {"B2A0", kV2, L::Lut, "BToA0 Tag"},
    {"B2A1", kV2, L::Lut, "BToA1 Tag"},
    {"B2A2", kV4, L::Lut, "BToA2 Tag"},
    {"gamt", kV2, L::Lut, "Gamut Tag"},
    {"pre0", kV2, L::Lut, "Preview0 Tag"},
    {"pre1", kV2, L::Lut, "Preview1 Tag"},
    {"pre2", kV4, L::Lut, "Preview2 Tag"},
    {"rTRC", kV2, L::Curve, "RedTRC Tag"},
    {"gTRC", kV2, L::Curve, "GreenTRC Tag"},
    {"bTRC", kV4, L::Curve, "BlueTRC Tag"},
    {"kTRC", kV2, L::Curve, "GrayTRC Tag"},
    {"rXYZ", kV2, L::XYZ, "RedColorant Tag"},
    {"rXYZ", kV4, L::XYZ, "RedMatrixColumn Tag"},
    {"gXYZ", kV2, L::XYZ, "GreenColorant Tag"},
    {"gXYZ", kV4, L::XYZ, "GreenMatrixColumn Tag"},
    {"bXYZ", kV2, L::XYZ, "BlueColorant Tag"},
    {"bXYZ", kV4, L::XYZ, "BlueMatrixColumn Tag"},
    {"wtpt", kV4, L::XYZ, "MediaWhitePoint Tag"},
    {"bkpt", kV2, L::XYZ, "MediaBlackPoint Tag"},
    {"lumi", kV2, L::Luminance, "Luminance Tag"},
    {"calt", kV2, L::DateTime, "CalibrationDateTime Tag"},
    {"chad", kV4, L::ChromaticAdaptation, "Chromatic Adaptation Tag"},
    {"cprt", kV2, L::Text, "Copyright Tag"},
    {"cprt", kV4, L::MultiLocalized, "Copyright Tag"},
    {"targ", kV4, L::Text, "CharTarget Tag"},
    {"desc", kV2, L::TextDescription, "Profile Description Tag"},
    {"desc", kV4, L::MultiLocalized, "Profile Description Tag"},
    {"dmnd", kV2, L::TextDescription, "Device Manufacture Tag"},
    {"dmnd", kV4, L::MultiLocalized, "Device Manufacture Tag"},
    {"dmdd", kV2, L::TextDescription, "Device Model Description Tag"},
    {"dmdd", kV4, L::MultiLocalized, "Device Model Description Tag"},
    {"scrd", kV2, L::TextDescription, "Screening Description Tag"},
    {"scrd", kV4, L::MultiLocalized, "Screening Description Tag"},
    {"vued", kV2, L::TextDescription, "Viewing Condition Desc Tag"},
    {"vued", kV4, L::MultiLocalized, "Viewing Condition Desc Tag"},
    {"ncl2", kV2, L::NamedColor, "Named Color2 Tag"},
    {"ps2i", kV2, L::Data, "PS2 Rendering Intent Tag"},
    {"ps2s", kV2, L::Data, "PS2 Color Space Array Tag"},
    {"psd0", kV2, L::Data, "PS2 CRD (Perceptual) Tag"},
    {"psd1", kV2, L::Data, "PS2 CRD (Relative Colorimetric) Tag"},
    {"psd2", kV2, L::Data, "PS2 CRD (Saturation) Tag"},
    {"psd3", kV2, L::Data, "PS2 CRD (Absolute Colorimetric) Tag"},
    {"devs", kV2, L::DeviceSettings, "Device Settings Tag"},
    {"meas", kV4, L::Measurement, "Measurement Tag"},
    {"scrn", kV2, L::Screening, "Screening Tag"},
    {"tech", kV4, L::Technology, "Technology Tag"},
    {"view", kV2, L::ViewingConditions, "Viewing Conditions Tag"},
    {"resp", kV2, L::ResponseCurve, "Output Response Tag"},
    {"pseq", kV2, L::ProfileSequence, "Profile Sequence Desc Tag"},
    {"pseq", kV4, L::ProfileSequenceV4, "Profile Sequence Desc Tag"},
    {"crdi", kV2, L::CrdInfo, ""},
    {"zzzz", kV2, L::Raw, "Private or Unsupported Tag"},
    {"mmod", kV4, L::Raw, "Private or Unsupported Tag"},
    {"a2b0", kV2, L::Raw, "Private or Unsupported Tag"},
};

}  // namespace

// Signatures match by case: A2B0 opens the lookup table viewer, while a2b0 falls through to the
// raw one.
TEST(TagDispatch, EverySignatureGoesToItsLauncherWithItsCaption) {
    for (const DispatchCase& c : kCases) {
        const TagViewerChoice choice = ChooseTagViewer(TextToSignature(c.signature), c.version);
        // The version goes out in hex because a signature with two rows could not be told apart in
        // a failure by its name alone.
        EXPECT_EQ(choice.launcher, c.launcher) << c.signature << " " << std::hex << c.version;
        EXPECT_EQ(choice.caption, c.caption) << c.signature << " " << std::hex << c.version;
    }
}

// Tries the two neighbouring values around the boundary, once for a caption that depends on it and
// once for a launcher.
TEST(TagDispatch, Version4BeginsAbove0x3FFFFFF) {
    const uint32_t rXYZ = MakeSignature("rXYZ");
    EXPECT_EQ(ChooseTagViewer(rXYZ, 0x03FFFFFF).caption, "RedColorant Tag");
    EXPECT_EQ(ChooseTagViewer(rXYZ, 0x04000000).caption, "RedMatrixColumn Tag");
    EXPECT_EQ(ChooseTagViewer(MakeSignature("desc"), 0x03FFFFFF).launcher, L::TextDescription);
    EXPECT_EQ(ChooseTagViewer(MakeSignature("desc"), 0x04000000).launcher, L::MultiLocalized);
    // The largest value must still count as version 4 or above; a signed comparison would see it
    // as -1 and pick the older viewer.
    EXPECT_EQ(ChooseTagViewer(MakeSignature("pseq"), 0xFFFFFFFF).launcher, L::ProfileSequenceV4);
}

namespace {

// One expected choice where the type at the start of the tag data is known too.
struct TypeCase {
    const char* signature;
    // Still decides between the two profile sequence viewers when a private signature holds pseq.
    uint32_t version;
    // Four characters, padded with a space where the name is shorter, as in "sig " and "XYZ ".
    const char* type;
    // The viewer for the held type if that type is decoded, otherwise the one the signature asks
    // for.
    TagLauncher launcher;
    const char* caption;
};

// Signatures of the table holding the type their launcher reads, holding another decoded type,
// holding a type nothing decodes; private signatures holding decoded and undecoded types.
const TypeCase kTypeCases[] = {
    {"A2B0", kV2, "mft2", L::Lut, "AToB0 Tag"},
    {"A2B0", kV4, "mAB ", L::Lut, "AToB0 Tag"},
    {"rTRC", kV4, "para", L::Curve, "RedTRC Tag"},
    {"tech", kV2, "sig ", L::Technology, "Technology Tag"},
    {"crdi", kV2, "crdi", L::CrdInfo, ""},
    {"crdi", kV2, "priv", L::CrdInfo, ""},
    {"cprt", kV4, "text", L::Text, "Copyright Tag"},
    {"cprt", kV2, "mluc", L::MultiLocalized, "Copyright Tag"},
    {"desc", kV4, "desc", L::TextDescription, "Profile Description Tag"},
    {"A2B0", kV2, "XYZ ", L::XYZ, "AToB0 Tag"},
    {"wtpt", kV2, "curv", L::Curve, "MediaWhitePoint Tag"},
    {"pseq", kV4, "priv", L::ProfileSequenceV4, "Profile Sequence Desc Tag"},
    {"bkpt", kV2, "priv", L::XYZ, "MediaBlackPoint Tag"},
    {"DevD", kV2, "text", L::Text, "DevD Tag"},
    {"dscm", kV4, "mluc", L::MultiLocalized, "dscm Tag"},
    {"arts", kV2, "sf32", L::ChromaticAdaptation, "arts Tag"},
    {"aarg", kV4, "para", L::Curve, "aarg Tag"},
    {"A3B1", kV4, "mAB ", L::Lut, "A3B1 Tag"},
    {"zzzz", kV4, "pseq", L::ProfileSequenceV4, "zzzz Tag"},
    {"zzzz", kV2, "pseq", L::ProfileSequence, "zzzz Tag"},
    {"chrm", kV4, "chrm", L::TypeReport, "chrm Tag"},
    {"meta", kV4, "dict", L::TypeReport, "meta Tag"},
    {"D2B0", kV4, "mpet", L::TypeReport, "D2B0 Tag"},
    {"rig0", kV4, "sig ", L::TypeReport, "rig0 Tag"},
    {"mmod", kV4, "mmod", L::TypeReport, "mmod Tag"},
    {"zzzz", kV2, "priv", L::Raw, "Private or Unsupported Tag"},
    {"mmod", kV4, "MMOD", L::Raw, "Private or Unsupported Tag"},
};

}  // namespace

// A known signature keeps its caption whatever it holds, but a decoded type its launcher cannot
// read switches the viewer: wtpt holding curv opens the curve viewer, still titled
// MediaWhitePoint. An undecoded type changes nothing for it. A private signature takes the viewer
// of a decoded type and the caption "zzzz Tag", and falls back to the raw viewer otherwise.
TEST(TagDispatch, TheTypeHeldOpensItsViewerWhereTheSignatureDoesNotDecide) {
    for (const TypeCase& c : kTypeCases) {
        // The signature matters even for one and the same type: "sig " opens the technology viewer
        // under tech but a type report under rig0.
        const TagViewerChoice choice =
            ChooseTagViewer(TextToSignature(c.signature), c.version, TextToSignature(c.type));
        EXPECT_EQ(choice.launcher, c.launcher) << c.signature << " holding " << c.type;
        EXPECT_EQ(choice.caption, c.caption) << c.signature << " holding " << c.type;
    }
}

// Guards against the type overruling the signature where there is no need: a launcher that can
// read the held type must stay.
TEST(TagDispatch, EveryRowKeepsItsViewerAndCaptionForTheTypesItsLauncherReads) {
    const char* types[] = {"mft1", "mft2", "mAB ", "mBA ", "curv", "para", "XYZ ",
                           "dtim", "sf32", "text", "desc", "mluc", "ncl2", "data",
                           "devs", "meas", "scrn", "sig ", "view", "rcs2", "pseq"};
    for (const DispatchCase& c : kCases) {
        const uint32_t signature = TextToSignature(c.signature);
        // The choice without a type is the reference for the choices with one.
        const TagViewerChoice plain = ChooseTagViewer(signature, c.version);
        // Private signatures are the other test's.
        if (plain.launcher == L::Raw) continue;
        // Counts the types tried for this row, so that a row matching none cannot pass unnoticed.
        int read = 0;
        for (const char* type : types) {
            // Types this launcher does not read may well lead to another viewer, so they are left
            // out here.
            if (!LauncherReadsType(plain.launcher, TextToSignature(type))) continue;
            ++read;
            const TagViewerChoice choice =
                ChooseTagViewer(signature, c.version, TextToSignature(type));
            EXPECT_EQ(choice.launcher, plain.launcher) << c.signature << " holding " << type;
            EXPECT_EQ(choice.caption, plain.caption) << c.signature << " holding " << type;
        }
        // Without this, a launcher that reads none of the listed types would skip the whole inner
        // loop and check nothing.
        EXPECT_GT(read, 0) << c.signature;
    }
}
