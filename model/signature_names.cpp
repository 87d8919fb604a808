/*
 * Turns the numeric codes of a colour profile into display text by searching constant tables. A
 * lookup answers with a constant string or null, and NameOrSignature turns that answer into
 * printable text by falling back to the code's own characters. Type signatures are the exception:
 * their names come from the tag type registry, not from a table here. Flag and attribute words go
 * through BitTexts, which yields one line per reported bit. Nothing here keeps changing state, so
 * the functions can be called in any order.
 */
#include "model/signature_names.h"

#include <cstdio>

#include "model/encoding.h"
#include "model/tag_type_registry.h"

namespace {

// Find relies on the field names code and name, so a new row type needs both to be searchable.
struct CodeName {
    uint32_t code;
    const char* name;
};

constexpr CodeName kDeviceClasses[] = {
    {MakeSignature("scnr"), "input device"},  {MakeSignature("mntr"), "display device"},
    {MakeSignature("prtr"), "output device"}, {MakeSignature("link"), "device link"},
    {MakeSignature("spac"), "colour space"},  {MakeSignature("abst"), "abstract"},
    {MakeSignature("nmcl"), "named colour"},
};

// Shares code and name with CodeName so that Find works on it too; channels is read only by
// ColorSpaceChannels.
struct SpaceName {
    uint32_t code;
    const char* name;
    uint32_t channels;
};

// Signatures are four characters long, so shorter ones are padded with a blank that is part of the
// code. In the nCLR rows the first character is the channel count as a hexadecimal digit: "ACLR"
// has 10 channels and "FCLR" 15. No row may have 0 channels, because ColorSpaceChannels uses 0 for
// an unknown space.
constexpr SpaceName kColorSpaces[] = {
    {MakeSignature("XYZ "), "XYZ", 3},        {MakeSignature("Lab "), "Lab", 3},
    {MakeSignature("Luv "), "Luv", 3},        {MakeSignature("YCbr"), "YCbCr", 3},
    {MakeSignature("Yxy "), "Yxy", 3},        {MakeSignature("RGB "), "RGB", 3},
    {MakeSignature("GRAY"), "gray", 1},       {MakeSignature("HSV "), "HSV", 3},
    {MakeSignature("HLS "), "HLS", 3},        {MakeSignature("CMYK"), "CMYK", 4},
    {MakeSignature("CMY "), "CMY", 3},        {MakeSignature("2CLR"), "2 colour", 2},
    {MakeSignature("3CLR"), "3 colour", 3},   {MakeSignature("4CLR"), "4 colour", 4},
    {MakeSignature("5CLR"), "5 colour", 5},   {MakeSignature("6CLR"), "6 colour", 6},
    {MakeSignature("7CLR"), "7 colour", 7},   {MakeSignature("8CLR"), "8 colour", 8},
    {MakeSignature("9CLR"), "9 colour", 9},   {MakeSignature("ACLR"), "10 colour", 10},
    {MakeSignature("BCLR"), "11 colour", 11}, {MakeSignature("CCLR"), "12 colour", 12},
    {MakeSignature("DCLR"), "13 colour", 13}, {MakeSignature("ECLR"), "14 colour", 14},
    {MakeSignature("FCLR"), "15 colour", 15},
};

// The row for code 0 makes an empty platform field read "none"; without it PlatformName would
// return null, as for an unknown code.
constexpr CodeName kPlatforms[] = {
    {0, "none"},
    {MakeSignature("APPL"), "Apple"},
    {MakeSignature("MSFT"), "Microsoft"},
    {MakeSignature("SGI "), "Silicon Graphics"},
    {MakeSignature("SUNW"), "Sun Microsystems"},
    {MakeSignature("TGNT"), "Taligent"},
};

// The position is the rendering intent's value, so the order must not change: intent 1 is
// "media-relative colorimetric".
constexpr const char* kIntents[] = {"perceptual", "media-relative colorimetric", "saturation",
                                    "ICC-absolute colorimetric"};

// TagSignatureName and KnownTagSignatures both read this table, so a new row is named and listed
// at once. The row order is visible to callers of KnownTagSignatures.
constexpr CodeName kTagSignatures[] = {
    {MakeSignature("A2B0"), "AToB0"},
    {MakeSignature("A2B1"), "AToB1"},
    {MakeSignature("A2B2"), "AToB2"},
    {MakeSignature("B2A0"), "BToA0"},
    {MakeSignature("B2A1"), "BToA1"},
    {MakeSignature("B2A2"), "BToA2"},
    {MakeSignature("B2D0"), "BToD0"},
    {MakeSignature("B2D1"), "BToD1"},
    {MakeSignature("B2D2"), "BToD2"},
    {MakeSignature("B2D3"), "BToD3"},
    {MakeSignature("D2B0"), "DToB0"},
    {MakeSignature("D2B1"), "DToB1"},
    {MakeSignature("D2B2"), "DToB2"},
    {MakeSignature("D2B3"), "DToB3"},
    {MakeSignature("bXYZ"), "blue matrix column"},
    {MakeSignature("bTRC"), "blue TRC"},
    {MakeSignature("bkpt"), "media black point"},
    {MakeSignature("calt"), "calibration date and time"},
    {MakeSignature("targ"), "characterization target"},
    {MakeSignature("chad"), "chromatic adaptation"},
    {MakeSignature("chrm"), "chromaticity"},
    {MakeSignature("cicp"), "coding-independent code points"},
    {MakeSignature("clro"), "colorant order"},
    {MakeSignature("clrt"), "colorant table"},
    {MakeSignature("clot"), "colorant table out"},
    {MakeSignature("ciis"), "colorimetric intent image state"},
    {MakeSignature("cprt"), "copyright"},
    {MakeSignature("crdi"), "CRD info"},
    {MakeSignature("dmnd"), "device manufacturer description"},
    {MakeSignature("dmdd"), "device model description"},
    {MakeSignature("devs"), "device settings"},
    {MakeSignature("gamt"), "gamut"},
    {MakeSignature("kTRC"), "gray TRC"},
    {MakeSignature("gXYZ"), "green matrix column"},
    {MakeSignature("gTRC"), "green TRC"},
    {MakeSignature("lumi"), "luminance"},
    {MakeSignature("meas"), "measurement"},
    {MakeSignature("meta"), "metadata"},
    {MakeSignature("wtpt"), "media white point"},
    {MakeSignature("ncol"), "named colour"},
    {MakeSignature("ncl2"), "named colour 2"},
    {MakeSignature("resp"), "output response"},
    {MakeSignature("rig0"), "perceptual rendering intent gamut"},
    {MakeSignature("pre0"), "preview 0"},
    {MakeSignature("pre1"), "preview 1"},
    {MakeSignature("pre2"), "preview 2"},
    {MakeSignature("desc"), "profile description"},
    {MakeSignature("pseq"), "profile sequence description"},
    {MakeSignature("psid"), "profile sequence identifier"},
    {MakeSignature("ps2i"), "PostScript rendering intent"},
    {MakeSignature("ps2s"), "PostScript colour space array"},
    {MakeSignature("psd0"), "PostScript CRD 0"},
    {MakeSignature("psd1"), "PostScript CRD 1"},
    {MakeSignature("psd2"), "PostScript CRD 2"},
    {MakeSignature("psd3"), "PostScript CRD 3"},
    {MakeSignature("rXYZ"), "red matrix column"},
    {MakeSignature("rTRC"), "red TRC"},
    {MakeSignature("rig2"), "saturation rendering intent gamut"},
    {MakeSignature("scrd"), "screening description"},
    {MakeSignature("scrn"), "screening"},
    {MakeSignature("tech"), "technology"},
    {MakeSignature("bfd "), "UCR and BG"},
    {MakeSignature("vued"), "viewing conditions description"},
    {MakeSignature("view"), "viewing conditions"},
    {MakeSignature("vcgt"), "video card gamma table"},
    {MakeSignature("ndin"), "native display information"},
    {MakeSignature("mmod"), "make and model"},
    {MakeSignature("dscm"), "localized description strings"},
    {MakeSignature("svcn"), "spectral viewing conditions"},
};

// Linear search in which the first matching row wins, so a duplicate code further down would never
// be found. It is a template because the tables differ in row type and length.
template <typename Table>
const char* Find(const Table& table, uint32_t code) {
    for (const auto& entry : table)
        if (entry.code == code) return entry.name;
    return nullptr;
}

// Bits are counted from the least significant one, which is bit 0. Rows must cover bits 0, 1, 2
// and so on without a gap, because BitTexts takes the number of rows as the first bit without a
// meaning.
struct BitMeaning {
    int bit;
    const char* set;
    const char* clear;
};

constexpr BitMeaning kFlagBits[] = {
    {0, "embedded in a file", "not embedded"},
    {1, "cannot be used independently of the embedded colour data",
     "can be used independently of the embedded colour data"},
};

constexpr BitMeaning kAttributeBits[] = {
    {0, "transparency", "reflective"},
    {1, "matte", "glossy"},
    {2, "negative media polarity", "positive media polarity"},
    {3, "black and white media", "colour media"},
};

// Defined bits get a line whether set or clear; the bits above them get one only when set. With
// flags 0x00010001 and width 32 the result is "bit 0: embedded in a file", the clear text of bit
// 1, and "bit 16: set (vendor's own)".
template <size_t N>
std::vector<std::string> BitTexts(uint64_t word, const BitMeaning (&meanings)[N], int width) {
    std::vector<std::string> texts;
    // Reused for each line. snprintf cuts a longer text off at 159 characters instead of
    // overrunning, so longer meanings in the tables need a larger buffer.
    char line[160];
    for (const BitMeaning& m : meanings) {
        std::snprintf(line, sizeof line, "bit %d: %s", m.bit,
                      (word >> m.bit) & 1 ? m.set : m.clear);
        texts.emplace_back(line);
    }
    // Starts right after the table's last bit. The word has 64 bits, so width may be at most 64
    // for the shift to stay defined.
    for (int bit = int(N); bit < width; ++bit) {
        if (((word >> bit) & 1) == 0) continue;
        // The lower half of the word counts as reserved and the upper half as the vendor's: the
        // split is at bit 16 for the 32-bit flags and at bit 32 for the 64-bit attributes.
        std::snprintf(line, sizeof line, "bit %d: set (%s)", bit,
                      bit < width / 2 ? "reserved" : "vendor's own");
        texts.emplace_back(line);
    }
    return texts;
}

}  // namespace

