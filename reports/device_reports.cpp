#include "reports/device_reports.h"

#include <algorithm>

#include "model/byte_reader.h"
#include "model/fixed_types.h"
#include "model/signature_type.h"
#include "reports/report_flood.h"
#include "reports/report_format.h"

namespace {

constexpr uint32_t kTechnologyTag = MakeSignature("tech");

// "0x6d706673 ('mpfs')": the code, and its characters when all four print.
std::string SignatureCodeText(uint32_t code) {
    std::string text = FormatText("0x%08x", code);
    for (int shift = 24; shift >= 0; shift -= 8) {
        const uint32_t c = (code >> shift) & 0xFF;
        if (c < 0x20 || c > 0x7E) return text;
    }
    return text + " ('" + SignatureToText(code) + "')";
}

// The line for a code of a table indexed from 0, or the last entry for any other code.
template <size_t N>
const char* ByCode(const char* const (&lines)[N], uint32_t code) {
    // With the 4 observer lines, codes 0 to 2 pick their own line and 3 or more give the last one,
    // "invalid value". The last entry must therefore stay the catch-all, and a new code goes
    // before it.
    return code < N - 1 ? lines[code] : lines[N - 1];
}

// A line's position is its code in the tag, so inserting or reordering lines changes the meaning
// of the codes after that point. The same holds for the tables down to kSpotShapes.
constexpr const char* kObservers[] = {
    "Standard Observer: unknown.\n", "Standard Observer: 1931 2 degree Observer.\n",
    "Standard Observer: 1964 10 degree Observer.\n", "Standard Observer: invalid value.\n"};
constexpr const char* kGeometries[] = {
    "Measurement Geometry: unknown.\n", "Measurement Geometry: 0/45 or 45/0.\n",
    "Measurement Geometry: 0/d or d/0.\n", "Measurement Geometry: invalid value.\n"};
constexpr const char* kMeasurementIlluminants[] = {
    "Standard Illuminant: unknown.\n", "Standard Illuminant: D50.\n",
    "Standard Illuminant: D65.\n",     "Standard Illuminant: D93.\n",
    "Standard Illuminant: F2.\n",      "Standard Illuminant: D55.\n",
    "Standard Illuminant: A.\n",       "Standard Illuminant: Equi-Power (E).\n",
    "Standard Illuminant: F8.\n",      "Standard Illuminant: invalid value.\n"};
constexpr const char* kViewingIlluminants[] = {"unknown\n", "D50\n",          "D65\n", "D93\n",
                                               "F2\n",      "D55\n",          "A\n",   "E\n",
                                               "F8\n",      "Invalid value\n"};
constexpr const char* kSpotShapes[] = {
    "\tSpot Shape: unknown\n", "\tSpot Shape: printer default\n", "\tSpot Shape: round\n",
    "\tSpot Shape: diamond\n", "\tSpot Shape: ellipse\n",         "\tSpot Shape: line\n",
    "\tSpot Shape: square\n",  "\tSpot Shape: cross\n",           "\tSpot Shape: invalid value\n"};

struct UnitEntry {
    uint32_t signature;
    const char* text;
};
constexpr UnitEntry kUnits[] = {
    {MakeSignature("StaA"), "Status A \n"},
    {MakeSignature("StaE"), "Status E \n"},
    {MakeSignature("StaI"), " Status I\n"},
    {MakeSignature("StaT"), "Status T \n"},
    {MakeSignature("StaM"), "Status M \n"},
    {MakeSignature("DN  "), "DIN \n"},
    {MakeSignature("DN P"), "DIN with Polarising Filter \n"},
    {MakeSignature("DNN "), "Narrow Band DIN \n"},
    {MakeSignature("DNNP"), "Narrow Band DIN with Polarising Filter\n"},
};

const char* UnitText(uint32_t unit) {
    for (const UnitEntry& e : kUnits)
        if (e.signature == unit) return e.text;
    return "Unknown\n";
}

const char* PlatformLine(uint32_t platform) {
    struct Entry {
        uint32_t signature;
        const char* line;
    };
    static constexpr Entry kPlatforms[] = {
        {MakeSignature("APPL"), "Platform: 'APPL'\n"},
        {MakeSignature("MSFT"), "Platform: 'MSFT'\n"},
        {MakeSignature("SGI "), "Platform: 'SGI '\n"},
        {MakeSignature("SUNW"), "Platform: 'SUNW'\n"},
        {MakeSignature("TGNT"), "Platform: 'TGNT'\n"},
    };
    for (const Entry& e : kPlatforms)
        if (e.signature == platform) return e.line;
    return "Platform: unknown\n";
}

double S15(uint32_t raw) {
    // The word is taken as signed with 16 fraction bits: 0x00018000 gives 1.5 and 0xFFFF8000 gives
    // -0.5.
    return S15Fixed16ToDouble(int32_t(raw));
}

// Reads the type signature and checks the minimum size; kStatusOk leaves the reader after the
// reserved word.
iccStatus OpenTag(ByteReader& in, uint32_t minimumSize, uint32_t expectedType) {
    // Size comes before type, so a tag that is both short and of the wrong type reports
    // kStatusInvalidData. With a minimum of 0 this test cannot fail, and an empty tag ends as
    // kStatusWrongImageType because its type cannot be read.
    if (in.size() < minimumSize) return kStatusInvalidData;
    uint32_t type = 0;
    if (!in.u32(type) || type != expectedType) return kStatusWrongImageType;
    return in.skip(4) ? kStatusOk : kStatusInvalidData;
}

// n 32-bit numbers; false when the tag ends first.
template <size_t N>
bool ReadWords(ByteReader& in, uint32_t (&words)[N]) {
    for (uint32_t& w : words)
        if (!in.u32(w)) return false;
    return true;
}

char SignatureByte(uint32_t signature, int shift) {
    // The cast keeps the low byte: 0x41424344 shifted by 16 is 0x4142, which becomes 0x42, 'B'.
    return char(signature >> shift);
}

}  // namespace

