// TIFF: the profile is the ICC profile tag of the first page (directory of the main chain)
// that has one. Reading walks the directories only, never strips or tiles. Writing splices:
// the new profile takes the old one's place, the ICC entries of the pages that carried the
// old profile (and of an untagged first page) point at one copy of it, and every other byte
// keeps its value. Where every offset of the file is known, the bytes after a change move
// and the offsets pointing at them follow, so no old profile is left behind as dead bytes;
// otherwise nothing moves and the old profile's bytes are overwritten with zeros. A file
// whose directories share bytes with the header or with data is not written. libtiff reads
// every directory of the copy as the judge.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "images/image_formats.h"
#include "images/tiff_memory.h"
#include "model/byte_reader.h"

namespace image_formats {
namespace {

// ---- layout ----

constexpr uint16_t kVersionBig = 43;
constexpr uint16_t kBigOffsetBytes = 8;

struct TiffLayout {
    bool little = true;
    bool big = false;
    uint64_t offsetBytes = 4;    // offsets and the next-directory field
    uint64_t countBytes = 2;     // a directory's entry count, and an entry's value count
    uint64_t entryBytes = 12;    // tag 2, type 2, count, value or offset
    uint64_t inlineBytes = 4;    // values of at most this many bytes stand in the entry
    uint64_t firstIfdField = 4;  // where the header gives the first directory
    uint64_t entryCountBytes() const { return big ? 8 : 4; }
    uint64_t valueField() const { return 4 + entryCountBytes(); }
    uint64_t maxFileBytes() const { return big ? UINT64_MAX : UINT32_MAX; }
    uint64_t IfdBytes(uint64_t entries) const {
        return countBytes + entries * entryBytes + offsetBytes;
    }
};

TiffLayout ClassicLayout(bool little) {
    return TiffLayout{little, false, 4, 2, 12, 4, 4};
}
TiffLayout BigLayout(bool little) {
    return TiffLayout{little, true, 8, 8, 20, 8, 8};
}

constexpr uint16_t kTagCompression = 259;
constexpr uint16_t kTagPhotometric = 262;
constexpr uint16_t kTagSamplesPerPixel = 277;
constexpr uint16_t kTagInkSet = 332;
constexpr uint16_t kTagExtraSamples = 338;
constexpr uint16_t kTagStripOffsets = 273;
constexpr uint16_t kTagStripByteCounts = 279;
constexpr uint16_t kTagFreeOffsets = 288;
constexpr uint16_t kTagFreeByteCounts = 289;
constexpr uint16_t kTagTileOffsets = 324;
constexpr uint16_t kTagTileByteCounts = 325;
constexpr uint16_t kTagSubIfds = 330;
constexpr uint16_t kTagJpegInterchange = 513;
constexpr uint16_t kTagJpegInterchangeLength = 514;
constexpr uint16_t kTagJpegQTables = 519;
constexpr uint16_t kTagJpegDcTables = 520;
constexpr uint16_t kTagJpegAcTables = 521;
constexpr uint16_t kTagExifIfd = 34665;
constexpr uint16_t kTagIccProfile = 34675;
constexpr uint16_t kTagGpsIfd = 34853;
constexpr uint16_t kTagMakerNote = 37500;
constexpr uint16_t kTagInteropIfd = 40965;
constexpr uint16_t kTagDngPrivateData = 50740;

constexpr uint16_t kCompressionOldJpeg = 6;

constexpr uint16_t kTypeByte = 1;
constexpr uint16_t kTypeUndefined = 7;
constexpr uint16_t kTypeIfd = 13;
constexpr uint16_t kTypeIfd8 = 18;

// Bytes of one value of a field type; 0 for a type TIFF does not define.
uint64_t TypeBytes(uint16_t type) {
    static constexpr uint8_t kBytes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4, 0, 0, 8, 8, 8};
    return type < sizeof kBytes ? kBytes[type] : 0;
}

// Tags whose values are offsets of other data in the file.
bool HoldsOffsets(uint16_t tag, uint16_t type) {
    switch (tag) {
        case kTagStripOffsets:
        case kTagTileOffsets:
        case kTagFreeOffsets:
        case kTagSubIfds:
        case kTagJpegInterchange:
        case kTagJpegQTables:
        case kTagJpegDcTables:
        case kTagJpegAcTables:
        case kTagExifIfd:
        case kTagGpsIfd:
        case kTagInteropIfd:
            return true;
        default:
            return type == kTypeIfd || type == kTypeIfd8;
    }
}

bool PointsToIfd(uint16_t tag, uint16_t type) {
    return tag == kTagSubIfds || tag == kTagExifIfd || tag == kTagGpsIfd || tag == kTagInteropIfd ||
           type == kTypeIfd || type == kTypeIfd8;
}

// The byte counts that go with a tag of offsets, 0 for none.
uint16_t ByteCountsOf(uint16_t tag) {
    switch (tag) {
        case kTagStripOffsets:
            return kTagStripByteCounts;
        case kTagTileOffsets:
            return kTagTileByteCounts;
        case kTagFreeOffsets:
            return kTagFreeByteCounts;
        case kTagJpegInterchange:
            return kTagJpegInterchangeLength;
        default:
            return 0;
    }
}

// Blocks whose contents hold offsets of their own that nothing outside them describes
// (maker notes, raw converters' private data): a file carrying one never has bytes moved.
bool HoldsPrivateOffsets(uint16_t tag) {
    return tag == kTagMakerNote || tag == kTagDngPrivateData;
}

// ---- reading through the bounded reader, in the file's byte order ----

class TiffReader {
public:
    TiffReader(Bytes bytes, bool little) : reader_(bytes), little_(little) {}
    bool seek(uint64_t at) { return reader_.seek(at); }
    bool fits(uint64_t at, uint64_t count, uint64_t width) const {
        return reader_.fits(at, count, width);
    }
    bool uint(uint64_t width, uint64_t& out) {
        std::span<const uint8_t> field;
        if (!reader_.bytes(width, field)) return false;
        out = 0;
        for (uint64_t i = 0; i < width; ++i) out = (out << 8) | field[little_ ? width - 1 - i : i];
        return true;
    }
    bool uintAt(uint64_t at, uint64_t width, uint64_t& out) { return seek(at) && uint(width, out); }

private:
    ByteReader reader_;
    bool little_;
};

void PutUint(std::vector<uint8_t>& out, uint64_t at, uint64_t width, uint64_t value, bool little) {
    for (uint64_t i = 0; i < width; ++i) {
        out[at + (little ? i : width - 1 - i)] = uint8_t(value >> (8 * i));
    }
}

ImageOutcome Damaged(std::string reason) {
    return Outcome(ImageFormat::Tiff, kStatusImageDamaged, std::move(reason));
}

ImageOutcome ReadHeader(Bytes image, TiffLayout& layout, uint64_t& firstIfd) {
    if (image.size() < 8) return Damaged("the file ends inside its header");
    bool little = image[0] == 'I';
    TiffReader reader(image, little);
    uint64_t version = 0;
    reader.uintAt(2, 2, version);
    if (version == kVersionBig) {
        layout = BigLayout(little);
        uint64_t offsetBytes = 0, reserved = 0;
        if (!reader.uint(2, offsetBytes) || !reader.uint(2, reserved) ||
            !reader.uint(8, firstIfd)) {
            return Damaged("the file ends inside its BigTIFF header");
        }
        if (offsetBytes != kBigOffsetBytes || reserved != 0) {
            return Damaged("the BigTIFF header gives offsets of " + std::to_string(offsetBytes) +
                           " bytes, not 8");
        }
    } else {
        layout = ClassicLayout(little);
        reader.uint(4, firstIfd);
    }
    return Outcome(ImageFormat::Tiff, kStatusOk);
}

// One entry of a directory as it stands in the file.
struct IfdEntry {
    uint16_t tag = 0;
    uint16_t type = 0;
    uint64_t count = 0;
    uint64_t record = 0;  // where the entry starts
    // False for a type TIFF does not define, whose extent is unknown.
    bool knownType = false;
    uint64_t dataBytes = 0;  // UINT64_MAX when the count overflows
    bool inlined = false;
    uint64_t dataOffset = 0;  // the value's position: inside the entry when inlined
};

struct Ifd {
    uint64_t offset = 0;
    uint64_t entryCount = 0;
    uint64_t next = 0;
};

std::string DirectoryName(uint64_t index) {
    return "directory " + std::to_string(index + 1);
}

// The directory at offset: its entry table must lie inside the file. Entries are read only
// when asked for.
ImageOutcome ReadIfd(Bytes image, const TiffLayout& layout, uint64_t offset, uint64_t index,
                     Ifd& ifd, std::vector<IfdEntry>* entries) {
    TiffReader reader(image, layout.little);
    ifd.offset = offset;
    if (!reader.uintAt(offset, layout.countBytes, ifd.entryCount)) {
        return Damaged(DirectoryName(index) + " lies past the end of the file");
    }
    if (!reader.fits(offset + layout.countBytes, ifd.entryCount, layout.entryBytes) ||
        !reader.fits(offset + layout.countBytes + ifd.entryCount * layout.entryBytes, 1,
                     layout.offsetBytes)) {
        return Damaged("the entries of " + DirectoryName(index) + " run past the end of the file");
    }
    const uint64_t table = offset + layout.countBytes;
    reader.uintAt(table + ifd.entryCount * layout.entryBytes, layout.offsetBytes, ifd.next);
    if (!entries) return Outcome(ImageFormat::Tiff, kStatusOk);
    entries->clear();
    entries->reserve(size_t(ifd.entryCount));
    for (uint64_t i = 0; i < ifd.entryCount; ++i) {
        IfdEntry entry;
        entry.record = table + i * layout.entryBytes;
        uint64_t tag = 0, type = 0;
        reader.uintAt(entry.record, 2, tag);
        reader.uint(2, type);
        reader.uint(layout.entryCountBytes(), entry.count);
        entry.tag = uint16_t(tag);
        entry.type = uint16_t(type);
        const uint64_t width = TypeBytes(entry.type);
        const uint64_t field = entry.record + layout.valueField();
        entry.knownType = width != 0;
        if (width != 0 && entry.count <= UINT64_MAX / width) {
            entry.dataBytes = entry.count * width;
            entry.inlined = entry.dataBytes <= layout.inlineBytes;
            if (entry.inlined) {
                entry.dataOffset = field;
            } else {
                reader.uintAt(field, layout.offsetBytes, entry.dataOffset);
            }
        } else if (width != 0) {
            entry.dataBytes = UINT64_MAX;
        }
        entries->push_back(entry);
    }
    return Outcome(ImageFormat::Tiff, kStatusOk);
}

// The value of a one-value SHORT or LONG entry (Compression, say); fallback when absent.
uint64_t SingleValue(Bytes image, const TiffLayout& layout, const std::vector<IfdEntry>& entries,
                     uint16_t tag, uint64_t fallback) {
    for (const IfdEntry& entry : entries) {
        if (entry.tag != tag || entry.count < 1 || !entry.inlined) continue;
        TiffReader reader(image, layout.little);
        uint64_t value = 0;
        if (reader.uintAt(entry.dataOffset, TypeBytes(entry.type), value)) return value;
    }
    return fallback;
}

// The ICC profile entry of a directory, null when it has none.
const IfdEntry* IccEntry(const std::vector<IfdEntry>& entries) {
    for (const IfdEntry& entry : entries) {
        if (entry.tag == kTagIccProfile) return &entry;
    }
    return nullptr;
}

ImageOutcome CheckIccEntry(Bytes image, const IfdEntry& entry, uint64_t page) {
    const std::string where = "the ICC profile tag (34675) of " + DirectoryName(page);
    if (entry.type != kTypeUndefined && entry.type != kTypeByte) {
        return Damaged(where + " is of type " + std::to_string(entry.type) + ", not UNDEFINED");
    }
    if (entry.count == 0) return Damaged(where + " is empty");
    if (entry.dataOffset > image.size() || entry.dataBytes > image.size() - entry.dataOffset) {
        return Damaged(where + " runs past the end of the file");
    }
    return Outcome(ImageFormat::Tiff, kStatusOk);
}

// ---- the whole file, for writing ----

struct Range {
    uint64_t start = 0;
    uint64_t end = 0;
};

struct Page {
    Ifd ifd;
    bool hasIcc = false;
    uint16_t iccType = kTypeUndefined;
    Range icc;
    uint64_t compression = 1;
    // Unknown when the samples are of a model no check is made for (n inks, LogLuv).
    PixelModel pixels = PixelModel::Unknown;
};

constexpr uint64_t kInkSetCmyk = 1;

// The colour space of a page's samples by its photometric interpretation.
PixelModel SamplePixelModel(Bytes image, const TiffLayout& layout,
                            const std::vector<IfdEntry>& entries) {
    constexpr uint64_t kUnknown = UINT64_MAX;
    const uint64_t photometric = SingleValue(image, layout, entries, kTagPhotometric, kUnknown);
    switch (photometric) {
        case 0:  // white is zero
        case 1:  // black is zero
            return PixelModel::Gray;
        case 2:  // RGB
        case 3:  // palette of RGB colours
        case 6:  // YCbCr, decoded to RGB
            return PixelModel::Rgb;
        case 5: {  // separated: inks
            const uint64_t samples = SingleValue(image, layout, entries, kTagSamplesPerPixel, 1);
            uint64_t extras = 0;
            for (const IfdEntry& entry : entries) {
                if (entry.tag == kTagExtraSamples) extras = entry.count;
            }
            const uint64_t inks = samples > extras ? samples - extras : 0;
            const uint64_t inkSet = SingleValue(image, layout, entries, kTagInkSet, kInkSetCmyk);
            if (inks == 4 && inkSet == kInkSetCmyk) return PixelModel::Cmyk;
            return PixelModel::Unknown;
        }
        case 8:   // CIE L*a*b*
        case 9:   // ICC L*a*b*
        case 10:  // ITU L*a*b*
            return PixelModel::Lab;
        default:
            return PixelModel::Unknown;
    }
}

struct TiffFile {
    TiffLayout layout;
    uint64_t firstIfd = 0;
    std::vector<Page> pages;
    // The directories reached from the pages: Exif, GPS, sub-images.
    std::vector<Ifd> subIfds;
    // Every byte range an entry or the header points at, profiles of the pages included.
    std::vector<Range> referenced;
    // The bytes of each directory read, pages first, then sub-directories in reading order.
    std::vector<Range> directories;
    // False when some offset of the file is not known (a type TIFF does not define, a maker
    // note): then no byte may move.
    bool movable = true;
};

// Bounds the work of a hostile file whose directories or arrays overlap each other: real
// files keep them apart, so their sizes add up to less than the file.
struct WorkBudget {
    uint64_t left = 0;
    bool spend(uint64_t bytes) {
        if (bytes > left) return false;
        left -= bytes;
        return true;
    }
};

constexpr uint64_t kWorkSlack = uint64_t(1) << 20;

ImageOutcome TooMuchWork() {
    return Damaged("its directories or their arrays overlap each other");
}

// The ranges of the data a tag of offsets points at (strips, tiles), from its byte counts.
void AddPointedRanges(Bytes image, const TiffLayout& layout, const std::vector<IfdEntry>& entries,
                      const IfdEntry& offsets, TiffFile& file) {
    const uint16_t countsTag = ByteCountsOf(offsets.tag);
    const IfdEntry* counts = nullptr;
    for (const IfdEntry& entry : entries) {
        if (countsTag && entry.tag == countsTag) counts = &entry;
    }
    if (!counts || counts->count != offsets.count || TypeBytes(counts->type) == 0) {
        // Without their lengths the data cannot be kept clear of what is overwritten.
        if (countsTag) file.movable = false;
        return;
    }
    TiffReader reader(image, layout.little);
    const uint64_t offsetWidth = TypeBytes(offsets.type), countWidth = TypeBytes(counts->type);
    for (uint64_t i = 0; i < offsets.count; ++i) {
        uint64_t start = 0, length = 0;
        if (!reader.uintAt(offsets.dataOffset + i * offsetWidth, offsetWidth, start) ||
            !reader.uintAt(counts->dataOffset + i * countWidth, countWidth, length)) {
            file.movable = false;
            return;
        }
        if (length == 0) continue;
        if (start > image.size() || length > image.size() - start) {
            file.movable = false;
            continue;
        }
        file.referenced.push_back({start, start + length});
    }
}

// Notes what a directory's entries point at; sub-directories go to pending.
ImageOutcome NoteEntries(Bytes image, const TiffLayout& layout, const Ifd& ifd,
                         const std::vector<IfdEntry>& entries, TiffFile& file,
                         std::vector<uint64_t>& pending, WorkBudget& budget) {
    file.directories.push_back({ifd.offset, ifd.offset + layout.IfdBytes(ifd.entryCount)});
    for (const IfdEntry& entry : entries) {
        if (!entry.knownType || entry.dataBytes == UINT64_MAX) {
            // A type TIFF does not define: its extent, and whether it points somewhere, is
            // unknown.
            file.movable = false;
            continue;
        }
        if (HoldsPrivateOffsets(entry.tag)) file.movable = false;
        if (!entry.inlined) {
            if (entry.dataOffset > image.size() ||
                entry.dataBytes > image.size() - entry.dataOffset) {
                file.movable = false;
                continue;
            }
            file.referenced.push_back({entry.dataOffset, entry.dataOffset + entry.dataBytes});
        }
        if (!HoldsOffsets(entry.tag, entry.type)) continue;
        // An offset of 16 bits may not hold where it moves to.
        if (TypeBytes(entry.type) < 4) file.movable = false;
        if (!budget.spend(entry.dataBytes)) return TooMuchWork();
        if (ByteCountsOf(entry.tag)) AddPointedRanges(image, layout, entries, entry, file);
        if (PointsToIfd(entry.tag, entry.type)) {
            TiffReader reader(image, layout.little);
            const uint64_t width = TypeBytes(entry.type);
            for (uint64_t i = 0; i < entry.count; ++i) {
                uint64_t offset = 0;
                if (reader.uintAt(entry.dataOffset + i * width, width, offset) && offset != 0) {
                    pending.push_back(offset);
                }
            }
        }
    }
    return Outcome(ImageFormat::Tiff, kStatusOk);
}

// What a walk over the directories keeps: the work still allowed, the directories seen, those
// still to read and the entries of the last one read.
struct DirectoryWalk {
    WorkBudget budget;
    std::unordered_set<uint64_t> visited;
    std::vector<uint64_t> pending;
    std::vector<IfdEntry> entries;
};

// The chain of pages from the first directory, each with its profile entry checked.
ImageOutcome ReadPages(Bytes image, const ImageLimits& limits, TiffFile& file,
                       DirectoryWalk& walk) {
    const TiffLayout& layout = file.layout;
    for (uint64_t offset = file.firstIfd; offset != 0;) {
        const uint64_t index = file.pages.size();
        if (!walk.visited.insert(offset).second) {
            return Damaged("the chain of directories loops back after " + DirectoryName(index - 1));
        }
        if (index >= limits.maxPages) {
            return Outcome(ImageFormat::Tiff, kStatusImageTooLarge,
                           "more than " + std::to_string(limits.maxPages) + " pages");
        }
        Page page;
        ImageOutcome read = ReadIfd(image, layout, offset, index, page.ifd, &walk.entries);
        if (!read.ok()) return read;
        if (!walk.budget.spend(layout.IfdBytes(page.ifd.entryCount))) return TooMuchWork();
        if (const IfdEntry* icc = IccEntry(walk.entries)) {
            ImageOutcome checked = CheckIccEntry(image, *icc, index);
            if (!checked.ok()) return checked;
            page.hasIcc = true;
            page.iccType = icc->type;
            page.icc = {icc->dataOffset, icc->dataOffset + icc->dataBytes};
        }
        page.compression = SingleValue(image, layout, walk.entries, kTagCompression, 1);
        page.pixels = SamplePixelModel(image, layout, walk.entries);
        ImageOutcome noted =
            NoteEntries(image, layout, page.ifd, walk.entries, file, walk.pending, walk.budget);
        if (!noted.ok()) return noted;
        offset = page.ifd.next;
        file.pages.push_back(page);
    }
    if (file.pages.empty()) return Damaged("the file has no directory");
    return Outcome(ImageFormat::Tiff, kStatusOk);
}

// Sub-directories (Exif, GPS, sub-images) and their own chains.
ImageOutcome ReadSubDirectories(Bytes image, const ImageLimits& limits, TiffFile& file,
                                DirectoryWalk& walk) {
    const TiffLayout& layout = file.layout;
    const uint64_t maxSubIfds = 4 * uint64_t(limits.maxPages) + 16;
    while (!walk.pending.empty()) {
        uint64_t offset = walk.pending.back();
        walk.pending.pop_back();
        if (!walk.visited.insert(offset).second) continue;
        if (file.subIfds.size() >= maxSubIfds) {
            return Outcome(ImageFormat::Tiff, kStatusImageTooLarge,
                           "more than " + std::to_string(maxSubIfds) + " sub-directories");
        }
        Ifd ifd;
        ImageOutcome read = ReadIfd(image, layout, offset, file.pages.size() + file.subIfds.size(),
                                    ifd, &walk.entries);
        if (!read.ok()) {
            // libtiff reads the pages without them; only nothing may move.
            file.movable = false;
            continue;
        }
        if (!walk.budget.spend(layout.IfdBytes(ifd.entryCount))) return TooMuchWork();
        ImageOutcome noted =
            NoteEntries(image, layout, ifd, walk.entries, file, walk.pending, walk.budget);
        if (!noted.ok()) return noted;
        if (ifd.next != 0) walk.pending.push_back(ifd.next);
        file.subIfds.push_back(ifd);
    }
    return Outcome(ImageFormat::Tiff, kStatusOk);
}

// Sorted ranges joined where they share bytes, so that a search finds any overlap.
std::vector<Range> Merged(std::vector<Range> ranges) {
    std::sort(ranges.begin(), ranges.end(), [](Range a, Range b) { return a.start < b.start; });
    std::vector<Range> merged;
    for (const Range& range : ranges) {
        if (!merged.empty() && range.start < merged.back().end) {
            merged.back().end = std::max(merged.back().end, range.end);
        } else {
            merged.push_back(range);
        }
    }
    return merged;
}

// Whether range shares a byte with one of the sorted, disjoint ranges.
bool Overlaps(const std::vector<Range>& sorted, Range range) {
    auto it = std::lower_bound(sorted.begin(), sorted.end(), range.start,
                               [](const Range& r, uint64_t x) { return r.end <= x; });
    return it != sorted.end() && it->start < range.end;
}

// A directory whose bytes are also data an entry points at (offsets of strips lying inside
// an entry table) cannot be written: patching those offsets would overwrite the directory's
// entries, and rewriting the directory would move the data.
ImageOutcome CheckDirectoriesApartFromData(const TiffFile& file) {
    const std::vector<Range> data = Merged(file.referenced);
    for (size_t i = 0; i < file.directories.size(); ++i) {
        if (Overlaps(data, file.directories[i])) {
            return Damaged(DirectoryName(i) +
                           " shares its bytes with the header or with data "
                           "an entry points at");
        }
    }
    return Outcome(ImageFormat::Tiff, kStatusOk);
}

ImageOutcome ParseTiff(Bytes image, const ImageLimits& limits, TiffFile& file) {
    ImageOutcome header = ReadHeader(image, file.layout, file.firstIfd);
    if (!header.ok()) return header;
    DirectoryWalk walk;
    walk.budget = WorkBudget{4 * uint64_t(image.size()) + kWorkSlack};
    file.referenced.push_back({0, file.layout.firstIfdField + file.layout.offsetBytes});
    ImageOutcome pages = ReadPages(image, limits, file, walk);
    if (!pages.ok()) return pages;
    ImageOutcome subs = ReadSubDirectories(image, limits, file, walk);
    if (!subs.ok()) return subs;
    return CheckDirectoriesApartFromData(file);
}

// ---- the plan of a write ----

// One change of the source: the bytes [at, at + removed) give way to inserted new bytes.
struct Edit {
    enum class Kind { Profile, Zeros, Ifd };
    uint64_t at = 0;
    uint64_t removed = 0;
    uint64_t inserted = 0;
    Kind kind = Kind::Zeros;
    size_t page = 0;  // for Kind::Ifd: the page whose directory is rewritten
    uint64_t outAt = 0;
};

struct WritePlan {
    std::vector<Edit> edits;  // sorted by at, not overlapping
    std::vector<bool> retagged;
    bool strip = false;
    // Where a rewritten page directory goes; pages not listed map as their bytes do.
    std::unordered_map<size_t, size_t> ifdEdit;
    size_t profileEdit = SIZE_MAX;
    // A block that already holds the new profile's bytes: it stays where it is, untouched,
    // and every retagged page points at it. Writing the same profile again then changes
    // nothing, even where the block shares bytes with data something else points at.
    bool keepsProfile = false;
    Range keptProfile;
    // Prefix sums of (inserted - removed) over the edits.
    std::vector<int64_t> shiftAfter;

