// The in-memory ICC profile: header, tag table and the bytes of every tag.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "model/header.h"
#include "model/status.h"

struct iccTagBytes;

// The tag table holds at most this many entries; larger tables are refused on read, as are
// tables the file cannot hold. ICC.1 registers fewer than a hundred tag signatures and Little
// CMS reads tables of up to 100 entries; this leaves room for private tags besides, while the
// entries of a hostile table, each checked against every other, stay few.
inline constexpr int32_t kMaxTags = 256;
inline constexpr uint32_t kTagTableOffset = 128;
inline constexpr uint32_t kTagEntrySize = 12;
// A memory block must hold the header and the tag count.
inline constexpr uint32_t kMinimumProfileBlock = kTagTableOffset + 4;

struct iccTagEntry {
    uint32_t signature = 0;
    uint32_t offset = 0;
    uint32_t size = 0;
};

// Bytes a profile was read from, kept once for every tag that lies in them.
using iccByteStore = std::shared_ptr<uint8_t[]>;

// A block of bytes the profile reads from or writes to: a store of the bytes read, shared with
// the tags that view it, or a write stream over the caller's buffer.
struct iccMemoryStream {
    int32_t size = 0;
    uint32_t position = 0;
    uint8_t* buffer = nullptr;
    bool owned = false;
    bool writable = true;

    bool Read(void* dest, uint32_t n);
    bool Seek(uint32_t offset);
    bool Write(const void* src, uint32_t n);

    // A read stream over the first n bytes of store, which the stream shares.
    static std::unique_ptr<iccMemoryStream> Share(iccByteStore store, int32_t n);
    static std::unique_ptr<iccMemoryStream> Over(uint8_t* data, int32_t n);

    const iccByteStore& Store() const { return store_; }

private:
    iccByteStore store_;
};

// The bytes of one tag block, read only: a view into a store that may hold the blocks of other
// tags as well (the bytes of the profile as read), or a store of its own (a replaced tag). A
// block of n bytes may be read for n + PaddingTo4(n) bytes.
class iccTagBuffer {
public:
    iccTagBuffer() = default;
    iccTagBuffer(std::shared_ptr<const uint8_t[]> store, size_t offset)
        : store_(std::move(store)), bytes_(store_.get() + offset) {}
    // A store of its own holding a copy of n bytes, the padding zero.
    static iccTagBuffer Copy(const uint8_t* bytes, size_t n);

    const uint8_t* get() const { return bytes_; }
    explicit operator bool() const { return bytes_ != nullptr; }
    void reset() {
        store_.reset();
        bytes_ = nullptr;
    }
    // The store the block lies in and where it starts there: blocks of one store whose ranges
    // overlap are written out as one.
    const uint8_t* Store() const { return store_.get(); }
    size_t OffsetInStore() const { return size_t(bytes_ - store_.get()); }

    friend bool operator==(const iccTagBuffer& buffer, std::nullptr_t) {
        return buffer.bytes_ == nullptr;
    }

private:
    std::shared_ptr<const uint8_t[]> store_;
    const uint8_t* bytes_ = nullptr;
};

class iccProfileBase {
public:
    iccProfileBase();
    virtual ~iccProfileBase();
    iccProfileBase(const iccProfileBase&) = delete;
    iccProfileBase& operator=(const iccProfileBase&) = delete;

    // The bytes of entry index in file order, or null.
    virtual const uint8_t* GetTagData(int32_t index);

    int32_t FindTag(uint32_t signature) const;
    const iccTagEntry* GetTagEntry(int32_t index) const;
    // The bytes the last read took in (the file's, or a copy of the block's), held by this
    // object until its next read; empty before any read and after one that failed to take
    // them in. A check of the file's layout looks at them without a copy of its own.
    std::span<const uint8_t> BytesRead() const;
    // Sets size to the bytes the returned pointer holds; leaves it alone when not found.
    const uint8_t* GetTagDataBySignature(uint32_t signature, uint32_t& size);
    // kNoSignature when the entry has no bytes (or fewer than four).
    uint32_t GetTagTypeSignature(int32_t index);
    // How many bytes GetTagData(index) may be read for: the entry's size, never more than
    // the buffer that holds its bytes.
    virtual uint32_t GetTagDataSize(int32_t index) const;