const char* TechnologyName(uint32_t technology) {
    return SignatureMeaning(kTechnologyTag, technology);
}

iccStatus MeasurementReport(const uint8_t* bytes, uint32_t size, std::string& text) {
    ByteReader in(bytes, size);
    iccStatus status = OpenTag(in, kMeasurementTagSize, kTypeMeasurement);
    if (status.failed()) return status;
    iccMeasurementType tag;
    if ((status = tag.SetRawData(bytes, size)).failed()) return status;
    const auto s15 = [](int32_t v) { return S15Fixed16ToDouble(v); };
    text = ByCode(kObservers, tag.observer);
    text += FormatText("Measurement Backing: X = %f, Y = %f, Z = %f\n", s15(tag.backing[0]),
                       s15(tag.backing[1]), s15(tag.backing[2]));
    text += ByCode(kGeometries, tag.geometry);
    const float flare = float(int32_t(tag.flare)) / 65536.0f;
    text += FormatText("Measurement Flare: %f\n", double(flare));
    text += ByCode(kMeasurementIlluminants, tag.illuminant);
    return kStatusOk;
}

iccStatus ViewingConditionsReport(const uint8_t* bytes, uint32_t size, std::string& text) {
    ByteReader in(bytes, size);
    iccStatus status = OpenTag(in, kViewingConditionsTagSize, kTypeViewingConditions);
    if (status.failed()) return status;
    iccViewingConditionsType tag;
    if ((status = tag.SetRawData(bytes, size)).failed()) return status;
    const auto xyz = [](const std::array<int32_t, 3>& v) {
        return FormatText("\tX = %f\n\tY = %f\n\tZ = %f\n", S15Fixed16ToDouble(v[0]),
                          S15Fixed16ToDouble(v[1]), S15Fixed16ToDouble(v[2]));
    };
    text = "Viewing Conditions Information\n";
    text += "\nCIE XYZ value for illuminant in cd/m^2:\n" + xyz(tag.illuminant);
    text += "\nCIE XYZ value for surround in cd/m^2:\n" + xyz(tag.surround);
    text += "\nIlluminant Type: ";
    text += ByCode(kViewingIlluminants, tag.illuminantType);
    return kStatusOk;
}

iccStatus TechnologyReport(const uint8_t* bytes, uint32_t size, std::string& text) {
    ByteReader in(bytes, size);
    const iccStatus status = OpenTag(in, kTechnologyTagSize, kTypeSignature);
    if (status.failed()) return status;
    uint32_t technology = 0;
    if (!in.u32(technology)) return kStatusInvalidData;
    text = "Device Technology: ";
    if (const char* name = TechnologyName(technology))
        text += name;
    else
        text += "unknown technology type\n  Signature code: " + SignatureCodeText(technology);
    return kStatusOk;
}