    // The position in the copy of a source byte not inside a removed range.
    uint64_t Map(uint64_t offset) const {
        // The first edit whose removed range ends after offset (or a pure insertion at it).
        auto it = std::upper_bound(edits.begin(), edits.end(), offset,
                                   [](uint64_t x, const Edit& e) { return x < e.at + e.removed; });
        // Pure insertions at the offset itself come before it.
        size_t k = size_t(it - edits.begin());
        int64_t shift = k == 0 ? 0 : shiftAfter[k - 1];
        if (k < edits.size() && edits[k].at < offset) return edits[k].outAt;
        return uint64_t(int64_t(offset) + shift);
    }
};

bool RangeBefore(Range a, Range b) {
    return a.start < b.start || (a.start == b.start && a.end < b.end);
}

// Whether page's profile has the same bytes as the reference profile, each block compared once.
class SameProfile {
public:
    SameProfile(Bytes image, Range reference, uint64_t budget)
        : image_(image), reference_(reference), budget_{budget} {}
    bool operator()(const Page& page, bool& spent) {
        if (!page.hasIcc) return false;
        if (page.icc.end - page.icc.start != reference_.end - reference_.start) return false;
        auto known = memo_.find(page.icc.start);
        if (known != memo_.end()) return known->second;
        if (!budget_.spend(page.icc.end - page.icc.start)) {
            spent = true;
            return false;
        }
        bool same = std::equal(image_.begin() + ptrdiff_t(page.icc.start),
                               image_.begin() + ptrdiff_t(page.icc.end),
                               image_.begin() + ptrdiff_t(reference_.start));
        memo_[page.icc.start] = same;
        return same;
    }

private:
    Bytes image_;
    Range reference_;
    WorkBudget budget_;
    std::unordered_map<uint64_t, bool> memo_;
};

// The pages whose profile entry changes: those that carried the old profile and whose samples
// the new one describes, and the first page when it carried none; every page with a profile
// when the profile is removed.
ImageOutcome ChoosePages(Bytes image, const TiffFile& file, Bytes profile, bool strip,
                         WritePlan& plan) {
    plan.retagged.assign(file.pages.size(), false);
    const Page* first = nullptr;
    for (const Page& page : file.pages) {
        if (page.hasIcc) {
            first = &page;
            break;
        }
    }
    if (strip) {
        for (size_t i = 0; i < file.pages.size(); ++i) plan.retagged[i] = file.pages[i].hasIcc;
        return Outcome(ImageFormat::Tiff, kStatusOk);
    }
    auto fits = [&](const Page& page) {
        return page.pixels == PixelModel::Unknown ||
               ProfileFitsPixels(ImageFormat::Tiff, profile, page.pixels).ok();
    };
    if (!fits(file.pages[0])) {
        return ProfileFitsPixels(ImageFormat::Tiff, profile, file.pages[0].pixels,
                                 "on its first page");
    }
    plan.retagged[0] = true;
    if (!first) return Outcome(ImageFormat::Tiff, kStatusOk);
    const uint64_t firstBytes = first->icc.end - first->icc.start;
    if (firstBytes == profile.size() &&
        std::equal(profile.begin(), profile.end(), image.begin() + ptrdiff_t(first->icc.start))) {
        plan.keepsProfile = true;
        plan.keptProfile = first->icc;
    }
    SameProfile same(image, first->icc, uint64_t(image.size()) + kWorkSlack);
    bool spent = false;
    for (size_t i = 0; i < file.pages.size(); ++i) {
        if (same(file.pages[i], spent) && fits(file.pages[i])) plan.retagged[i] = true;
        if (spent) return TooMuchWork();
    }
    return Outcome(ImageFormat::Tiff, kStatusOk);
}

// The old profile blocks no page keeps and nothing else shares: their bytes may be reused.
std::vector<Range> FreeBlocks(const TiffFile& file, const WritePlan& plan) {
    std::vector<Range> profiles;
    auto kept = [&](Range range) {
        return plan.keepsProfile && range.start == plan.keptProfile.start &&
               range.end == plan.keptProfile.end;
    };
    for (size_t i = 0; i < file.pages.size(); ++i) {
        const Range& icc = file.pages[i].icc;
        if (file.pages[i].hasIcc && plan.retagged[i] && !kept(icc)) profiles.push_back(icc);
    }
    std::sort(profiles.begin(), profiles.end(), RangeBefore);
    // Every directory and referenced range except the retagged pages' profiles; the kept
    // profile stays.
    std::vector<Range> others;
    others.reserve(file.referenced.size() + file.directories.size() + 1);
    if (plan.keepsProfile) others.push_back(plan.keptProfile);
    others.insert(others.end(), file.directories.begin(), file.directories.end());
    for (const Range& range : file.referenced) {
        if (!std::binary_search(profiles.begin(), profiles.end(), range, RangeBefore)) {
            others.push_back(range);
        }
    }
    const std::vector<Range> merged = Merged(std::move(others));
    profiles.erase(
        std::unique(profiles.begin(), profiles.end(),
                    [](Range a, Range b) { return a.start == b.start && a.end == b.end; }),
        profiles.end());
    std::vector<Range> free;
    for (const Range& block : profiles) {
        if (Overlaps(merged, block)) continue;
        if (!free.empty() && block.start < free.back().end) {
            // Two blocks sharing bytes: neither is reused.
            free.pop_back();
            continue;
        }
        free.push_back(block);
    }
    return free;
}

uint64_t Even(uint64_t n) {
    return n + (n & 1);
}

void AddEdit(WritePlan& plan, Edit edit) {
    plan.edits.push_back(edit);
}

// The free block the profile goes into: the first that is large enough, ends the file, or
// any when blocks may move; SIZE_MAX when none takes it (or no profile is written).
size_t BlockForProfile(const std::vector<Range>& free, uint64_t end, bool move,
                       uint64_t profileBytes, const WritePlan& plan) {
    if (plan.strip || plan.keepsProfile) return SIZE_MAX;
    for (size_t i = 0; i < free.size(); ++i) {
        const uint64_t room = free[i].end - free[i].start;
        if (move || room >= profileBytes || free[i].end == end) return i;
    }
    return SIZE_MAX;
}

// Each free block is cleared (or dropped where bytes may move); the chosen one takes the
// profile.
void PlanFreeBlocks(const std::vector<Range>& free, size_t reused, uint64_t end, bool move,
                    uint64_t profileBytes, WritePlan& plan) {
    for (size_t i = 0; i < free.size(); ++i) {
        const Range& block = free[i];
        const uint64_t length = block.end - block.start;
        Edit edit;
        edit.at = block.start;
        edit.removed = length;
        const bool shrinks = move || block.end == end;
        if (i == reused) {
            edit.kind = Edit::Kind::Profile;
            // Keeps every later byte on the parity it had.
            edit.inserted = shrinks ? profileBytes + ((profileBytes ^ length) & 1) : length;
        } else {
            edit.inserted = shrinks ? length & 1 : length;
        }
        AddEdit(plan, edit);
        if (i == reused) plan.profileEdit = plan.edits.size() - 1;
    }
}

// Directories that gain or lose the profile entry: rewritten in place, or, where they grow and
// nothing may move, cleared and written again at the end (into tail).
void PlanDirectories(const TiffFile& file, uint64_t end, bool move, WritePlan& plan,
                     std::vector<Edit>& tail) {
    const TiffLayout& layout = file.layout;
    for (size_t i = 0; i < file.pages.size(); ++i) {
        const Page& page = file.pages[i];
        if (!plan.retagged[i] || page.hasIcc == !plan.strip) continue;
        const uint64_t oldBytes = layout.IfdBytes(page.ifd.entryCount);
        const uint64_t newBytes =
            layout.IfdBytes(plan.strip ? page.ifd.entryCount - 1 : page.ifd.entryCount + 1);
        Edit edit;
        edit.at = page.ifd.offset;
        edit.removed = oldBytes;
        edit.kind = Edit::Kind::Ifd;
        edit.page = i;
        if (move || newBytes <= oldBytes) {
            edit.inserted = move ? newBytes : oldBytes;
            AddEdit(plan, edit);
            plan.ifdEdit[i] = plan.edits.size() - 1;
            continue;
        }
        edit.kind = Edit::Kind::Zeros;
        edit.inserted = oldBytes;
        AddEdit(plan, edit);
        Edit moved;
        moved.at = end;
        moved.kind = Edit::Kind::Ifd;
        moved.page = i;
        moved.inserted = newBytes;
        tail.push_back(moved);
    }
}

// What is appended at the end of the file starts on an even offset: the profile when no free
// block took it, else a pad byte before moved directories.
void PlanTailStart(uint64_t end, uint64_t profileBytes, size_t reused, const WritePlan& plan,
                   std::vector<Edit>& tail) {
    const uint64_t padding = end & 1;
    if (!plan.strip && !plan.keepsProfile && reused == SIZE_MAX) {
        Edit appended;
        appended.at = end;
        appended.kind = Edit::Kind::Profile;
        appended.inserted = padding + Even(profileBytes);
        tail.insert(tail.begin(), appended);
    } else if (!tail.empty() && padding) {
        Edit pad;
        pad.at = end;
        pad.inserted = 1;
        tail.insert(tail.begin(), pad);
    }
}

// Where each edit lands in the copy and how far it shifts what follows, with the indexes of
// the directory and profile edits after sorting; refused past the format's largest file.
ImageOutcome PlaceEdits(const TiffLayout& layout, uint64_t end, WritePlan& plan) {
    plan.ifdEdit.clear();
    plan.profileEdit = SIZE_MAX;
    uint64_t out = 0, cursor = 0;
    int64_t shift = 0;
    plan.shiftAfter.resize(plan.edits.size());
    for (size_t i = 0; i < plan.edits.size(); ++i) {
        Edit& edit = plan.edits[i];
        out += edit.at - cursor;
        edit.outAt = out;
        out += edit.inserted;
        cursor = edit.at + edit.removed;
        shift += int64_t(edit.inserted) - int64_t(edit.removed);
        plan.shiftAfter[i] = shift;
        if (edit.kind == Edit::Kind::Ifd) plan.ifdEdit[edit.page] = i;
        if (edit.kind == Edit::Kind::Profile) plan.profileEdit = i;
    }
    out += end - cursor;
    if (out > layout.maxFileBytes()) {
        return Outcome(ImageFormat::Tiff, kStatusImageProfileTooLarge,
                       "a classic TIFF file holds at most 4 GiB");
    }
    return Outcome(ImageFormat::Tiff, kStatusOk);
}

// By position, edits at one position in the order they were planned: as stable as
// std::stable_sort, whose temporary buffer libstdc++ 12 frees in a way AddressSanitizer
// reports as a mismatched deallocation.
void SortByPosition(std::vector<Edit>& edits) {
    std::vector<size_t> order(edits.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return edits[a].at != edits[b].at ? edits[a].at < edits[b].at : a < b;
    });
    std::vector<Edit> sorted;
    sorted.reserve(order.size());
    for (size_t i : order) sorted.push_back(edits[i]);
    edits = std::move(sorted);
}

