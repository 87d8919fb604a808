/*
 * Turns one tag of a profile into readable text for the command line. TagTextOf finds a builder
 * for the tag's type through FindTypeText; the builder loads the tag into a model class or passes
 * its raw bytes to a report. Text from a successful builder is cut to length by CappedTagText,
 * while a type without a builder or a refused decode falls back to HexDumpText, which keeps the
 * same byte limit as it writes. Several builders index the profile's tag list directly, so index
 * must name an existing entry.
 */
#include "cli/tag_texts.h"

#include <cstdio>
#include <new>
#include <vector>

#include "lut/lut_texts.h"
#include "model/curve.h"
#include "model/curve_type.h"
#include "model/description_text.h"
#include "model/lut_type.h"
#include "model/mlut_type.h"
#include "model/multi_localized_type.h"
#include "model/profile_sequence_type.h"
#include "model/tag_type_registry.h"
#include "model/text_type.h"
#include "model/xyz_type.h"
#include "reports/device_reports.h"
#include "reports/hex_line.h"
#include "reports/report_format.h"
#include "reports/sequence_report.h"
#include "reports/simple_reports.h"
#include "reports/type_report_table.h"
#include "viewers/named_colour.h"

namespace {

constexpr uint32_t kLuminanceTag = MakeSignature("lumi");
constexpr uint16_t kByteOrderMark = 0xFEFF;
// The same mark with its two bytes exchanged, as it reads when the text was stored in the other
// byte order.
constexpr uint16_t kSwappedByteOrderMark = 0xFFFE;

// The bytes of entry index as the profile holds them.
struct HeldBytes {
    // Borrowed from the profile and not freed here; null means the entry has no bytes to read,
    // which callers test before they use size.
    const uint8_t* data = nullptr;
    uint32_t size = 0;
};

HeldBytes BytesOf(iccProfileRW& profile, int32_t index) {
    return {profile.GetTagData(index), profile.GetTagDataSize(index)};
}

using TextBuilder = iccStatus (*)(iccProfileRW& profile, int32_t index, std::string& text);

// Reports that read the tag's bytes directly.
template <iccStatus (*Report)(const uint8_t*, uint32_t, std::string&)>
iccStatus ByteReport(iccProfileRW& profile, int32_t index, std::string& text) {
    const HeldBytes held = BytesOf(profile, index);
    if (!held.data) return kStatusInvalidData;
    return Report(held.data, held.size, text);
}

// Joins the several texts of one report into one. A line feed is added only where a text lacks
// one, so "a" and "b\n" give "a\nb\n", and an empty text adds no blank line. The texts are
// appended even when the report fails; TagTextOf then clears them.
template <iccStatus (*Report)(const uint8_t*, uint32_t, std::vector<std::string>&)>
iccStatus ByteReports(iccProfileRW& profile, int32_t index, std::string& text) {
    const HeldBytes held = BytesOf(profile, index);
    if (!held.data) return kStatusInvalidData;
    std::vector<std::string> texts;
    const iccStatus status = Report(held.data, held.size, texts);
    for (const std::string& t : texts) {
        text += t;
        if (!t.empty() && t.back() != '\n') text += '\n';
    }
    return status;
}

iccStatus TextReport(iccProfileRW& profile, int32_t index, std::string& text) {
    iccTextType tag;
    const iccStatus status = tag.LoadFromProfile(index, profile);
    if (status.failed()) return status;
    const char* held = tag.GetText();
    text = held ? held : "";
    return kStatusOk;
}

// The Unicode part of a description as UTF-8: without its terminating NULs and without a
// byte-order mark, which belong to the encoding and not to the text.
std::string UnicodeText(const std::vector<uint16_t>& units) {
    // Trims from both ends by moving indices, without copying the units. For FEFF 0041 0000, end
    // drops to 2 and begin rises to 1, which leaves the single unit 0041, "A". Units that are all
    // NUL leave begin equal to end and give an empty string.
    size_t begin = 0, end = units.size();
    while (end > 0 && units[end - 1] == 0) --end;
    while (begin < end && (units[begin] == kByteOrderMark || units[begin] == kSwappedByteOrderMark))
        ++begin;
    return Utf16ToUtf8(units.data() + begin, end - begin);
}

iccStatus TextDescriptionReport(iccProfileRW& profile, int32_t index, std::string& text) {
    iccTextDescriptionType tag;
    const iccStatus status = tag.LoadFromProfile(index, profile);
    if (status.failed()) return status;
    text = tag.AsciiText();
    const std::string unicode = UnicodeText(tag.unicodeText);
    // The Unicode line appears only if something is left after trimming, so a description with
    // ASCII text alone stays one text without an empty label.
    if (!unicode.empty()) text += "\nUnicode: " + unicode;
    return kStatusOk;
}

// A language or country code as its two letters, or in hexadecimal when they are not letters.
std::string CodeLetters(uint16_t code) {
    // The high byte is the first letter: 0x656E gives 0x65 and 0x6E, "en". The test accepts the
    // printable ASCII range, so digits and punctuation pass as well; a code such as 0x0001 is
    // printed as "0x0001", which keeps control characters out of the output.
    const int a = code >> 8;
    const int b = code & 0xFF;
    if (a < 0x20 || a > 0x7E || b < 0x20 || b > 0x7E) return FormatText("0x%04x", code);
    return FormatText("%c%c", a, b);
}

iccStatus MultiLocalizedReport(iccProfileRW& profile, int32_t index, std::string& text) {
    iccMultiLocalizedUnicodeType tag;
    const iccStatus status = tag.LoadFromProfile(index, profile);
    if (status.failed()) return status;
    // Record i describes string i, so the loop ends at the shorter of the two lists. Each pair
    // gives one line such as "en_US: Name", or "en: Name" when the country is zero.
    for (size_t i = 0; i < tag.records.size() && i < tag.strings.size(); ++i) {
        const NameRecord& record = tag.records[i];
        const std::vector<uint16_t>& units = tag.strings[i];
        size_t count = units.size();
        while (count > 0 && units[count - 1] == 0) --count;
        text += CodeLetters(record.language);
        if (record.country != 0) text += "_" + CodeLetters(record.country);
        text += ": ";
        text += Utf16ToUtf8(units.data(), count) + "\n";
    }
    return kStatusOk;
}

iccStatus XYZReport(iccProfileRW& profile, int32_t index, std::string& text) {
    iccXYZType tag;
    const iccStatus status = tag.LoadFromProfile(index, profile);
    if (status.failed()) return status;
    // The tag's signature, not its type, decides here: the luminance tag shares the XYZ type with
    // the colour tags but is shown as an absolute luminance.
    if (profile.tags[size_t(index)].signature == kLuminanceTag) {
        // The luminance of the white: its Y in candelas per square metre.
        text = FormatText("Luminance: %.4f cd/m\u00B2 (X = %.4f, Y = %.4f, Z = %.4f)", tag.Y, tag.X,
                          tag.Y, tag.Z);
        return kStatusOk;
    }
    text = FormatText("X = %.6f, Y = %.6f, Z = %.6f", tag.X, tag.Y, tag.Z);
    const double sum = tag.X + tag.Y + tag.Z;
    // Chromaticities are X and Y divided by the sum of all three. For X 0.9642, Y 1, Z 0.8249 the
    // sum is 2.7891, so x is about 0.3457 and y about 0.3585. An all-zero colour has no
    // chromaticity and the division is left out.
    if (sum != 0) text += FormatText(" (x = %.6f, y = %.6f)", tag.X / sum, tag.Y / sum);
    return kStatusOk;
}

iccStatus ArrayReport(iccProfileRW& profile, int32_t index, std::string& text) {
    iccS15Fixed16ArrayType tag;
    const iccStatus status = tag.LoadFromProfile(index, profile);
    if (status.failed()) return status;
    if (profile.tags[index].signature == MakeSignature("chad"))
        return ChromaticAdaptationReport(tag, text);
    // Prints three values to a row, and the last value also ends its line: four values give one
    // row of three and one row of one.
    const std::vector<double> values = tag.GetValuesAsDoubles();
    for (size_t i = 0; i < values.size(); ++i)
        text += FormatText(i % 3 == 2 || i + 1 == values.size() ? "%f\n" : "%f ", values[i]);
    return kStatusOk;
}

// Needs a curve with at least one entry, because front and back are read unchecked; CurveText
// calls it only when entryCount is 2 or more. The gamma is added only when EstimateGamma marks its
// result as valid.
std::string TableCurveText(const iccCurveType& curve) {
    std::string text = FormatText("%u entries, first %u, last %u", curve.entryCount,
                                  curve.entries.front(), curve.entries.back());
    const GammaEstimate estimate = EstimateGamma(curve);
    if (estimate.valid)
        text += FormatText("; estimated gamma %.4f (standard deviation %.4f)", estimate.gamma,
                           estimate.deviation);
    return text;
}

// What a curve is: the identity, a gamma, a table or a parametric function.
std::string CurveText(const iccCurve& curve) {
    std::string text;
    // A loaded iccCurve is read through whichever pointer is set, table curve first. With neither
    // set the text stays empty. For a table curve the entry count selects the meaning: 0 is the
    // identity, 1 a single gamma, more a sampled table.
    if (curve.curve) {
        const iccCurveType& c = *curve.curve;
        if (c.entryCount == 0)
            text = "identity (no entries)";
        else if (c.entryCount == 1)
            text = FormatText("gamma %.6f", c.gamma);
        else
            text = TableCurveText(c);
    } else if (curve.parametricCurve) {
        const iccParametricCurveType& p = *curve.parametricCurve;
        text = FormatText("function type %u:", p.functionType);
        // One letter for each parameter in order, so the first is g; the limit of 7 in the loop
        // matches the length of this string and must change with it.
        static const char kNames[] = "gabcdef";
        for (size_t i = 0; i < p.parameters.size() && i < 7; ++i)
            text += FormatText(" %c = %.6f", kNames[i], p.parameters[i]);
    }
    return text;
}

// Serves both curve types: the load goes by the entry's signature, and CurveText then tells a
// table from a parametric function.
iccStatus CurveReport(iccProfileRW& profile, int32_t index, std::string& text) {
    iccCurve curve;
    const iccStatus status =
        curve.LoadFromProfileBySignature(profile.tags[index].signature, profile);
    if (status.failed()) return status;
    text = CurveText(curve);
    return kStatusOk;
}

// Works for any table class that LoadFromProfile and LutInfoTextsOf accept; the type table
// instantiates it for the 8-bit and the 16-bit class.
template <typename Lut>
iccStatus LutReport(iccProfileRW& profile, int32_t index, std::string& text) {
    Lut lut;
    const iccStatus status = lut.LoadFromProfile(index, profile);
    if (status.failed()) return status;
    const LutInfoTexts t = LutInfoTextsOf(lut);
    text = "Type: " + t.type + "\nInput channels: " + t.inputChannels +
           "\nInput entries: " + t.inputEntries + "\nOutput channels: " + t.outputChannels +
           "\nOutput entries: " + t.outputEntries + "\nGrid points: " + t.gridPoints + "\nMatrix:";
    // A line feed before every third value lays the matrix out in rows of three under its heading.
    for (size_t i = 0; i < t.matrix.size(); ++i) text += (i % 3 == 0 ? "\n  " : " ") + t.matrix[i];
    return kStatusOk;
}

// A curve set of a lutAToB/lutBToA tag, one line per curve.
std::string CurveSetText(const char* name, bool present, const std::vector<iccCurve>& curves) {
    if (!present) return std::string("\n") + name + ": none";
    std::string text = FormatText("\n%s: %zu", name, curves.size());
    for (size_t k = 0; k < curves.size(); ++k)
        text += FormatText("\n  %zu: ", k) + CurveText(curves[k]);
    return text;
}

iccStatus MlutReport(iccProfileRW& profile, int32_t index, std::string& text) {
    iccMlutType mlut;
    const iccStatus status = mlut.LoadFromProfile(index, profile);
    if (status.failed()) return status;
    const MlutInfoTexts t = MlutInfoTextsOf(mlut);
    // Names the offsets by position, so this list must follow the order of t.offsets and be at
    // least as long.
    static const char* const kOffsetNames[] = {"B curves", "matrix", "M curves", "CLUT",
                                               "A curves"};
    text = "Type: " + t.type + "\nChain: " + t.chain + "\nInput channels: " + t.inputChannels +
           "\nOutput channels: " + t.outputChannels;
    for (size_t i = 0; i < t.offsets.size(); ++i)
        text += std::string("\nOffset of ") + kOffsetNames[i] + ": " + t.offsets[i];
    text += CurveSetText("B curves", mlut.HasBCurves(), mlut.bCurves);
    // The values are fixed-point numbers: indices 0 to 8 are the matrix row by row, so row 1 reads
    // 3, 4 and 5, and 9 to 11 are the offsets. The size test comes first because value does not
    // check its index.
    if (mlut.matrix.size() == kMlutMatrixValues) {
        // Three rows of the 3 x 3 matrix, then the offsets added after it.
        const auto value = [&](size_t k) { return S15Fixed16ToDouble(mlut.matrix[k]); };
        text += "\nMatrix:";
        for (size_t row = 0; row < 3; ++row)
            text += FormatText("\n  %.6f %.6f %.6f", value(row * 3), value(row * 3 + 1),
                               value(row * 3 + 2));
        text += FormatText("\n  offsets %.6f %.6f %.6f", value(9), value(10), value(11));
    } else {
        text += "\nMatrix: none";
    }
    text += CurveSetText("M curves", mlut.HasMCurves(), mlut.mCurves);
    if (mlut.clut) {
        const iccMlutClut& clut = *mlut.clut;
        // Grid sizes are joined per input channel, so three channels of 17 points read "17 x 17 x
        // 17"; without input channels the text is "none".
        std::string grid;
        for (uint32_t i = 0; i < clut.inputChannels; ++i)
            grid += (i ? " x " : "") + std::to_string(clut.GetGridPoints(i));
        text += "\nCLUT: grid " + (grid.empty() ? std::string("none") : grid) +
                FormatText(", %u outputs, precision %u byte%s, %llu nodes", clut.outputChannels,
                           clut.GetPrecision(), clut.GetPrecision() == 1 ? "" : "s",
                           (unsigned long long)clut.NodeCount());
    } else {
        text += "\nCLUT: none";
    }
    text += CurveSetText("A curves", mlut.HasACurves(), mlut.aCurves);
    return kStatusOk;
}

iccStatus SequenceReport(iccProfileRW& profile, int32_t index, std::string& text) {
    iccProfileSequenceDescType sequence;
    const iccStatus status = sequence.LoadFromProfile(index, profile);
    if (status.failed()) return status;
    // The heading takes entryCount, while the list below it runs over the entries that were
    // loaded.
    text = SequenceCountText(sequence.entryCount);
    for (uint32_t i = 0; i < sequence.entries.size(); ++i)
        text += SequenceEntryTitle(i) + "\n" + SequenceEntryText(sequence.entries[i], true);
    return kStatusOk;
}

iccStatus NamedColorReport(iccProfileRW& profile, int32_t index, std::string& text) {
    const HeldBytes held = BytesOf(profile, index);
    if (!held.data) return kStatusInvalidData;
    // A copy, because NamedColorToHostOrder changes the image in place and the profile's own bytes
    // must stay as they are. It has to run before the header and the records are read.
    std::vector<uint8_t> image(held.data, held.data + held.size);
    const iccStatus status = NamedColorToHostOrder(image);
    if (status.failed()) return status;
    const NamedColorHeader header = ReadNamedColorHeader(image);
    text = "Vendor flag: " + VendorFlagText(header.vendorFlag) +
           "\nColours: " + CountText(header.count) +
           FormatText("\nDevice values: %u", header.deviceCount) + "\nPrefix: " + header.prefix +
           "\nSuffix: " + header.suffix + "\n";
    const uint32_t pcs = profile.header.pcs;
    const std::vector<std::string> labels = PcsLabelTexts(pcs);
    for (uint32_t n = 0; n < header.count; ++n) {
        const NamedColorRecord record = ReadNamedColorRecord(image, header.deviceCount, n);
        // Records past the bytes read empty: the count of a damaged tag may promise more.
        if (record.rootName.empty() && record.pcsCount == 0) break;
        text += FormatText("%u: ", n) + header.prefix + record.rootName + header.suffix;
        // Stops at the shorter of the record's values and the labels for this colour space, so a
        // value without a label is not printed.
        for (uint32_t k = 0; k < record.pcsCount && k < labels.size(); ++k)
            text += " " + labels[k] + " " + PcsValueText(pcs, int(k), record.pcs[k]);
        for (uint16_t value : record.device) text += " " + DeviceValueText(value);
        text += "\n";
    }
    return kStatusOk;
}

// Pairs a type signature with the function that writes its text.
struct TypeText {
    uint32_t type;
    TextBuilder build;
};

// Searched from the top by FindTypeText. Related types share a builder, and a type missing here
// may still be covered by the newer reports.
constexpr TypeText kTypeTexts[] = {
    {MakeSignature("text"), TextReport},
    {MakeSignature("desc"), TextDescriptionReport},
    {MakeSignature("mluc"), MultiLocalizedReport},
    {MakeSignature("XYZ "), XYZReport},
    {MakeSignature("sf32"), ArrayReport},
    {MakeSignature("curv"), CurveReport},
    {MakeSignature("para"), CurveReport},
    {MakeSignature("mft1"), LutReport<iccLut8Type>},
    {MakeSignature("mft2"), LutReport<iccLut16Type>},
    {MakeSignature("mAB "), MlutReport},
    {MakeSignature("mBA "), MlutReport},
    {MakeSignature("dtim"), ByteReport<DateTimeReport>},
    {MakeSignature("data"), ByteReport<DataReport>},
    {MakeSignature("meas"), ByteReport<MeasurementReport>},
    {MakeSignature("view"), ByteReport<ViewingConditionsReport>},
    {MakeSignature("scrn"), ByteReport<ScreeningReport>},
    {MakeSignature("devs"), ByteReports<DeviceSettingsReport>},
    {MakeSignature("rcs2"), ByteReports<ResponseCurveReport>},
    {MakeSignature("pseq"), SequenceReport},
    {MakeSignature("ncl2"), NamedColorReport},
};

// The newer types' reports, shared with the main window's report window.
iccStatus NewerTypeReport(iccProfileRW& profile, int32_t index, std::string& text) {
    const HeldBytes held = BytesOf(profile, index);
    if (!held.data) return kStatusInvalidData;
    const TypeReportContext context{profile.tags[size_t(index)].signature, profile.header.pcs};
    return BuildTypeReport(profile.GetTagTypeSignature(index), context, held.data, held.size, text);
}

// Stands for every type that BuildTypeReport covers. Its type of 0 is not compared with anything,
// since NewerTypeReport asks the profile for the real type itself.
constexpr TypeText kNewerTypeText = {0, NewerTypeReport};

// IsReadableTagType comes first, so a type it rejects gets no builder even if the table lists it.
// The pointer returned refers to constant data and stays valid for the whole run.
const TypeText* FindTypeText(uint32_t type) {
    if (!IsReadableTagType(type)) return nullptr;
    for (const TypeText& entry : kTypeTexts)
        if (entry.type == type) return &entry;
    return HasTypeReport(type) ? &kNewerTypeText : nullptr;
}

}  // namespace

