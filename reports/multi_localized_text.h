// Texts of the multi-localized text viewer: record fields, the dump of a record's string and
// the record a scroll action selects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/multi_localized_type.h"

inline constexpr const char* kMultiLocalizedTitle = "MultiLocalizedUnicodeType";
inline constexpr const char* kNoStringsText = "No strings exist in the tag.";
inline constexpr const char* kMultiLocalizedLoadFailedText = "Error in tag data.";

// "0X656E/'en'": a language or country code as a number and as its two letters.
std::string CodeText(uint16_t code);
// "0X8/8": a length or offset in hexadecimal and decimal.
std::string NumberPairText(uint32_t value);
// "Name Record #n:", the group box title.
std::string RecordTitle(int record);

// The dump lines of the string of record n: its UTF-16 units as big-endian bytes, as many as
// the record's length (never more than the decoded units hold).
std::vector<std::string> RecordStringLines(const iccMultiLocalizedUnicodeType& object, uint32_t n);

// The string of record n as UTF-8 text: its UTF-16 units (as many as the record's length)
// up to the first zero unit; empty for a record that does not exist.
std::string RecordStringText(const iccMultiLocalizedUnicodeType& object, uint32_t n);

// The record a horizontal scroll action selects, from the bar's current position, inside
// 0 to last. code is the scroll bar's action (SB_LINELEFT, SB_THUMBTRACK, ...).
int ScrolledRecord(unsigned int code, int thumbPosition, int current, int last);