ImageOutcome PlanEdits(Bytes image, const TiffFile& file, uint64_t profileBytes, WritePlan& plan) {
    const bool move = file.movable;
    const std::vector<Range> free = FreeBlocks(file, plan);
    const uint64_t end = image.size();
    const size_t reused = BlockForProfile(free, end, move, profileBytes, plan);
    PlanFreeBlocks(free, reused, end, move, profileBytes, plan);
    std::vector<Edit> tail;  // appended at the end of the file, in this order
    PlanDirectories(file, end, move, plan, tail);
    PlanTailStart(end, profileBytes, reused, plan, tail);
    SortByPosition(plan.edits);
    for (size_t i = 1; i < plan.edits.size(); ++i) {
        if (plan.edits[i].at < plan.edits[i - 1].at + plan.edits[i - 1].removed) {
            return Damaged("a directory shares its bytes with a profile");
        }
    }
    for (const Edit& edit : tail) plan.edits.push_back(edit);
    return PlaceEdits(file.layout, end, plan);
}

// ---- writing the copy ----

class CopyWriter {
public:
    CopyWriter(Bytes image, const TiffFile& file, const WritePlan& plan, Bytes profile,
               std::vector<uint8_t>& out)
        : image_(image), file_(file), plan_(plan), profile_(profile), out_(out) {
        for (size_t i = 0; i < file.pages.size(); ++i) pageAt_[file.pages[i].ifd.offset] = i;
    }

