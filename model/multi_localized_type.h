// The 'mluc' multiLocalizedUnicode tag of version 4 profiles: a table of records, each a
// language, a country and one UTF-16 string.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/tag_type.h"

inline constexpr uint32_t kTypeMultiLocalizedUnicode = MakeSignature("mluc");
inline constexpr uint32_t kNameRecordSize = 12;
inline constexpr uint32_t kMlucRecordsOffset = 16;
inline constexpr uint16_t kLanguageEnglish = 0x656E;  // 'en'
inline constexpr uint16_t kCountryUS = 0x5553;        // 'US'

struct NameRecord {
    uint16_t language = 0;
    uint16_t country = 0;
    uint32_t length = 0;  // bytes of the string
    uint32_t offset = 0;  // from the start of the tag
};

class iccMultiLocalizedUnicodeType : public iccTagType {
public:
    iccMultiLocalizedUnicodeType() { SetTypeSignature(kTypeMultiLocalizedUnicode); }
    ~iccMultiLocalizedUnicodeType() override;

    // Releases the records and strings; the held bytes and size stay.
    void Clear() override;
    iccStatus Encode() override;
    iccStatus Decode() override;
    uint32_t GetRequiredSize() override;
    iccStatus ToBigEndian() override;

    iccStatus AllocateRecords(uint32_t count);
    iccStatus SetRecord(uint32_t index, const NameRecord& record);
    // Sets every record and gives each the next free offset after the record table.
    iccStatus LayOutRecords(std::span<const uint16_t> languages,
                            std::span<const uint16_t> countries, std::span<const uint32_t> lengths);
    // Writes length / 2 units into the record's string, unit j being byte j of bytes.
    iccStatus SetRecordFromAscii(uint32_t index, const char* bytes);
    // One 'en'/'US' record holding the text and a terminating 0 unit.
    iccStatus SetText(const char* text);
    // Sets the tag from a host-order image of at most available bytes.
    iccStatus SetFromImage(const uint8_t* image, uint32_t available);
    // 16 + record count x record size + the sum of the record lengths of a host-order image,
    // or 0 when its record table does not fit in available bytes.
    static uint64_t ImageSize(const uint8_t* image, uint32_t available);

    // The string of the first record with that language, or null.
    const std::vector<uint16_t>* FindString(uint16_t language) const;

    uint32_t recordCount = 0;
    uint32_t recordSize = kNameRecordSize;
    std::vector<NameRecord> records;
    std::vector<std::vector<uint16_t>> strings;  // host order, length / 2 units each
};
