/*
 * Compares two loaded profiles and renders their differences as text or JSON. DiffProfiles
 * compares the headers field by field, then pairs tags by signature and records each difference as
 * removed, added, moved or changed. For a changed tag DetailsFor picks a builder by type, which
 * explains the change in decoded terms. A builder that returns false leaves the tag to
 * ByteDetails, which needs no decoding. The builders fill both the text lines and the JSON
 * details, so DiffText and DiffJson only print.
 */
#include "cli/profile_diff.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_set>

#include "cli/tag_texts.h"
#include "model/curve.h"
#include "model/lut_type.h"
#include "model/md5.h"
#include "model/mlut_type.h"
#include "model/signature_names.h"
#include "model/xyz_type.h"
#include "reports/report_format.h"

namespace {

// Inputs at which two curves are compared: an odd count, so that 0.5 and the quarters are
// among them.
constexpr uint32_t kCurveSamples = 4097;

std::string Hex(const uint8_t* bytes, size_t n) {
    std::string text;
    for (size_t i = 0; i < n; ++i) text += FormatText("%02x", bytes[i]);
    return text;
}

std::vector<FieldDifference> HeaderDifferences(const iccHeader& a, const iccHeader& b) {
    std::vector<FieldDifference> out;
    // Fields are compared as the text that will be shown, so a difference is listed only when the
    // reader can see it. Each text must therefore keep enough of the raw value to tell two values
    // apart.
    auto field = [&](const char* name, const std::string& x, const std::string& y) {
        if (x != y) out.push_back({name, x, y});
    };
    auto sig = [](uint32_t s) { return QuotedSignature(s); };
    field("size", std::to_string(a.size), std::to_string(b.size));
    field("cmmType", sig(a.cmmType), sig(b.cmmType));
    // The raw number stands beside the name so that versions with the same name but different bits
    // still differ.
    field("version", VersionName(a.version) + FormatText(" (0x%08x)", a.version),
          VersionName(b.version) + FormatText(" (0x%08x)", b.version));
    field("deviceClass", NamedSignature(DeviceClassName(a.deviceClass), a.deviceClass),
          NamedSignature(DeviceClassName(b.deviceClass), b.deviceClass));
    field("colorSpace", NamedSignature(ColorSpaceName(a.colorSpace), a.colorSpace),
          NamedSignature(ColorSpaceName(b.colorSpace), b.colorSpace));
    field("pcs", NamedSignature(ColorSpaceName(a.pcs), a.pcs),
          NamedSignature(ColorSpaceName(b.pcs), b.pcs));
    field("date", HeaderDateText(a.dateTime), HeaderDateText(b.dateTime));
    field("platform", NamedSignature(PlatformName(a.platform), a.platform),
          NamedSignature(PlatformName(b.platform), b.platform));
    field("flags", FormatText("0x%08x", a.flags), FormatText("0x%08x", b.flags));
    field("manufacturer", sig(a.manufacturer), sig(b.manufacturer));
    field("model", sig(a.model), sig(b.model));
    field("attributes", FormatText("0x%08x%08x", a.attributes[0], a.attributes[1]),
          FormatText("0x%08x%08x", b.attributes[0], b.attributes[1]));
    field("renderingIntent", HeaderIntentText(a.renderingIntent),
          HeaderIntentText(b.renderingIntent));
    // Six decimals are enough to separate neighbouring values, whose step is 1/65536, about
    // 0.000015: raw 63190 prints as 0.964203 and 63191 as 0.964218.
    auto illuminant = [](const int32_t* e) {
        return FormatText("X %.6f Y %.6f Z %.6f", S15Fixed16ToDouble(e[0]),
                          S15Fixed16ToDouble(e[1]), S15Fixed16ToDouble(e[2]));
    };
    field("illuminant", illuminant(a.illuminant), illuminant(b.illuminant));
    field("creator", sig(a.creator), sig(b.creator));
    field("profileId", ProfileIDToText(a.profileID), ProfileIDToText(b.profileID));
    field("reserved", Hex(a.reserved, sizeof a.reserved), Hex(b.reserved, sizeof b.reserved));
    return out;
}

// A view of a tag's bytes that owns nothing, so the profile must outlive it. Two empty views are
// equal without calling memcmp, which must not be given null pointers.
struct TagBytes {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    bool operator==(const TagBytes& o) const {
        return size == o.size && (size == 0 || std::memcmp(data, o.data, size) == 0);
    }
};

TagBytes BytesOf(iccProfileRW& p, int32_t index) {
    // A tag without data gets size 0, so neither the comparison nor ByteDetails reads through a
    // null pointer.
    return {p.GetTagData(index), p.GetTagData(index) ? p.GetTagDataSize(index) : 0};
}

// The fallback for any type. Only the length both tags share is compared, and the extra bytes show
// as a size change. Tags of 20 and 24 bytes that differ at byte 12 give "1 of 20 bytes differ, the
// first at byte 12; size 20 -> 24".
void ByteDetails(const TagBytes& a, const TagBytes& b, TagDifference& d) {
    const uint32_t common = std::min(a.size, b.size);
    uint32_t differing = 0, first = common;
    for (uint32_t i = 0; i < common; ++i) {
        if (a.data[i] == b.data[i]) continue;
        // The count is tested before it grows, so only the first differing byte sets first.
        if (differing++ == 0) first = i;
    }
    std::string line = FormatText("%u of %u bytes differ", differing, common);
    if (differing) line += FormatText(", the first at byte %u", first);
    if (a.size != b.size) line += FormatText("; size %u -> %u", a.size, b.size);
    d.details.push_back(line);
    d.detailJson["bytesDiffering"] = differing;
    if (differing) d.detailJson["firstDifference"] = first;
}

// Lists only the components that changed. When all three are equal the differing bytes lie outside
// these numbers, and false lets ByteDetails describe them.
bool XyzDetails(iccProfileRW& pa, int32_t ia, iccProfileRW& pb, int32_t ib, TagDifference& d) {
    iccXYZType a, b;
    if (a.LoadFromProfile(ia, pa).failed() || b.LoadFromProfile(ib, pb).failed()) return false;
    const char* names[] = {"X", "Y", "Z"};
    const double va[] = {a.X, a.Y, a.Z}, vb[] = {b.X, b.Y, b.Z};
    Json values = Json::object();
    for (int k = 0; k < 3; ++k) {
        if (va[k] == vb[k]) continue;
        d.details.push_back(FormatText("%s %.6f -> %.6f", names[k], va[k], vb[k]));
        values[names[k]] = {va[k], vb[k]};
    }
    d.detailJson["values"] = values;
    return !values.empty();
}

// Samples both curves at the same inputs and reports the widest gap, so tables of different
// lengths can still be compared.
bool CurveDetails(iccProfileRW& pa, int32_t ia, iccProfileRW& pb, int32_t ib, TagDifference& d) {
    iccCurve a, b;
    // The curves are loaded by signature, not by index. This fits because DiffProfiles passes only
    // the index that FindTag gives for a signature.
    if (a.LoadFromProfileBySignature(pa.tags[size_t(ia)].signature, pa).failed() ||
        b.LoadFromProfileBySignature(pb.tags[size_t(ib)].signature, pb).failed())
        return false;
    const std::vector<int32_t> sa = a.Sample(kCurveSamples), sb = b.Sample(kCurveSamples);
    if (sa.size() != sb.size() || sa.empty()) return false;
    int32_t worst = 0;
    size_t at = 0;
    for (size_t i = 0; i < sa.size(); ++i) {
        const int32_t diff = std::abs(sa[i] - sb[i]);
        // The strict comparison keeps the first of several equal gaps. Curves that agree at every
        // sample report a difference of 0 at input 0.
        if (diff > worst) {
            worst = diff;
            at = i;
        }
    }
    // Turns the sample's index into an input from 0 to 1: index 1024 of 4097 samples is 1024 /
    // 4096 = 0.25.
    const double input = double(at) / (kCurveSamples - 1);
    d.details.push_back(
        FormatText("largest curve difference %d code values (of 65535), at input "
                   "%.4f: %d -> %d",
                   worst, input, sa[at], sb[at]));
    d.detailJson["largestCurveDifference"] = worst;
    d.detailJson["atInput"] = input;
    return true;
}

// The CLUT values of a lut8, lut16, lutAToB or lutBToA tag, with its grid and outputs.
struct ClutValues {
    // One entry per input channel. values holds outputs numbers for each node, one node after
    // another.
    std::vector<uint32_t> grid;
    uint32_t outputs = 0;
    std::vector<uint32_t> values;
};

// Brings the different table types into one form, so LutDetails can compare them without knowing
// the type. False when the tag cannot be loaded or has no CLUT.
bool ReadClut(iccProfileRW& p, int32_t index, ClutValues& out) {
    const uint32_t type = p.GetTagTypeSignature(index);
    auto fromLut = [&](auto& lut) {
        if (lut.LoadFromProfile(index, p).failed() || !lut.clut) return false;
        // These types store one grid size for all inputs, so it is repeated: 4 inputs with 17
        // points give 17, 17, 17, 17.
        out.grid.assign(lut.inputChannels, lut.gridPoints);
        out.outputs = lut.outputChannels;
        out.values.assign(lut.clut, lut.clut + lut.clutCount);
        return true;
    };
    if (type == MakeSignature("mft1")) {
        iccLut8Type lut;
        return fromLut(lut);
    }
    if (type == MakeSignature("mft2")) {
        iccLut16Type lut;
        return fromLut(lut);
    }
    // What remains is lutAToB or lutBToA, since DetailsFor sends no other types here. Each input
    // may have its own grid size.
    iccMlutType mlut;
    if (mlut.LoadFromProfile(index, p).failed() || !mlut.clut) return false;
    for (uint32_t i = 0; i < mlut.clut->inputChannels; ++i)
        out.grid.push_back(mlut.clut->GetGridPoints(i));
    out.outputs = mlut.clut->outputChannels;
    for (uint32_t k = 0; k < mlut.clut->valueCount; ++k)
        out.values.push_back(mlut.clut->GetValue(k));
    return true;
}

std::string GridText(const std::vector<uint32_t>& grid) {
    std::string text;
    for (uint32_t g : grid) text += (text.empty() ? "" : "x") + std::to_string(g);
    return text.empty() ? "none" : text;
}

// Grid indices of node n, first input first (the first input varies slowest).
std::string NodeText(const std::vector<uint32_t>& grid, uint64_t node) {
    std::vector<uint32_t> indices(grid.size());
    // Peels the indices off from the last input, which varies fastest. In a 3x4x5 grid, node 37
    // gives 37 % 5 = 2, then 7 % 4 = 3, then 1 % 3 = 1, so the text is (1, 3, 2).
    for (size_t i = grid.size(); i-- > 0;) {
        indices[i] = uint32_t(node % grid[i]);
        node /= grid[i];
    }
    std::string text = "(";
    for (size_t i = 0; i < indices.size(); ++i)
        text += (i ? ", " : "") + std::to_string(indices[i]);
    return text + ")";
}

bool LutDetails(iccProfileRW& pa, int32_t ia, iccProfileRW& pb, int32_t ib, TagDifference& d) {
    ClutValues a, b;
    if (!ReadClut(pa, ia, a) || !ReadClut(pb, ib, b)) return false;
    // Nodes can be paired only when both tables have the same shape. Otherwise the two shapes are
    // the whole answer.
    if (a.grid != b.grid || a.outputs != b.outputs || a.values.size() != b.values.size()) {
        d.details.push_back("CLUT grid " + GridText(a.grid) +
                            FormatText(" of %u outputs", a.outputs) + " -> " + GridText(b.grid) +
                            FormatText(" of %u outputs", b.outputs));
        d.detailJson["gridBefore"] = a.grid;
        d.detailJson["gridAfter"] = b.grid;
        return true;
    }
    // Guards the division below.
    if (a.outputs == 0) return false;
    const uint64_t nodes = a.values.size() / a.outputs;
    uint64_t differing = 0, worstNode = 0;
    uint32_t worst = 0;
    for (uint64_t n = 0; n < nodes; ++n) {
        uint32_t nodeWorst = 0;
        for (uint32_t o = 0; o < a.outputs; ++o) {
            const uint32_t x = a.values[n * a.outputs + o], y = b.values[n * a.outputs + o];
            // The smaller value is taken from the larger because the values are unsigned: 3 - 5
            // would wrap to a huge number. A node counts by its worst output, so gaps of 2, 7 and
            // 1 make 7.
            nodeWorst = std::max(nodeWorst, x > y ? x - y : y - x);
        }
        if (nodeWorst == 0) continue;
        ++differing;
        // Of several equally bad nodes the first is kept.
        if (nodeWorst > worst) {
            worst = nodeWorst;
            worstNode = n;
        }
    }
    // The casts match %llu on platforms where uint64_t is a different type from unsigned long
    // long.
    std::string line = FormatText("%llu of %llu CLUT nodes differ", (unsigned long long)differing,
                                  (unsigned long long)nodes);
    if (differing) {
        line += "; the worst, node " + NodeText(a.grid, worstNode) +
                FormatText(", by %u code values:", worst);
        std::string before, after;
        for (uint32_t o = 0; o < a.outputs; ++o) {
            before += FormatText(" %u", a.values[worstNode * a.outputs + o]);
            after += FormatText(" %u", b.values[worstNode * a.outputs + o]);
        }
        line += before + " ->" + after;
        d.detailJson["worstNode"] = NodeText(a.grid, worstNode);
        d.detailJson["worstDifference"] = worst;
    }
    // Added even when no node differs, which tells the reader that the change lies outside the
    // CLUT values.
    d.details.push_back(line);
    d.detailJson["nodesDiffering"] = differing;
    d.detailJson["nodes"] = nodes;
    return true;
}

// Lines of a text that differ are listed up to this many each way.
constexpr size_t kShownTextLines = 8;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // Empty lines inside the text are kept, but an empty piece after the last newline is not a
        // line: "a\n\nb" gives three lines, "a\n" gives one, and an empty text gives none.
        if (end > start || end < text.size()) lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Lists the lines of one text that occur nowhere in the other, each behind mark. Position is not
// compared, so lines that only changed places are not listed. With 10 such lines, 8 are shown,
// followed by "... and 2 more lines".
void AddLinesNotIn(const char* mark, const std::vector<std::string>& lines,
                   const std::vector<std::string>& other, std::vector<std::string>& out) {
    // Looked up in a set: texts of thousands of lines would otherwise cost their square.
    const std::unordered_set<std::string_view> known(other.begin(), other.end());
    size_t shown = 0, left = 0;
    for (const std::string& line : lines) {
        if (known.count(line)) continue;
        if (shown++ < kShownTextLines)
            out.push_back(mark + line);
        else
            ++left;
    }
    if (left) out.push_back(FormatText("%s... and %zu more lines", mark, left));
}

bool TextDetails(iccProfileRW& pa, int32_t ia, iccProfileRW& pb, int32_t ib, TagDifference& d) {
    const TagText a = TagTextOf(pa, ia), b = TagTextOf(pb, ib);
    if (!a.decoded || !b.decoded) return false;
    // The same text from different bytes has nothing to show here, so the byte comparison takes
    // over.
    if (a.text == b.text) return false;
    const std::vector<std::string> before = Lines(a.text), after = Lines(b.text);
    // A single line on each side reads best as one before and after pair; longer texts, or an
    // empty one, are listed line by line.
    if (before.size() == 1 && after.size() == 1) {
        d.details.push_back("text \"" + before[0] + "\" -> \"" + after[0] + "\"");
    } else {
        AddLinesNotIn("- ", before, after, d.details);
        AddLinesNotIn("+ ", after, before, d.details);
    }
    // The JSON gets both texts whole; the limit on shown lines applies only to the detail lines.
    d.detailJson["textBefore"] = a.text;
    d.detailJson["textAfter"] = b.text;
    return true;
}

using DetailBuilder = bool (*)(iccProfileRW&, int32_t, iccProfileRW&, int32_t, TagDifference&);

// Chooses the builder for a type that both tags share. A null result means that the type has no
// decoder and the bytes are compared.
DetailBuilder DetailsFor(uint32_t type) {
    switch (type) {
        case MakeSignature("XYZ "):
            return XyzDetails;
        case MakeSignature("curv"):
        case MakeSignature("para"):
            return CurveDetails;
        case MakeSignature("mft1"):
        case MakeSignature("mft2"):
        case MakeSignature("mAB "):
        case MakeSignature("mBA "):
            return LutDetails;
        default:
            // Every other type the dump reads is compared by its text.
            return HasTagDecoder(type) ? TextDetails : nullptr;
    }
}

// Starts an entry with what every kind needs. DiffProfiles fills in the type, offset and size of
// the sides that exist, so an added tag has nothing set for before and a removed one nothing for
// after.
TagDifference Entry(const char* kind, uint32_t signature) {
    TagDifference d;
    d.signature = SignatureToText(signature);
    d.kind = kind;
    d.detailJson = Json::object();
    return d;
}

}  // namespace