std::string VersionName(uint32_t version) {
    char text[32];
    // The major version is the whole top byte, while the next two numbers are four bits each.
    // 0x04300000 gives 4, 3 and 0, hence "4.3.0"; the low 16 bits are ignored.
    std::snprintf(text, sizeof text, "%u.%u.%u", version >> 24, (version >> 20) & 0xF,
                  (version >> 16) & 0xF);
    return text;
}

const char* DeviceClassName(uint32_t deviceClass) {
    return Find(kDeviceClasses, deviceClass);
}

const char* ColorSpaceName(uint32_t colorSpace) {
    return Find(kColorSpaces, colorSpace);
}

const char* PlatformName(uint32_t platform) {
    return Find(kPlatforms, platform);
}

// The whole 32-bit value is compared with the table size before it is used as an index, so 4 or
// 0x00010000 gives null and not a read past the end.
const char* IntentName(uint32_t renderingIntent) {
    return renderingIntent < std::size(kIntents) ? kIntents[renderingIntent] : nullptr;
}

const char* TagSignatureName(uint32_t signature) {
    return Find(kTagSignatures, signature);
}

const char* TypeSignatureName(uint32_t typeSignature) {
    // The registry answers with null for a type it does not hold, so the row is tested before its
    // name is read.
    const TagTypeRow* row = FindTagType(typeSignature);
    return row ? row->name : nullptr;
}

