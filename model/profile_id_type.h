// The 'psid' profile sequence identifier tag: for each profile of the sequence its 16-byte
// profile ID and its description ('mluc').
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/file_order_tag.h"
#include "model/multi_localized_type.h"

inline constexpr uint32_t kTypeProfileSequenceId = MakeSignature("psid");
// Type, reserved and the count.
inline constexpr uint32_t kProfileIdHeaderSize = 12;
inline constexpr uint32_t kProfileIdPositionSize = 8;
inline constexpr uint32_t kProfileIdBytes = 16;

struct ProfileIdEntry {
    uint32_t offset = 0;  // from the start of the tag
    uint32_t size = 0;
    std::array<uint8_t, kProfileIdBytes> id{};
    std::vector<uint8_t> storedDescription;  // the 'mluc' tag as stored
    std::shared_ptr<iccMultiLocalizedUnicodeType> description;
};

class iccProfileSequenceIdType : public iccFileOrderTagType {
public:
    iccProfileSequenceIdType() { SetTypeSignature(kTypeProfileSequenceId); }

    void Clear() override;
    iccStatus Decode() override;
    uint32_t GetRequiredSize() override;

    uint32_t count = 0;
    std::vector<ProfileIdEntry> entries;

protected:
    iccStatus Write(ByteWriter& out) const override;
};