    bool isFile = true;
    bool readOnly = true;
    std::unique_ptr<iccMemoryStream> source;
    iccHeader header{};
    int32_t tagCount = 0;
    std::array<iccTagEntry, kMaxTags> tags{};
    std::array<iccTagBuffer, kMaxTags> tagData{};

protected:
    iccStatus OpenFileSource(const std::string& path);
    // Opens path for reading a profile: fd and the file's length, or the refusal (no fd open).
    iccStatus OpenProfileFile(const std::string& path, int& fd, size_t& length);
    // Makes store (length bytes, the header and tag table read in) the source and reads the
    // header and tag table from it.
    iccStatus BindFileStore(iccByteStore store, size_t length);
    iccStatus OpenMemorySource(const uint8_t* data, uint64_t size);
    iccStatus ReadHeader(uint32_t streamLength);
    iccStatus ReadTagTable();
    void Reset();
    void CloseSource();
    int32_t SourceLength() const;
    const uint8_t* LoadTagData(int32_t index);
    // A store for n bytes read from a source, and four zero bytes after them; the store of the
    // previous read when no tag views it any more and it is not much larger.
    iccByteStore StoreFor(size_t n);
    bool ValidIndex(int32_t index) const { return index >= 0 && index < tagCount; }

    // How many bytes of the last read's store the read took in.
    size_t lastReadLength_ = 0;

private:
    // The store of the last read, kept so that the next read of a profile of about the same
    // size finds its memory at hand instead of taking (and faulting in) fresh pages.
    iccByteStore lastStore_;
    size_t lastStoreCapacity_ = 0;
};

class iccProfile : public iccProfileBase {};

// How much of one entry of a damaged profile's tag table the file holds.
enum class iccEntryState {
    Intact,    // its bytes lie inside the file and are loaded
    CutShort,  // it starts inside the file but ends past its end; no bytes are loaded
    Outside,   // it starts at or past the end of the file; no bytes are loaded
};

// What a salvaging read kept of a profile the ordinary read refuses.
struct iccSalvage {
    // Why the ordinary read refused the bytes, with its reason; kStatusOk when it did not.
    iccStatus refusal = kStatusOk;
    // The file ends inside the 128-byte header; the missing bytes read as zero.
    bool headerCutShort = false;
    // The tag count field as the file holds it; the table keeps only the entries that lie in
    // the file, at most kMaxTags.
    uint32_t declaredTagCount = 0;
    // One state per entry kept in the table.
    std::vector<iccEntryState> entries;

    bool Damaged() const { return refusal.failed(); }
    // How many kept entries have no bytes loaded.
    int32_t MissingCount() const;
};

// The bytes of the owners whose blocks overlap in one store, written out once.
struct iccBlockRegion {
    const uint8_t* bytes = nullptr;  // the first byte of the region
    uint64_t begin = 0;              // where the region starts and ends in its store
    uint64_t end = 0;
    int32_t firstOwner = 0;  // the first entry of the table that owns a block of it
};

// Where each owner's block lies in the regions laid out in table order of their first owner.
struct iccBlockLayout {
    std::vector<iccBlockRegion> regions;
    std::array<int32_t, kMaxTags> regionOf{};
    std::array<uint64_t, kMaxTags> delta{};  // from the region's first byte to the block's
};

// How a save completes the profile before writing it.
struct iccWriteOptions {
    // The header's date becomes the time of the save.
    bool stampDate = true;
    // A profile without a copyright gets the default notice, and one without a description is
    // refused. A repair or a version conversion writes only what the profile holds.
    bool addMissingTags = true;
};

class iccProfileRW : public iccProfile {
public:
    iccProfileRW();
    ~iccProfileRW() override;

    const uint8_t* GetTagData(int32_t index) override;
    virtual iccStatus LoadFromMemory(const uint8_t* data, uint64_t size);
    virtual iccStatus LoadFromFile(const std::string& path);
    uint32_t GetTagDataSize(int32_t index) const override;