std::vector<uint32_t> KnownTagSignatures() {
    std::vector<uint32_t> signatures;
    for (const CodeName& tag : kTagSignatures) signatures.push_back(tag.code);
    return signatures;
}

// Meant to wrap a lookup, with the same code passed twice: NameOrSignature(DeviceClassName(c), c).
// Null is the only sign of a missing name.
std::string NameOrSignature(const char* name, uint32_t signature) {
    if (name) return name;
    return "'" + SignatureToText(signature) + "' (unknown)";
}

// Has a loop of its own because Find hands back only the name, not the row.
uint32_t ColorSpaceChannels(uint32_t colorSpace) {
    for (const SpaceName& space : kColorSpaces)
        if (space.code == colorSpace) return space.channels;
    return 0;
}

std::vector<std::string> FlagBitTexts(uint32_t flags) {
    // The flags are widened to 64 bits for BitTexts; the width of 32 ends the scan at bit 31.
    return BitTexts(flags, kFlagBits, 32);
}

std::vector<std::string> AttributeBitTexts(uint32_t attributesHigh, uint32_t attributesLow) {
    // The cast must come before the shift, since shifting a 32-bit value by 32 is undefined. High
    // word 1 and low word 2 join to 0x100000002: bit 1 reads "matte" and bit 32 is listed as the
    // vendor's own.
    return BitTexts((uint64_t(attributesHigh) << 32) | attributesLow, kAttributeBits, 64);
}
