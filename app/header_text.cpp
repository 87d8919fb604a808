/*
 * Formats the values of a profile header, and the numbers and caption of its tag table, as display
 * texts. HeaderFieldTexts pairs each text with the control it belongs to by calling the single
 * formatters, which depend on nothing but their arguments. CheckTagAlignment stands apart: it
 * returns a status on the tag offsets instead of a text.
 */
#include "app/header_text.h"

#include <cmath>
#include <cstdio>

#include "model/md5.h"
#include "model/signature_names.h"

namespace {

template <typename... Args>
std::string Format(const char* format, Args... args) {
    // Output beyond 127 characters is cut, so a longer format needs a larger buffer.
    char text[128];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// Halves round away from zero on both sides; adding 0.5 before truncating would show -1 as
// -0.99999.
double RoundToFiveDecimals(double v) {
    // For example, 0.964203 becomes 96420.3, then 96420.8 with the half added, is cut to 96420 and
    // gives 0.9642. Working on the magnitude makes -0.964203 give -0.9642.
    const double magnitude = std::trunc(std::fabs(v) * 100000 + 0.5) / 100000;
    return v < 0 ? -magnitude : magnitude;
}

struct SignatureName {
    uint32_t signature;
    const char* name;
};

constexpr SignatureName kDeviceClassNames[] = {
    {MakeSignature("scnr"), "input"},    {MakeSignature("mntr"), "display"},
    {MakeSignature("prtr"), "output"},   {MakeSignature("link"), "link"},
    {MakeSignature("abst"), "abstract"}, {MakeSignature("spac"), "colorspace"},
};

constexpr const char* kIntentNames[] = {"Perceptual", "Relative Colorimetric", "Saturation",
                                        "Absolute Colorimetric"};

const char* Choose(uint32_t word, int bit, const char* set, const char* clear) {
    // The & binds tighter than the ?:, so the single bit makes the choice, not the shifted word.
    return (word >> bit) & 1 ? set : clear;
}

}  // namespace

std::string SizeText(uint32_t size) {
    return Format("%u bytes", size);
}

std::string VersionText(uint32_t version) {
    // The raw number is padded to eight digits, so 0x2100000 shows as "(0x02100000)" after the
    // name.
    return VersionName(version) + Format(" (0x%08x)", version);
}

std::string DeviceClassText(uint32_t deviceClass) {
    for (const SignatureName& entry : kDeviceClassNames)
        if (entry.signature == deviceClass) return entry.name;
    return "Unknown";
}

std::string DateTimeText(const iccDateTime& d) {
    return Format("%04u-%02u-%02u %02u:%02u:%02u", unsigned(d.year), unsigned(d.month),
                  unsigned(d.day), unsigned(d.hours), unsigned(d.minutes), unsigned(d.seconds));
}

std::string FlagsText(uint32_t flags) {
    // Bit 1 set means the restriction: 0 gives "not embedded, independently" and 3 gives
    // "embedded, not independently".
    return std::string(Choose(flags, 0, "embedded, ", "not embedded, ")) +
           Choose(flags, 1, "not independently", "independently");
}

std::string ModelText(uint32_t model) {
    std::string text = Format("0x%x", model);
    const std::string name = SignatureToText(model);
    // A model number without a readable signature shows as the hexadecimal number alone, with no
    // dangling slash.
    if (!name.empty()) text += " / " + name;
    return text;
}

std::string AttributesText(uint32_t word) {
    // The separators are part of the choices. A word of 0 gives "reflective, glossy, positive,
    // color"; 5 sets bits 0 and 2 and gives "transparency, glossy, negative color".
    return std::string(Choose(word, 0, "transparency, ", "reflective, ")) +
           Choose(word, 1, "matte, ", "glossy, ") + Choose(word, 2, "negative ", "positive, ") +
           Choose(word, 3, "black & white", "color");
}

std::string IntentText(uint32_t renderingIntent) {
    // The intent is unsigned, so this one comparison keeps the index inside the table; 4 and above
    // are "Unknown".
    if (renderingIntent < std::size(kIntentNames)) return kIntentNames[renderingIntent];
    return "Unknown";
}

std::string IlluminantText(const int32_t illuminant[3]) {
    return Format("X=%1.5f, Y=%1.5f, Z=%1.5f\n",
                  RoundToFiveDecimals(S15Fixed16ToDouble(illuminant[0])),
                  RoundToFiveDecimals(S15Fixed16ToDouble(illuminant[1])),
                  RoundToFiveDecimals(S15Fixed16ToDouble(illuminant[2])));
}

std::vector<HeaderFieldText> HeaderFieldTexts(const iccHeader& h) {
    // A new panel field needs its control id and text here, at its place from top to bottom.
    return {
        {kIdcSize, SizeText(h.size)},
        {kIdcCmmType, SignatureToText(h.cmmType)},
        {kIdcVersion, VersionText(h.version)},
        {kIdcDeviceClass, DeviceClassText(h.deviceClass)},
        {kIdcColorSpace, SignatureToText(h.colorSpace)},
        {kIdcPcs, SignatureToText(h.pcs)},
        {kIdcDate, DateTimeText(h.dateTime)},
        {kIdcMagic, SignatureToText(h.magic)},
        {kIdcPlatform, SignatureToText(h.platform)},
        {kIdcFlags, FlagsText(h.flags)},
        {kIdcManufacturer, SignatureToText(h.manufacturer)},
        {kIdcModel, ModelText(h.model)},
        {kIdcAttributes, AttributesText(h.attributes[0])},
        {kIdcIntent, IntentText(h.renderingIntent)},
        {kIdcIlluminant, IlluminantText(h.illuminant)},
        {kIdcCreator, SignatureToText(h.creator)},
        {kIdcProfileId, ProfileIDToText(h.profileID)},
    };
}

std::string TagNumberText(uint32_t value, int numberFormat) {
    // Any format other than hexadecimal falls back to decimal: 255 shows as "FF" or "255".
    return Format(numberFormat == kNumberFormatHexadecimal ? "%X" : "%u", value);
}

iccStatus CheckTagAlignment(const iccTagEntry* entries, int32_t count) {
    // The two low bits are 0 for multiples of 4: offset 128 passes, 130 leaves 2 and ends the
    // loop. An empty table is fine.
    for (int32_t i = 0; i < count; ++i)
        if (entries[i].offset & 3) return kStatusWarnMisaligned;
    return kStatusOk;
}

std::string TagTableCaption(int32_t tagCount) {
    return Format("Tag Table (%d tags):", tagCount);
}
