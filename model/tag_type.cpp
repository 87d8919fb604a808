#include "model/tag_type.h"

#include <cstring>
#include <memory>
#include <new>

#include "model/profile.h"

void iccTagData::Clear() {
    size = 0;
    raw.reset();
    rawBytes_ = 0;
}

iccTagBytes iccTagData::EncodedBytes() {
    if (!raw) return {kStatusFailed.Because("tag: no bytes held"), {}};
    return {kStatusOk, std::span<const uint8_t>(raw.get(), std::min(size, RawBytes()))};
}

iccStatus iccTagData::AllocateRaw(uint32_t n) {
    size = n;
    raw.reset();
    rawBytes_ = 0;
    try {
        // Rounded up to a multiple of 4 past at least one zero byte after the n bytes, so
        // that a text tag without its NUL still ends inside the buffer.
        raw = std::make_unique<uint8_t[]>((size_t(n) + 4) & ~size_t(3));
    } catch (const std::bad_alloc&) {
        size = 0;
        return kStatusNoMemory;
    }
    // The padding is not counted, so Reader stops at the tag's own end: n = 5 allocates 8 bytes
    // but shows 5.
    rawBytes_ = n;
    return kStatusOk;
}

iccStatus iccTagData::CopyRaw(const uint8_t* bytes, uint32_t n) {
    if (!bytes && n) return Corrupt("tag: no bytes");
    size = n;
    raw.reset();
    rawBytes_ = 0;
    // The same rounded buffer as AllocateRaw's; only the bytes past the copy are zeroed, for
    // clearing what the copy writes over at once would double the work of a large tag.
    const size_t held = (size_t(n) + 4) & ~size_t(3);
    try {
        raw = std::make_unique_for_overwrite<uint8_t[]>(held);
    } catch (const std::bad_alloc&) {
        size = 0;
        return kStatusNoMemory;
    }
    if (n) std::memcpy(raw.get(), bytes, n);
    std::memset(raw.get() + n, 0, held - n);
    rawBytes_ = n;
    return kStatusOk;
}

iccStatus iccTagData::SetRawData(const uint8_t* bytes, uint32_t n) {
    return CopyRaw(bytes, n);
}

iccStatus iccTagData::LoadFromProfile(int32_t index, iccProfileBase& profile) {
    const uint8_t* bytes = profile.GetTagData(index);
    if (!bytes) return Corrupt("tag table: no bytes for the entry");
    return SetRawData(bytes, profile.GetTagDataSize(index));
}

iccStatus iccTagData::LoadFromProfileBySignature(uint32_t signature, iccProfileBase& profile) {
    uint32_t n = 0;
    const uint8_t* bytes = profile.GetTagDataBySignature(signature, n);
    if (!bytes) return Corrupt("tag table: no entry of that signature");
    return SetRawData(bytes, n);
}

iccTagBytes iccTagType::EncodedBytes() {
    const iccStatus encoded = Encode();
    if (encoded.failed()) return {encoded, {}};
    return iccTagData::EncodedBytes();
}

iccStatus iccTagType::SetRawData(const uint8_t* bytes, uint32_t n) {
    return SetData(bytes, n, false);
}

void iccTagType::ReadTypeSignature() {
    if (Reader().size() < kTagPrefixSize) return;
    typeSignature = LoadBE32(raw.get());
    std::memcpy(reserved, raw.get() + 4, 4);
}

iccStatus iccTagType::SetData(const uint8_t* bytes, uint32_t n, bool hostOrder) {
    Clear();
    try {
        iccStatus status = CopyRaw(bytes, n);
        if (status.failed()) return status;
        // Too short to hold a type signature and the reserved bytes.
        if (size < kTagPrefixSize)
            return Corrupt("tag: fewer than the 8 bytes of its type signature and reserved bytes");
        if (hostOrder) {
            status = ToBigEndian();
            if (status.failed()) return status;
        }
        ReadTypeSignature();
        if (size < GetRequiredSize())
            return Corrupt("tag: fewer bytes than its type's fixed fields");
        return Decode();
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
}

iccStatus iccTagType::FinishLoad(iccStatus loaded) {
    // The bytes were decoded as they were set (SetRawData); decoding them again would double
    // the time and, while the second decode builds its tables, the memory of a large tag.
    if (loaded.failed()) return loaded;
    try {
        return size < GetRequiredSize() ? Corrupt("tag: fewer bytes than its contents take")
                                        : kStatusOk;
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
}

iccStatus iccTagType::LoadFromProfile(int32_t index, iccProfileBase& profile) {
    return FinishLoad(iccTagData::LoadFromProfile(index, profile));
}

iccStatus iccTagType::LoadFromProfileBySignature(uint32_t signature, iccProfileBase& profile) {
    return FinishLoad(iccTagData::LoadFromProfileBySignature(signature, profile));
}

void iccTagType::SetTypeSignature(uint32_t signature) {
    typeSignature = signature;
    std::memset(reserved, 0, sizeof reserved);
}

iccStatus iccTagType::CheckImageType(uint32_t expected) {
    if (Reader().size() < 4) return kStatusWrongImageType.Because("tag: fewer than 4 bytes");
    uint32_t word;
    std::memcpy(&word, raw.get(), 4);
    if (word != expected) return kWrongTypeSignature;
    SwapUInt32(raw.get());
    return kStatusOk;
}
