/*
 * Builds the dump of a loaded profile in two forms. The text form runs through WriteDumpText,
 * which hands out the header and tag table first and then one TagSectionText per entry; DumpText
 * only joins those pieces. DumpJson walks the same entries and uses the same SharedOwner and
 * OverlappedEntry rules, so both forms agree on which tags share or overlap. JSON values can hold
 * raw bytes that are not UTF-8 until JsonText serialises them, so objects built here should be
 * written through it.
 */
#include "cli/profile_dump.h"

#include <cctype>
#include <vector>

#include "cli/profile_file.h"
#include "cli/tag_json.h"
#include "cli/tag_texts.h"
#include "model/md5.h"
#include "model/signature_names.h"
#include "reports/report_format.h"

namespace {

// Tests the four bytes from the highest down. A space counts as printable, so 0x58595A20 passes
// and is shown as 'XYZ ', while a zero signature fails at its first byte and is shown in hex.
bool Printable(uint32_t signature) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        const int c = int((signature >> shift) & 0xFF);
        if (c < 0x20 || c > 0x7E) return false;
    }
    return true;
}

// Two spaces and a label padded to 18 columns put every value at the same column. A longer label
// is not cut but pushes its value right.
std::string Line(const char* label, const std::string& value) {
    return FormatText("  %-18s%s\n", label, value.c_str());
}

std::string BitLines(const char* label, const std::string& value,
                     const std::vector<std::string>& bits) {
    std::string text = Line(label, value);
    // The empty label pads to the same width, so each bit's text lines up under the value.
    for (const std::string& bit : bits) text += Line("", bit);
    return text;
}

double Fixed(int32_t v) {
    return S15Fixed16ToDouble(v);
}

// Turns the null of an unnamed tag into an empty string, which callers can test with empty() or
// pass to %s.
std::string TagName(uint32_t signature) {
    const char* name = TagSignatureName(signature);
    return name ? name : "";
}

// Drops every carriage return, indents each line, blank ones included, and ends non-empty text
// with one newline: "a\r\n\nb" becomes "    a\n    \n    b\n". Empty text stays empty, so a tag
// without text adds no line.
std::string Indented(const std::string& text) {
    std::string out;
    bool lineStart = true;
    for (char c : text) {
        if (c == '\r') continue;
        if (lineStart) out += "    ";
        out += c;
        lineStart = c == '\n';
    }
    if (!out.empty() && out.back() != '\n') out += '\n';
    return out;
}

}  // namespace

// The fields are printed as stored with no range check, so a month of 13 appears as 13 and an
// unset date as zeros.
std::string HeaderDateText(const iccDateTime& d) {
    return FormatText("%04u-%02u-%02u %02u:%02u:%02u", d.year, d.month, d.day, d.hours, d.minutes,
                      d.seconds);
}

std::string HeaderIntentText(uint32_t intent) {
    const char* name = IntentName(intent);
    return FormatText("%s (%u)", name ? name : "unknown", intent);
}

std::string QuotedSignature(uint32_t signature) {
    if (Printable(signature)) return "'" + SignatureToText(signature) + "'";
    return FormatText("0x%08x", signature);
}

std::string NamedSignature(const char* name, uint32_t signature) {
    return std::string(name ? name : "unknown") + " (" + QuotedSignature(signature) + ")";
}

