#include "model/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Zero bytes after the bytes read, so that a tag ending the block has its padding.
constexpr size_t kStorePadding = 4;
// How much larger than needed a kept store may be and still be used again.
constexpr size_t kStoreSlack = 64 * 1024;
// A file is read by as many threads as it has pieces of this size, up to the cores and
// kMostFileReaders.
constexpr size_t kFileReadPiece = size_t(2) << 20;
constexpr unsigned kMostFileReaders = 8;
// The bytes a load begun in the background reads before it returns: the header, the tag count
// and the largest table.
constexpr size_t kTableBytes = size_t(kMinimumProfileBlock) + size_t(kMaxTags) * kTagEntrySize;
// The background read takes the file in pieces of this size, so that a stop waits for one.
constexpr size_t kBackgroundPiece = size_t(1) << 20;

// A piece of the file from offset at, read in full.
bool ReadPiece(int fd, uint8_t* bytes, size_t n, off_t at) {
    while (n > 0) {
        const ssize_t got = ::pread(fd, bytes, n, at);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        bytes += got;
        at += got;
        n -= size_t(got);
    }
    return true;
}

// The first n bytes of the file. Copying a large file's bytes into the store is most of what
// opening it costs, and the copies of separate pieces run side by side on separate cores, so
// a large file is read by several threads at once. A thread that cannot be started leaves its
// piece to this one.
bool ReadAll(int fd, uint8_t* bytes, size_t n) {
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t readers = std::min({cores, size_t(kMostFileReaders), n / kFileReadPiece});
    if (readers < 2) return ReadPiece(fd, bytes, n, 0);
    const size_t piece = (n + readers - 1) / readers;
    std::vector<char> complete(readers, 0);
    const auto read = [&](size_t k) {
        const size_t at = k * piece;
        complete[k] = ReadPiece(fd, bytes + at, std::min(piece, n - at), off_t(at));
    };
    {
        std::vector<std::jthread> threads;
        threads.reserve(readers - 1);
        for (size_t k = 1; k < readers; ++k) {
            try {
                threads.emplace_back(read, k);
            } catch (const std::system_error&) {
                read(k);
            }
        }
        read(0);
    }
    return std::all_of(complete.begin(), complete.end(), [](char done) { return done != 0; });
}

}  // namespace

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