    ImageOutcome Write() {
        Splice();
        uint64_t newProfile = ProfilePosition();
        std::vector<IfdEntry> entries;
        WorkBudget budget{4 * uint64_t(image_.size()) + kWorkSlack};
        const TiffLayout& layout = file_.layout;
        Put(layout.firstIfdField, layout.offsetBytes, IfdPosition(file_.firstIfd));
        for (size_t i = 0; i < file_.pages.size(); ++i) {
            const Page& page = file_.pages[i];
            Ifd ifd;
            ImageOutcome read = ReadIfd(image_, layout, page.ifd.offset, i, ifd, &entries);
            if (!read.ok()) return read;
            if (!PatchIfd(ifd, entries, i, newProfile, budget)) return TooMuchWork();
        }
        for (const Ifd& sub : file_.subIfds) {
            Ifd ifd;
            ImageOutcome read = ReadIfd(image_, layout, sub.offset, 0, ifd, &entries);
            if (!read.ok()) return read;
            if (!PatchIfd(ifd, entries, SIZE_MAX, newProfile, budget)) return TooMuchWork();
        }
        if (outside_) return Damaged("its directories overlap the data they point at");
        return Outcome(ImageFormat::Tiff, kStatusOk);
    }

private:
    // A field of the copy; one that would lie outside it (a hostile file whose arrays run
    // across a directory that moved) is not written and the copy refused.
    void Put(uint64_t at, uint64_t width, uint64_t value) {
        if (at > out_.size() || width > out_.size() - at) {
            outside_ = true;
            return;
        }
        PutUint(out_, at, width, value, file_.layout.little);
    }

