// The 'dict' dictionary tag (the 'meta' tag): name and value strings, each pair with an
// optional display name and display value in several languages ('mluc' tags).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/file_order_tag.h"
#include "model/multi_localized_type.h"

inline constexpr uint32_t kTypeDict = MakeSignature("dict");
// Type, reserved, record count and record length.
inline constexpr uint32_t kDictHeaderSize = 16;
// A record is two (offset, size) pairs, or three or four with the display name and value.
inline constexpr uint32_t kDictPairSize = 8;
inline constexpr uint32_t kDictRecordSizes[] = {16, 24, 32};

// Where one element of a record lies in the tag; offset 0 is an absent element.
struct DictPosition {
    uint32_t offset = 0;
    uint32_t size = 0;
};

// A display name or value: the stored bytes and their decoded records.
struct DictLocalized {
    DictPosition at;
    // Little CMS writes the body of the 'mluc' tag without its type and reserved bytes; such
    // bodies are read as well, their string offsets counted from 8 bytes before them.
    bool bare = false;
    std::vector<uint8_t> stored;
    std::shared_ptr<iccMultiLocalizedUnicodeType> text;
};

struct DictEntry {
    DictPosition nameAt;
    DictPosition valueAt;
    std::vector<uint16_t> name;  // UTF-16 units
    std::vector<uint16_t> value;
    // Present only when the record is long enough and its offset is not 0.
    DictLocalized displayName;
    DictLocalized displayValue;

    bool HasValue() const { return valueAt.offset != 0; }
};

class iccDictType : public iccFileOrderTagType {
public:
    iccDictType() { SetTypeSignature(kTypeDict); }

    void Clear() override;
    iccStatus Decode() override;
    uint32_t GetRequiredSize() override;

    uint32_t count = 0;
    uint32_t recordSize = 16;
    std::vector<DictEntry> entries;

protected:
    iccStatus Write(ByteWriter& out) const override;

private:
    iccStatus DecodeLocalized(DictLocalized& localized) const;
};

// The text of the first record of a display name or value, or of its 'en' record when it has
// one; empty when there is none.
std::string LocalizedText(const DictLocalized& localized);
