/*
 * Parses, re-encodes and samples display gamma curves kept as integer tables or as three
 * power-curve parameters per channel. Decode commits to the fields after a whole body has been
 * read, Write emits the same layout from them, and Sample turns either form into fractions. The
 * form word selects which fields count; Decode leaves those of the other form untouched.
 */
#include "model/vcgt_type.h"

#include <algorithm>
#include <cmath>
#include <new>

void iccVcgtType::Clear() {
    form = kVcgtTableForm;
    channels = entryCount = entrySize = 0;
    entries.clear();
    formula = {};
    iccTagType::Clear();
}

uint32_t iccVcgtType::GetRequiredSize() {
    if (form == kVcgtFormulaForm) return kVcgtFormulaTagSize;
    // An entry size of zero is the state Clear leaves, a table with no body yet.
    if (entrySize == 0) return kVcgtHeaderSize;
    // Worked out in 64 bits and capped, because 65535 channels of 65535 two-byte entries would
    // take 8589672450 bytes. An ordinary 3 by 256 table of two-byte entries needs 18 + 1536 =
    // 1554.
    const uint64_t n = kVcgtTableHeaderSize + uint64_t(channels) * entryCount * entrySize;
    return n > UINT32_MAX ? UINT32_MAX : uint32_t(n);
}

iccStatus iccVcgtType::Decode() {
    if (CheckTypeSignature(kTypeVcgt).failed()) return kWrongTypeSignature;
    ByteReader in = Reader();
    uint32_t kind = 0;
    if (!in.seek(kTagPrefixSize) || !in.u32(kind)) return Corrupt("vcgt: tag ends before its form");
    if (kind == kVcgtFormulaForm) {
        // Read into a local first, so that a tag ending halfway leaves the object's formula and
        // form as they were.
        std::array<VcgtFormula, 3> read{};
        for (auto& channel : read)
            if (!in.s32(channel.gamma) || !in.s32(channel.minimum) || !in.s32(channel.maximum))
                return Corrupt("vcgt: formula larger than the tag");
        form = kind;
        formula = read;
        return kStatusOk;
    }
    if (kind != kVcgtTableForm) return Corrupt("vcgt: form neither table nor formula");
    uint16_t c = 0, n = 0, w = 0;
    if (!in.u16(c) || !in.u16(n) || !in.u16(w))
        return Corrupt("vcgt: tag ends before its table counts");
    if (w != 1 && w != 2) return Corrupt("vcgt: entry size not 1 or 2 bytes");
    // Must come before the allocation, which the claimed counts size. The loop below also relies
    // on it when it ignores the results of its reads.
    if (!in.fits(kVcgtTableHeaderSize, uint64_t(c) * n, w))
        return Corrupt("vcgt: table larger than the tag");
    std::vector<uint16_t> read(size_t(c) * n);
    for (auto& entry : read) {
        if (w == 1) {
            uint8_t b = 0;
            in.u8(b);
            entry = b;
        } else {
            in.u16(entry);
        }
    }
    form = kind;
    channels = c;
    entryCount = n;
    entrySize = w;
    entries = std::move(read);
    return kStatusOk;
}

iccStatus iccVcgtType::Write(ByteWriter& out) const {
    WritePrefix(out);
    out.u32(form);
    if (form == kVcgtFormulaForm) {
        for (const auto& channel : formula) {
            out.u32(uint32_t(channel.gamma));
            out.u32(uint32_t(channel.minimum));
            out.u32(uint32_t(channel.maximum));
        }
        return kStatusOk;
    }
    if (form != kVcgtTableForm || (entrySize != 1 && entrySize != 2))
        return kStatusFailed.Because("vcgt: table entries of other than 1 or 2 bytes");
    // The fields are public and can be set apart from one another; a mismatch would write counts
    // that contradict the entries after them.
    if (entries.size() != size_t(channels) * entryCount)
        return kStatusFailed.Because("vcgt: entries do not match channels times count");
    out.u16(channels);
    out.u16(entryCount);
    out.u16(entrySize);
    for (uint16_t entry : entries) {
        if (entrySize == 1)
            out.u8(uint8_t(entry));
        else
            out.u16(entry);
    }
    return kStatusOk;
}

uint32_t iccVcgtType::CurveCount() const {
    if (form == kVcgtFormulaForm) return 3;
    return channels;
}

std::vector<double> iccVcgtType::Sample(uint32_t channel, uint32_t n) const {
    std::vector<double> samples;
    if (channel >= CurveCount() || n == 0) return samples;
    try {
        samples.resize(n);
    } catch (const std::bad_alloc&) {
        return {};
    }
    // A single sample is taken at input 0, which avoids dividing by n - 1 = 0.
    const auto input = [n](uint32_t i) { return n > 1 ? double(i) / double(n - 1) : 0.0; };
    if (form == kVcgtFormulaForm) {
        const VcgtFormula& f = formula[channel];
        const double gamma = S15Fixed16ToDouble(f.gamma);
        const double low = S15Fixed16ToDouble(f.minimum);
        const double high = S15Fixed16ToDouble(f.maximum);
        for (uint32_t i = 0; i < n; ++i)
            samples[i] = low + (high - low) * std::pow(input(i), gamma);
        return samples;
    }
    // Without entries there is nothing to interpolate, and entryCount - 1 would be negative below.
    if (entryCount == 0) {
        samples.assign(n, 0.0);
        return samples;
    }
    const uint16_t* table = entries.data() + size_t(channel) * entryCount;
    const double maximum = EntryMaximum();
    const double last = double(entryCount - 1);
    for (uint32_t i = 0; i < n; ++i) {
        const double p = last * input(i);
        const size_t lo = size_t(std::floor(p));
        // With 256 entries and n = 3, the middle sample has p = 127.5 and averages entries 127 and
        // 128. The last has p = 255, where the cap keeps hi inside this channel's curve.
        const size_t hi = std::min<size_t>(lo + 1, entryCount - 1);
        const double value = table[lo] + (p - double(lo)) * (double(table[hi]) - table[lo]);
        samples[i] = value / maximum;
    }
    return samples;
}