    // The source with every edit applied; rewritten directories get their entries here and
    // their values when patched.
    void Splice() {
        uint64_t size = image_.size();
        for (const Edit& edit : plan_.edits) size += edit.inserted - edit.removed;
        out_.clear();
        out_.reserve(size_t(size));
        uint64_t cursor = 0;
        for (const Edit& edit : plan_.edits) {
            out_.insert(out_.end(), image_.begin() + ptrdiff_t(cursor),
                        image_.begin() + ptrdiff_t(edit.at));
            const size_t start = out_.size();
            out_.resize(start + size_t(edit.inserted), 0);
            if (edit.kind == Edit::Kind::Profile) {
                // After the byte that evens an odd end of file, when there is one.
                const uint64_t lead = edit.at == image_.size() ? (image_.size() & 1) : 0;
                std::copy(profile_.begin(), profile_.end(), out_.begin() + ptrdiff_t(start + lead));
            } else if (edit.kind == Edit::Kind::Ifd) {
                RewriteIfdEntries(edit, start);
            }
            cursor = edit.at + edit.removed;
        }
        out_.insert(out_.end(), image_.begin() + ptrdiff_t(cursor), image_.end());
    }

    // The entry table of a rewritten directory: the source entries with the profile entry
    // added in tag order or taken out.
    void RewriteIfdEntries(const Edit& edit, size_t start) {
        const TiffLayout& layout = file_.layout;
        const Page& page = file_.pages[edit.page];
        std::vector<IfdEntry> entries;
        Ifd ifd;
        ReadIfd(image_, layout, page.ifd.offset, edit.page, ifd, &entries);
        uint64_t count = plan_.strip ? ifd.entryCount - 1 : ifd.entryCount + 1;
        Put(start, layout.countBytes, count);
        size_t at = start + size_t(layout.countBytes);
        bool added = false;
        auto addProfileEntry = [&] {
            Put(at, 2, kTagIccProfile);
            at += size_t(layout.entryBytes);
            added = true;
        };
        for (const IfdEntry& entry : entries) {
            if (entry.tag == kTagIccProfile) continue;
            if (!plan_.strip && !added && entry.tag > kTagIccProfile) addProfileEntry();
            std::copy(image_.begin() + ptrdiff_t(entry.record),
                      image_.begin() + ptrdiff_t(entry.record + layout.entryBytes),
                      out_.begin() + ptrdiff_t(at));
            at += size_t(layout.entryBytes);
        }
        if (!plan_.strip && !added) addProfileEntry();
    }