    // Reads a profile as far as its bytes allow, for showing one the ordinary read refuses: the
    // header as it stands (zeros past a cut), the entries of the tag table that lie in the file,
    // the bytes of each entry that lies wholly inside, and null data for the others, whose states
    // salvage records. Bytes the ordinary read takes load as it loads them, salvage.refusal then
    // kStatusOk. Fails only when no byte can be had (an empty block, a file that cannot be read,
    // no memory).
    iccStatus SalvageFromMemory(const uint8_t* data, uint64_t size, iccSalvage& salvage);
    iccStatus SalvageFromFile(const std::string& path, iccSalvage& salvage);

    // Reads the header and tag table of the file at path from its first kilobytes and leaves
    // the tag blocks to a thread of this object, so that the table can be shown at once. Until
    // FinishLoad the entries have no bytes: GetTagData, a save and every later read wait for
    // the blocks (and finish the load) first; GetTagDataSize and tagData show none. Another
    // read, or the object's end, stops the thread and waits for it. holdRead, when given, runs
    // on the thread before it reads a byte.
    iccStatus BeginLoadFromFile(const std::string& path, std::function<void()> holdRead = {});
    // Waits for the tag blocks and ends the load begun with what LoadFromFile gives for the
    // same bytes; after that, the status the load ended with (kStatusOk when none was begun).
    iccStatus FinishLoad();
    bool LoadPending() const { return pendingRead_ != nullptr; }

    std::array<int32_t, kMaxTags> sharedIndex{};

    bool IsVersion4() const { return header.IsVersion4(); }

    // Replaces the bytes of the first entry with that signature, or appends an entry. Entries
    // that share the block keep sharing it. kStatusFailed for a full table or a bad size.
    iccStatus SetTag(uint32_t signature, const uint8_t* bytes, int32_t n);
    // The same with a tag's encoded bytes; an encode that refused is returned as it is, and
    // the profile is left unchanged.
    iccStatus SetTag(uint32_t signature, const iccTagBytes& encoded);
    iccStatus AddDefaultCopyright();
    iccStatus AddDescription(const char* text);
    // Adds or replaces a tag holding a description text of the profile's version's kind.
    iccStatus SetTextDescriptionTag(uint32_t signature, const char* text);

    // Completes the profile, lays it out and writes it to path. The file at path is replaced
    // only when the whole file was written; otherwise it keeps what it held.
    iccStatus SaveToFile(const std::string& path);
    // Completes the profile, lays it out and serialises it into out.
    iccStatus SaveToMemory(std::vector<uint8_t>& out);
    iccStatus SaveToMemory(std::vector<uint8_t>& out, const iccWriteOptions& options);

    // A save adds a description and a copyright tag to a profile that lacks them; false when
    // the table has no room for them.
    bool HasRoomForAddedTags() const;
    // kStatusOk, or kStatusFailed saying that the table has no room for the added tags.
    iccStatus CheckRoomForAddedTags() const;
    iccStatus LayoutTags(const iccWriteOptions& options = {});
    iccStatus PrepareForWrite(const iccWriteOptions& options = {});
    // Writes into the write stream bound to source by SaveToMemory.
    iccStatus WriteToStream();
    iccStatus ClearOutput();
    iccStatus WriteHeader();
    iccStatus WriteTagTable();
    iccStatus WriteTagData();
    iccStatus UpdateProfileID();

    // The characters after the last '\' or '/', the whole path when there is none.
    static std::string FileNameFromPath(const std::string& path);
    // "Copyright (c) <year> <owner>" for the year of the header's date.
    std::string DefaultCopyrightNotice() const;

private:
    struct PendingRead;
    // Stops a load begun and not finished; its bytes are dropped.
    void DropPendingRead();
    std::unique_ptr<PendingRead> pendingRead_;
    iccStatus finishedLoad_ = kStatusOk;

    iccStatus LoadAllTags();
    // Shares blocks and loads the bytes of every entry whose bytes lie in the source, as
    // LoadAllTags does; the others get none and their state in salvage.
    void LoadTagsInside(iccSalvage& salvage);
    iccStatus Salvage(const uint8_t* data, uint64_t size, iccSalvage& salvage);
    // Passes status on; after a refused read no entry shares a block any more.
    iccStatus Refused(iccStatus status);
    iccBlockLayout BlockLayout() const;
    iccStatus SaveToMemoryUnguarded(std::vector<uint8_t>& out, const iccWriteOptions& options);
};

// The owner named in the copyright notice added to profiles that have none.
inline constexpr const char* kDefaultCopyrightOwner = "Prisolt";
