/*
 * Reads, builds and byte-turns a tag that holds a count and then descriptions of varying length:
 * twenty bytes of numbers followed by two text tags of one type. Decode walks the file-order bytes
 * from front to back, because a description's start is known only once the texts before it have
 * been measured. Encode goes the other way: it sizes the entries first, allocates the raw block,
 * then writes numbers and texts one directly after another. ToBigEndian works on a host-order
 * image in the raw block and neither reads nor changes entries.
 */
#include "model/profile_sequence_type.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "model/header.h"

namespace {

constexpr uint32_t kCountOffset = 8;
constexpr uint32_t kFirstEntry = 12;
constexpr uint32_t kVersion2Texts = 0x2000000;

// Type and byte count of the text tag embedded at offset at of bytes (file order). The count
// comes from the tag's own counts; a text that runs past the bytes is refused.
iccStatus EmbeddedText(const ByteReader& bytes, uint64_t at, uint32_t& type, uint64_t& n) {
    // Measuring works on a copy of the reader, so the caller's position stays where it was.
    ByteReader in = bytes;
    if (!in.seek(at) || !in.u32(type))
        return Corrupt("profileSequenceDesc: device text past the end of the tag");
    if (type == kTypeTextDescription) {
        uint32_t ascii = 0, unicode = 0;
        if (!in.skip(4) || !in.u32(ascii) || !in.skip(ascii) || !in.skip(4) || !in.u32(unicode))
            return Corrupt("profileSequenceDesc: description text past the end of the tag");
        // The sum is made in 64 bits because both counts come from the file and could wrap 32. An
        // ASCII count of 10 and a Unicode count of 3 add 10 + 6 = 16 bytes to the fixed part.
        n = uint64_t(ascii) + 2 * uint64_t(unicode) + kTextDescriptionFixedBytes;
    } else if (type == kTypeMultiLocalizedUnicode) {
        uint32_t count = 0, width = 0;
        if (!in.skip(4) || !in.u32(count) || !in.u32(width))
            return Corrupt("profileSequenceDesc: description text past the end of the tag");
        if (width != kNameRecordSize)
            return kStatusWrongImageType.Because("profileSequenceDesc: record size not 12");
        if (!in.fits(in.position(), count, kNameRecordSize))
            return Corrupt("profileSequenceDesc: description records past the end of the tag");
        // The size is the records plus the sum of the string lengths; the records' offsets are
        // skipped. Two records with lengths 8 and 12 give the records' offset + 24 + 20.
        n = kMlucRecordsOffset + uint64_t(count) * kNameRecordSize;
        // The reads in this loop go unchecked because the test above has shown that every record
        // lies inside the tag.
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t length = 0;
            in.skip(4);
            in.u32(length);
            in.skip(4);
            n += length;
        }
    } else {
        return kStatusWrongImageType.Because("profileSequenceDesc: description of another type");
    }
    // The reads above cover only the counts and records, so the text's remaining bytes are held
    // against the end of the tag here.
    return at + n > bytes.size()
               ? Corrupt("profileSequenceDesc: device text past the end of the tag")
               : kStatusOk;
}

bool TextTypeAt(const ByteReader& bytes, uint64_t at) {
    ByteReader in = bytes;
    uint32_t type = 0;
    if (!in.seek(at) || !in.u32(type)) return false;
    return type == kTypeTextDescription || type == kTypeMultiLocalizedUnicode;
}

// Where the text expected at offset at of the tag starts. Some writers pad each text to a
// multiple of 4 bytes; the zero padding is stepped over only when no text starts at once
// and one starts after it. textDistance is the distance from at to the text itself.
uint64_t SkipPadding(const ByteReader& bytes, uint64_t at, uint64_t textDistance) {
    // A text that starts at once wins, even at an unaligned offset. When neither place holds a
    // text, at is returned unchanged and the caller's own read reports the error.
    if (TextTypeAt(bytes, at + textDistance)) return at;
    // With at 102 and textDistance 20, the text is looked for at 122 first; then aligned becomes
    // 104 and the text is looked for at 124.
    const uint64_t aligned = at + PaddingTo4(uint32_t(at % 4));
    if (aligned == at || !TextTypeAt(bytes, aligned + textDistance)) return at;
    ByteReader in = bytes;
    in.seek(at);
    for (uint64_t k = at; k < aligned; ++k) {
        uint8_t pad = 1;
        if (!in.u8(pad) || pad != 0) return at;
    }
    return aligned;
}

