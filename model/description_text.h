// One description text: a textDescription ('desc') in version 2 profiles, a
// multiLocalizedUnicode ('mluc') in version 4 profiles.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "model/multi_localized_type.h"
#include "model/text_type.h"

class iccDescriptionText {
public:
    // Empty: holds neither kind.
    iccDescriptionText() = default;
    // Holds an empty object of the kind the profile version asks for.
    explicit iccDescriptionText(uint32_t profileVersion) { CreateFor(profileVersion); }

    void CreateFor(uint32_t profileVersion);
    void Release();
    bool IsEmpty() const { return !textDescription && !multiLocalized; }

    iccStatus SetText(const char* text);
    // The ASCII text of a textDescription, or the first 'en' string of a multiLocalizedUnicode
    // up to its first 0 unit, as UTF-8; nothing when there is none or the holder is empty.
    std::optional<std::string> GetText() const;
    uint32_t Size() const;
    // The held object's tag bytes after encoding; null when empty or the encode fails.
    const uint8_t* TagBytes();
    // Encodes the held object and copies its bytes to dest, which holds capacity bytes.
    iccStatus EncodeInto(uint8_t* dest, uint64_t capacity);

    iccStatus SetFromImageAsTextDescription(const uint8_t* image, uint32_t available);
    iccStatus SetFromImageAsMultiLocalized(const uint8_t* image, uint32_t available);
    // Fills the holder from tag bytes in file order, of the kind the profile version asks for.
    iccStatus SetFromTag(uint32_t profileVersion, const uint8_t* bytes, uint32_t n);

    std::unique_ptr<iccTextDescriptionType> textDescription;
    std::unique_ptr<iccMultiLocalizedUnicodeType> multiLocalized;

private:
    iccTagType* Held() const;
};

// UTF-16 code units, up to the first 0 unit, as UTF-8.
std::string Utf16ToUtf8(const std::vector<uint16_t>& units);
// count UTF-16 code units as UTF-8, 0 units included; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const uint16_t* units, size_t count);
