// The in-memory ICC profile: header, tag table and the bytes of every tag.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/header.h"
#include "model/status.h"

// The tag table holds at most this many entries; larger tables are refused on read.
inline constexpr int32_t kMaxTags = 50;
inline constexpr uint32_t kTagTableOffset = 128;
inline constexpr uint32_t kTagEntrySize = 12;
// A memory block must hold the header and the tag count.
inline constexpr uint32_t kMinimumProfileBlock = kTagTableOffset + 4;

struct iccTagEntry {
    uint32_t signature = 0;
    uint32_t offset = 0;
    uint32_t size = 0;
};

// A block of bytes the profile reads from or writes to: a file's bytes owned by the stream,
// a read-only view of a caller's block, or a write stream over the caller's buffer.
struct iccMemoryStream {
    int32_t size = 0;
    uint32_t position = 0;
    uint8_t* buffer = nullptr;
    bool owned = false;
    bool writable = true;

    bool Read(void* dest, uint32_t n);
    bool Seek(uint32_t offset);
    bool Write(const void* src, uint32_t n);

    static std::unique_ptr<iccMemoryStream> View(const uint8_t* data, int32_t n);
    static std::unique_ptr<iccMemoryStream> Adopt(std::vector<uint8_t>&& bytes);
    static std::unique_ptr<iccMemoryStream> Over(uint8_t* data, int32_t n);

private:
    std::vector<uint8_t> storage_;
};

using iccTagBuffer = std::unique_ptr<uint8_t[]>;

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
    // Sets size to the bytes the returned pointer holds; leaves it alone when not found.
    const uint8_t* GetTagDataBySignature(uint32_t signature, uint32_t& size);
    // 0xFFFFFFFF when the entry has no bytes (or fewer than four).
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
    iccStatus OpenMemorySource(const uint8_t* data, uint64_t size);
    iccStatus ReadHeader(uint32_t streamLength);
    iccStatus ReadTagTable();
    void Reset();
    void CloseSource();
    int32_t SourceLength() const;
    const uint8_t* LoadTagData(int32_t index);
    bool ValidIndex(int32_t index) const { return index >= 0 && index < tagCount; }
};

class iccProfile : public iccProfileBase {};

class iccProfileRW : public iccProfile {
public:
    iccProfileRW();

    const uint8_t* GetTagData(int32_t index) override;
    virtual iccStatus LoadFromMemory(const uint8_t* data, uint64_t size);
    virtual iccStatus LoadFromFile(const std::string& path);
    uint32_t GetTagDataSize(int32_t index) const override;

    std::array<int32_t, kMaxTags> sharedIndex{};

    bool IsVersion4() const { return header.IsVersion4(); }

    // Replaces the bytes of the first entry with that signature, or appends an entry. Entries
    // that share the block keep sharing it. kStatusFailed for a full table or a bad size.
    iccStatus SetTag(uint32_t signature, const uint8_t* bytes, int32_t n);
    iccStatus AddDefaultCopyright();
    iccStatus AddDescription(const char* text);
    // Adds or replaces a tag holding a description text of the profile's version's kind.
    iccStatus SetTextDescriptionTag(uint32_t signature, const char* text);

    // Completes the profile, lays it out and writes it to path. The file at path is replaced
    // only when the whole file was written; otherwise it keeps what it held.
    iccStatus SaveToFile(const std::string& path);
    // Completes the profile, lays it out and serialises it into out.
    iccStatus SaveToMemory(std::vector<uint8_t>& out);

    iccStatus LayoutTags();
    iccStatus PrepareForWrite();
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
    iccStatus LoadAllTags();
    // Passes status on; after a refused read no entry shares a block any more.
    iccStatus Refused(iccStatus status);
    iccStatus SaveToMemoryUnguarded(std::vector<uint8_t>& out);
};

// The owner named in the copyright notice added to profiles that have none.
inline constexpr const char* kDefaultCopyrightOwner = "Prisolt";