std::string HeaderText(const iccHeader& h, uint64_t fileLength) {
    std::string text = "Header\n";
    std::string size = FormatText("%u bytes", h.size);
    // A length of 0 means the file's length is not known, so no mismatch is shown. A header size
    // of 3000 in a file of 3200 bytes gives "3000 bytes (the file has 3200)".
    if (fileLength != 0 && fileLength != h.size)
        size += FormatText(" (the file has %llu)", static_cast<unsigned long long>(fileLength));
    text += Line("Size:", size);
    text += Line("CMM type:", QuotedSignature(h.cmmType));
    text += Line("Version:", VersionName(h.version) + FormatText(" (0x%08x)", h.version));
    text += Line("Device class:", NamedSignature(DeviceClassName(h.deviceClass), h.deviceClass));
    text += Line("Colour space:", NamedSignature(ColorSpaceName(h.colorSpace), h.colorSpace));
    text += Line("PCS:", NamedSignature(ColorSpaceName(h.pcs), h.pcs));
    text += Line("Date:", HeaderDateText(h.dateTime));
    text += Line("Magic:", QuotedSignature(h.magic));
    text += Line("Platform:", NamedSignature(PlatformName(h.platform), h.platform));
    text += BitLines("Flags:", FormatText("0x%08x", h.flags), FlagBitTexts(h.flags));
    text += Line("Manufacturer:", QuotedSignature(h.manufacturer));
    text += Line("Model:", QuotedSignature(h.model));
    text += BitLines("Attributes:", FormatText("0x%08x%08x", h.attributes[0], h.attributes[1]),
                     AttributeBitTexts(h.attributes[0], h.attributes[1]));
    text += Line("Rendering intent:", HeaderIntentText(h.renderingIntent));
    text += Line("Illuminant:", FormatText("X = %.6f, Y = %.6f, Z = %.6f", Fixed(h.illuminant[0]),
                                           Fixed(h.illuminant[1]), Fixed(h.illuminant[2])));
    text += Line("Creator:", QuotedSignature(h.creator));
    text += Line("Profile ID:", ProfileIDToText(h.profileID));
    return text;
}

// Codes without a name get a JSON null here, where the text form says "unknown", so a reader can
// tell a missing name from a real one.
Json HeaderJson(const iccHeader& h) {
    auto named = [](const char* name, uint32_t signature) {
        return Json{{"signature", SignatureToText(signature)},
                    {"name", name ? Json(name) : Json(nullptr)}};
    };
    Json header;
    header["size"] = h.size;
    header["cmmType"] = SignatureToText(h.cmmType);
    header["version"] = VersionName(h.version);
    header["deviceClass"] = named(DeviceClassName(h.deviceClass), h.deviceClass);
    header["colorSpace"] = named(ColorSpaceName(h.colorSpace), h.colorSpace);
    header["pcs"] = named(ColorSpaceName(h.pcs), h.pcs);
    header["date"] = HeaderDateText(h.dateTime);
    header["magic"] = SignatureToText(h.magic);
    header["platform"] = named(PlatformName(h.platform), h.platform);
    header["flags"] = {{"value", h.flags}, {"bits", FlagBitTexts(h.flags)}};
    header["manufacturer"] = SignatureToText(h.manufacturer);
    header["model"] = SignatureToText(h.model);
    // The cast has to come before the shift, since shifting a 32-bit value by 32 is undefined. The
    // first word is the high half: words 1 and 2 give 4294967298.
    header["attributes"] = {{"value", (uint64_t(h.attributes[0]) << 32) | h.attributes[1]},
                            {"bits", AttributeBitTexts(h.attributes[0], h.attributes[1])}};
    const char* intent = IntentName(h.renderingIntent);
    header["renderingIntent"] = {{"value", h.renderingIntent},
                                 {"name", intent ? Json(intent) : Json(nullptr)}};
    header["illuminant"] = {Fixed(h.illuminant[0]), Fixed(h.illuminant[1]), Fixed(h.illuminant[2])};
    header["creator"] = SignatureToText(h.creator);
    header["profileId"] = ProfileIDToText(h.profileID);
    return header;
}

// An entry that owns its bytes is recorded under its own index; that, and any recorded index
// outside the table, gives -1. The caller must pass an index inside the table, as it is not
// checked.
int32_t SharedOwner(const iccProfileRW& profile, int32_t index) {
    const int32_t owner = profile.sharedIndex[size_t(index)];
    return owner != index && owner >= 0 && owner < profile.tagCount ? owner : -1;
}

int32_t OverlappedEntry(const iccProfileRW& profile, int32_t index) {
    const iccTagEntry& e = profile.tags[size_t(index)];
    // The sum is made in 64 bits because offset and size come from the profile: 0xFFFFFFF0 + 0x20
    // would wrap to 0x10 in 32 bits and hide an overlap.
    const uint64_t begin = e.offset, end = uint64_t(e.offset) + e.size;
    for (int32_t j = 0; j < index; ++j) {
        const iccTagEntry& other = profile.tags[size_t(j)];
        if (other.offset == e.offset && other.size == e.size) continue;
        const uint64_t otherEnd = uint64_t(other.offset) + other.size;
        // Both ranges are half-open, so tags that merely touch do not overlap. With an earlier tag
        // at 128 of size 100, ending at 228, a tag at 200 of size 50 overlaps and one at 228 does
        // not. An empty tag at 200 is still reported, as it lies inside the range.
        if (other.offset < end && begin < otherEnd) return j;
    }
    return -1;
}

