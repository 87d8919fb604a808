// Editing the tags of a loaded profile and writing it out as a new profile.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "model/description_text.h"
#include "model/file_replace.h"
#include "model/md5.h"
#include "model/profile.h"
#include "model/text_type.h"

namespace {

constexpr uint32_t kSignatureDesc = MakeSignature("desc");
constexpr uint32_t kSignatureCprt = MakeSignature("cprt");

// The bytes the write stream can address.
constexpr uint64_t kLargestProfile = INT32_MAX;

}  // namespace

// The size is checked before the cast, because a larger one would reach the other overload as a
// wrong or negative count.
iccStatus iccProfileRW::SetTag(uint32_t signature, const iccTagBytes& encoded) {
    if (encoded.status.failed()) return encoded.status;
    if (encoded.bytes.size() > size_t(INT32_MAX)) return kStatusFailed;
    return SetTag(signature, encoded.bytes.data(), int32_t(encoded.bytes.size()));
}

// Replaces the bytes of the entry with this signature or appends a new entry. The bytes are
// copied, so the caller keeps its own. Offsets are not set here; LayoutTags gives them out when
// the profile is written.
iccStatus iccProfileRW::SetTag(uint32_t signature, const uint8_t* bytes, int32_t n) {
    if (n < 0 || (n > 0 && !bytes)) return kStatusFailed.Because("tag: a size below 0 or no bytes");
    // The blocks still arriving would otherwise land over the change.
    if (LoadPending())
        if (const iccStatus loaded = FinishLoad(); loaded.failed()) return loaded;
    // Only a new signature needs a free entry, so a full table still lets an existing tag be
    // replaced.
    int32_t index = FindTag(signature);
    if (index < 0 && tagCount >= kMaxTags)
        return kStatusFailed.Because("tag table: every one of its entries is taken");

    // The copy is made before anything is released: bytes may point into the block that
    // this call replaces.
    iccTagBuffer copy;
    try {
        copy = iccTagBuffer::Copy(bytes, size_t(n));
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }

    // A new entry starts as the owner of its own block, which is what an index equal to its own
    // position in sharedIndex means.
    if (index < 0) {
        index = tagCount;
        sharedIndex[index] = index;
        tags[index] = iccTagEntry{};
        ++tagCount;
    }
    tags[index].signature = signature;
    // The bytes live only with the owner. If entry 5 shares the block of entry 2, setting entry 5
    // stores the copy in tagData[2], and both entries get the new size.
    const int32_t owner = sharedIndex[index];
    if (owner != index) tagData[index].reset();
    tagData[owner] = std::move(copy);
    // Every entry of a shared block reads the new bytes in full at once, not only after
    // the next layout.
    for (int32_t i = 0; i < tagCount; ++i)
        if (sharedIndex[i] == owner) tags[i].size = uint32_t(n);
    return kStatusOk;
}

std::string iccProfileRW::DefaultCopyrightNotice() const {
    char year[16];
    std::snprintf(year, sizeof year, "%u", unsigned(header.dateTime.year));
    return std::string("Copyright (c) ") + year + " " + kDefaultCopyrightOwner;
}

// The header's version decides which kind of text tag is built. The encoded bytes belong to the
// local description, which is enough because SetTag copies them before returning.
iccStatus iccProfileRW::SetTextDescriptionTag(uint32_t signature, const char* text) {
    iccDescriptionText description(header.version);
    if (description.IsEmpty()) return kStatusNoMemory;
    const iccStatus status = description.SetText(text);
    if (status.failed()) return status;
    const uint8_t* bytes = description.TagBytes();
    if (!bytes) return kStatusFailed.Because("description: its text did not encode");
    return SetTag(signature, bytes, int32_t(description.Size()));
}

iccStatus iccProfileRW::AddDescription(const char* text) {
    return SetTextDescriptionTag(kSignatureDesc, text);
}

