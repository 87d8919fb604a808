/*
 * Builds readable text from tags that are already decoded, appending to one string and keeping no
 * state between calls. Long lists stop at kMaxReportItems, and in the text reports MoreText then
 * tells how many items were left out; long runs of numbers go through EndValues, which keeps both
 * ends. Values held as raw float bits are printed through FloatText. MultiProcessElementsReport
 * picks a helper for each element by its signature and falls back to a hex dump for the rest.
 */
#include "reports/type_reports.h"

#include <cmath>

#include "model/description_text.h"
#include "model/md5.h"
#include "reports/hex_line.h"
#include "reports/report_format.h"

namespace {

// The trailing space is part of the signature, which has four characters.
constexpr uint32_t kPcsLab = MakeSignature("Lab ");

// "N more ...\n" for the items a list left out.
std::string MoreText(uint64_t total, const char* indent = "") {
    // The comparison also protects the unsigned subtraction: a total at or below the limit gives
    // an empty string instead of wrapping.
    return total > kMaxReportItems ? FormatText("%s... %llu more\n", indent,
                                                (unsigned long long)(total - kMaxReportItems))
                                   : std::string();
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string SignatureText(uint32_t signature) {
    return "'" + SignatureChars(signature) + "'";
}

// A null name marks the code as reserved, so callers can pass a lookup's result on unchecked.
std::string NamedCode(uint32_t code, const char* name) {
    return name ? FormatText("%u (%s)", code, name) : FormatText("%u (reserved)", code);
}

// The first and last kShownEndValues of n values, value(k) giving the text of value k.
template <class ValueText>
std::string EndValues(uint64_t n, ValueText value) {
    std::string text;
    for (uint64_t k = 0; k < n; ++k) {
        // Jumps over the middle once. If kShownEndValues were 4, ten values would print 0 to 3,
        // then the dots, then 6 to 9. Because n is more than twice the limit, the new k lies past
        // it and the test cannot succeed again; exactly twice the limit prints everything.
        if (n > 2 * kShownEndValues && k == kShownEndValues) {
            text += " ...";
            k = n - kShownEndValues;
        }
        text += (k ? " " : "") + value(k);
    }
    return text;
}

std::string HexLines(const std::vector<uint8_t>& bytes, const char* indent) {
    std::string text;
    const int64_t lines = HexLineCount(int64_t(bytes.size()));
    for (int64_t line = 0; line < lines; ++line) {
        // Reached only when a further line exists, so the number of lines left out is at least 1.
        if (line == kShownHexLines)
            return text + FormatText("%s... %lld more lines\n", indent,
                                     (long long)(lines - kShownHexLines));
        text += indent + HexDumpLine(bytes.data(), int64_t(bytes.size()), line) + "\n";
    }
    return text;
}

}  // namespace

// Takes the bits of a stored float, so 0x3F800000 gives "1". Infinities and NaN are spelled out
// here because printf may write them differently from one platform to another.
std::string FloatText(uint32_t bits) {
    const float value = FloatOfBits(bits);
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return FormatText("%g", double(value));
}

std::string LocalizedLines(const iccMultiLocalizedUnicodeType& text, const char* indent) {
    std::string lines;
    // Records and strings are parallel lists; the walk ends with the shorter one, so both indexes
    // stay valid.
    for (size_t k = 0; k < text.records.size() && k < text.strings.size(); ++k) {
        if (k == kMaxReportItems) return lines + MoreText(text.records.size(), indent);
        const NameRecord& record = text.records[k];
        // Each code holds two letters, the first in the high byte: language 0x656E and country
        // 0x5553 print as "en/US: ".
        lines += FormatText("%s%c%c/%c%c: ", indent, char(record.language >> 8),
                            char(record.language), char(record.country >> 8), char(record.country));
        lines += Quoted(Utf16ToUtf8(text.strings[k])) + "\n";
    }
    return lines;
}

std::string ChromaticityReport(const iccChromaticityType& tag) {
    std::string text = FormatText("Channels: %u\n", tag.channelCount);
    text +=
        "Colorant: " + NamedCode(tag.colorant, iccChromaticityType::ColorantName(tag.colorant)) +
        "\n";
    // Walks the decoded points, not the stored channel count, and numbers the channels from 1.
    for (size_t k = 0; k < tag.points.size(); ++k) {
        if (k == kMaxReportItems) return text + MoreText(tag.points.size());
        text +=
            FormatText("Channel %zu: x = %.6f, y = %.6f\n", k + 1,
                       U16Fixed16ToDouble(tag.points[k].x), U16Fixed16ToDouble(tag.points[k].y));
    }
    return text;
}

std::string ColorantOrderReport(const iccColorantOrderType& tag) {
    std::string text = FormatText("Colorants: %u\nOrder (first laid down first):", tag.count);
    for (size_t k = 0; k < tag.order.size(); ++k) {
        // The numbers share one line that is still open here, so it is ended before the line about
        // the rest.
        if (k == kMaxReportItems) return text + "\n" + MoreText(tag.order.size());
        text += FormatText(" %u", tag.order[k]);
    }
    return text + "\n";
}

std::string ColorantTableReport(const iccColorantTableType& tag, uint32_t pcs) {
    // A PCS other than Lab is shown as XYZ, including the context's default of 0.
    const bool lab = pcs == kPcsLab;
    std::string text = FormatText("Colorants: %u (PCS %s)\n", tag.count, lab ? "Lab" : "XYZ");
    for (size_t k = 0; k < tag.entries.size(); ++k) {
        if (k == kMaxReportItems) return text + MoreText(tag.entries.size());
        const ColorantEntry& e = tag.entries[k];
        text += FormatText("%zu. ", k + 1) + Quoted(e.Name()) + ": ";
        // For Lab, 65535 stands for L* = 100, and 32896 for a* or b* = 0, since 32896 * 255 /
        // 65535 is 128. For XYZ, 32768 stands for 1.0.
        if (lab)
            text +=
                FormatText("L* = %.4f, a* = %.4f, b* = %.4f", e.pcs[0] * 100.0 / 65535.0,
                           e.pcs[1] * 255.0 / 65535.0 - 128.0, e.pcs[2] * 255.0 / 65535.0 - 128.0);
        else
            text += FormatText("X = %.4f, Y = %.4f, Z = %.4f", e.pcs[0] / 32768.0,
                               e.pcs[1] / 32768.0, e.pcs[2] / 32768.0);
        // The stored numbers follow in hexadecimal, because the decimals above are rounded.
        text += FormatText(" (0x%04X 0x%04X 0x%04X)\n", e.pcs[0], e.pcs[1], e.pcs[2]);
    }
    return text;
}

std::string DictReport(const iccDictType& tag) {
    std::string text = FormatText("Entries: %u\n", tag.count);
    for (size_t k = 0; k < tag.entries.size(); ++k) {
        if (k == kMaxReportItems) return text + MoreText(tag.entries.size());
        const DictEntry& e = tag.entries[k];
        text += FormatText("%zu. ", k + 1) + Quoted(Utf16ToUtf8(e.name)) + " = ";
        // Keeps a missing value apart from an empty one, which prints as a pair of quotes.
        text += e.HasValue() ? Quoted(Utf16ToUtf8(e.value)) : std::string("(no value)");
        text += "\n";
        // The localized names are optional, so the pointer is tested before it is followed.
        if (e.displayName.text)
            text += "   Display name:\n" + LocalizedLines(*e.displayName.text, "     ");
        if (e.displayValue.text)
            text += "   Display value:\n" + LocalizedLines(*e.displayValue.text, "     ");
    }
    return text;
}

// Makes the rows for the table window, in the order name, value, display name, display value. It
// stops at kMaxReportItems without a closing row, and a missing value gives the same empty cell as
// an empty one.
std::vector<DictRow> DictTableRows(const iccDictType& tag) {
    std::vector<DictRow> rows;
    for (size_t k = 0; k < tag.entries.size() && k < kMaxReportItems; ++k) {
        const DictEntry& e = tag.entries[k];
        rows.push_back({Utf16ToUtf8(e.name), e.HasValue() ? Utf16ToUtf8(e.value) : "",
                        LocalizedText(e.displayName), LocalizedText(e.displayValue)});
    }
    return rows;
}

std::string CicpReport(const iccCicpType& tag) {
    std::string text = "Colour primaries: " +
                       NamedCode(tag.colourPrimaries, ColourPrimariesName(tag.colourPrimaries)) +
                       "\n";
    text += "Transfer characteristics: " +
            NamedCode(tag.transferCharacteristics,
                      TransferCharacteristicsName(tag.transferCharacteristics)) +
            "\n";
    text += "Matrix coefficients: " +
            NamedCode(tag.matrixCoefficients, MatrixCoefficientsName(tag.matrixCoefficients)) +
            "\n";
    // Only 0 and 1 have a name; a flag of 2 prints as "2 (reserved)".
    const char* range = tag.videoFullRangeFlag == 0   ? "narrow range"
                        : tag.videoFullRangeFlag == 1 ? "full range"
                                                      : nullptr;
    text += "Video full range flag: " + NamedCode(tag.videoFullRangeFlag, range) + "\n";
    return text;
}

std::string NumberArrayReport(const iccNumberArrayType& tag) {
    std::string text = FormatText("Type: %s\nValues: %zu\n",
                                  SignatureText(tag.typeSignature).c_str(), tag.values.size());
    for (size_t k = 0; k < tag.values.size(); ++k) {
        if (k == kMaxReportItems) return text + MoreText(tag.values.size());
        const uint64_t v = tag.values[k];
        // Fixed-point values carry 16 fraction bits, so 98304 prints as 1.500000. Other arrays
        // print as unsigned 64-bit integers, which is wide enough for the largest element type.
        text += tag.IsFixedPoint() ? FormatText("[%zu] %.6f\n", k, double(v) / 65536.0)
                                   : FormatText("[%zu] %llu\n", k, (unsigned long long)v);
    }
    return text;
}

// Both lookups go by the tag that holds the signature. Without a subject the line starts with
// "Signature", and without a meaning the brackets are left out; the raw value is printed in either
// case.
std::string SignatureReport(const iccSignatureType& tag, uint32_t tagSignature) {
    const char* subject = SignatureTagSubject(tagSignature);
    const char* meaning = SignatureMeaning(tagSignature, tag.signature);
    std::string text =
        std::string(subject ? subject : "Signature") + ": " + SignatureText(tag.signature);
    if (meaning) text += std::string(" (") + meaning + ")";
    return text + FormatText("\nValue: 0x%08X\n", tag.signature);
}

std::string VcgtReport(const iccVcgtType& tag) {
    static const char* const kChannels[] = {"Red", "Green", "Blue"};
    // The formula form has three fixed channels and no entries, so it returns before the table
    // fields are read.
    if (tag.form == kVcgtFormulaForm) {
        std::string text = "Form: formula\n";
        for (int c = 0; c < 3; ++c) {
            const VcgtFormula& f = tag.formula[c];
            text += FormatText("%s: gamma = %.6f, minimum = %.6f, maximum = %.6f\n", kChannels[c],
                               S15Fixed16ToDouble(f.gamma), S15Fixed16ToDouble(f.minimum),
                               S15Fixed16ToDouble(f.maximum));
        }
        return text;
    }
    std::string text = FormatText(
        "Form: table\nChannels: %u\nEntries per channel: %u\n"
        "Entry size: %u bytes\n",
        tag.channels, tag.entryCount, tag.entrySize);
    // One line per entry with the channels side by side, although the values are stored one whole
    // channel after another. With 256 entries, entry 3 of the second channel is at 1 * 256 + 3 =
    // 259. The cast makes the product a size_t rather than a 32-bit number.
    for (uint32_t i = 0; i < tag.entryCount; ++i) {
        if (i == kMaxReportItems) return text + MoreText(tag.entryCount);
        text += FormatText("%u:", i);
        for (uint32_t c = 0; c < tag.channels && c < kMaxReportItems; ++c)
            text += FormatText(" %u", tag.entries[size_t(c) * tag.entryCount + i]);
        text += "\n";
    }
    return text;
}

std::string ProfileSequenceIdReport(const iccProfileSequenceIdType& tag) {
    std::string text = FormatText("Profiles: %u\n", tag.count);
    for (size_t k = 0; k < tag.entries.size(); ++k) {
        if (k == kMaxReportItems) return text + MoreText(tag.entries.size());
        const ProfileIdEntry& e = tag.entries[k];
        text += FormatText("%zu. Profile ID: ", k + 1) + ProfileIDToText(e.id.data()) + "\n";
        // The description is optional; without one the entry is just its ID line.
        if (e.description) text += "   Description:\n" + LocalizedLines(*e.description, "     ");
    }
    return text;
}

namespace {

// The number of values decides how they are read: none means no curve, a single value is a
// percentage, and two or more are the points of a curve.
std::string UcrBgCurveText(const char* name, const std::vector<uint16_t>& values) {
    if (values.empty()) return FormatText("%s: none\n", name);
    if (values.size() == 1) return FormatText("%s: %u %%\n", name, values[0]);
    return FormatText("%s: curve of %zu values:", name, values.size()) +
           EndValues(values.size(), [&](uint64_t k) { return FormatText("%u", values[k]); }) + "\n";
}

}  // namespace

std::string UcrBgReport(const iccUcrBgType& tag) {
    std::string text = UcrBgCurveText("Under colour removal", tag.ucr);
    text += UcrBgCurveText("Black generation", tag.bg);
    return text + "Description: " + Quoted(tag.DescriptionText()) + "\n";
}

std::string CrdInfoReport(const iccCrdInfoType& tag) {
    // The order must match the string indexes that Text(k) takes. A name missing from the list
    // would leave a null pointer, from which std::string must not be built.
    static const char* const kNames[kCrdInfoStrings] = {
        "PostScript product name", "CRD (perceptual)", "CRD (relative colorimetric)",
        "CRD (saturation)", "CRD (absolute colorimetric)"};
    std::string text;
    for (uint32_t k = 0; k < kCrdInfoStrings; ++k)
        text += std::string(kNames[k]) + ": " + Quoted(tag.Text(k)) + "\n";
    return text;
}

std::string MakeAndModelReport(const iccMakeAndModelType& tag) {
    const std::string edid = EdidManufacturerText(tag.manufacturer);
    std::string text = FormatText("Manufacturer: 0x%08X", tag.manufacturer);
    // An empty EDID text means there is nothing to add, so the raw number stands alone.
    if (!edid.empty()) text += " (EDID " + edid + ")";
    text += FormatText(
        "\nModel: 0x%08X (%u)\nSerial number: 0x%08X (%u)\n"
        "Manufacture date: 0x%08X\n",
        tag.model, tag.model, tag.serialNumber, tag.serialNumber, tag.manufactureDate);
    if (!tag.rest.empty()) text += FormatText("Reserved bytes: %zu\n", tag.rest.size());
    return text;
}

std::string NativeDisplayInfoReport(const iccNativeDisplayInfoType& tag) {
    static const char* const kPoints[kNativeDisplayPoints] = {"Red", "Green", "Blue", "White"};
    std::string text = FormatText("Data size: %u\n", tag.dataSize);
    for (uint32_t k = 0; k < kNativeDisplayPoints; ++k)
        text +=
            FormatText("%s: x = %.6f, y = %.6f\n", kPoints[k], S15Fixed16ToDouble(tag.points[k].x),
                       S15Fixed16ToDouble(tag.points[k].y));
    text +=
        FormatText("Gamma: red %.6f, green %.6f, blue %.6f\n", S15Fixed16ToDouble(tag.gammas[0]),
                   S15Fixed16ToDouble(tag.gammas[1]), S15Fixed16ToDouble(tag.gammas[2]));
    text += FormatText("Gamma table: %u channels, %u entries of %u bytes\n", tag.gammaChannels,
                       tag.gammaEntryCount, tag.gammaEntrySize);
    // Without entries or a decoded table there is nothing to list, and the summary line above is
    // enough.
    if (tag.gammaEntryCount > 0 && !tag.gammaTable.empty()) {
        for (uint32_t c = 0; c < tag.gammaChannels && c < kMaxReportItems; ++c) {
            // The channels lie one after another, so with 256 entries the third starts at 512.
            // This needs gammaChannels * gammaEntryCount values in gammaTable.
            const uint16_t* channel = tag.gammaTable.data() + size_t(c) * tag.gammaEntryCount;
            text += FormatText("  Channel %u:", c + 1) +
                    EndValues(tag.gammaEntryCount,
                              [&](uint64_t k) { return FormatText("%u", channel[k]); }) +
                    "\n";
        }
    }
    if (!tag.rest.empty()) text += FormatText("Bytes after the table: %zu\n", tag.rest.size());
    return text;
}

namespace {

// Both ends are stored as half-precision floats and are converted before printing; the step count
// is a plain integer.
std::string RangeText(const SpectralRange& range) {
    return FormatText("%g to %g nm, %u steps", HalfToDouble(range.start), HalfToDouble(range.end),
                      range.steps);
}

}  // namespace

// Describes the ranges and gives the sizes of the function and illuminant data, not their values.
// The temperature is kept as float bits, so an infinity or NaN in the tag shows up as such.
std::string SpectralViewingConditionsReport(const iccSpectralViewingConditionsType& tag) {
    std::string text = "Observer: " + SignatureText(tag.observer) + "\n";
    text += "Observer range: " + RangeText(tag.observerRange) +
            FormatText(" (%llu bytes of functions)\n", (unsigned long long)tag.observerBytes);
    text += "Illuminant: " + SignatureText(tag.illuminant) + "\n";
    text += "Colour temperature: " + FloatText(tag.temperatureBits) + " K\n";
    text += "Illuminant range: " + RangeText(tag.illuminantRange) +
            FormatText(" (%llu bytes of values)\n", (unsigned long long)tag.illuminantBytes);
    text += FormatText("Bytes after the illuminant: %llu\n", (unsigned long long)tag.trailingBytes);
    return text;
}

// A summary of counts and byte sizes, without vertices or triangles. The casts match %llu, since
// the type behind a 64-bit integer differs between platforms.
std::string GamutBoundaryReport(const iccGamutBoundaryType& tag) {
    return FormatText(
        "PCS channels: %u\nDevice channels: %u\nVertices: %u (%llu bytes of PCS "
        "values, %llu bytes of device values)\nTriangles: %u (%llu bytes)\n"
        "Bytes after the vertices: %llu\n",
        tag.pcsChannels, tag.deviceChannels, tag.vertexCount, (unsigned long long)tag.pcsBytes,
        (unsigned long long)tag.deviceBytes, tag.triangleCount,
        (unsigned long long)tag.triangleBytes, (unsigned long long)tag.trailingBytes);
}

namespace {

// Takes raw float bits, not floats. The lambda refers to values, which has to stay valid during
// this call only.
std::string FloatList(const uint32_t* values, uint64_t n) {
    return EndValues(n, [&](uint64_t k) { return FloatText(values[k]); });
}

// Returns null for a type without a known formula; SegmentText then prints the type number alone.
const char* FormulaText(uint16_t type) {
    switch (type) {
        case 0:
            return "Y = (a*X + b)^g + c";
        case 1:
            return "Y = a*log10(b*X^g + c) + d";
        case 2:
            return "Y = a*b^(c*X + d) + e";
        case 3:
            return "Y = a*(b*X + c)^g + d";
        default:
            return nullptr;
    }
}

// The letters follow the order of the stored parameters. Type 2 has no exponent g and so starts
// with a; the other formulas start with g.
std::string ParameterNames(uint16_t type) {
    return type == 2 ? "abcde" : "gabcd";
}

std::string SegmentText(const MpetSegment& segment) {
    // A sampled segment holds a list of values and no formula, so it returns before the function
    // type is used.
    if (segment.signature == kSampledSegment)
        return FormatText("sampled, %zu entries:", segment.values.size()) +
               FloatList(segment.values.data(), segment.values.size());
    const char* formula = FormulaText(segment.functionType);
    std::string text = FormatText("formula type %u", segment.functionType);
    if (formula) text += std::string(" (") + formula + ")";
    text += ":";
    const std::string names = ParameterNames(segment.functionType);
    // Stops at the shorter of values and names. A type 0 segment with four values prints g, a, b
    // and c, and the fifth letter goes unused.
    for (size_t k = 0; k < segment.values.size() && k < names.size(); ++k)
        text += FormatText(" %c = ", names[k]) + FloatText(segment.values[k]);
    return text;
}

std::string CurveSetText(const MpetElement& element) {
    std::string text;
    for (size_t c = 0; c < element.curves.size(); ++c) {
        if (c == kMaxReportItems) return text + MoreText(element.curves.size(), "  ");
        const MpetCurve& curve = element.curves[c];
        text +=
            FormatText("  Curve %zu: %zu segments, break points:", c + 1, curve.segments.size()) +
            (curve.breakPoints.empty()
                 ? std::string(" none")
                 : FloatList(curve.breakPoints.data(), curve.breakPoints.size())) +
            "\n";
        for (size_t s = 0; s < curve.segments.size(); ++s) {
            if (s == kMaxReportItems) {
                text += MoreText(curve.segments.size(), "    ");
                // Leaves the segments of this curve only; a return here would drop the curves
                // after it.
                break;
            }
            text += FormatText("    Segment %zu: ", s + 1) + SegmentText(curve.segments[s]) + "\n";
        }
    }
    return text;
}

std::string MatrixText(const MpetElement& element) {
    std::string text;
    // The values hold the matrix row by row, in numbers per output, followed by one offset per
    // output. For 3 inputs and 3 outputs, the second row is at 3 to 5 and its offset at 9 + 1 =
    // 10.
    const uint32_t in = element.inputs, out = element.outputs;
    for (uint32_t r = 0; r < out; ++r) {
        if (r == kMaxReportItems) return text + MoreText(out, "  ");
        text += FormatText("  Row %u:", r + 1);
        // Columns past the limit are left out without a note, but the row's offset is still
        // printed.
        for (uint32_t c = 0; c < in && c < kMaxReportItems; ++c)
            text += " " + FloatText(element.values[size_t(r) * in + c]);
        text += "  offset " + FloatText(element.values[size_t(in) * out + r]) + "\n";
    }
    return text;
}

std::string ClutText(const MpetElement& element) {
    std::string text = "  Grid points:";
    for (uint32_t k = 0; k < element.inputs; ++k) text += FormatText(" %u", element.gridPoints[k]);
    const uint64_t nodes = element.NodeCount();
    text += FormatText(" (%llu nodes)\n", (unsigned long long)nodes);
    // With no nodes, nodes - 1 below would wrap to a huge index, so the text ends after the grid
    // line.
    if (element.outputs == 0 || nodes == 0) return text;
    // Prints the first and the last node as samples of the table. A node's outputs are stored
    // together, so with 27 nodes and 3 outputs the last one starts at 26 * 3 = 78.
    for (uint64_t node : {uint64_t(0), nodes - 1}) {
        text += FormatText("  Node %llu:", (unsigned long long)node);
        for (uint32_t o = 0; o < element.outputs && o < kMaxReportItems; ++o)
            text += " " + FloatText(element.values[node * element.outputs + o]);
        text += "\n";
        // A single node is both first and last, so it is printed once.
        if (nodes == 1) break;
    }
    return text;
}

// The names cover the three signatures that MultiProcessElementsReport has a helper for; a new
// helper needs a name here as well.
const char* ElementName(uint32_t signature) {
    if (signature == kElementCurveSet) return "curve set";
    if (signature == kElementMatrix) return "matrix";
    if (signature == kElementClut) return "CLUT";
    return "not decoded";
}

}  // namespace

std::string MultiProcessElementsReport(const iccMultiProcessElementsType& tag) {
    std::string text = FormatText("Input channels: %u\nOutput channels: %u\nElements: %u\n",
                                  tag.inputChannels, tag.outputChannels, tag.elementCount);
    for (size_t k = 0; k < tag.elements.size(); ++k) {
        if (k == kMaxReportItems) return text + MoreText(tag.elements.size());
        // The heading line is written for known and unknown elements alike, so offset and size can
        // be read even where the content is only dumped.
        const MpetElement& e = tag.elements[k];
        text += FormatText("Element %zu: %s %s, %u -> %u channels, offset %u, %u bytes\n", k + 1,
                           SignatureText(e.signature).c_str(), ElementName(e.signature), e.inputs,
                           e.outputs, e.at.offset, e.at.size);
        if (e.signature == kElementCurveSet)
            text += CurveSetText(e);
        else if (e.signature == kElementMatrix)
            text += MatrixText(e);
        else if (e.signature == kElementClut)
            text += ClutText(e);
        else
            text += HexLines(e.stored, "  ");
    }
    return text;
}
