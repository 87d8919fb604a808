#include "model/profile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

// ---- iccMemoryStream ----

bool iccMemoryStream::Read(void* dest, uint32_t n) {
    if (uint64_t(position) + n > uint64_t(size > 0 ? size : 0)) return false;
    if (n) std::memcpy(dest, buffer + position, n);
    position += n;
    return true;
}

bool iccMemoryStream::Seek(uint32_t offset) {
    if (uint64_t(offset) > uint64_t(size > 0 ? size : 0)) return false;
    position = offset;
    return true;
}

bool iccMemoryStream::Write(const void* src, uint32_t n) {
    if (!writable) return false;
    if (uint64_t(position) + n > uint64_t(size > 0 ? size : 0)) return false;
    if (n) std::memcpy(buffer + position, src, n);
    position += n;
    return true;
}

std::unique_ptr<iccMemoryStream> iccMemoryStream::View(const uint8_t* data, int32_t n) {
    auto stream = std::make_unique<iccMemoryStream>();
    // A view is never written: Write refuses, so dropping const here is safe.
    stream->buffer = const_cast<uint8_t*>(data);
    stream->size = n;
    stream->owned = false;
    stream->writable = false;
    return stream;
}

std::unique_ptr<iccMemoryStream> iccMemoryStream::Adopt(std::vector<uint8_t>&& bytes) {
    auto stream = std::make_unique<iccMemoryStream>();
    stream->storage_ = std::move(bytes);
    stream->buffer = stream->storage_.data();
    stream->size = int32_t(stream->storage_.size());
    stream->owned = true;
    stream->writable = false;
    return stream;
}

std::unique_ptr<iccMemoryStream> iccMemoryStream::Over(uint8_t* data, int32_t n) {
    auto stream = std::make_unique<iccMemoryStream>();
    stream->buffer = data;
    stream->size = n;
    stream->owned = false;
    return stream;
}

// ---- iccProfileBase ----

iccProfileBase::iccProfileBase() = default;

iccProfileBase::~iccProfileBase() {
    Reset();
}

const uint8_t* iccProfileBase::GetTagData(int32_t index) {
    if (!ValidIndex(index)) return nullptr;
    return tagData[index].get();
}

uint32_t iccProfileBase::GetTagDataSize(int32_t index) const {
    if (!ValidIndex(index) || !tagData[index]) return 0;
    return tags[index].size;
}

int32_t iccProfileBase::FindTag(uint32_t signature) const {
    for (int32_t i = 0; i < tagCount; ++i)
        if (tags[i].signature == signature) return i;
    return -1;
}

const iccTagEntry* iccProfileBase::GetTagEntry(int32_t index) const {
    return ValidIndex(index) ? &tags[index] : nullptr;
}

const uint8_t* iccProfileBase::GetTagDataBySignature(uint32_t signature, uint32_t& size) {
    const int32_t index = FindTag(signature);
    if (index < 0) return nullptr;
    size = GetTagDataSize(index);
    return GetTagData(index);
}

uint32_t iccProfileBase::GetTagTypeSignature(int32_t index) {
    const uint8_t* bytes = GetTagData(index);
    if (!bytes || GetTagDataSize(index) < 4) return 0xFFFFFFFF;
    return LoadBE32(bytes);
}

iccStatus iccProfileBase::OpenFileSource(const std::string& path) {
    Reset();
    // The file is read in one piece into a private block; the object then reads from that
    // block exactly as from a memory source, and the file is closed at once.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return kStatusFileError;
    struct stat status {};
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) {
        std::fclose(file);
        return kStatusFileError;
    }
    if (status.st_size > INT32_MAX) {
        std::fclose(file);
        return kStatusInvalidData;
    }
    const auto length = int32_t(status.st_size);
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    const size_t got = length ? std::fread(bytes.data(), 1, bytes.size(), file) : 0;
    std::fclose(file);
    if (got != bytes.size()) return kStatusFileError;
    source = iccMemoryStream::Adopt(std::move(bytes));
    isFile = true;
    readOnly = true;
    const iccStatus status1 = ReadHeader(uint32_t(SourceLength()));
    if (status1 < 0) return status1;
    return ReadTagTable();
}

iccStatus iccProfileBase::OpenMemorySource(const uint8_t* data, uint64_t size) {
    if (!data || size < kMinimumProfileBlock) return kStatusInvalidData;
    if (size > uint64_t(INT32_MAX)) return kStatusInvalidData;
    Reset();
    // Every tag is copied out before LoadFromMemory returns, so the caller's block can be
    // read in place instead of through a private copy.
    source = iccMemoryStream::View(data, int32_t(size));
    isFile = false;
    readOnly = true;
    const iccStatus status = ReadHeader(uint32_t(size));
    if (status < 0) return status;
    return ReadTagTable();
}

iccStatus iccProfileBase::ReadHeader(uint32_t streamLength) {
    if (streamLength < kHeaderSize) return kStatusInvalidData;
    uint8_t bytes[kHeaderSize];
    if (!source || !source->Seek(0) || !source->Read(bytes, kHeaderSize)) return kStatusInvalidData;
    header.FromFileBytes(bytes);
    if (header.Validate(streamLength) < 0) return kStatusInvalidData;
    if (header.size > streamLength) header.size = streamLength;
    return kStatusOk;
}

