/*
 * Re-encodes text between the version 2 'text' and 'desc' tags and the version 4 'mluc'. A
 * conversion reads the source tag into plain strings, checks that the target form can hold them
 * without loss, and then builds the new tag from scratch in big-endian order. The encoders check
 * nothing themselves, so the ASCII and language tests must come before them. A refusal is returned
 * before out is written, so the caller's bytes stay as they were, and running out of memory comes
 * back as a status instead of an exception.
 */
#include "model/text_tag_convert.h"

#include <algorithm>
#include <new>
#include <string>

#include "model/encoding.h"
#include "model/multi_localized_type.h"
#include "model/profile_edit.h"
#include "model/text_type.h"

namespace {

// The byte order mark a Unicode part may start with, as read and byte-swapped.
constexpr uint16_t kByteOrderMark = 0xFEFF;
// U+FFFE is not a character, so finding it first can only mean that the units were stored in the
// other byte order.
constexpr uint16_t kSwappedByteOrderMark = 0xFFFE;
constexpr uint16_t kLastAscii = 0x7F;

// One 'mluc' record and its string: units in host order, without byte order mark or closing 0,
// which EncodeMluc appends.
struct LocalizedText {
    uint16_t language = kLanguageEnglish;
    uint16_t country = kCountryUS;
    std::u16string units;
};

void Append32(std::vector<uint8_t>& out, uint32_t v) {
    const size_t at = out.size();
    out.resize(at + 4);
    StoreBE32(out.data() + at, v);
}

void Append16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

// 'mluc' bytes of the records in order, each string ending in a 0 unit as the model writes
// its own texts.
std::vector<uint8_t> EncodeMluc(const std::vector<LocalizedText>& texts) {
    // Works in two passes, first the header and all records, then the strings. The offsets are
    // therefore worked out ahead of the bytes they point to.
    std::vector<uint8_t> out;
    Append32(out, kTypeMultiLocalizedUnicode);
    Append32(out, 0);
    Append32(out, uint32_t(texts.size()));
    Append32(out, kNameRecordSize);
    // Offsets count from the start of the tag, and the first string follows the last record
    // directly. The header takes 16 bytes and a record 12, so a single text starts at byte 28.
    uint64_t offset = kMlucRecordsOffset + uint64_t(kNameRecordSize) * texts.size();
    for (const LocalizedText& t : texts) {
        Append16(out, t.language);
        Append16(out, t.country);
        // The length is in bytes and includes the closing 0 unit: "abc" gives 2 * (3 + 1) = 8.
        const uint32_t length = uint32_t(2 * (t.units.size() + 1));
        Append32(out, length);
        Append32(out, uint32_t(offset));
        offset += length;
    }
    // The strings must follow in the order of the records and without gaps, since the offsets
    // above were summed that way.
    for (const LocalizedText& t : texts) {
        for (char16_t unit : t.units) Append16(out, uint16_t(unit));
        Append16(out, 0);
    }
    return out;
}

// A 'desc' of the ASCII text with empty Unicode and ScriptCode parts.
std::vector<uint8_t> EncodeTextDescription(const std::string& ascii) {
    std::vector<uint8_t> out;
    Append32(out, kTypeTextDescription);
    Append32(out, 0);
    // The count includes the NUL, so "abc" is stored as 4 and an empty text as 1.
    Append32(out, uint32_t(ascii.size() + 1));
    out.insert(out.end(), ascii.begin(), ascii.end());
    out.push_back(0);
    Append32(out, 0);  // Unicode language
    Append32(out, 0);  // Unicode count
    Append16(out, 0);  // ScriptCode code
    out.push_back(0);  // ScriptCode count
    // The ScriptCode field has a fixed width and is written in full even when unused. "abc" thus
    // makes a tag of 4 + 90 = 94 bytes.
    out.resize(out.size() + kScriptCodeBytes, 0);
    return out;
}

std::vector<uint8_t> EncodeText(const std::string& ascii) {
    std::vector<uint8_t> out;
    Append32(out, kTypeText);
    Append32(out, 0);
    out.insert(out.end(), ascii.begin(), ascii.end());
    out.push_back(0);
    return out;
}

bool IsAscii(const std::string& text) {
    // Where char is signed, a byte such as 0xE9 is negative and would pass the comparison without
    // the cast.
    return std::all_of(text.begin(), text.end(), [](char c) { return uint8_t(c) <= kLastAscii; });
}

std::u16string Widened(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

// The units up to the first 0 unit, a byte order mark dropped and a swapped one undone.
std::u16string UnicodeUnits(const std::vector<uint16_t>& units) {
    // At most one of the two marks can match the first unit, and a mark with nothing after it
    // gives an empty text.
    std::u16string text;
    bool swapped = false;
    size_t i = 0;
    if (!units.empty() && units[0] == kByteOrderMark) i = 1;
    if (!units.empty() && units[0] == kSwappedByteOrderMark) i = 1, swapped = true;
    // Zero reads the same in both byte orders, so the end can be tested before swapping. In
    // swapped text 0x4100 becomes 0x0041, 'A'.
    for (; i < units.size() && units[i] != 0; ++i)
        text.push_back(char16_t(swapped ? uint16_t(units[i] << 8 | units[i] >> 8) : units[i]));
    return text;
}

// The one text of an 'mluc' that version 2 keeps, as ASCII.
iccStatus OneAsciiText(std::span<const uint8_t> tag, const iccTextConvertOptions& options,
                       std::string& ascii) {
    iccMultiLocalizedUnicodeType mluc;
    const iccStatus status = mluc.SetRawData(tag.data(), uint32_t(tag.size()));
    if (status.failed()) return status;
    // The code below reads texts[0] and texts[chosen], so at least one string must exist.
    if (mluc.strings.empty())
        return kStatusNotSupported.Because("multiLocalizedUnicode: the tag holds no text");
    std::vector<std::u16string> texts;
    // Marks, byte order and anything after a 0 unit are removed before comparing, so that texts
    // differing only in these count as the same.
    for (const auto& units : mluc.strings) texts.push_back(UnicodeUnits(units));
    // The first record stands unless an English one is found. Just the language is compared, so
    // English of any country will do, and the first such record wins.
    size_t chosen = 0;
    for (size_t i = 0; i < mluc.records.size() && i < texts.size(); ++i)
        if (mluc.records[i].language == kLanguageEnglish) {
            chosen = i;
            break;
        }
    // A single text, or one text repeated under several languages, loses nothing and passes
    // without keepOneLanguage.
    const bool allSame = std::all_of(texts.begin(), texts.end(),
                                     [&](const std::u16string& t) { return t == texts[0]; });
    if (!allSame && !options.keepOneLanguage)
        return kStatusNotSupported.Because(
            "multiLocalizedUnicode: texts in several languages, of which version 2 holds one");
    ascii.clear();
    // Only the chosen text has to be ASCII; accents in a language that is being dropped do not
    // block the conversion. On a refusal ascii holds the part before the offending unit, which the
    // callers discard.
    for (char16_t unit : texts[chosen]) {
        if (unit > kLastAscii)
            return kStatusNotSupported.Because(
                "multiLocalizedUnicode: characters outside ASCII, which a version 2 text "
                "cannot hold");
        ascii.push_back(char(unit));
    }
    return kStatusOk;
}

}  // namespace

iccStatus TextDescriptionToMluc(std::span<const uint8_t> tag, std::vector<uint8_t>& out) {
    try {
        iccTextDescriptionType desc;
        const iccStatus status = desc.SetRawData(tag.data(), uint32_t(tag.size()));
        if (status.failed()) return status;
        const std::string ascii = desc.AsciiText();
        const std::u16string unicode = UnicodeUnits(desc.unicodeText);
        // The smaller of count and field width bounds the read to the array. The text then ends at
        // its first NUL, if it has one.
        const std::string script(reinterpret_cast<const char*>(desc.scriptCodeText),
                                 std::min<size_t>(desc.scriptCodeCount, kScriptCodeBytes));
        const std::string scriptText = script.substr(0, script.find('\0'));
        // A ScriptCode text equal to the ASCII text is a mere copy and can be dropped without
        // loss.
        if (!scriptText.empty() && scriptText != ascii)
            return kStatusNotSupported.Because(
                "textDescription: a ScriptCode text other than the ASCII text, which "
                "multiLocalizedUnicode has no place for");
        std::vector<LocalizedText> texts;
        // When both parts are empty, an empty English text is still written, so the 'mluc' has a
        // record.
        if (!ascii.empty() || unicode.empty())
            texts.push_back({kLanguageEnglish, kCountryUS, Widened(ascii)});
        // The texts are compared before the language is looked at, so a Unicode copy of the ASCII
        // text adds no record, whatever language it names.
        if (!unicode.empty() && unicode != Widened(ascii)) {
            // A Unicode part that names no language is taken as English, like the ASCII part.
            const bool named = desc.unicodeLanguage != 0;
            // The language code is the high half and the country the low half: 0x656E5553 splits
            // into 0x656E 'en' and 0x5553 'US'.
            const uint16_t language =
                named ? uint16_t(desc.unicodeLanguage >> 16) : kLanguageEnglish;
            const uint16_t country = named ? uint16_t(desc.unicodeLanguage) : kCountryUS;
            // Two records for the same language and country would leave a reader to guess between
            // them. With an empty ASCII part there is no clash, and the Unicode text goes in
            // alone.
            if (!texts.empty() && language == kLanguageEnglish && country == kCountryUS)
                return kStatusNotSupported.Because(
                    "textDescription: ASCII and Unicode texts that differ under one language");
            texts.push_back({language, country, unicode});
        }
        out = EncodeMluc(texts);
        return kStatusOk;
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
}

iccStatus TextToMluc(std::span<const uint8_t> tag, std::vector<uint8_t>& out) {
    // The size is tested first, so the signature is read only when its bytes are there.
    if (tag.size() < kTagPrefixSize || LoadBE32(tag.data()) != kTypeText)
        return Corrupt("text: type signature not 'text'");
    try {
        const auto body = tag.subspan(kTagPrefixSize);
        // Without a NUL the search ends at the body's end and the whole body is the text. A tag of
        // nothing but its prefix gives an empty text.
        const std::string text(body.begin(), std::find(body.begin(), body.end(), uint8_t(0)));
        if (!IsAscii(text))
            return kStatusNotSupported.Because(
                "text: bytes outside ASCII, whose characters the tag does not name");
        out = EncodeMluc({{kLanguageEnglish, kCountryUS, Widened(text)}});
        return kStatusOk;
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
}

iccStatus MlucToTextDescription(std::span<const uint8_t> tag, std::vector<uint8_t>& out,
                                const iccTextConvertOptions& options) {
    try {
        std::string ascii;
        const iccStatus status = OneAsciiText(tag, options, ascii);
        if (status.failed()) return status;
        out = EncodeTextDescription(ascii);
        return kStatusOk;
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
}

iccStatus MlucToText(std::span<const uint8_t> tag, std::vector<uint8_t>& out,
                     const iccTextConvertOptions& options) {
    try {
        std::string ascii;
        const iccStatus status = OneAsciiText(tag, options, ascii);
        if (status.failed()) return status;
        out = EncodeText(ascii);
        return kStatusOk;
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
}

iccStatus TerminateText(std::span<const uint8_t> tag, std::vector<uint8_t>& out) {
    if (tag.size() < kTagPrefixSize || LoadBE32(tag.data()) != kTypeText)
        return Corrupt("text: type signature not 'text'");
    try {
        out.assign(tag.begin(), tag.end());
        // The search starts after the prefix, because a zero byte in the reserved word would pass
        // for the terminator. A tag that has its NUL is copied unchanged, along with any bytes
        // after it.
        if (std::find(out.begin() + kTagPrefixSize, out.end(), uint8_t(0)) == out.end())
            out.push_back(0);
        return kStatusOk;
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
}

iccStatus TextTagFor(uint32_t signature, bool version4, const std::string& text,
                     std::vector<uint8_t>& out) {
    // The encoded forms end a text at its first NUL, so anything behind one would be lost to a
    // reader.
    if (text.find('\0') != std::string::npos)
        return kStatusNotSupported.Because("text: a NUL inside the text");
    try {
        if (version4) {
            const std::optional<std::vector<uint16_t>> units = Utf8ToUtf16(text);
            if (!units) return kStatusNotSupported.Because("text: not well-formed UTF-8");
            out = EncodeMluc(
                {{kLanguageEnglish, kCountryUS, std::u16string(units->begin(), units->end())}});
            return kStatusOk;
        }
        if (!IsAscii(text))
            return kStatusNotSupported.Because(
                "text: characters outside ASCII, which a version 2 text cannot hold");
        // The signature matters only for version 2: 'cprt' becomes a 'text' tag and any other
        // signature a 'desc'.
        if (signature == MakeSignature("cprt"))
            out = EncodeText(text);
        else
            out = EncodeTextDescription(text);
        return kStatusOk;
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
}
