// Byte order, fixed-point numbers, signatures and dates as ICC profiles store them.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

struct iccDateTime {
    uint16_t year = 0;
    uint16_t month = 0;
    uint16_t day = 0;
    uint16_t hours = 0;
    uint16_t minutes = 0;
    uint16_t seconds = 0;
};

void SwapUInt32(void* p);
void SwapUInt16(void* p);

double S15Fixed16ToDouble(int32_t n);
double U16Fixed16ToDouble(uint32_t n);
int32_t DoubleToS15Fixed16(double v);
double U8Fixed8ToDouble(uint16_t n);
int32_t DoubleToU8Fixed8(double v);

// out receives the four characters of s, most significant byte first, and a NUL.
void SignatureToText(char out[5], uint32_t s);
std::string SignatureToText(uint32_t s);
// The four bytes as text that is always valid UTF-8 and can be read back: printable ASCII as
// it is, a backslash doubled, every other byte (NUL, control, above 0x7E) as \xNN.
std::string SignatureToEscapedText(uint32_t s);
uint32_t TextToSignature(const char* text);
// A signature as a user types it: 1 to 4 printable ASCII characters, padded with spaces;
// nothing for any other text.
std::optional<uint32_t> SignatureFromText(const std::string& text);
constexpr uint32_t MakeSignature(const char (&t)[5]) {
    return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) |
           (uint32_t(uint8_t(t[2])) << 8) | uint32_t(uint8_t(t[3]));
}

// A signature field that names nothing: no type (an empty holder, a tag of fewer than four
// bytes), or a header class or colour space not chosen yet.
inline constexpr uint32_t kNoSignature = 0xFFFFFFFF;

constexpr uint32_t PaddingTo4(uint32_t n) {
    return (n % 4) == 0 ? 0 : 4 - (n % 4);
}

void GetCurrentDateTime(iccDateTime& out);

// Big-endian access to raw bytes; callers have checked the bounds.
inline uint16_t LoadBE16(const uint8_t* p) {
    return uint16_t((p[0] << 8) | p[1]);
}
inline uint32_t LoadBE32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
inline void StoreBE16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
inline void StoreBE32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// Access to tag images that hold their numbers in the machine's byte order.
inline uint16_t LoadHost16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline uint32_t LoadHost32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void StoreHost16(uint8_t* p, uint16_t v) {
    std::memcpy(p, &v, 2);
}
inline void StoreHost32(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}
