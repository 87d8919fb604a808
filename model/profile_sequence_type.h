// The 'pseq' tag: the descriptions of the profiles that took part in making this one, each
// with a device manufacturer and a device model text.
#pragma once

#include <cstdint>
#include <vector>

#include "model/description_text.h"
#include "model/tag_type.h"

inline constexpr uint32_t kTypeProfileSequenceDesc = MakeSignature("pseq");
// Manufacturer, model, two attribute words and technology come before the two texts.
inline constexpr uint32_t kSequenceEntryNumbersSize = 20;

struct iccProfileSequenceEntry {
    // 0x2000000 when the texts are 'desc' tags, kFirstVersion4 when they are 'mluc' tags.
    uint32_t version = 0;
    // Bytes of this description in the tag: 20 plus the sizes of the two texts.
    uint32_t size = 0;
    uint32_t deviceManufacturer = 0;
    uint32_t deviceModel = 0;
    uint32_t deviceAttributes[2] = {0, 0};  // in file order: the first is bytes 8-11
    uint32_t technology = 0;
    iccDescriptionText manufacturerDesc;
    iccDescriptionText modelDesc;
};

class iccProfileSequenceDescType : public iccTagType {
public:
    iccProfileSequenceDescType() { SetTypeSignature(kTypeProfileSequenceDesc); }
    ~iccProfileSequenceDescType() override { Clear(); }

    void Clear() override;
    iccStatus Encode() override;
    iccStatus Decode() override;
    uint32_t GetRequiredSize() override;
    iccStatus ToBigEndian() override;

    uint32_t entryCount = 0;
    std::vector<iccProfileSequenceEntry> entries;

private:
    iccStatus DecodeEntry(ByteReader& in, iccProfileSequenceEntry& entry);
};