iccStatus ScreeningReport(const uint8_t* bytes, uint32_t size, std::string& text) {
    ByteReader in(bytes, size);
    const iccStatus status = OpenTag(in, kScreeningMinimumSize, kTypeScreening);
    if (status.failed()) return status;
    iccScreeningType tag;
    // A tag that ends before its last channel is refused by the model, which keeps the
    // channels it holds: the report lists those.
    static_cast<void>(tag.SetRawData(bytes, size));
    text = "Screening data\n\n";
    text +=
        tag.flags & 1 ? "Use printer default screens\n" : "Do not use printer default screens\n";
    text += tag.flags & 2 ? "Frequency units in Lines/Inch\n" : "Frequency units in Lines/cm\n";
    text += FormatText("Number of channels: %u\n\n", tag.channelCount);
    for (uint32_t k = 0; k < tag.channels.size(); ++k) {
        const ScreeningChannel& channel = tag.channels[k];
        text +=
            FormatText("Channel #%u:\n\tFrequency: %f\n\tScreen Angle: %f degrees\n", k,
                       S15Fixed16ToDouble(channel.frequency), S15Fixed16ToDouble(channel.angle));
        text += ByCode(kSpotShapes, channel.spotShape);
    }
    return kStatusOk;
}

namespace {

// Where the structure after one that starts at start and declares size bytes begins: after
// its declared bytes, but never before the end of what its own fields and children were read
// up to. A size that lies short of the children would otherwise have the next structure read
// the same bytes again, and every level of nesting would multiply the work.
uint64_t NextStructure(uint64_t start, uint64_t size, uint64_t readUpTo) {
    // From start 100 a size of 60 gives 160, but a size of 20 with children read up to 140 gives
    // 140. The 64-bit sum keeps a size near 4 GB from wrapping round to an earlier position.
    return std::max(start + size, readUpTo);
}

// A report of a huge tag would take many times the tag's size: past what the text window
// shows, the walk stops and counts what is left, so that the texts together hold at most
// kMostFloodTextBytes and the closing lines.
constexpr size_t kClosingLinesBytes = 256;
// The most text one byte of a platform gives (a value's four bytes give two lines of up to 68
// characters), and what its headings add: a platform's text is reserved at once from these,
// since grown line by line its last doubling alone would take twice what it holds.
constexpr uint64_t kTextBytesPerTagByte = 18;
constexpr uint64_t kPlatformHeadingBytes = 384;

// One setting structure; false when it does not fit or the text is full. Leaves the reader at
// the next one.
bool AppendSetting(ByteReader& in, uint32_t k, uint32_t count, std::string& text, size_t limit) {
    if (text.size() >= limit) return false;
    const uint64_t start = in.position();
    uint32_t head[3];  // signature, byte count, value count
    if (!ReadWords(in, head)) return false;
    text += FormatText("\n    Structure Setting #%u of %u\n", k, count);
    text += FormatText("      Setting signature: '%c%c%c%c'\n", SignatureByte(head[0], 24),
                       SignatureByte(head[0], 16), SignatureByte(head[0], 8),
                       SignatureByte(head[0], 0));
    text += FormatText("      Bytes of the structure: %u\n", head[1]);
    for (uint32_t l = 0; l < head[2]; ++l) {
        if (text.size() >= limit) {
            text += FormatText("      ... %u more values not shown\n", head[2] - l);
            return false;
        }
        uint32_t value = 0;
        if (!in.u32(value)) break;
        text +=
            FormatText("      Setting #%u of %u\n        Setting Value: %u\n", l, head[2], value);
    }
    return in.seek(NextStructure(start, 12 + uint64_t(head[1]), in.position()));
}

// One setting combination; false when the walk must stop after it.
bool AppendCombination(ByteReader& in, uint32_t j, uint32_t count, std::string& text,
                       size_t limit) {
    if (text.size() >= limit) return false;
    const uint64_t start = in.position();
    uint32_t head[2];  // byte size, setting-structure count
    if (!ReadWords(in, head)) return false;
    text += FormatText("  Platform Setting #%u of %u\n", j, count);
    text += FormatText("    Number of setting structures: %u\n", head[1]);
    text += FormatText("    Bytes of the structure: %u\n", head[0]);
    for (uint32_t k = 0; k < head[1]; ++k)
        if (!AppendSetting(in, k, head[1], text, limit)) break;
    return text.size() < limit && head[0] >= 8 &&
           in.seek(NextStructure(start, head[0], in.position()));
}

}  // namespace