std::unique_ptr<iccMemoryStream> iccMemoryStream::Share(iccByteStore store, int32_t n) {
    auto stream = std::make_unique<iccMemoryStream>();
    stream->store_ = std::move(store);
    stream->buffer = stream->store_.get();
    stream->size = n;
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

// ---- iccTagBuffer ----

iccTagBuffer iccTagBuffer::Copy(const uint8_t* bytes, size_t n) {
    const size_t padding = PaddingTo4(uint32_t(n));
    std::shared_ptr<uint8_t[]> store = std::make_shared_for_overwrite<uint8_t[]>(n + padding);
    if (n) std::memcpy(store.get(), bytes, n);
    std::fill_n(store.get() + n, padding, uint8_t(0));
    return iccTagBuffer(std::move(store), 0);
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

std::span<const uint8_t> iccProfileBase::BytesRead() const {
    if (!lastStore_) return {};
    return {lastStore_.get(), std::min(lastReadLength_, lastStoreCapacity_)};
}

const iccTagEntry* iccProfileBase::GetTagEntry(int32_t index) const {
    return ValidIndex(index) ? &tags[index] : nullptr;
}

const uint8_t* iccProfileBase::GetTagDataBySignature(uint32_t signature, uint32_t& size) {
    const int32_t index = FindTag(signature);
    if (index < 0) return nullptr;
    // The bytes first: a profile whose blocks are still arriving has no size before them.
    const uint8_t* bytes = GetTagData(index);
    size = GetTagDataSize(index);
    return bytes;
}

uint32_t iccProfileBase::GetTagTypeSignature(int32_t index) {
    const uint8_t* bytes = GetTagData(index);
    if (!bytes || GetTagDataSize(index) < 4) return kNoSignature;
    return LoadBE32(bytes);
}

iccStatus iccProfileBase::OpenFileSource(const std::string& path) {
    Reset();
    lastReadLength_ = 0;
    // The file is read whole into a store that its tags then view, and closed at once: its
    // bytes are held once, never also as copies of the tags.
    int fd = -1;
    size_t length = 0;
    if (const iccStatus opened = OpenProfileFile(path, fd, length); opened.failed()) return opened;
    iccByteStore store = StoreFor(length);
    const bool complete = ReadAll(fd, store.get(), length);
    ::close(fd);
    if (!complete) return kStatusFileError.Because("file: cannot be read in full");
    lastReadLength_ = length;
    return BindFileStore(std::move(store), length);
}

iccStatus iccProfileBase::OpenProfileFile(const std::string& path, int& fd, size_t& length) {
    // Not blocking: a FIFO (refused below) would otherwise hold the caller until a writer came.
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return kStatusFileError.Because("file: cannot be opened");
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        fd = -1;
        return kStatusFileError.Because("file: not a regular file");
    }
    if (status.st_size > INT32_MAX) {
        ::close(fd);
        fd = -1;
        return Corrupt("file: larger than the 2 GiB a profile's size field can count");
    }
    length = size_t(status.st_size);
    return kStatusOk;
}

iccStatus iccProfileBase::BindFileStore(iccByteStore store, size_t length) {
    source = iccMemoryStream::Share(std::move(store), int32_t(length));
    isFile = true;
    readOnly = true;
    const iccStatus headerStatus = ReadHeader(uint32_t(SourceLength()));
    if (headerStatus.failed()) return headerStatus;
    return ReadTagTable();
}

iccStatus iccProfileBase::OpenMemorySource(const uint8_t* data, uint64_t size) {
    lastReadLength_ = 0;
    if (!data || size < kHeaderSize) return Corrupt("header: the file ends inside the 128 bytes");
    if (size < kMinimumProfileBlock)
        return Corrupt("tag table: the file ends before the tag count");
    if (size > uint64_t(INT32_MAX))
        return Corrupt("profile: larger than the 2 GiB a profile's size field can count");
    // The caller's block may lie in the store of the last read (bytes handed out by this
    // object); that store is then not written over.
    const uint8_t* last = lastStore_.get();
    if (last && data >= last && data < last + lastStoreCapacity_) {
        lastStore_.reset();
        lastStoreCapacity_ = 0;
    }
    Reset();
    iccByteStore store = StoreFor(size_t(size));
    std::memcpy(store.get(), data, size_t(size));
    lastReadLength_ = size_t(size);
    source = iccMemoryStream::Share(std::move(store), int32_t(size));
    isFile = false;
    readOnly = true;
    const iccStatus status = ReadHeader(uint32_t(size));
    if (status.failed()) return status;
    return ReadTagTable();
}

iccByteStore iccProfileBase::StoreFor(size_t n) {
    lastReadLength_ = 0;
    const size_t capacity = n + kStorePadding;
    const bool reusable = lastStore_ && lastStore_.use_count() == 1 &&
                          lastStoreCapacity_ >= capacity &&
                          lastStoreCapacity_ - capacity <= capacity + kStoreSlack;
    if (!reusable) {
        lastStore_.reset();
        lastStoreCapacity_ = 0;
        lastStore_ = std::make_shared_for_overwrite<uint8_t[]>(capacity);
        lastStoreCapacity_ = capacity;
    }
    // A tag that ends the block may be read with its padding to four bytes.
    std::fill_n(lastStore_.get() + n, kStorePadding, uint8_t(0));
    return lastStore_;
}

iccStatus iccProfileBase::ReadHeader(uint32_t streamLength) {
    if (streamLength < kHeaderSize) return Corrupt("header: the file ends inside the 128 bytes");
    uint8_t bytes[kHeaderSize];
    if (!source || !source->Seek(0) || !source->Read(bytes, kHeaderSize))
        return Corrupt("header: the file ends inside the 128 bytes");
    header.FromFileBytes(bytes);
    if (header.Validate(streamLength).failed()) return Corrupt("header: magic field is not 'acsp'");
    if (header.size > streamLength) header.size = streamLength;
    return kStatusOk;
}

iccStatus iccProfileBase::ReadTagTable() {
    static_assert(kMaxTags == 256, "the refusal names the largest table");
    uint8_t countBytes[4];
    if (!source->Seek(kTagTableOffset) || !source->Read(countBytes, 4))
        return Corrupt("tag table: the file ends before the tag count");
    const uint32_t count = LoadBE32(countBytes);
    if (uint64_t(count) * kTagEntrySize > uint64_t(SourceLength()) - kMinimumProfileBlock)
        return Corrupt("tag table: tag count larger than the file holds");
    if (count > uint32_t(kMaxTags)) return Corrupt("tag table: tag count over 256 entries");

    uint8_t table[kMaxTags * kTagEntrySize];
    if (!source->Read(table, count * kTagEntrySize))
        return Corrupt("tag table: tag count larger than the file holds");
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
        if (uint64_t(tags[i].offset) + tags[i].size > length)
            return Corrupt("tag table: an entry's data ends past the end of the file");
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
    const iccTagEntry& entry = tags[index];
    if (!source || !source->Store() ||
        uint64_t(entry.offset) + entry.size > uint64_t(SourceLength()))
        return nullptr;
    tagData[index] = iccTagBuffer(source->Store(), entry.offset);
    return tagData[index].get();
}

// ---- iccProfileRW ----

iccProfileRW::iccProfileRW() {
    readOnly = false;
    for (int32_t i = 0; i < kMaxTags; ++i) sharedIndex[i] = i;
    header.SetDefaults();
}

const uint8_t* iccProfileRW::GetTagData(int32_t index) {
    if (pendingRead_ && FinishLoad().failed()) return nullptr;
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
    DropPendingRead();
    try {
        const iccStatus status = OpenMemorySource(data, size);
        if (status.failed()) return Refused(status);
        return Refused(LoadAllTags());
    } catch (const std::bad_alloc&) {
        return Refused(kStatusNoMemory);
    }
}

iccStatus iccProfileRW::LoadFromFile(const std::string& path) {
    DropPendingRead();
    try {
        const iccStatus status = OpenFileSource(path);
        if (status.failed()) return Refused(status);
        return Refused(LoadAllTags());
    } catch (const std::bad_alloc&) {
        return Refused(kStatusNoMemory);
    }
}

// ---- loading the tag blocks in the background ----

// The file a load begun reads on its own thread into the store bound as the source; the thread
// alone writes past the table bytes and sets complete, both read only after it is joined.
struct iccProfileRW::PendingRead {
    PendingRead(iccByteStore bytes, size_t begin, size_t length, int descriptor)
        : store(std::move(bytes)), from(begin), end(length), fd(descriptor) {}
    PendingRead(const PendingRead&) = delete;
    PendingRead& operator=(const PendingRead&) = delete;
    ~PendingRead() {
        Wait(true);
        ::close(fd);
    }

    void Start(std::function<void()> holdRead) {
        try {
            worker = std::jthread([this, hold = std::move(holdRead)](std::stop_token stop) {
                if (hold) hold();
                ReadRest(stop);
            });
        } catch (const std::system_error&) {
            if (holdRead) holdRead();
            ReadRest({});
        }
    }
    void Wait(bool stop) {
        if (!worker.joinable()) return;
        if (stop) worker.request_stop();
        worker.join();
    }
    void ReadRest(const std::stop_token& stop) {
        for (size_t at = from; at < end; at += kBackgroundPiece) {
            if (stop.stop_requested()) return;
            const size_t n = std::min(kBackgroundPiece, end - at);
            if (!ReadPiece(fd, store.get() + at, n, off_t(at))) return;
        }
        complete = true;
    }

    iccByteStore store;
    size_t from = 0;
    size_t end = 0;
    int fd = -1;
    bool complete = false;
    std::jthread worker;
};

iccProfileRW::~iccProfileRW() = default;

void iccProfileRW::DropPendingRead() {
    pendingRead_.reset();
    finishedLoad_ = kStatusOk;
}

iccStatus iccProfileRW::BeginLoadFromFile(const std::string& path, std::function<void()> holdRead) {
    DropPendingRead();
    try {
        Reset();
        lastReadLength_ = 0;
        int fd = -1;
        size_t length = 0;
        if (const iccStatus opened = OpenProfileFile(path, fd, length); opened.failed())
            return Refused(opened);
        iccByteStore store = StoreFor(length);
        const size_t tableBytes = std::min(length, kTableBytes);
        if (!ReadPiece(fd, store.get(), tableBytes, 0)) {
            ::close(fd);
            return Refused(kStatusFileError.Because("file: cannot be read in full"));
        }
        auto pending = std::make_unique<PendingRead>(store, tableBytes, length, fd);
        const iccStatus table = BindFileStore(std::move(store), length);
        if (table.failed()) return Refused(table);
        pendingRead_ = std::move(pending);
        pendingRead_->Start(std::move(holdRead));
        return kStatusOk;
    } catch (const std::bad_alloc&) {
        Reset();
        return Refused(kStatusNoMemory);
    }
}

iccStatus iccProfileRW::FinishLoad() {
    if (!pendingRead_) return finishedLoad_;
    pendingRead_->Wait(false);
    const bool complete = pendingRead_->complete;
    const size_t length = pendingRead_->end;
    pendingRead_.reset();
    iccStatus status = kStatusFileError.Because("file: cannot be read in full");
    try {
        if (complete) {
            lastReadLength_ = length;
            status = LoadAllTags();
        } else {
            Reset();
        }
    } catch (const std::bad_alloc&) {
        Reset();
        status = kStatusNoMemory;
    }
    finishedLoad_ = Refused(status);
    return finishedLoad_;
}

iccStatus iccProfileRW::Refused(iccStatus status) {
    // A read refused after the reset leaves entries of the new table behind; none of them
    // may follow a sharing index of the previous profile. A block refused before the reset
    // (no source bound, the previous profile still in place) keeps everything as it was.
    if (status.failed() && (source || tagCount == 0))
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
        if (!GetTagData(i))
            return Corrupt("tag table: an entry's data ends past the end of the file");
    }
    CloseSource();
    isFile = false;
    readOnly = false;
    return kStatusOk;
}