std::string TagTableText(iccProfileRW& profile) {
    std::string text = FormatText("Tag table (%d tags)\n", profile.tagCount);
    text += "   #  sig     type        offset        size  name\n";
    for (int32_t i = 0; i < profile.tagCount; ++i) {
        const iccTagEntry& e = profile.tags[size_t(i)];
        // The column widths are minimums: a signature shown as 0x00000000 takes ten characters and
        // shifts the rest of its row.
        text += FormatText("  %2d  %-6s  %-6s  %10u  %10u  %s\n", i,
                           QuotedSignature(e.signature).c_str(),
                           QuotedSignature(profile.GetTagTypeSignature(i)).c_str(), e.offset,
                           e.size, TagName(e.signature).c_str());
    }
    return text;
}

// Starts with a newline, so each section is set off by a blank line from whatever piece was
// written before it.
std::string TagSectionText(iccProfileRW& profile, int32_t i) {
    const iccTagEntry& e = profile.tags[size_t(i)];
    const uint32_t type = profile.GetTagTypeSignature(i);
    std::string text = FormatText("\nTag %d: %s", i, QuotedSignature(e.signature).c_str());
    const std::string name = TagName(e.signature);
    if (!name.empty()) text += " " + name;
    const char* typeName = TypeSignatureName(type);
    text += ", type " + QuotedSignature(type) + (typeName ? std::string(" ") + typeName : "");
    const int32_t owner = SharedOwner(profile, i);
    // Returning before TagTextOf means shared bytes are decoded and printed only under their
    // owner.
    if (owner >= 0)
        return text + "\n  shares its bytes with " +
               QuotedSignature(profile.tags[size_t(owner)].signature) + "\n";
    text += "\n";
    const int32_t overlapped = OverlappedEntry(profile, i);
    if (overlapped >= 0)
        text += "  overlaps the bytes of " +
                QuotedSignature(profile.tags[size_t(overlapped)].signature) + "\n";
    const TagText tag = TagTextOf(profile, i);
    // The reason is given only for a failed status. A tag can be undecoded without one, and its
    // text is appended in either case.
    if (!tag.decoded && tag.status.failed())
        text += "  not decoded: " + StatusText(tag.status) + "\n";
    text += Indented(tag.text);
    return text;
}

std::string TagsText(iccProfileRW& profile) {
    std::string text;
    for (int32_t i = 0; i < profile.tagCount; ++i) text += TagSectionText(profile, i);
    return text;
}

// Calls out once for the header and table and then once per tag, in table order, so a profile
// without tags makes a single call.
void WriteDumpText(iccProfileRW& profile, const std::string& path, uint64_t fileLength,
                   const std::function<void(const std::string&)>& out) {
    out("File: " + path + "\n" + HeaderText(profile.header, fileLength) + "\n" +
        TagTableText(profile));
    for (int32_t i = 0; i < profile.tagCount; ++i) out(TagSectionText(profile, i));
}

std::string DumpText(iccProfileRW& profile, const std::string& path, uint64_t fileLength) {
    std::string text;
    WriteDumpText(profile, path, fileLength, [&](const std::string& piece) { text += piece; });
    return text;
}

Json DumpJson(iccProfileRW& profile, const std::string& path, uint64_t fileLength) {
    Json dump;
    dump["schema"] = kDumpSchema;
    SetPathJson(dump, "file", path);
    dump["fileLength"] = fileLength;
    dump["header"] = HeaderJson(profile.header);
    // Starting from an explicit array makes a profile without tags give [] instead of null.
    Json tags = Json::array();
    for (int32_t i = 0; i < profile.tagCount; ++i) {
        const iccTagEntry& e = profile.tags[size_t(i)];
        const uint32_t type = profile.GetTagTypeSignature(i);
        Json tag;
        tag["signature"] = SignatureToText(e.signature);
        tag["type"] = SignatureToText(type);
        tag["offset"] = e.offset;
        tag["size"] = e.size;
        const int32_t owner = SharedOwner(profile, i);
        // A sharing entry is decoded through its owner, so unlike the text form the JSON repeats
        // the value and text under every tag that shares them.
        const TagText text = TagTextOf(profile, owner >= 0 ? owner : i);
        tag["decoded"] = text.decoded;
        if (owner >= 0) tag["sharesWith"] = SignatureToText(profile.tags[size_t(owner)].signature);
        // An entry that shares its bytes is not also checked for overlaps, matching the early
        // return in TagSectionText.
        const int32_t overlapped = owner >= 0 ? -1 : OverlappedEntry(profile, i);
        if (overlapped >= 0)
            tag["overlaps"] = SignatureToText(profile.tags[size_t(overlapped)].signature);
        if (text.status.failed()) {
            tag["status"] = text.status.code();
            if (text.status.reason()) tag["refusal"] = text.status.reason();
        }
        tag["value"] = text.decoded ? TagValueJson(profile, owner >= 0 ? owner : i) : Json(nullptr);
        tag["text"] = text.text;
        tags.push_back(std::move(tag));
    }
    dump["tags"] = std::move(tags);
    return dump;
}

