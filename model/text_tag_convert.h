// The text tags of the two versions re-encoded into each other: a version 2 'desc'
// (textDescription) or 'text' into a version 4 'mluc' (multiLocalizedUnicode), and back. A
// conversion that would lose or guess at text refuses, saying why.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/status.h"

struct iccTextConvertOptions {
    // An 'mluc' of several languages keeps its English text (else its first) for version 2,
    // which holds one; without this such a tag is refused.
    bool keepOneLanguage = false;
};

// A 'desc' tag as an 'mluc' of its ASCII text in English (US), and of its Unicode text under
// the Unicode part's language when that text differs.
iccStatus TextDescriptionToMluc(std::span<const uint8_t> tag, std::vector<uint8_t>& out);
// A 'text' tag as an 'mluc' of its text in English (US). The text may lack its NUL.
iccStatus TextToMluc(std::span<const uint8_t> tag, std::vector<uint8_t>& out);
// An 'mluc' tag as a 'desc' tag holding its ASCII text.
iccStatus MlucToTextDescription(std::span<const uint8_t> tag, std::vector<uint8_t>& out,
                                const iccTextConvertOptions& options = {});
// An 'mluc' tag as a 'text' tag.
iccStatus MlucToText(std::span<const uint8_t> tag, std::vector<uint8_t>& out,
                     const iccTextConvertOptions& options = {});
// A 'text' tag with its missing NUL added.
iccStatus TerminateText(std::span<const uint8_t> tag, std::vector<uint8_t>& out);

// The tag bytes of the text in the type a tag of the version's texts has: 'mluc' in English
// (US) for version 4 (any UTF-8), 'text' (copyright) or 'desc' (descriptions) for version 2
// (ASCII only).
iccStatus TextTagFor(uint32_t signature, bool version4, const std::string& text,
                     std::vector<uint8_t>& out);
