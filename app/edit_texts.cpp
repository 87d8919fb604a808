/*
 * Converts between the values behind the Edit menu and the text or bytes that the user and the
 * clipboard see. A copied tag travels as four signature bytes followed by its data, and
 * TagClipboardBytes and TagFromClipboard must agree on that layout. The remaining functions word
 * menu items and questions, read a tag's present text for editing, and split a typed metadata
 * entry. They keep no state between calls; input that cannot be read comes back as an empty string
 * or nullopt.
 */
#include "app/edit_texts.h"

#include <algorithm>

#include "model/description_text.h"
#include "model/encoding.h"
#include "model/multi_localized_type.h"
#include "model/profile.h"
#include "model/profile_edit.h"
#include "model/signature_names.h"
#include "model/tag_type.h"
#include "model/text_type.h"

std::vector<uint8_t> TagClipboardBytes(uint32_t signature, std::span<const uint8_t> bytes) {
    std::vector<uint8_t> out(4 + bytes.size());
    // Big-endian order puts the signature's letters in reading order on any machine: 'desc'
    // becomes 64 65 73 63, and a tag of 20 bytes gives 24 in all.
    StoreBE32(out.data(), signature);
    std::copy(bytes.begin(), bytes.end(), out.begin() + 4);
    return out;
}

std::optional<ClipboardTag> TagFromClipboard(std::span<const uint8_t> bytes) {
    if (bytes.size() < 4 + kTagPrefixSize) return std::nullopt;
    return ClipboardTag{LoadBE32(bytes.data()), {bytes.begin() + 4, bytes.end()}};
}

std::string UndoItemText(const std::string& step) {
    return step.empty() ? "&Undo" : "&Undo " + step;
}

std::string RedoItemText(const std::string& step) {
    return step.empty() ? "&Redo" : "&Redo " + step;
}

std::string SharedEditQuestion(uint32_t signature, const std::vector<uint32_t>& others) {
    std::string names;
    for (size_t i = 0; i < others.size(); ++i) {
        // The last name is joined with " and ", earlier ones with a comma: three names read 'a',
        // 'b' and 'c'.
        if (i > 0) names += i + 1 == others.size() ? " and " : ", ";
        names += "'" + SignatureToText(others[i]) + "'";
    }
    return "'" + SignatureToText(signature) + "' shares its data with " + names +
           ".\nChange all of them? (No changes only '" + SignatureToText(signature) +
           "', which then gets a copy of its own.)";
}

std::string LocaleText(const NameRecord& record) {
    std::string text;
    for (uint16_t code : {record.language, record.country}) {
        if (!text.empty()) text += '_';
        // The high byte comes first: 0x656E gives 0x65 'e', then 0x6E 'n'. Bytes outside printable
        // ASCII become '?', so a damaged record cannot put control characters into a prompt.
        for (int shift : {8, 0}) {
            const char c = char(code >> shift);
            text += c >= 0x20 && c < 0x7F ? c : '?';
        }
    }
    return text;
}

std::vector<std::string> NewTagTypeNames() {
    std::vector<std::string> names;
    for (uint32_t type : NewTagTypes()) {
        const char* name = TypeSignatureName(type);
        names.push_back("'" + SignatureToText(type) + "'" + (name ? std::string(" ") + name : ""));
    }
    return names;
}

std::string TagTextForEdit(iccProfileRW& profile, int32_t index) {
    const uint32_t type = profile.GetTagTypeSignature(index);
    if (type == kTypeText) {
        iccTextType tag;
        if (tag.LoadFromProfile(index, profile).failed() || !tag.GetText()) return {};
        return tag.GetText();
    }
    if (type == kTypeTextDescription) {
        iccTextDescriptionType tag;
        if (tag.LoadFromProfile(index, profile).failed()) return {};
        if (tag.unicodeCount > 0 && !tag.unicodeText.empty()) {
            const std::string unicode = Utf16ToUtf8(tag.unicodeText);
            // A Unicode part that converts to nothing does not count as text, and the ASCII part
            // is used instead.
            if (!unicode.empty()) return unicode;
        }
        return tag.AsciiText();
    }
    // Types other than the two above are read as multiLocalizedUnicode, so the caller has to check
    // the type first.
    iccMultiLocalizedUnicodeType tag;
    if (tag.LoadFromProfile(index, profile).failed() || tag.strings.empty()) return {};
    for (size_t i = 0; i < tag.records.size() && i < tag.strings.size(); ++i)
        if (tag.records[i].language == kLanguageEnglish && tag.records[i].country == kCountryUS)
            return Utf16ToUtf8(tag.strings[i]);
    return Utf16ToUtf8(tag.strings.front());
}

std::optional<iccMetaEntry> MetaEntryFromText(const std::string& text) {
    const size_t at = text.find('=');
    // "=x" is refused for its empty key, while "a=" is accepted with an empty value and "a=b=c"
    // gives key "a" and value "b=c".
    if (at == std::string::npos || at == 0) return std::nullopt;
    return iccMetaEntry{text.substr(0, at), text.substr(at + 1)};
}