// Turns the host-order text tag at p (at most available bytes) to file order with its own
// type's conversion; n receives its size, taken from its host-order counts.
template <class TextType>
iccStatus TurnEmbeddedText(uint8_t* p, uint64_t available, uint64_t& n) {
    n = TextType::ImageSize(p, uint32_t(std::min<uint64_t>(available, UINT32_MAX)));
    // Both copies below move n bytes, so n has to lie within the bytes available at p.
    if (n < kTagPrefixSize || n > available)
        return Corrupt("profileSequenceDesc: description text past the end of the tag");
    // The type's conversion works on its own raw block, so the text is copied out, turned there
    // and copied back over the same n bytes. When the conversion fails, the bytes at p are still
    // in host order.
    TextType text;
    if (text.AllocateRaw(uint32_t(n)).failed()) return kStatusNoMemory;
    std::memcpy(text.raw.get(), p, n);
    const iccStatus status = text.ToBigEndian();
    if (status.failed()) return status;
    std::memcpy(p, text.raw.get(), n);
    return kStatusOk;
}

}  // namespace

void iccProfileSequenceDescType::Clear() {
    entryCount = 0;
    entries.clear();
    iccTagType::Clear();
}

// Adds up the stored entry sizes, which Encode refreshes before it calls this. A sum past 32 bits
// is held at UINT32_MAX, which Encode then refuses.
uint32_t iccProfileSequenceDescType::GetRequiredSize() {
    uint64_t n = kFirstEntry;
    for (const auto& entry : entries) n += entry.size;
    return n > UINT32_MAX ? UINT32_MAX : uint32_t(n);
}

