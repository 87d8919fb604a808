// Faults put into the bytes of a whole profile file: entries of the tag table moved, grown,
// added and removed, bytes inserted between tags, tags replaced. The tests of the repairs
// build each fault from a Debian corpus profile with these.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "model/encoding.h"
#include "model/md5.h"
#include "tests/common/corpus.h"

namespace fault {

constexpr size_t kTableOffset = 128;
constexpr size_t kEntrySize = 12;

inline uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
    return LoadBE32(b.data() + at);
}

struct Entry {
    uint32_t signature = 0;
    uint32_t offset = 0;
    uint32_t size = 0;
};

inline uint32_t Count(const std::vector<uint8_t>& b) {
    return Be32(b, kTableOffset);
}

inline size_t EntryAt(uint32_t i) {
    return kTableOffset + 4 + kEntrySize * i;
}

inline Entry Get(const std::vector<uint8_t>& b, uint32_t i) {
    return {Be32(b, EntryAt(i)), Be32(b, EntryAt(i) + 4), Be32(b, EntryAt(i) + 8)};
}

inline void Set(std::vector<uint8_t>& b, uint32_t i, const Entry& e) {
    PutBE32(b, EntryAt(i), e.signature);
    PutBE32(b, EntryAt(i) + 4, e.offset);
    PutBE32(b, EntryAt(i) + 8, e.size);
}

// The index of the first entry with the signature; -1 when there is none.
inline int Find(const std::vector<uint8_t>& b, const char (&signature)[5]) {
    for (uint32_t i = 0; i < Count(b); ++i)
        if (Get(b, i).signature == MakeSignature(signature)) return int(i);
    return -1;
}

// The entry whose data start last in the file.
inline uint32_t Last(const std::vector<uint8_t>& b) {
    uint32_t last = 0;
    for (uint32_t i = 1; i < Count(b); ++i)
        if (Get(b, i).offset > Get(b, last).offset) last = i;
    return last;
}

// The first entry whose data start after the entry's.
inline int Next(const std::vector<uint8_t>& b, uint32_t i) {
    int next = -1;
    for (uint32_t j = 0; j < Count(b); ++j)
        if (Get(b, j).offset > Get(b, i).offset &&
            (next < 0 || Get(b, j).offset < Get(b, uint32_t(next)).offset))
            next = int(j);
    return next;
}

inline std::vector<uint8_t> TagOf(const std::vector<uint8_t>& b, uint32_t i) {
    const Entry e = Get(b, i);
    return {b.begin() + e.offset, b.begin() + e.offset + e.size};
}

inline void SetSizeField(std::vector<uint8_t>& b) {
    PutBE32(b, 0, uint32_t(b.size()));
}

// Inserts n bytes of fill at the offset; entries at or after it move along.
inline void Insert(std::vector<uint8_t>& b, uint32_t at, uint32_t n, uint8_t fill) {
    b.insert(b.begin() + at, n, fill);
    for (uint32_t i = 0; i < Count(b); ++i) {
        Entry e = Get(b, i);
        if (e.offset >= at) e.offset += n;
        Set(b, i, e);
    }
}

// Appends an entry to the table; offset is where the data lie before the table grows.
inline void AddEntry(std::vector<uint8_t>& b, const char (&signature)[5], uint32_t offset,
                     uint32_t size) {
    const uint32_t count = Count(b);
    Insert(b, uint32_t(EntryAt(count)), kEntrySize, 0);
    PutBE32(b, kTableOffset, count + 1);
    Set(b, count, {MakeSignature(signature), offset + uint32_t(kEntrySize), size});
}

// Whether another entry starts at the same offset.
inline bool Shared(const std::vector<uint8_t>& b, uint32_t i) {
    for (uint32_t j = 0; j < Count(b); ++j)
        if (j != i && Get(b, j).offset == Get(b, i).offset) return true;
    return false;
}

// Removes the entry; its data become zeros unless another entry shares them.
inline void RemoveEntry(std::vector<uint8_t>& b, uint32_t i) {
    const Entry e = Get(b, i);
    if (!Shared(b, i)) std::fill_n(b.begin() + e.offset, e.size, uint8_t(0));
    b.erase(b.begin() + long(EntryAt(i)), b.begin() + long(EntryAt(i) + kEntrySize));
    PutBE32(b, kTableOffset, Count(b) - 1);
    for (uint32_t j = 0; j < Count(b); ++j) {
        Entry other = Get(b, j);
        other.offset -= uint32_t(kEntrySize);
        Set(b, j, other);
    }
}

// Points the entry at new bytes appended to the file; the old bytes become zeros.
inline void Replace(std::vector<uint8_t>& b, uint32_t i, const std::vector<uint8_t>& bytes) {
    Entry e = Get(b, i);
    if (!Shared(b, i)) std::fill_n(b.begin() + e.offset, e.size, uint8_t(0));
    while (b.size() % 4) b.push_back(0);
    e.offset = uint32_t(b.size());
    e.size = uint32_t(bytes.size());
    b.insert(b.end(), bytes.begin(), bytes.end());
    while (b.size() % 4) b.push_back(0);
    Set(b, i, e);
    SetSizeField(b);
}

// Grows the last tag by n bytes of fill at the end of the file.
inline void GrowLast(std::vector<uint8_t>& b, uint32_t n, uint8_t fill) {
    const uint32_t last = Last(b);
    Entry e = Get(b, last);
    b.resize(e.offset + e.size, 0);
    b.insert(b.end(), n, fill);
    e.size += n;
    Set(b, last, e);
    SetSizeField(b);
}

inline bool IsVersion4(const std::vector<uint8_t>& b) {
    return b[8] >= 4;
}

// Stores the MD5 of a version 4 profile as its ID.
inline void StoreId(std::vector<uint8_t>& b) {
    if (IsVersion4(b)) (void)ComputeProfileID(b.data(), b.size());
}

}  // namespace fault