    uint64_t ProfilePosition() const {
        if (plan_.keepsProfile) return plan_.Map(plan_.keptProfile.start);
        if (plan_.profileEdit == SIZE_MAX) return 0;
        const Edit& edit = plan_.edits[plan_.profileEdit];
        return edit.outAt + (edit.at == image_.size() ? (image_.size() & 1) : 0);
    }

    // Where the directory that was at offset now starts.
    uint64_t IfdPosition(uint64_t offset) const {
        if (offset == 0) return 0;
        auto page = pageAt_.find(offset);
        if (page != pageAt_.end()) {
            auto edit = plan_.ifdEdit.find(page->second);
            if (edit != plan_.ifdEdit.end()) return plan_.edits[edit->second].outAt;
        }
        return plan_.Map(offset);
    }

    // Every offset of one directory set to where its target now lies; the profile entry of a
    // retagged page set to the new profile.
    bool PatchIfd(const Ifd& ifd, const std::vector<IfdEntry>& entries, size_t page,
                  uint64_t newProfile, WorkBudget& budget) {
        const TiffLayout& layout = file_.layout;
        const bool rewritten = page != SIZE_MAX && plan_.ifdEdit.count(page);
        const bool retagged = page != SIZE_MAX && plan_.retagged[page];
        uint64_t table = IfdPosition(ifd.offset) + layout.countBytes;
        size_t slot = 0;
        bool profileDone = false;
        auto patchProfile = [&](uint64_t record, uint16_t type) {
            Put(record, 2, kTagIccProfile);
            Put(record + 2, 2, type);
            Put(record + 4, layout.entryCountBytes(), profile_.size());
            Put(record + layout.valueField(), layout.offsetBytes, newProfile);
            profileDone = true;
        };
        for (const IfdEntry& entry : entries) {
            const bool isProfile = entry.tag == kTagIccProfile;
            if (rewritten && isProfile) continue;  // taken out or placed anew
            if (rewritten && !plan_.strip && !profileDone && entry.tag > kTagIccProfile) {
                patchProfile(table + slot * layout.entryBytes, kTypeUndefined);
                ++slot;
            }
            const uint64_t record =
                rewritten ? table + slot * layout.entryBytes : plan_.Map(entry.record);
            ++slot;
            if (isProfile && retagged) {
                patchProfile(record, file_.pages[page].iccType);
                continue;
            }
            if (!PatchEntry(entry, record, budget)) return false;
        }
        if (rewritten && !plan_.strip && !profileDone) {
            patchProfile(table + slot * layout.entryBytes, kTypeUndefined);
            ++slot;
        }
        Put(table + slot * layout.entryBytes, layout.offsetBytes, IfdPosition(ifd.next));
        return true;
    }