ProfileDiff DiffProfiles(iccProfileRW& a, iccProfileRW& b) {
    ProfileDiff diff;
    diff.header = HeaderDifferences(a.header, b.header);
    for (int32_t i = 0; i < a.tagCount; ++i) {
        const uint32_t sig = a.tags[size_t(i)].signature;
        // When a signature is listed more than once, only the tag that FindTag returns is
        // compared, so each signature gives at most one entry.
        if (a.FindTag(sig) != i) continue;
        const int32_t j = b.FindTag(sig);
        if (j < 0) {
            TagDifference d = Entry("removed", sig);
            d.typeBefore = SignatureToText(a.GetTagTypeSignature(i));
            d.offsetBefore = a.tags[size_t(i)].offset;
            d.sizeBefore = a.tags[size_t(i)].size;
            diff.tags.push_back(d);
            continue;
        }
        const TagBytes x = BytesOf(a, i), y = BytesOf(b, j);
        const bool moved = a.tags[size_t(i)].offset != b.tags[size_t(j)].offset;
        // Equal bytes at the same offset are no difference. Equal bytes elsewhere are "moved";
        // different bytes are "changed" wherever they lie, with both offsets recorded.
        if (x == y && !moved) continue;
        TagDifference d = Entry(x == y ? "moved" : "changed", sig);
        d.typeBefore = SignatureToText(a.GetTagTypeSignature(i));
        d.typeAfter = SignatureToText(b.GetTagTypeSignature(j));
        d.offsetBefore = a.tags[size_t(i)].offset;
        d.offsetAfter = b.tags[size_t(j)].offset;
        d.sizeBefore = x.size;
        d.sizeAfter = y.size;
        if (!(x == y)) {
            // A builder reads both tags as one type, so tags whose types differ go straight to the
            // byte comparison.
            const DetailBuilder details = a.GetTagTypeSignature(i) == b.GetTagTypeSignature(j)
                                              ? DetailsFor(a.GetTagTypeSignature(i))
                                              : nullptr;
            if (!details || !details(a, i, b, j, d)) ByteDetails(x, y, d);
        }
        diff.tags.push_back(d);
    }
    // The first pass saw only signatures that a has. This one adds those found in b alone, under
    // the same rule for repeated signatures, so added tags come last.
    for (int32_t j = 0; j < b.tagCount; ++j) {
        const uint32_t sig = b.tags[size_t(j)].signature;
        if (b.FindTag(sig) != j || a.FindTag(sig) >= 0) continue;
        TagDifference d = Entry("added", sig);
        d.typeAfter = SignatureToText(b.GetTagTypeSignature(j));
        d.offsetAfter = b.tags[size_t(j)].offset;
        d.sizeAfter = b.tags[size_t(j)].size;
        diff.tags.push_back(d);
    }
    return diff;
}

