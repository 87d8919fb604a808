/*
 * Keeps a description in one of two tag types, chosen by profile version, and gives its text out
 * as a string. CreateFor empties the holder and makes the one object; setting, reading and
 * encoding then work on whichever is there. CreateFor returns no status, so its callers learn of a
 * memory failure from the pointer left null. The UTF-16 conversion needs no holder and serves
 * GetText.
 */
#include "model/description_text.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "model/header.h"

namespace {

// The caller must keep surrogates and values above 0x10FFFF out. As an example, 0x20AC takes the
// three-byte form E2 82 AC.
void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string Utf16ToUtf8(const uint16_t* units, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        uint32_t c = units[i];
        const bool high = c >= 0xD800 && c < 0xDC00;
        if (high && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
            // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; the extra step
            // of i then passes over the low half.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;  // an unpaired surrogate
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::string Utf16ToUtf8(const std::vector<uint16_t>& units) {
    // Cuts at the first NUL unit, or takes everything if there is none; the overload above
    // converts a NUL like other units.
    const auto end = std::find(units.begin(), units.end(), uint16_t(0));
    return Utf16ToUtf8(units.data(), size_t(end - units.begin()));
}

void iccDescriptionText::CreateFor(uint32_t profileVersion) {
    Release();
    try {
        if (IsVersion4(profileVersion))
            multiLocalized = std::make_unique<iccMultiLocalizedUnicodeType>();
        else
            textDescription = std::make_unique<iccTextDescriptionType>();
    } catch (const std::bad_alloc&) {
        Release();
    }
}

void iccDescriptionText::Release() {
    textDescription.reset();
    multiLocalized.reset();
}

iccTagType* iccDescriptionText::Held() const {
    if (textDescription) return textDescription.get();
    return multiLocalized.get();
}

iccStatus iccDescriptionText::SetText(const char* text) {
    if (textDescription) return textDescription->SetText(text);
    if (multiLocalized) return multiLocalized->SetText(text);
    return kStatusFailed.Because("description: holds no text object");
}

std::optional<std::string> iccDescriptionText::GetText() const {
    if (textDescription) return textDescription->AsciiText();
    if (multiLocalized) {
        const auto* units = multiLocalized->FindString(kLanguageEnglish);
        if (!units) return std::nullopt;
        return Utf16ToUtf8(*units);
    }
    return std::nullopt;
}

uint32_t iccDescriptionText::Size() const {
    const iccTagType* held = Held();
    return held ? held->size : 0;
}

const uint8_t* iccDescriptionText::TagBytes() {
    iccTagType* held = Held();
    // The status of the encoding is dropped here; EncodeInto returns it.
    return held ? held->EncodedBytes().bytes.data() : nullptr;
}

iccStatus iccDescriptionText::EncodeInto(uint8_t* dest, uint64_t capacity) {
    iccTagType* held = Held();
    if (!held) return kStatusFailed.Because("description: holds no text object");
    // Must come before the room check, because size and raw describe the current text only once
    // encoding is done.
    const iccStatus status = held->Encode();
    if (status.failed()) return status;
    // Nothing is written to dest unless the whole tag fits; room beyond size is left as it was.
    if (!dest || held->size > capacity || !held->raw)
        return kStatusFailed.Because("description: encoded text larger than its room");
    std::memcpy(dest, held->raw.get(), held->size);
    return kStatusOk;
}

iccStatus iccDescriptionText::SetFromImageAsTextDescription(const uint8_t* image,
                                                            uint32_t available) {
    // The version serves only to make CreateFor choose textDescription, so IsVersion4 has to be
    // false for it.
    CreateFor(0x2000000);
    if (!textDescription) return kStatusNoMemory;
    return textDescription->SetFromImage(image, available);
}

iccStatus iccDescriptionText::SetFromImageAsMultiLocalized(const uint8_t* image,
                                                           uint32_t available) {
    CreateFor(kFirstVersion4);
    if (!multiLocalized) return kStatusNoMemory;
    return multiLocalized->SetFromImage(image, available);
}

iccStatus iccDescriptionText::SetFromTag(uint32_t profileVersion, const uint8_t* bytes,
                                         uint32_t n) {
    // The type follows the profile's version, not the signature inside bytes. The old text is gone
    // even if SetRawData fails.
    CreateFor(profileVersion);
    iccTagType* held = Held();
    if (!held) return kStatusNoMemory;
    return held->SetRawData(bytes, n);
}