    bool PatchEntry(const IfdEntry& entry, uint64_t record, WorkBudget& budget) {
        const TiffLayout& layout = file_.layout;
        if (!entry.knownType || entry.dataBytes == UINT64_MAX) return true;
        const bool outside =
            entry.dataOffset > image_.size() || entry.dataBytes > image_.size() - entry.dataOffset;
        if (!entry.inlined && !outside) {
            Put(record + layout.valueField(), layout.offsetBytes, plan_.Map(entry.dataOffset));
        }
        if (!HoldsOffsets(entry.tag, entry.type) || outside || TypeBytes(entry.type) < 4) {
            return true;
        }
        if (!entry.inlined && !patchedArrays_.insert(entry.dataOffset).second) return true;
        if (!budget.spend(entry.dataBytes)) return false;
        const uint64_t width = TypeBytes(entry.type);
        const uint64_t target =
            entry.inlined ? record + layout.valueField() : plan_.Map(entry.dataOffset);
        TiffReader reader(image_, layout.little);
        const bool ifds = PointsToIfd(entry.tag, entry.type);
        for (uint64_t i = 0; i < entry.count; ++i) {
            uint64_t value = 0;
            reader.uintAt(entry.dataOffset + i * width, width, value);
            if (value == 0 || value > image_.size()) continue;
            Put(target + i * width, width, ifds ? IfdPosition(value) : plan_.Map(value));
        }
        return true;
    }