std::string DiffText(const ProfileDiff& diff, const std::string& pathA, const std::string& pathB) {
    // Equal profiles give no text at all, not even the two path lines.
    if (diff.Empty()) return "";
    std::string text = "--- " + pathA + "\n+++ " + pathB + "\n";
    for (const FieldDifference& f : diff.header)
        text += "header " + f.field + ": " + f.before + " -> " + f.after + "\n";
    for (const TagDifference& t : diff.tags) {
        const std::string sig = "'" + t.signature + "'";
        // The kinds are the strings given to Entry. Any kind not named here is printed as changed,
        // so a new one needs its own branch, and a look at the tests in DiffJson.
        if (t.kind == "added") {
            text += FormatText("tag %s added: type '%s', %u bytes at %u\n", sig.c_str(),
                               t.typeAfter.c_str(), t.sizeAfter, t.offsetAfter);
        } else if (t.kind == "removed") {
            text += FormatText("tag %s removed: type '%s', %u bytes at %u\n", sig.c_str(),
                               t.typeBefore.c_str(), t.sizeBefore, t.offsetBefore);
        } else if (t.kind == "moved") {
            text += FormatText("tag %s moved: offset %u -> %u, bytes the same\n", sig.c_str(),
                               t.offsetBefore, t.offsetAfter);
        } else {
            text += "tag " + sig + " changed";
            if (t.typeBefore != t.typeAfter)
                text += ": type '" + t.typeBefore + "' -> '" + t.typeAfter + "'";
            text += "\n";
            for (const std::string& line : t.details) text += "  " + line + "\n";
        }
    }
    return text;
}