// From version 4 on the notice is stored as a description text, before that as plain text.
iccStatus iccProfileRW::AddDefaultCopyright() {
    try {
        const std::string notice = DefaultCopyrightNotice();
        if (IsVersion4()) return SetTextDescriptionTag(kSignatureCprt, notice.c_str());
        iccTextType text;
        const iccStatus status = text.SetText(notice.c_str());
        if (status.failed()) return status;
        const iccTagBytes encoded = text.EncodedBytes();
        // A reason the encoder gave is more exact, so this general one is added only when there is
        // none.
        if (encoded.status.failed() && !encoded.status.reason())
            return encoded.status.Because("cprt: its text did not encode");
        return SetTag(kSignatureCprt, encoded);
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
}

// Both separators count, whatever the platform: "a\b/c.icc" gives "c.icc". A path without a
// separator is returned whole, and one that ends in a separator gives an empty name.
std::string iccProfileRW::FileNameFromPath(const std::string& path) {
    const size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

// The whole profile is built in memory before ReplaceFile is called, so a failure in laying out or
// encoding leaves the file at path alone. A description added here stays in the profile even if a
// later step fails.
iccStatus iccProfileRW::SaveToFile(const std::string& path) {
    if (LoadPending())
        if (const iccStatus loaded = FinishLoad(); loaded.failed()) return loaded;
    std::vector<uint8_t> bytes;
    if (const iccStatus room = CheckRoomForAddedTags(); room.failed()) return room;
    try {
        if (FindTag(kSignatureDesc) < 0) {
            const iccStatus status = AddDescription(FileNameFromPath(path).c_str());
            if (status.failed()) return status;
        }
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
    const iccStatus status = SaveToMemory(bytes);
    if (status.failed()) return status;
    return ReplaceFile(path, bytes);
}

iccStatus iccProfileRW::SaveToMemory(std::vector<uint8_t>& out) {
    return SaveToMemory(out, iccWriteOptions{});
}

iccStatus iccProfileRW::SaveToMemory(std::vector<uint8_t>& out, const iccWriteOptions& options) {
    if (LoadPending())
        if (const iccStatus loaded = FinishLoad(); loaded.failed()) return loaded;
    try {
        return SaveToMemoryUnguarded(out, options);
    } catch (const std::bad_alloc&) {
        // The exception has already destroyed the output buffer of the unguarded call, so a stream
        // still laid over it must be dropped.
        CloseSource();
        return kStatusNoMemory;
    }
}

iccStatus iccProfileRW::SaveToMemoryUnguarded(std::vector<uint8_t>& out,
                                              const iccWriteOptions& options) {
    iccStatus status = PrepareForWrite(options);
    if (status.failed()) return status;
    // ClearOutput and UpdateProfileID refuse a profile bound to a file, so this has to be cleared
    // before the steps run.
    isFile = false;
    // The size comes from PrepareForWrite, which has just set it to the end of the last block,
    // padding included.
    std::vector<uint8_t> buffer(header.size);
    try {
        source = iccMemoryStream::Over(buffer.data(), int32_t(buffer.size()));
    } catch (const std::bad_alloc&) {
        // The stream, not the output block, could not be had.
        return kStatusFailed.Because("output: no memory for its stream");
    }
    status = WriteToStream();
    if (status.failed()) {
        CloseSource();
        return status;
    }
    // The result is handed over only after every step has succeeded, so a failed write leaves the
    // caller's vector as it was. The stream over the buffer is closed by then.
    out = std::move(buffer);
    return kStatusOk;
}

// Sets all that the write steps read: tag offsets first, then the header's size, which follows
// from them, and the date if asked for.
iccStatus iccProfileRW::PrepareForWrite(const iccWriteOptions& options) {
    const iccStatus status = LayoutTags(options);
    if (status.failed()) return status;
    uint64_t end = 0;
    // The end is a maximum over the entries, since shared or overlapping blocks mean the last
    // entry need not end last.
    for (int32_t i = 0; i < tagCount; ++i)
        end = std::max(end, uint64_t(tags[i].offset) + tags[i].size);
    // The last tag is padded like every other, so the file is a multiple of four bytes; the
    // entry's size still counts its data only.
    end += PaddingTo4(uint32_t(end % 4));
    if (end > kLargestProfile) return kStatusNoMemory;
    // A last block at 400 with 10 bytes ends at 410, and two bytes of padding make the size 412.
    header.size = uint32_t(end);
    if (options.stampDate) GetCurrentDateTime(header.dateTime);
    return kStatusOk;
}

// With 255 entries and neither tag present, 257 would be needed and the answer is no; with one of
// them present, 256 just fits.
bool iccProfileRW::HasRoomForAddedTags() const {
    const int32_t added =
        (FindTag(kSignatureDesc) < 0 ? 1 : 0) + (FindTag(kSignatureCprt) < 0 ? 1 : 0);
    return tagCount + added <= kMaxTags;
}

iccStatus iccProfileRW::CheckRoomForAddedTags() const {
    static_assert(kMaxTags == 256, "the refusal names the size of the table");
    if (HasRoomForAddedTags()) return kStatusOk;
    return kStatusFailed.Because(
        "tag table: no room for the description and copyright tags a saved profile needs "
        "(at most 256 entries)");
}

iccBlockLayout iccProfileRW::BlockLayout() const {
    // Owners whose bytes overlap in one store form one region: entries that the file laid out
    // over the same bytes (at different offsets or with different sizes) keep doing so. Only
    // owners a multiple of four bytes apart join: the region starts on a multiple of four, and
    // an owner at another distance would land on an unaligned offset, so it keeps a copy of
    // its bytes in a region of its own.
    iccBlockLayout layout;
    // Each entry starts as a group of its own, with group[i] naming its parent; owners found to
    // overlap are merged by pointing one root at the other.
    std::array<int32_t, kMaxTags> group{};
    for (int32_t i = 0; i < tagCount; ++i) group[i] = i;
    // Follows parents up to the root and shortens the path on the way, so later lookups take fewer
    // steps.
    const auto root = [&group](int32_t i) {
        while (group[i] != i) i = group[i] = group[group[i]];
        return i;
    };
    // Compares each owner that has bytes with the owners before it. Joining carries over: if A
    // overlaps B and B overlaps C, all three share a region even when A and C do not touch.
    for (int32_t i = 0; i < tagCount; ++i) {
        if (sharedIndex[i] != i || !tagData[i] || tags[i].size == 0) continue;
        const uint64_t begin = tagData[i].OffsetInStore();
        for (int32_t j = 0; j < i; ++j) {
            if (sharedIndex[j] != j || !tagData[j] || tags[j].size == 0) continue;
            if (tagData[j].Store() != tagData[i].Store()) continue;
            const uint64_t other = tagData[j].OffsetInStore();
            const bool aligned = (begin > other ? begin - other : other - begin) % 4 == 0;
            // Ranges are half open. Bytes 100-140 and 120-160 overlap and form the region 100-160;
            // 100-140 and 140-160 only touch and stay apart.
            if (aligned && begin < other + tags[j].size && other < begin + tags[i].size)
                group[root(i)] = root(j);
        }
    }
    std::array<int32_t, kMaxTags> regionOfRoot{};
    regionOfRoot.fill(-1);
    for (int32_t i = 0; i < tagCount; ++i) {
        if (sharedIndex[i] != i) continue;
        const int32_t r = root(i);
        const uint64_t begin = tagData[i] ? tagData[i].OffsetInStore() : 0;
        const uint64_t end = begin + tags[i].size;
        // The first owner met in table order opens the region, and that order is the one
        // LayoutTags places regions in.
        if (regionOfRoot[r] < 0) {
            regionOfRoot[r] = int32_t(layout.regions.size());
            layout.regions.push_back({tagData[i].get(), begin, end, i});
        } else {
            iccBlockRegion& region = layout.regions[size_t(regionOfRoot[r])];
            // The pointer has to move with the lowest begin, because WriteTagData copies the whole
            // region in one run starting from region.bytes.
            if (begin < region.begin) {
                region.bytes = tagData[i].get();
                region.begin = begin;
            }
            region.end = std::max(region.end, end);
        }
        layout.regionOf[i] = regionOfRoot[r];
    }
    // The distances need a loop of their own: a region's begin can still drop while later owners
    // join it. In the region 100-160, the owner that begins at 120 gets 20.
    for (int32_t i = 0; i < tagCount; ++i)
        if (sharedIndex[i] == i)
            layout.delta[i] = (tagData[i] ? tagData[i].OffsetInStore() : 0) -
                              layout.regions[size_t(layout.regionOf[i])].begin;
    return layout;
}

iccStatus iccProfileRW::LayoutTags(const iccWriteOptions& options) {
    if (tagCount <= 0) return kStatusFailed.Because("tag table: no tags to write");
    if (options.addMissingTags) {
        // A full table refuses before anything is added: the profile stays as it was.
        if (const iccStatus room = CheckRoomForAddedTags(); room.failed()) return room;
        // Tags are added before the blocks are laid out, because each new entry lengthens the
        // table and moves the first block.
        if (FindTag(kSignatureCprt) < 0) {
            const iccStatus status = AddDefaultCopyright();
            if (status.failed()) return status;
        }
        // No description is made up here, since its text is the file name, which only SaveToFile
        // knows. Other callers that ask for missing tags must have set one.
        if (FindTag(kSignatureDesc) < 0)
            return kStatusFailed.Because("tag table: no description tag to write");
    }

    const iccBlockLayout layout = BlockLayout();
    std::vector<uint64_t> regionOffset(layout.regions.size());
    uint64_t next = kTagTableOffset + 4 + uint64_t(kTagEntrySize) * uint32_t(tagCount);
    // Regions in the table order of their first owner, each starting on a multiple of four.
    for (size_t r = 0; r < layout.regions.size(); ++r) {
        const uint64_t size = layout.regions[r].end - layout.regions[r].begin;
        if (next + size > kLargestProfile) return kStatusNoMemory;
        // The offset is taken before next moves on by the padded size: a region of 10 bytes at 400
        // puts the next one at 412, an empty one at 404.
        regionOffset[r] = next;
        // An empty block still takes four bytes: a block laid out at the same offset would
        // read back as sharing it.
        next += std::max<uint64_t>(size + PaddingTo4(uint32_t(size)), 4);
    }
    for (int32_t i = 0; i < tagCount; ++i) {
        const int32_t owner = sharedIndex[i];
        if (owner != i) continue;
        // An owner keeps its place inside its region: one 20 bytes into a region laid out at 400
        // gets the offset 420.
        tags[i].offset = uint32_t(regionOffset[size_t(layout.regionOf[i])] + layout.delta[i]);
    }
    // Sharing entries follow in a second pass, because an owner may stand later in the table than
    // an entry that shares its block.
    for (int32_t i = 0; i < tagCount; ++i) {
        const int32_t owner = sharedIndex[i];
        if (owner == i) continue;
        tags[i].offset = tags[owner].offset;
        tags[i].size = tags[owner].size;
    }
    return kStatusOk;
}

// The order matters. Clearing comes first because it would wipe whatever was written before it,
// and the profile ID comes last because it is computed over the finished bytes. After a failure
// the stream stays open for the caller to close.
iccStatus iccProfileRW::WriteToStream() {
    for (auto step :
         {&iccProfileRW::ClearOutput, &iccProfileRW::WriteHeader, &iccProfileRW::WriteTagTable,
          &iccProfileRW::WriteTagData, &iccProfileRW::UpdateProfileID}) {
        const iccStatus status = (this->*step)();
        if (status.failed()) return status;
    }
    CloseSource();
    return kStatusOk;
}

// No later step writes the padding between blocks, so the zeros there come from this clearing.
iccStatus iccProfileRW::ClearOutput() {
    if (isFile) return kStatusBoundToFile;
    if (!source || (source->size > 0 && !source->buffer))
        return kStatusFailed.Because("output: no block to write into");
    if (source->size > 0) std::memset(source->buffer, 0, size_t(source->size));
    return kStatusOk;
}

iccStatus iccProfileRW::WriteHeader() {
    uint8_t bytes[kHeaderSize];
    header.ToFileBytes(bytes);
    if (!source || !source->Seek(0) || !source->Write(bytes, kHeaderSize))
        return kStatusFailed.Because("output: the header does not fit");
    return kStatusOk;
}

iccStatus iccProfileRW::WriteTagTable() {
    std::vector<uint8_t> table;
    try {
        table.resize(4 + size_t(kTagEntrySize) * uint32_t(tagCount));
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
    StoreBE32(table.data(), uint32_t(tagCount));
    // Entries that share a block are written with the same offset and size, which is how the
    // sharing shows in the file. The sizes leave out padding.
    for (int32_t i = 0; i < tagCount; ++i) {
        uint8_t* entry = table.data() + 4 + kTagEntrySize * i;
        StoreBE32(entry, tags[i].signature);
        StoreBE32(entry + 4, tags[i].offset);
        StoreBE32(entry + 8, tags[i].size);
    }
    if (!source || !source->Seek(kTagTableOffset) ||
        !source->Write(table.data(), uint32_t(table.size())))
        return kStatusFailed.Because("output: the tag table does not fit");
    return kStatusOk;
}

iccStatus iccProfileRW::WriteTagData() {
    if (!source) return kStatusFailed.Because("output: no block to write into");
    // The layout is worked out again and must match the one the offsets came from, so blocks and
    // sizes may not change between LayoutTags and this step.
    const iccBlockLayout layout = BlockLayout();
    for (const iccBlockRegion& region : layout.regions) {
        const uint64_t size = region.end - region.begin;
        const int32_t first = region.firstOwner;
        if (size > 0 && !region.bytes)
            return kStatusFailed.Because("tag: a block without its bytes");
        // The first owner in the table need not be the one with the lowest bytes, so its distance
        // is taken off to find the region's start: offset 420 with distance 20 gives 400.
        const uint64_t offset = uint64_t(tags[first].offset) - layout.delta[first];
        if (size > UINT32_MAX || offset > UINT32_MAX)
            return kStatusFailed.Because("tag: a block past 4 GiB");
        if (!source->Seek(uint32_t(offset)) || !source->Write(region.bytes, uint32_t(size)))
            return kStatusFailed.Because("output: a tag's bytes do not fit");
    }
    return kStatusOk;
}

// A profile below version 4 is left without an ID, and that counts as success. The hash runs over
// the output block, so header, table and tag data must already be in it.
iccStatus iccProfileRW::UpdateProfileID() {
    if (header.version < kFirstVersion4) return kStatusOk;
    if (isFile) return kStatusBoundToFile;
    if (!source || !source->buffer) return kStatusFailed.Because("output: no block to hash");
    return ComputeProfileID(source->buffer, size_t(source->size));
}