iccStatus iccProfileBase::ReadTagTable() {
    uint8_t countBytes[4];
    if (!source->Seek(kTagTableOffset) || !source->Read(countBytes, 4)) return kStatusInvalidData;
    const uint32_t count = LoadBE32(countBytes);
    if (count > uint32_t(kMaxTags)) return kStatusInvalidData;

    uint8_t table[kMaxTags * kTagEntrySize];
    if (!source->Read(table, count * kTagEntrySize)) return kStatusInvalidData;
    tagCount = int32_t(count);
    const uint64_t length = uint64_t(SourceLength());
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = table + i * kTagEntrySize;
        tags[i].signature = LoadBE32(entry);
        tags[i].offset = LoadBE32(entry + 4);
        tags[i].size = LoadBE32(entry + 8);
    }
    // Every entry must lie inside the source, also entries that share an earlier block.
    for (uint32_t i = 0; i < count; ++i)
        if (uint64_t(tags[i].offset) + tags[i].size > length) return kStatusInvalidData;
    return kStatusOk;
}

void iccProfileBase::Reset() {
    for (int32_t i = 0; i < kMaxTags; ++i) tagData[i].reset();
    for (int32_t i = 0; i < tagCount && i < kMaxTags; ++i) tags[i] = iccTagEntry{};
    tagCount = 0;
    CloseSource();
}

void iccProfileBase::CloseSource() {
    source.reset();
}

int32_t iccProfileBase::SourceLength() const {
    return source ? source->size : 0;
}

const uint8_t* iccProfileBase::LoadTagData(int32_t index) {
    if (!ValidIndex(index)) return nullptr;
    if (tagData[index]) return tagData[index].get();
    const uint32_t n = tags[index].size;
    tagData[index] = std::make_unique_for_overwrite<uint8_t[]>(size_t(n) + PaddingTo4(n));
    std::fill_n(tagData[index].get() + n, PaddingTo4(n), uint8_t(0));
    if (!source || !source->Seek(tags[index].offset) || !source->Read(tagData[index].get(), n)) {
        // Bytes that were never read are not handed out later as the tag's bytes.
        tagData[index].reset();
        return nullptr;
    }
    return tagData[index].get();
}

// ---- iccProfileRW ----

iccProfileRW::iccProfileRW() {
    readOnly = false;
    for (int32_t i = 0; i < kMaxTags; ++i) sharedIndex[i] = i;
    header.SetDefaults();
}

const uint8_t* iccProfileRW::GetTagData(int32_t index) {
    if (!ValidIndex(index)) return nullptr;
    return LoadTagData(sharedIndex[index]);
}

uint32_t iccProfileRW::GetTagDataSize(int32_t index) const {
    if (!ValidIndex(index)) return 0;
    const int32_t owner = sharedIndex[index];
    if (!ValidIndex(owner) || !tagData[owner]) return 0;
    return std::min(tags[index].size, tags[owner].size);
}

iccStatus iccProfileRW::LoadFromMemory(const uint8_t* data, uint64_t size) {
    try {
        const iccStatus status = OpenMemorySource(data, size);
        if (status != kStatusOk) return Refused(status);
        return Refused(LoadAllTags());
    } catch (const std::bad_alloc&) {
        return Refused(kStatusNoMemory);
    }
}

iccStatus iccProfileRW::LoadFromFile(const std::string& path) {
    try {
        const iccStatus status = OpenFileSource(path);
        if (status != kStatusOk) return Refused(status);
        return Refused(LoadAllTags());
    } catch (const std::bad_alloc&) {
        return Refused(kStatusNoMemory);
    }
}

iccStatus iccProfileRW::Refused(iccStatus status) {
    // A read refused after the reset leaves entries of the new table behind; none of them
    // may follow a sharing index of the previous profile. A block refused before the reset
    // (no source bound, the previous profile still in place) keeps everything as it was.
    if (status != kStatusOk && (source || tagCount == 0))
        for (int32_t i = 0; i < kMaxTags; ++i) sharedIndex[i] = i;
    return status;
}

iccStatus iccProfileRW::LoadAllTags() {
    for (int32_t i = 0; i < tagCount; ++i) {
        sharedIndex[i] = i;
        // An entry shares the block of the first earlier owner at its offset, unless it
        // declares more bytes than that block holds: it then keeps its own copy, so that
        // neither an empty tag before it nor a shorter twin cuts its bytes short.
        for (int32_t j = 0; j < i; ++j) {
            if (sharedIndex[j] == j && tags[j].offset == tags[i].offset &&
                tags[i].size <= tags[j].size) {
                sharedIndex[i] = j;
                break;
            }
        }
        if (sharedIndex[i] != i) continue;
        if (!GetTagData(i)) return kStatusInvalidData;
    }
    CloseSource();
    isFile = false;
    readOnly = false;
    return kStatusOk;
}