    Bytes image_;
    const TiffFile& file_;
    const WritePlan& plan_;
    Bytes profile_;
    std::vector<uint8_t>& out_;
    std::unordered_set<uint64_t> patchedArrays_;
    std::unordered_map<uint64_t, size_t> pageAt_;
    bool outside_ = false;
};

// ---- libtiff as the judge of a copy ----

// libtiff reads every directory of the copy, as many as were written.
ImageOutcome JudgeCopy(Bytes copy, size_t pages, const ImageLimits& limits) {
    MemoryFile file;
    file.bytes = copy;
    TiffHandle tiff = OpenMemoryTiff(file, limits);
    auto refused = [&](const char* fallback) {
        return Outcome(
            ImageFormat::Tiff, kStatusImageDamaged,
            "libtiff cannot read the copy: " + (file.error.empty() ? fallback : file.error));
    };
    if (!tiff) return refused("it does not open");
    size_t read = 1;
    while (TIFFReadDirectory(tiff.get())) ++read;
    if (!file.error.empty()) return refused("");
    if (read != pages) return refused("it has another number of pages");
    return Outcome(ImageFormat::Tiff, kStatusOk);
}

}  // namespace

ImageOutcome ExtractTiff(Bytes image, std::vector<uint8_t>& profile, const ImageLimits& limits) {
    TiffLayout layout;
    uint64_t offset = 0;
    ImageOutcome header = ReadHeader(image, layout, offset);
    if (!header.ok()) return header;
    std::unordered_set<uint64_t> visited;
    std::vector<IfdEntry> entries;
    for (uint64_t page = 0; page < limits.maxPages && offset != 0; ++page) {
        // A chain that loops ends where it comes back, as libtiff ends it.
        if (!visited.insert(offset).second) break;
        Ifd ifd;
        ImageOutcome read = ReadIfd(image, layout, offset, page, ifd, &entries);
        if (!read.ok()) return read;
        if (const IfdEntry* icc = IccEntry(entries)) {
            ImageOutcome checked = CheckIccEntry(image, *icc, page);
            if (!checked.ok()) return checked;
            profile.assign(image.begin() + ptrdiff_t(icc->dataOffset),
                           image.begin() + ptrdiff_t(icc->dataOffset + icc->dataBytes));
            return Outcome(ImageFormat::Tiff, kStatusOk);
        }
        offset = ifd.next;
    }
    if (visited.empty()) return Damaged("the file has no directory");
    return Outcome(ImageFormat::Tiff, kStatusImageNoProfile);
}

ImageOutcome EmbedTiff(Bytes image, Bytes profile, std::vector<uint8_t>& out,
                       const ImageLimits& limits) {
    TiffFile file;
    ImageOutcome parsed = ParseTiff(image, limits, file);
    if (!parsed.ok()) return parsed;
    for (size_t i = 0; i < file.pages.size(); ++i) {
        if (file.pages[i].compression == kCompressionOldJpeg) {
            return Outcome(ImageFormat::Tiff, kStatusNotSupported,
                           DirectoryName(i) +
                               " is compressed as old-style JPEG (6), which libtiff cannot check "
                               "in a copy");
        }
    }
    WritePlan plan;
    plan.strip = profile.empty();
    ImageOutcome chosen = ChoosePages(image, file, profile, plan.strip, plan);
    if (!chosen.ok()) return chosen;
    ImageOutcome planned = PlanEdits(image, file, profile.size(), plan);
    if (!planned.ok()) return planned;
    CopyWriter writer(image, file, plan, profile, out);
    ImageOutcome written = writer.Write();
    if (!written.ok()) return written;
    TiffFile copy;
    ImageOutcome reparsed = ParseTiff(out, limits, copy);
    if (!reparsed.ok() || copy.pages.size() != file.pages.size()) {
        return Outcome(ImageFormat::Tiff, kStatusImageDamaged,
                       "the copy does not read back: " + reparsed.detail);
    }
    return JudgeCopy(out, file.pages.size(), limits);
}

}  // namespace image_formats