Json DumpErrorJson(const std::string& path, iccStatus status, const std::string& message) {
    Json error = {{"status", status.code()}, {"meaning", StatusMeaning(status)}};
    // reason() can be null, and building a JSON string from a null pointer is undefined, so it is
    // tested first.
    error["reason"] = status.reason() ? Json(status.reason()) : Json(nullptr);
    error["message"] = message;
    Json object = {{"schema", kDumpSchema}};
    SetPathJson(object, "file", path);
    object["error"] = std::move(error);
    return object;
}

namespace {

// The length of the well-formed UTF-8 sequence at text[i], 0 when the byte there starts none.
size_t Utf8SequenceAt(const std::string& text, size_t i) {
    // Reading past the end gives 0, which is never a continuation byte, so a sequence cut short
    // fails its tail test without a separate length check: E2 82 at the end of the text gives 0.
    const auto byte = [&](size_t k) { return k < text.size() ? uint8_t(text[k]) : uint8_t(0); };
    const uint8_t lead = byte(i);
    const auto tail = [&](size_t k, uint8_t low = 0x80, uint8_t high = 0xBF) {
        return byte(k) >= low && byte(k) <= high;
    };
    if (lead < 0x80) return 1;
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) return tail(i + 1) ? 2 : 0;
    // A second byte below A0 would be an overlong form of a character under U+0800. This test and
    // the one for ED must precede the E1..EF range, which contains ED and would accept any
    // continuation byte.
    if (lead == 0xE0) return tail(i + 1, 0xA0) && tail(i + 2) ? 3 : 0;
    // ED A0..BF would be a UTF-16 surrogate.
    if (lead == 0xED) return tail(i + 1, 0x80, 0x9F) && tail(i + 2) ? 3 : 0;
    if (lead >= 0xE1 && lead <= 0xEF) return tail(i + 1) && tail(i + 2) ? 3 : 0;
    // The limits on the second byte keep four-byte sequences between U+10000 (F0 90) and U+10FFFF
    // (F4 8F).
    if (lead == 0xF0) return tail(i + 1, 0x90) && tail(i + 2) && tail(i + 3) ? 4 : 0;
    if (lead == 0xF4) return tail(i + 1, 0x80, 0x8F) && tail(i + 2) && tail(i + 3) ? 4 : 0;
    if (lead >= 0xF1 && lead <= 0xF3) return tail(i + 1) && tail(i + 2) && tail(i + 3) ? 4 : 0;
    return 0;
}

}  // namespace

std::string JsonText(const Json& value, int indent) {
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

// Advances by whole sequences, so a continuation byte met as a lead means malformed text. Empty
// text is valid.
bool IsUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const size_t length = Utf8SequenceAt(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string PercentEncodedBytes(const std::string& bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        const auto byte = uint8_t(c);
        // '%' itself must be encoded so that decoding gives back the exact bytes: "50%" becomes
        // "50%25". The unsigned copy keeps bytes such as E9 from comparing as negative; its halves
        // 14 and 9 give "%E9".
        if (byte < 0x20 || byte >= 0x7F || byte == '%') {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

void SetPathJson(Json& object, const std::string& key, const std::string& path) {
    object[key] = path;
    // The extra key exists only for names that are not UTF-8, so its presence tells a reader that
    // object[key] is not exact.
    if (!IsUtf8(path)) object[key + "Bytes"] = PercentEncodedBytes(path);
}
