/*
 * Converts a copy of the tag from file order to host order in place, then reads its header and
 * records with bounds checks and formats them for display. NamedColorToHostOrder has to run before
 * the two Read functions, because they copy numbers without swapping. Damaged or short tags are
 * not errors here: conversion stops and reads return less where the bytes end.
 */
#include "viewers/named_colour.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "model/byte_reader.h"
#include "model/tag_type.h"

namespace {

constexpr uint32_t kXyzPcs = MakeSignature("XYZ ");
// Scroll codes of the windowing layer (SB_*), which this plain code does not include.
constexpr unsigned kLineLeft = 0, kLineRight = 1, kPageLeft = 2, kPageRight = 3;
constexpr unsigned kThumbPosition = 4, kThumbTrack = 5;

template <class... Args>
std::string Format(const char* format, Args... args) {
    char text[128];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// Rewrites the big-endian number of width bytes at the reader's position in host order.
template <class T>
bool SwapNext(ByteReader& in, uint8_t* base) {
    // Taken before the read moves the reader on, so that the value is written back over its own
    // bytes.
    const uint64_t at = in.position();
    T value;
    bool read;
    if constexpr (sizeof(T) == 2) {
        read = in.u16(value);
    } else {
        read = in.u32(value);
    }
    // Copied with memcpy because the offset need not be aligned for T.
    if (read) std::memcpy(base + at, &value, sizeof value);
    return read;
}

// A host-order number at offset, when it lies inside the bytes.
template <class T>
bool HostAt(const std::vector<uint8_t>& image, uint64_t offset, T& out) {
    ByteReader in(image.data(), image.size());
    // Copies the bytes as they stand, so the number is right only once the image is in host order.
    return in.seek(offset) && in.copy(&out, sizeof out);
}

// A name field: up to its first zero, never past the field or the bytes.
std::string NameAt(const std::vector<uint8_t>& image, uint64_t offset) {
    ByteReader in(image.data(), image.size());
    if (!in.seek(offset)) return {};
    std::span<const uint8_t> field;
    // Asking for no more than remains lets a name cut off by the end of the bytes still show its
    // beginning.
    if (!in.bytes(std::min<uint64_t>(kColourNameSize, in.remaining()), field)) return {};
    // Without a zero, end is the field's end and all 32 bytes form the name.
    const auto end = std::find(field.begin(), field.end(), uint8_t(0));
    return std::string(field.begin(), end);
}

uint64_t RecordSize(uint32_t deviceCount) {
    // Four device values make a record of 38 + 2 * 4 = 46 bytes. Widening before the
    // multiplication keeps a huge count from wrapping.
    return kColourRecordBase + 2 * uint64_t(deviceCount);
}

}  // namespace

iccStatus NamedColorToHostOrder(std::vector<uint8_t>& image) {
    ByteReader in(image.data(), image.size());
    uint32_t signature = 0;
    // Checked before the first write, so a tag of another type is left unchanged.
    if (!in.u32(signature) || signature != kNamedColor2Signature) return kStatusWrongImageType;
    uint8_t* base = image.data();
    std::memcpy(base, &signature, 4);
    uint32_t counts[3] = {};  // flag, colour count, device count
    in.seek(kTagPrefixSize);
    for (uint32_t& value : counts) {
        const uint64_t at = in.position();
        // A header that ends early still counts as success; the numbers before the cut stay
        // converted.
        if (!SwapNext<uint32_t>(in, base)) return kStatusOk;
        std::memcpy(&value, base + at, 4);
    }
    const uint32_t count = counts[1], deviceCount = counts[2];
    const uint64_t recordSize = RecordSize(deviceCount);
    // With four device values, record 2 starts at 84 + 2 * 46 = 176 and its numbers at 208. The
    // first record that runs out of bytes ends the loop, whatever count claims.
    for (uint64_t n = 0; n < count; ++n) {
        // 64-bit offsets: a count from a damaged tag may claim far more records than exist.
        if (!in.seek(kNamedColorHeaderSize + n * recordSize) || !in.skip(kColourNameSize))
            return kStatusOk;
        for (uint64_t k = 0; k < 3 + uint64_t(deviceCount); ++k)
            if (!SwapNext<uint16_t>(in, base)) return kStatusOk;
    }
    return kStatusOk;
}

// Each field is read on its own, so a short image keeps the defaults of those it lacks. The suffix
// at 52 ends at 84, where the records begin.
NamedColorHeader ReadNamedColorHeader(const std::vector<uint8_t>& image) {
    NamedColorHeader header;
    HostAt(image, 8, header.vendorFlag);
    HostAt(image, 12, header.count);
    HostAt(image, 16, header.deviceCount);
    header.prefix = NameAt(image, 20);
    header.suffix = NameAt(image, 52);
    return header;
}

NamedColorRecord ReadNamedColorRecord(const std::vector<uint8_t>& image, uint32_t deviceCount,
                                      uint32_t n) {
    NamedColorRecord record;
    const uint64_t start = kNamedColorHeaderSize + uint64_t(n) * RecordSize(deviceCount);
    if (start >= image.size()) return record;
    record.rootName = NameAt(image, start);
    // The first value outside the bytes ends the loop, so pcsCount tells how many leading entries
    // of pcs are real.
    for (uint32_t k = 0; k < 3 && HostAt(image, start + 32 + 2 * k, record.pcs[k]); ++k)
        record.pcsCount = k + 1;
    // Only the values returned are capped; the record's start above uses the full deviceCount, as
    // the stored records do.
    const uint32_t shown = std::min(deviceCount, kShownDeviceValues);
    for (uint32_t k = 0; k < shown; ++k) {
        uint16_t value;
        if (!HostAt(image, start + kColourRecordBase + 2 * k, value)) break;
        record.device.push_back(value);
    }
    return record;
}

std::string VendorFlagText(uint32_t flag) {
    // The # flag adds the prefix except for zero: 31 gives "0x1f" and 0 gives "0".
    return Format("%#x", flag);
}

std::string CountText(uint32_t count) {
    return Format("%u", count);
}

std::vector<std::string> PcsLabelTexts(uint32_t pcsSignature) {
    // Any PCS other than XYZ is labelled as Lab, matching the choice in PcsValueText.
    if (pcsSignature == kXyzPcs) return {"CIE X:", "CIE Y:", "CIE Z:"};
    return {"CIE L*:", "CIE a*:", "CIE b*:"};
}

std::string PcsValueText(uint32_t pcsSignature, int k, uint16_t value) {
    double number;
    if (pcsSignature == kXyzPcs) {
        // The full range maps to 0 to 199.997, so 32768 shows as 100.000.
        number = value * 199.997 / 65535;
    } else if (k == 0) {
        // L* reaches 100 at 65280, since 65280 / 652.8 = 100.
        number = value / 652.8;
    } else {
        // 32768 is the neutral point: it gives 0, and a value of 0 gives -128.
        number = (double(value) - 32768) / 256;
    }
    return Format("%u (%6.3f)", unsigned(value), number);
}

std::string DeviceValueText(uint16_t value) {
    // 257 * 255 is 65535, so full scale gives 255; adding 0.5 before the cast rounds to nearest.
    return Format("%5u (%3d)", unsigned(value), int(value / 257.0 + 0.5));
}

int64_t LastColourIndex(uint32_t count) {
    return count > 0 ? int64_t(count) - 1 : 0;
}

int64_t ScrolledColourIndex(unsigned code, int64_t p, int64_t thumb, uint32_t count) {
    const int64_t last = LastColourIndex(count);
    // A page is a tenth of the colours: 250 give 25, and a page right from 240 stops at 249.
    const int64_t page = int64_t(count / 10);
    switch (code) {
        case kLineLeft:
            return std::max<int64_t>(p - 1, 0);
        case kLineRight:
            return std::min(p + 1, last);
        case kPageLeft:
            return std::max<int64_t>(p - page, 0);
        case kPageRight:
            return std::min(p + page, last);
        case kThumbPosition:
        case kThumbTrack:
            // Returned without clamping, so the scroll bar's range has to match the colour
            // indices.
            return thumb;
        default:
            return p;
    }
}

std::string MaximumIndexText(int64_t lastIndex) {
    return Format("%s%d\n", "ERROR: Maximum index is ", int(lastIndex));
}