// ---- reading a damaged profile ----

int32_t iccSalvage::MissingCount() const {
    return int32_t(std::count_if(entries.begin(), entries.end(),
                                 [](iccEntryState e) { return e != iccEntryState::Intact; }));
}

iccStatus iccProfileRW::SalvageFromMemory(const uint8_t* data, uint64_t size, iccSalvage& salvage) {
    DropPendingRead();
    salvage = iccSalvage{};
    const iccStatus status = LoadFromMemory(data, size);
    if (status.ok() || status == kStatusNoMemory) {
        salvage.entries.assign(size_t(std::max(tagCount, 0)), iccEntryState::Intact);
        salvage.declaredTagCount = uint32_t(std::max(tagCount, 0));
        return status;
    }
    salvage.refusal = status;
    try {
        return Salvage(data, size, salvage);
    } catch (const std::bad_alloc&) {
        Reset();
        return Refused(kStatusNoMemory);
    }
}

iccStatus iccProfileRW::SalvageFromFile(const std::string& path, iccSalvage& salvage) {
    DropPendingRead();
    salvage = iccSalvage{};
    const iccStatus status = LoadFromFile(path);
    if (status.ok() || status == kStatusNoMemory || status == kStatusFileError) {
        salvage.entries.assign(size_t(std::max(tagCount, 0)), iccEntryState::Intact);
        salvage.declaredTagCount = uint32_t(std::max(tagCount, 0));
        return status;
    }
    // The ordinary read took the file's bytes and refused them; they are read again here, the
    // file being too damaged for the cost to matter.
    std::vector<uint8_t> bytes;
    try {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return kStatusFileError.Because("file: cannot be opened");
        struct stat info {};
        bool complete =
            ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= INT32_MAX;
        if (complete) {
            bytes.resize(size_t(info.st_size));
            complete = ReadAll(fd, bytes.data(), bytes.size());
        }
        ::close(fd);
        if (!complete) return kStatusFileError.Because("file: cannot be read in full");
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
    return SalvageFromMemory(bytes.data(), bytes.size(), salvage);
}

iccStatus iccProfileRW::Salvage(const uint8_t* data, uint64_t size, iccSalvage& salvage) {
    if (!data || size == 0) return Corrupt("profile: the file is empty");
    if (size > uint64_t(INT32_MAX))
        return Corrupt("profile: larger than the 2 GiB a profile's size field can count");
    Reset();
    // The store holds at least the header and the tag count, zero where the file ends early.
    const size_t held = std::max<size_t>(size_t(size), kMinimumProfileBlock);
    iccByteStore store = StoreFor(held);
    std::memcpy(store.get(), data, size_t(size));
    std::fill(store.get() + size, store.get() + held, uint8_t(0));
    lastReadLength_ = size_t(size);
    source = iccMemoryStream::Share(std::move(store), int32_t(held));
    isFile = false;
    readOnly = true;
    salvage.headerCutShort = size < kHeaderSize;
    uint8_t bytes[kHeaderSize];
    if (!source->Seek(0) || !source->Read(bytes, kHeaderSize)) return Refused(kStatusFailed);
    header.FromFileBytes(bytes);
    if (header.size > size) header.size = uint32_t(size);

    uint8_t countBytes[4];
    if (!source->Seek(kTagTableOffset) || !source->Read(countBytes, 4))
        return Refused(kStatusFailed);
    salvage.declaredTagCount = LoadBE32(countBytes);
    // Only the entries that lie whole in the file are kept.
    const uint64_t entriesHeld =
        size > kMinimumProfileBlock ? (size - kMinimumProfileBlock) / kTagEntrySize : 0;
    const uint64_t kept =
        std::min({uint64_t(salvage.declaredTagCount), entriesHeld, uint64_t(kMaxTags)});
    tagCount = int32_t(kept);
    for (int32_t i = 0; i < tagCount; ++i) {
        uint8_t entry[kTagEntrySize];
        if (!source->Read(entry, kTagEntrySize)) return Refused(kStatusFailed);
        tags[size_t(i)] = {LoadBE32(entry), LoadBE32(entry + 4), LoadBE32(entry + 8)};
    }
    LoadTagsInside(salvage);
    CloseSource();
    isFile = false;
    readOnly = false;
    return kStatusOk;
}

void iccProfileRW::LoadTagsInside(iccSalvage& salvage) {
    const uint64_t length = uint64_t(SourceLength());
    salvage.entries.assign(size_t(tagCount), iccEntryState::Intact);
    for (int32_t i = 0; i < tagCount; ++i) {
        const iccTagEntry& entry = tags[size_t(i)];
        sharedIndex[size_t(i)] = i;
        if (uint64_t(entry.offset) + entry.size > length) {
            salvage.entries[size_t(i)] =
                entry.offset < length ? iccEntryState::CutShort : iccEntryState::Outside;
            continue;
        }
        // As LoadAllTags shares, among the entries whose bytes were loaded.
        for (int32_t j = 0; j < i; ++j) {
            if (sharedIndex[size_t(j)] == j && tagData[size_t(j)] &&
                tags[size_t(j)].offset == entry.offset && entry.size <= tags[size_t(j)].size) {
                sharedIndex[size_t(i)] = j;
                break;
            }
        }
        if (sharedIndex[size_t(i)] == i) (void)LoadTagData(i);
    }
}
