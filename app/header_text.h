// The texts of the main window's header panel and tag table, computed from header values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/header.h"
#include "model/profile.h"
#include "model/status.h"
#include "resources/ids_main_window.h"

std::string SizeText(uint32_t size);
std::string VersionText(uint32_t version);
std::string DeviceClassText(uint32_t deviceClass);
std::string DateTimeText(const iccDateTime& dateTime);
std::string FlagsText(uint32_t flags);
std::string ModelText(uint32_t model);
std::string AttributesText(uint32_t firstAttributeWord);
std::string IntentText(uint32_t renderingIntent);
// Each component rounded to five decimals; the text ends with a line feed.
std::string IlluminantText(const int32_t illuminant[3]);

struct HeaderFieldText {
    int controlId;
    std::string text;
};
// Every value field of the header panel, top to bottom.
std::vector<HeaderFieldText> HeaderFieldTexts(const iccHeader& header);

// Offsets and sizes of the tag table: 0 decimal, 1 upper-case hexadecimal without prefix.
inline constexpr int kNumberFormatDecimal = 0;
inline constexpr int kNumberFormatHexadecimal = 1;
std::string TagNumberText(uint32_t value, int numberFormat);

// kStatusWarnMisaligned at the first entry whose offset is not a multiple of 4, else kStatusOk.
iccStatus CheckTagAlignment(const iccTagEntry* entries, int32_t count);

// "Tag Table (%d tags):"
std::string TagTableCaption(int32_t tagCount);
