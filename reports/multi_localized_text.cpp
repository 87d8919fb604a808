/*
 * Turns record fields and strings into display text and scroll actions into record numbers,
 * without keeping state between calls. The two string functions return nothing for a record that
 * either vector lacks, and both cut the string at the record's length or the decoded units,
 * whichever ends first.
 */
#include "reports/multi_localized_text.h"

#include <algorithm>

#include "model/description_text.h"
// The scroll bar action codes, which the record list is scrolled by.
#include "platform/win_types.h"
#include "reports/hex_line.h"
#include "reports/report_format.h"

std::string CodeText(uint16_t code) {
    std::string letters;
    // The high byte comes first and a zero byte ends the letters: 0x6500 gives 'e', and 0x0065
    // gives none.
    for (int shift : {8, 0}) {
        const char c = char(code >> shift);
        if (c == 0) break;
        letters += c;
    }
    return FormatText("0X%X/'%s'", unsigned(code), letters.c_str());
}

std::string NumberPairText(uint32_t value) {
    return FormatText("0X%X/%u", value, value);
}

std::string RecordTitle(int record) {
    return FormatText("Name Record #%d:", record);
}

std::vector<std::string> RecordStringLines(const iccMultiLocalizedUnicodeType& object, uint32_t n) {
    std::vector<std::string> lines;
    if (n >= object.records.size() || n >= object.strings.size()) return lines;
    const std::vector<uint16_t>& units = object.strings[n];
    std::vector<uint8_t> bytes;
    bytes.reserve(units.size() * 2);
    // Splitting each unit high byte first gives big-endian order on any machine: 0x0041 becomes 00
    // 41.
    for (uint16_t u : units) {
        bytes.push_back(uint8_t(u >> 8));
        bytes.push_back(uint8_t(u));
    }
    const uint64_t length = std::min<uint64_t>(object.records[n].length, bytes.size());
    // A length of 40 gives lines of 16, 16 and 8 bytes; a length of 0 gives none.
    for (uint64_t k = 0; k * kHexLineBytes < length; ++k) {
        const uint64_t start = k * kHexLineBytes;
        const int count = int(std::min<uint64_t>(kHexLineBytes, length - start));
        lines.push_back(FormatHexLine(int32_t(k), bytes.data() + start, count));
    }
    return lines;
}

std::string RecordStringText(const iccMultiLocalizedUnicodeType& object, uint32_t n) {
    if (n >= object.records.size() || n >= object.strings.size()) return {};
    const std::vector<uint16_t>& units = object.strings[n];
    // The length counts bytes, so it is halved to get units. An odd last byte is dropped here
    // though the dump still lists it: length 7 gives 3 units.
    const size_t count = std::min<uint64_t>(object.records[n].length / 2, units.size());
    return Utf16ToUtf8(std::vector<uint16_t>(units.begin(), units.begin() + ptrdiff_t(count)));
}

// A page step moves two records. Steps stop at 0 and last, but a thumb position is returned as it
// came, so the caller has to clamp it. Other codes keep the current record.
int ScrolledRecord(unsigned int code, int thumbPosition, int current, int last) {
    switch (code) {
        case SB_LINELEFT:
            return std::max(current - 1, 0);
        case SB_LINERIGHT:
            return std::min(current + 1, last);
        case SB_PAGELEFT:
            return std::max(current - 2, 0);
        case SB_PAGERIGHT:
            return std::min(current + 2, last);
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            return thumbPosition;
        default:
            return current;
    }
}
