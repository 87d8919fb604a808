// The 'text' tag (a NUL-terminated ASCII text) and the 'desc' textDescription tag of
// version 2 profiles (ASCII, Unicode and ScriptCode parts).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/tag_type.h"

inline constexpr uint32_t kTypeText = MakeSignature("text");
inline constexpr uint32_t kTypeTextDescription = MakeSignature("desc");

// The fixed bytes of a 'desc' tag besides its ASCII and Unicode texts: type, reserved, the
// ASCII count, language and Unicode count, ScriptCode code, count and 67 bytes.
inline constexpr uint32_t kTextDescriptionFixedBytes = 90;
inline constexpr uint32_t kScriptCodeBytes = 67;
// The fixed bytes up to the end of the Unicode part: type, reserved, the ASCII count,
// language and Unicode count.
inline constexpr uint32_t kTextDescriptionTextBytes = 20;

class iccTextType : public iccTagType {
public:
    iccTextType() { SetTypeSignature(kTypeText); }

    iccStatus Decode() override;
    uint32_t GetRequiredSize() override;
    iccStatus ToBigEndian() override;

    // The text inside the held bytes; null when no tag is held. A tag that ends without its
    // NUL gives all its bytes after the prefix.
    const char* GetText() const;
    // Whether the text ends at a NUL inside the tag, as it should.
    bool HasNul() const;
    // Builds the whole tag from a C string; a null string counts as empty.
    iccStatus SetText(const char* text);
    // Sets the tag from a host-order image of at most available bytes: the type as a host
    // word, a reserved word, the text and its NUL.
    iccStatus SetFromImage(const uint8_t* image, uint32_t available);
};

class iccTextDescriptionType : public iccTagType {
public:
    iccTextDescriptionType() { SetTypeSignature(kTypeTextDescription); }
    ~iccTextDescriptionType() override { Clear(); }

    void Clear() override;
    iccStatus Encode() override;
    // A tag that ends inside its ScriptCode part keeps the parts before it and what is
    // present of the ScriptCode part; scriptCodeCutShort tells that it was cut.
    iccStatus Decode() override;
    // The bytes up to the end of the Unicode part: what the texts need.
    uint32_t GetRequiredSize() override;
    iccStatus ToBigEndian() override;

    // Fills the ASCII, Unicode and ScriptCode parts from a C string and encodes them.
    iccStatus SetText(const char* text);
    // Sets the tag from a host-order image of at most available bytes.
    iccStatus SetFromImage(const uint8_t* image, uint32_t available);
    // The bytes a host-order image claims (ASCII count + 2 x Unicode count + 90), or 0 when
    // fewer than available bytes hold its counts.
    static uint64_t ImageSize(const uint8_t* image, uint32_t available);

    // The ASCII part up to its first NUL, never reading past the count.
    std::string AsciiText() const;

    uint32_t asciiCount = 0;
    std::vector<char> asciiText;
    uint32_t unicodeLanguage = 0;
    uint32_t unicodeCount = 0;
    std::vector<uint16_t> unicodeText;  // host order
    uint16_t scriptCodeCode = 0;
    uint8_t scriptCodeCount = 0;
    uint8_t scriptCodeText[kScriptCodeBytes] = {};
    // The decoded tag ended before the last of its 67 ScriptCode bytes; what was missing
    // reads as zero.
    bool scriptCodeCutShort = false;
};