// Expects raw in file order. When a description is refused, the entries before it stay filled and
// the later ones keep their defaults, so the contents count only on success.
iccStatus iccProfileSequenceDescType::Decode() {
    if (CheckTypeSignature(kTypeProfileSequenceDesc).failed())
        return Corrupt("profileSequenceDesc: type signature not 'pseq'");
    ByteReader in = Reader();
    uint32_t count = 0;
    if (!in.seek(kCountOffset) || !in.u32(count))
        return Corrupt("profileSequenceDesc: tag ends before its description count");
    // Each description takes at least its numbers; a count the bytes cannot hold is refused
    // before the entries are allocated.
    if (!in.fits(kFirstEntry, count, kSequenceEntryNumbersSize))
        return Corrupt("profileSequenceDesc: more descriptions than the tag can hold");
    entries.clear();
    entryCount = 0;
    try {
        entries.resize(count);
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
    entryCount = count;
    for (auto& entry : entries) {
        // The distance of 20 is passed because a description starts with numbers, which cannot be
        // recognised; the type of the text behind them shows where it begins.
        in.seek(SkipPadding(in, in.position(), kSequenceEntryNumbersSize));
        const iccStatus status = DecodeEntry(in, entry);
        if (status.failed()) return status;
    }
    return kStatusOk;
}

// Expects the reader at the description's first number or, on success, leaves it after the model
// text. Both texts are measured and their types compared before the first field of entry is set.
iccStatus iccProfileSequenceDescType::DecodeEntry(ByteReader& in, iccProfileSequenceEntry& entry) {
    const uint64_t start = in.position();
    uint32_t numbers[5];
    for (auto& number : numbers)
        if (!in.u32(number))
            return Corrupt("profileSequenceDesc: description past the end of the tag");

    uint32_t makerType = 0, modelType = 0;
    uint64_t makerSize = 0, modelSize = 0;
    const uint64_t makerAt = start + kSequenceEntryNumbersSize;
    iccStatus status = EmbeddedText(in, makerAt, makerType, makerSize);
    if (status.failed()) return status;
    const uint64_t modelAt = SkipPadding(in, makerAt + makerSize, 0);
    status = EmbeddedText(in, modelAt, modelType, modelSize);
    if (status.failed()) return status;
    if (modelType != makerType)
        return kStatusWrongImageType.Because("profileSequenceDesc: descriptions of two types");

    entry.version = makerType == kTypeTextDescription ? kVersion2Texts : kFirstVersion4;
    entry.deviceManufacturer = numbers[0];
    entry.deviceModel = numbers[1];
    entry.deviceAttributes[0] = numbers[2];
    entry.deviceAttributes[1] = numbers[3];
    entry.technology = numbers[4];
    entry.size = kSequenceEntryNumbersSize;

    // The reader's offsets count from the start of the tag, so they index raw directly.
    const uint8_t* bytes = raw.get();
    status = entry.manufacturerDesc.SetFromTag(entry.version, bytes + makerAt, uint32_t(makerSize));
    if (status.failed()) return status;
    // Padding stepped over is not counted, so entry.size can be smaller than the room the
    // description took in the tag it was read from.
    entry.size += entry.manufacturerDesc.Size();
    status = entry.modelDesc.SetFromTag(entry.version, bytes + modelAt, uint32_t(modelSize));
    if (status.failed()) return status;
    entry.size += entry.modelDesc.Size();
    in.seek(modelAt + entry.modelDesc.Size());
    return kStatusOk;
}

iccStatus iccProfileSequenceDescType::Encode() {
    if (size == 0) return kStatusFailed.Because("pseq: nothing to encode");
    if (entries.size() != entryCount)
        return kStatusFailed.Because("pseq: descriptions do not match the count");
    for (auto& entry : entries) {
        if (entry.manufacturerDesc.IsEmpty() || entry.modelDesc.IsEmpty())
            return kStatusFailed.Because(
                "pseq: a description without its manufacturer or model text");
        // Sizes are worked out anew because the texts may have changed since they were read. Texts
        // of 100 and 120 bytes give 20 + 100 + 120 = 240.
        const uint64_t n = uint64_t(kSequenceEntryNumbersSize) + entry.manufacturerDesc.Size() +
                           entry.modelDesc.Size();
        if (n > INT32_MAX) return kStatusNoMemory;
        entry.size = uint32_t(n);
    }
    const uint32_t needed = GetRequiredSize();
    if (needed > INT32_MAX) return kStatusNoMemory;
    // The block can grow but does not shrink: a tag of 300 bytes whose entries need 260 keeps 300,
    // and the clearing below leaves the last 40 zero.
    if (AllocateRaw(std::max(size, needed)).failed()) return kStatusNoMemory;
    uint8_t* out = raw.get();
    std::memset(out, 0, size);
    SetTypeSignature(kTypeProfileSequenceDesc);
    StoreBE32(out, typeSignature);
    StoreBE32(out + kCountOffset, entryCount);
    uint64_t at = kFirstEntry;
    for (auto& entry : entries) {
        uint8_t* p = out + at;
        StoreBE32(p, entry.deviceManufacturer);
        StoreBE32(p + 4, entry.deviceModel);
        StoreBE32(p + 8, entry.deviceAttributes[0]);
        StoreBE32(p + 12, entry.deviceAttributes[1]);
        StoreBE32(p + 16, entry.technology);
        uint64_t textAt = at + kSequenceEntryNumbersSize;
        // The text gets the room left in the block as its limit. The subtraction cannot wrap,
        // because the block holds at least the sum of these same sizes.
        iccStatus status = entry.manufacturerDesc.EncodeInto(out + textAt, size - textAt);
        if (status.failed()) return status;
        textAt += entry.manufacturerDesc.Size();
        status = entry.modelDesc.EncodeInto(out + textAt, size - textAt);
        if (status.failed()) return status;
        at += entry.size;
    }
    return kStatusOk;
}

// Turns the image in place, so a failure part way leaves the bytes before it in file order and the
// rest in host order; such an image must not be used.
iccStatus iccProfileSequenceDescType::ToBigEndian() {
    iccStatus status = CheckImageType(kTypeProfileSequenceDesc);
    if (status.failed()) return status;
    if (size < kFirstEntry) return Corrupt("profileSequenceDesc: tag ends before its count");
    uint8_t* p = raw.get();
    // The count is loaded before it is swapped, since the loop needs its host-order value.
    const uint32_t count = LoadHost32(p + kCountOffset);
    SwapUInt32(p + kCountOffset);
    uint64_t at = kFirstEntry;
    for (uint32_t i = 0; i < count; ++i) {
        // Unlike Decode, this walk steps over no padding: each text and each description must
        // follow the one before it directly.
        if (at + kSequenceEntryNumbersSize > size)
            return Corrupt("profileSequenceDesc: description past the end of the tag");
        for (uint32_t k = 0; k < kSequenceEntryNumbersSize; k += 4) SwapUInt32(p + at + k);
        at += kSequenceEntryNumbersSize;
        uint32_t makerType = 0;
        for (int text = 0; text < 2; ++text) {
            if (at + 4 > size)
                return Corrupt("profileSequenceDesc: description past the end of the tag");
            const uint32_t type = LoadHost32(p + at);
            // The manufacturer text sets the type the model text must have. This starts afresh for
            // each description, so two descriptions may differ in type.
            if (text == 0) makerType = type;
            if (type != makerType)
                return kStatusWrongImageType.Because(
                    "profileSequenceDesc: descriptions of two types");
            uint64_t n = 0;
            if (type == kTypeTextDescription) {
                status = TurnEmbeddedText<iccTextDescriptionType>(p + at, size - at, n);
            } else if (type == kTypeMultiLocalizedUnicode) {
                status = TurnEmbeddedText<iccMultiLocalizedUnicodeType>(p + at, size - at, n);
                if (status == kStatusInvalidData) status = kStatusWrongImageType;
            } else {
                status = kStatusWrongImageType;
            }
            if (status.failed()) return status;
            at += n;
        }
    }
    return kStatusOk;
}