// Uses the same lookup as TagTextOf, so both agree on the type; a particular tag may still be
// refused when it is decoded.
bool HasTagDecoder(uint32_t typeSignature) {
    return FindTypeText(typeSignature) != nullptr;
}

namespace {

std::string LeftOutLine(uint64_t lines, uint64_t bytes, const char* what) {
    return FormatText("... %llu more lines (%llu bytes of %s) not shown\n",
                      (unsigned long long)lines, (unsigned long long)bytes, what);
}

}  // namespace

std::string HexDumpText(const uint8_t* bytes, uint32_t size) {
    std::string text;
    const int64_t lines = HexLineCount(size);
    for (int64_t line = 0; line < lines; ++line) {
        const std::string next = HexDumpLine(bytes, size, line) + "\n";
        // The length is tested before the line is added, so only whole lines are kept. The index
        // line equals the number of lines already written, which makes lines - line the count left
        // out, and shown the bytes they covered. The closing line comes on top of the limit.
        if (text.size() + next.size() > kMostTagTextBytes) {
            const uint64_t shown = uint64_t(line) * kHexLineBytes;
            return text + LeftOutLine(uint64_t(lines - line), size - shown, "the tag");
        }
        text += next;
    }
    return text;
}

std::string CappedTagText(std::string text) {
    if (text.size() <= kMostTagTextBytes) return text;
    // Looks for the last line feed within the first 98304 bytes and cuts just after it. For a text
    // of 100000 bytes with that line feed at 98000, cut is 98001 and 1999 bytes are left out. If
    // there is none, cut is 0 and only the counting line remains.
    size_t cut = text.rfind('\n', kMostTagTextBytes - 1);
    cut = cut == std::string::npos ? 0 : cut + 1;
    uint64_t lines = 0;
    for (size_t i = cut; i < text.size(); ++i) lines += text[i] == '\n';
    // A last line without a line feed is missed by the loop and counted here. The text cannot be
    // empty at this point, as it is longer than the limit.
    if (text.back() != '\n') ++lines;
    const uint64_t bytes = text.size() - cut;
    text.resize(cut);
    return text + LeftOutLine(lines, bytes, "text");
}

TagText TagTextOf(iccProfileRW& profile, int32_t index) {
    TagText result;
    const TypeText* entry = FindTypeText(profile.GetTagTypeSignature(index));
    if (entry) {
        try {
            result.status = entry->build(profile, index, result.text);
        } catch (const std::bad_alloc&) {
            // Running out of memory in a builder counts as a refused decode, so the caller gets a
            // status and the byte dump instead of an exception.
            result.status = kStatusNoMemory;
        }
        result.decoded = result.status.ok();
        if (result.decoded) {
            result.text = CappedTagText(std::move(result.text));
            return result;
        }
        // A builder may have appended part of its text before it failed; that must not stand in
        // front of the dump.
        result.text.clear();
    }
    // Reached without a builder too; status is then still kStatusOk, and decoded is what tells a
    // dump from a report.
    const HeldBytes held = BytesOf(profile, index);
    if (held.data) result.text = HexDumpText(held.data, held.size);
    return result;
}