Json DiffJson(const ProfileDiff& diff, const std::string& pathA, const std::string& pathB) {
    Json out;
    out["schema"] = kDiffSchema;
    SetPathJson(out, "a", pathA);
    SetPathJson(out, "b", pathB);
    out["same"] = diff.Empty();
    Json header = Json::array();
    for (const FieldDifference& f : diff.header)
        header.push_back({{"field", f.field}, {"before", f.before}, {"after", f.after}});
    out["header"] = header;
    Json tags = Json::array();
    for (const TagDifference& t : diff.tags) {
        Json tag;
        tag["signature"] = t.signature;
        tag["kind"] = t.kind;
        // Each side is written only where the tag exists: an added tag has no "before" and a
        // removed one no "after".
        if (t.kind != "added")
            tag["before"] = {
                {"type", t.typeBefore}, {"offset", t.offsetBefore}, {"size", t.sizeBefore}};
        if (t.kind != "removed")
            tag["after"] = {
                {"type", t.typeAfter}, {"offset", t.offsetAfter}, {"size", t.sizeAfter}};
        // Only changed tags went through a builder or ByteDetails, so the other kinds have no
        // details to print.
        if (t.kind == "changed") {
            tag["details"] = t.details;
            tag["decoded"] = t.detailJson;
        }
        tags.push_back(std::move(tag));
    }
    out["tags"] = tags;
    return out;
}
