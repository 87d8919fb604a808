/*
 * Converts the profile header between its 128 file bytes and the host-order struct, fills in
 * defaults and checks a decoded header. The struct's memory layout is the file layout, so a plain
 * copy and one SwapHeader call make up either direction.
 */
#include "model/header.h"

#include <cmath>
#include <cstring>

namespace {

constexpr size_t kDateOffset = 24;
constexpr size_t kDateFields = 6;
constexpr size_t kFirstWords = 6;    // offsets 0-20
constexpr size_t kMiddleWords = 11;  // offsets 36-76
constexpr size_t kMiddleOffset = 36;
constexpr size_t kCreatorOffset = 80;

}  // namespace

// The swapped ranges join up: 24 + 6 * 2 = 36 and 36 + 11 * 4 = 80. The profile ID and reserved
// bytes after offset 84 have no byte order and stay untouched.
void iccHeader::SwapHeader() {
    auto* bytes = reinterpret_cast<uint8_t*>(this);
    for (size_t i = 0; i < kFirstWords; ++i) SwapUInt32(bytes + 4 * i);
    for (size_t i = 0; i < kDateFields; ++i) SwapUInt16(bytes + kDateOffset + 2 * i);
    for (size_t i = 0; i < kMiddleWords; ++i) SwapUInt32(bytes + kMiddleOffset + 4 * i);
    SwapUInt32(bytes + kCreatorOffset);
}

iccStatus iccHeader::Validate(std::optional<uint32_t> expectedSize) const {
    if (magic != kMagicAcsp) return Corrupt("header: magic field is not 'acsp'");
    if (expectedSize && size != *expectedSize) return kStatusWarnHeader;
    // An X of 0.9600 is 0.0042 from D50 and passes; 0.9500 is 0.0142 away and gives the warning.
    if (std::fabs(S15Fixed16ToDouble(illuminant[0]) - kD50X) > kD50Tolerance ||
        std::fabs(S15Fixed16ToDouble(illuminant[1]) - kD50Y) > kD50Tolerance ||
        std::fabs(S15Fixed16ToDouble(illuminant[2]) - kD50Z) > kD50Tolerance)
        return kStatusWarnHeader;
    return kStatusOk;
}

void iccHeader::SetDefaults() {
    *this = iccHeader{};
    size = kHeaderSize;
    cmmType = MakeSignature("Lino");
    version = 0x02200000;
    deviceClass = kNoSignature;
    colorSpace = kNoSignature;
    pcs = MakeSignature("Lab ");
    GetCurrentDateTime(dateTime);
    magic = kMagicAcsp;
    platform = MakeSignature("MSFT");
    illuminant[0] = DoubleToS15Fixed16(kD50X);
    illuminant[1] = DoubleToS15Fixed16(kD50Y);
    illuminant[2] = DoubleToS15Fixed16(kD50Z);
    creator = MakeSignature("QZ  ");
}

void iccHeader::ToFileBytes(uint8_t out[kHeaderSize]) const {
    // Swapping a copy keeps this header in host order.
    iccHeader copy = *this;
    copy.SwapHeader();
    std::memcpy(out, &copy, kHeaderSize);
}

void iccHeader::FromFileBytes(const uint8_t in[kHeaderSize]) {
    std::memcpy(this, in, kHeaderSize);
    SwapHeader();
}

bool IsVersion4(uint32_t version) {
    return version > kLastVersion2;
}
