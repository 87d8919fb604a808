/*
 * Converts between values in memory and the forms ICC profiles store: byte order, fixed-point
 * numbers, four-character signatures and dates. The functions keep no state of their own;
 * conversions to fixed point clamp what does not fit instead of failing.
 */
#include "model/encoding.h"

#include <cmath>
#include <ctime>
#include <utility>

void SwapUInt32(void* p) {
    auto* b = static_cast<uint8_t*>(p);
    std::swap(b[0], b[3]);
    std::swap(b[1], b[2]);
}

void SwapUInt16(void* p) {
    auto* b = static_cast<uint8_t*>(p);
    std::swap(b[0], b[1]);
}

double S15Fixed16ToDouble(int32_t n) {
    return double(n) / 65536.0;
}

double U16Fixed16ToDouble(uint32_t n) {
    return double(n) / 65536.0;
}

int32_t DoubleToS15Fixed16(double v) {
    // Out-of-range values saturate and NaN becomes 0, so no caller sees undefined conversion.
    if (std::isnan(v)) return 0;
    // Rounds to nearest, halves upward, for negative values too: 0.9642 scales to 63189.8 and
    // becomes 63190.
    const double scaled = std::floor(v * 65536.0 + 0.5);
    if (scaled >= 2147483647.0) return INT32_MAX;
    if (scaled <= -2147483648.0) return INT32_MIN;
    return int32_t(scaled);
}

double U8Fixed8ToDouble(uint16_t n) {
    return double(n) / 256.0;
}

int32_t DoubleToU8Fixed8(double v) {
    if (std::isnan(v) || v <= 0.0) return 0;
    // Truncation below completes the rounding, as v is positive here: 2.2 gives 563.7 and then
    // 563.
    const double scaled = v * 256.0 + 0.5;
    if (scaled >= 65535.0) return 65535;
    return int32_t(scaled);
}

void SignatureToText(char out[5], uint32_t s) {
    out[0] = char(s >> 24);
    out[1] = char(s >> 16);
    out[2] = char(s >> 8);
    out[3] = char(s);
    out[4] = 0;
}

std::string SignatureToText(uint32_t s) {
    char text[5];
    SignatureToText(text, s);
    // Stops at the first zero byte, so 0x41420043 gives just "AB".
    return std::string(text);
}

std::string SignatureToEscapedText(uint32_t s) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    // 0x41005C7F becomes A\x00\\\x7f.
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto c = uint8_t(s >> shift);
        if (c == '\\') {
            text += "\\\\";
        } else if (c >= 0x20 && c <= 0x7E) {
            text += char(c);
        } else {
            text += "\\x";
            text += kHex[c >> 4];
            text += kHex[c & 0xF];
        }
    }
    return text;
}

// Nothing is read after the NUL; the remaining bytes become 0, so "ab" gives 0x61620000 and a null
// pointer 0.
uint32_t TextToSignature(const char* text) {
    uint32_t s = 0;
    bool ended = text == nullptr;
    for (int i = 0; i < 4; ++i) {
        uint8_t c = 0;
        if (!ended) {
            c = uint8_t(text[i]);
            ended = c == 0;
        }
        s = (s << 8) | c;
    }
    return s;
}

std::optional<uint32_t> SignatureFromText(const std::string& text) {
    if (text.empty() || text.size() > 4) return std::nullopt;
    for (char c : text)
        if (uint8_t(c) < 0x20 || uint8_t(c) > 0x7E) return std::nullopt;
    std::string four = text;
    // Pads with spaces, where TextToSignature alone would pad with zeros: "XYZ" becomes
    // 0x58595A20.
    four.resize(4, ' ');
    return TextToSignature(four.c_str());
}

// Gives local time, not UTC; tm counts years from 1900 and months from 0.
void GetCurrentDateTime(iccDateTime& out) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    out.year = uint16_t(local.tm_year + 1900);
    out.month = uint16_t(local.tm_mon + 1);
    out.day = uint16_t(local.tm_mday);
    out.hours = uint16_t(local.tm_hour);
    out.minutes = uint16_t(local.tm_min);
    out.seconds = uint16_t(local.tm_sec);
}
