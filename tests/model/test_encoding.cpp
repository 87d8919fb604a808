/*
 * Checks byte swapping, four-character signatures, fixed-point numbers, padding and the current
 * date against literal values and round trips. Literal pairs fix the encoding itself, while the
 * round trips show that nothing is lost on the way back, or at most half a step for s15Fixed16.
 * The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "model/encoding.h"

TEST(Swap, Uint32TwiceRestoresAndReadsBigEndian) {
    uint8_t bytes[4] = {0x61, 0x63, 0x73, 0x70};
    uint32_t word;
    std::memcpy(&word, bytes, 4);
    SwapUInt32(&word);
    EXPECT_EQ(word, 0x61637370u);
    SwapUInt32(&word);
    EXPECT_EQ(std::memcmp(&word, bytes, 4), 0);
}

TEST(Swap, Uint16ExchangesBytes) {
    uint8_t bytes[2] = {0x12, 0x34};
    SwapUInt16(bytes);
    EXPECT_EQ(bytes[0], 0x34);
    EXPECT_EQ(bytes[1], 0x12);
}

TEST(Signature, ToText) {
    struct Case {
        uint32_t signature;
        const char* text;
    } cases[] = {{0x6D667432, "mft2"}, {0, ""}, {0x61620000, "ab"}, {0x58595A20, "XYZ "}};
    for (const auto& c : cases) {
        // Filled with 'x' so that a missing terminator shows up, also for the signature 0, which
        // has to give an empty string.
        char out[5] = {'x', 'x', 'x', 'x', 'x'};
        SignatureToText(out, c.signature);
        EXPECT_STREQ(out, c.text);
        EXPECT_EQ(SignatureToText(c.signature), c.text);
    }
}

// Short text is filled up with zero bytes on the right, and characters after the fourth are
// ignored.
TEST(Signature, FromText) {
    EXPECT_EQ(TextToSignature("MSFT"), 0x4D534654u);
    EXPECT_EQ(TextToSignature("ab"), 0x61620000u);
    EXPECT_EQ(TextToSignature("descx"), 0x64657363u);
    EXPECT_EQ(TextToSignature(""), 0u);
    EXPECT_EQ(MakeSignature("acsp"), 0x61637370u);
}

TEST(Signature, RoundTripsEveryByteValue) {
    for (int b = 1; b < 256; ++b) {
        // The added (b == 255) turns the second byte from 0 into 1, as a zero would end the text
        // early. Bytes of 0x80 and above would spoil their neighbours if a signed char were
        // widened with its sign.
        const char text[5] = {char(b), char(255 - b + (b == 255)), 'z', char(0x80 | b), 0};
        char out[5];
        SignatureToText(out, TextToSignature(text));
        EXPECT_EQ(std::memcmp(out, text, 5), 0) << "byte " << b;
    }
}

TEST(Fixed, S15Fixed16Examples) {
    struct Case {
        double value;
        int32_t encoded;
    } cases[] = {{0.9642, 63190}, {1.0, 65536}, {0.8249, 54061}, {-1.0, -65536}, {-0.5, -32768}};
    // 0.9642 * 65536 = 63189.8 gives 63190, so the encoder rounds to the nearest step and doesn't
    // truncate.
    for (const auto& c : cases) {
        EXPECT_EQ(DoubleToS15Fixed16(c.value), c.encoded) << c.value;
        EXPECT_DOUBLE_EQ(S15Fixed16ToDouble(c.encoded), double(c.encoded) / 65536.0);
    }
}

TEST(Fixed, S15Fixed16RoundTripWithinHalfStep) {
    for (double v = -32768.0; v <= 32767.0; v += 12.345678) {
        // One step is 2^-16, so rounding to nearest is off by at most 2^-17.
        EXPECT_LE(std::fabs(S15Fixed16ToDouble(DoubleToS15Fixed16(v)) - v), std::ldexp(1.0, -17));
        EXPECT_LE(std::fabs(S15Fixed16ToDouble(DoubleToS15Fixed16(-v / 3)) + v / 3),
                  std::ldexp(1.0, -17));
    }
}

TEST(Fixed, OutOfRangeSaturatesAndNanIsZero) {
    EXPECT_EQ(DoubleToS15Fixed16(1e9), INT32_MAX);
    EXPECT_EQ(DoubleToS15Fixed16(-1e9), INT32_MIN);
    EXPECT_EQ(DoubleToS15Fixed16(std::nan("")), 0);
    EXPECT_EQ(DoubleToU8Fixed8(1e9), 65535);
    EXPECT_EQ(DoubleToU8Fixed8(std::nan("")), 0);
}

TEST(Fixed, U8Fixed8) {
    EXPECT_EQ(DoubleToU8Fixed8(2.2), 563);
    EXPECT_EQ(DoubleToU8Fixed8(1.0), 256);
    EXPECT_DOUBLE_EQ(U8Fixed8ToDouble(563), 563.0 / 256.0);
}

TEST(Padding, ToFour) {
    // A multiple of four, 0 included, needs 0 bytes and not 4.
    const uint32_t inputs[] = {8, 9, 10, 11, 0};
    const uint32_t expected[] = {0, 3, 2, 1, 0};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(PaddingTo4(inputs[i]), expected[i]);
}

TEST(DateTime, CurrentIsPlausible) {
    iccDateTime now;
    GetCurrentDateTime(now);
    EXPECT_GE(now.year, 2024);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    EXPECT_GE(now.day, 1);
    EXPECT_LE(now.day, 31);
    EXPECT_LE(now.hours, 23);
    EXPECT_LE(now.minutes, 59);
    // 60 allows for a leap second.
    EXPECT_LE(now.seconds, 60);
}