iccStatus DeviceSettingsReport(const uint8_t* bytes, uint32_t size,
                               std::vector<std::string>& texts) {
    texts.clear();
    ByteReader in(bytes, size);
    const iccStatus status = OpenTag(in, 0, kTypeDeviceSettings);
    if (status.failed()) return status;
    uint32_t platforms = 0;
    if (!in.u32(platforms)) return kStatusInvalidData;
    if (platforms == 0) {
        texts.push_back("Platform count = 0\n");
        return kStatusOk;
    }
    size_t used = 0;
    for (uint32_t i = 0; i < platforms; ++i) {
        if (used >= kMostFloodTextBytes) {
            texts.push_back(FormatText("... %u more platforms not shown\n", platforms - i));
            break;
        }
        const uint64_t start = in.position();
        uint32_t head[3];  // platform signature, byte size, combination count
        if (!ReadWords(in, head)) break;
        const size_t limit = kMostFloodTextBytes - used;
        std::string text;
        text.reserve(
            size_t(std::min<uint64_t>(kTextBytesPerTagByte * in.remaining() + kPlatformHeadingBytes,
                                      limit + kClosingLinesBytes)));
        text += FormatText("PLATFORM #%u OF %u\n\n", i, platforms);
        text += PlatformLine(head[0]);
        text += FormatText("Bytes of the structure: %u\n", head[1]);
        text += FormatText("Setting combinations: %u\n\n", head[2]);
        for (uint32_t j = 0; j < head[2]; ++j)
            if (!AppendCombination(in, j, head[2], text, limit)) break;
        used += text.size();
        texts.push_back(std::move(text));
        if (head[1] < 12 || !in.seek(NextStructure(start, head[1], in.position()))) break;
    }
    // Platforms were claimed but the tag ends before the first one: nothing to show is a
    // failure, not a report.
    return texts.empty() ? kStatusInvalidData : kStatusOk;
}

namespace {

// One measurement type; false when the tag ended inside it.
bool AppendMeasurementType(ByteReader& in, uint32_t t, uint16_t channels, uint32_t offset,
                           std::string& text) {
    text = FormatText("INFORMATION FOR MEASUREMENT TYPE #%u\n\n", t);
    // The offset is only shown, once as a signed decimal and once in hex. Reading goes on from
    // where the previous type ended.
    text += FormatText("Byte offset: %d (0x%x)\n", int32_t(offset), offset);
    uint32_t unit = 0;
    if (!in.u32(unit)) return false;
    text += "Measurement Unit: ";
    text += UnitText(unit);
    // Every count is read before the tag is trusted to hold them.
    if (!in.fits(in.position(), channels, 4 + 12)) return false;
    std::vector<uint32_t> counts(channels);
    for (uint32_t& c : counts) in.u32(c);
    uint64_t total = 0;
    for (uint16_t k = 0; k < channels; ++k) {
        uint32_t xyz[3];
        ReadWords(in, xyz);
        text += FormatText("CIE XYZ value for Channel #%u\n    %f, %f, %f\n", k, S15(xyz[0]),
                           S15(xyz[1]), S15(xyz[2]));
        // The sum is 64 bits wide because the 32-bit counts of several channels can add up past 32
        // bits. It is the total the tag claims, even if the data ends sooner.
        total += counts[k];
    }
    text += FormatText("Measurement Counts: %llu\n", static_cast<unsigned long long>(total));
    for (uint16_t k = 0; k < channels; ++k) {
        text += FormatText("Response data for Channel #%u\n", k);
        if (counts[k] == 0) text += "no data\n";
        for (uint32_t e = 0; e < counts[k]; ++e) {
            uint16_t device = 0;
            uint32_t measured = 0;
            // One response is 8 bytes: a 16-bit device value, 2 bytes passed over and a 32-bit
            // measurement. When one is cut off, the lines before it stay in the text.
            if (!in.u16(device) || !in.skip(2) || !in.u32(measured)) return false;
            text += FormatText("    %u, %f\n", device, S15(measured));
        }
    }
    return true;
}

}  // namespace

iccStatus ResponseCurveReport(const uint8_t* bytes, uint32_t size,
                              std::vector<std::string>& texts) {
    texts.clear();
    ByteReader in(bytes, size);
    const iccStatus status = OpenTag(in, 0, kTypeResponseCurveSet16);
    if (status.failed()) return status;
    uint16_t channels = 0, types = 0;
    if (!in.u16(channels) || !in.u16(types)) return kStatusInvalidData;
    std::vector<uint32_t> offsets;
    for (uint16_t t = 0; t < types; ++t) {
        uint32_t offset = 0;
        if (!in.u32(offset)) break;
        offsets.push_back(offset);
    }
    texts.push_back(
        FormatText("Number of channels: %u \nNumber of measurement types: %u \n", channels, types));
    if (offsets.size() < types) return kStatusOk;
    for (uint16_t t = 0; t < types; ++t) {
        std::string text;
        const bool whole = AppendMeasurementType(in, t, channels, offsets[t], text);
        texts.push_back(std::move(text));
        if (!whole) break;
    }
    return kStatusOk;
}
