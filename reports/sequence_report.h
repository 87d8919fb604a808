// Texts of the profile sequence report: the count message and one text per description.
#pragma once

#include <cstdint>
#include <string>

#include "model/profile_sequence_type.h"

inline constexpr const char* kNoManufacturerRecordText =
    "No Name Record found on Device Manufacture Description.\n";
inline constexpr const char* kNoModelRecordText =
    "No Name Record found on Device Model Description.\n";
inline constexpr const char* kSequenceLoadFailedText = "Tag data fromat incorrect.";

std::string SequenceCountText(uint32_t entryCount);
// "Profile Sequence #i", the title of description i's boxes.
std::string SequenceEntryTitle(uint32_t index);
// The description's signatures, attributes and technology; withTexts adds the two device
// description texts (the version-2 report shows them inside the text).
std::string SequenceEntryText(const iccProfileSequenceEntry& entry, bool withTexts);
// Every box of the report in one text for the large text window, the device texts inside
// each description's text whatever the version: the count, then each title and text.
std::string SequenceFloodText(const iccProfileSequenceDescType& sequence);
// Whether the description text is a multiLocalizedUnicode with at least one record.
bool HasNameRecords(const iccDescriptionText& text);
