// JPEG at the level of its markers. The profile lives in APP2 "ICC_PROFILE" segments before the
// first scan; reading it walks those segments and never touches the scan data, and writing a
// new one splices new segments in place of the old ones and copies every other byte of the
// file as it stands: the scans, every other marker, and whatever follows the end-of-image
// marker (MPF images, gain maps, trailers). Nothing is decoded or re-encoded, so baseline,
// progressive, lossless and arithmetic-coded files are all written alike, and an image's
// declared size costs nothing. libjpeg's own ICC reader then judges the copy.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "images/image_formats.h"
#include "model/byte_reader.h"

namespace image_formats {
namespace {

// Marker codes (the byte after 0xFF).
constexpr uint8_t kMarkerPrefix = 0xFF;
constexpr uint8_t kStartOfImage = 0xD8;
constexpr uint8_t kEndOfImage = 0xD9;
constexpr uint8_t kStartOfScan = 0xDA;
constexpr uint8_t kFirstRestart = 0xD0;
constexpr uint8_t kLastRestart = 0xD7;
constexpr uint8_t kTemporary = 0x01;
constexpr uint8_t kStuffedZero = 0x00;
constexpr uint8_t kApp0 = 0xE0;
constexpr uint8_t kApp1 = 0xE1;
constexpr uint8_t kApp2 = 0xE2;
constexpr uint8_t kFirstFrame = 0xC0;
constexpr uint8_t kLastFrame = 0xCF;
// In the frame range but no frame header.
constexpr uint8_t kHuffmanTables = 0xC4;
constexpr uint8_t kExtension = 0xC8;
constexpr uint8_t kArithmeticConditioning = 0xCC;

// A segment: marker (2 bytes), length (2 bytes, counting itself), payload.
constexpr uint64_t kMarkerBytes = 2;
constexpr uint64_t kLengthBytes = 2;
constexpr uint64_t kMaxSegmentLength = 0xFFFF;
// Frame header payload: precision (1), height (2), width (2), component count (1).
constexpr uint64_t kFrameComponentsField = 5;

// An ICC piece's payload: "ICC_PROFILE\0", its sequence number (from 1), the piece count, data.
constexpr char kIccSignature[] = "ICC_PROFILE";
constexpr uint64_t kIccSignatureBytes = sizeof kIccSignature;
constexpr uint64_t kIccSequenceField = kIccSignatureBytes;
constexpr uint64_t kIccCountField = kIccSignatureBytes + 1;
constexpr uint64_t kIccOverhead = kIccSignatureBytes + 2;
constexpr uint64_t kIccPiece = kMaxSegmentLength - kLengthBytes - kIccOverhead;
constexpr uint64_t kMaxIccPieces = 255;

// An MPF segment's payload: "MPF\0" and a TIFF-like header whose offsets count from its
// byte-order mark.
constexpr char kMpfSignature[] = "MPF";
constexpr uint64_t kMpfSignatureBytes = sizeof kMpfSignature;

// Where one segment lies in the file: from its 0xFF to the end of its payload.
struct Segment {
    uint64_t start = 0;
    uint64_t end = 0;
    uint64_t payload() const { return start + kMarkerBytes + kLengthBytes; }
};

struct IccPiece {
    Segment segment;
    uint8_t sequence = 0;
    uint8_t count = 0;
    // Fill bytes (0xFF) before the marker belong to it and go with it: left behind, they would
    // run into whatever follows and make another marker of it.
    uint64_t fillStart = 0;
};

// The segments before the first scan, as far as the profile needs them.
struct JpegHeader {
    std::vector<IccPiece> icc;
    // Where a new profile goes when the file has none: after the JFIF and Exif segments,
    // which readers expect first.
    uint64_t afterLeadingApps = kMarkerBytes;
    // The MPF segment that indexes later images by offset, when there is one.
    bool hasMpf = false;
    Segment mpf;
    // Components of the first frame header; 0 before one is seen.
    uint8_t components = 0;
    bool sawFrame = false;
    // The first scan's marker: everything from here on is copied verbatim.
    uint64_t firstScan = 0;
};

ImageOutcome Damaged(std::string why) {
    return Outcome(ImageFormat::Jpeg, kStatusImageDamaged, std::move(why));
}

bool IsStandalone(uint8_t marker) {
    return marker == kTemporary || (marker >= kFirstRestart && marker <= kLastRestart);
}

bool IsFrameHeader(uint8_t marker) {
    return marker >= kFirstFrame && marker <= kLastFrame && marker != kHuffmanTables &&
           marker != kExtension && marker != kArithmeticConditioning;
}

bool PayloadStartsWith(Bytes image, const Segment& segment, const char* signature,
                       uint64_t signatureBytes) {
    return segment.end - segment.payload() >= signatureBytes &&
           std::memcmp(image.data() + segment.payload(), signature, signatureBytes) == 0;
}

// Moves reader to the next marker's 0xFF, past stray bytes (which libjpeg skips with a
// warning, a stray 0xFF 0x00 among them) and fill bytes. False at the end of the file.
bool NextMarker(ByteReader& reader, Bytes image, uint8_t& marker, uint64_t& start,
                uint64_t* fillStart = nullptr) {
    uint64_t at = reader.position();
    for (;;) {
        while (at < image.size() && image[at] != kMarkerPrefix) ++at;
        if (fillStart) *fillStart = at;
        while (at + 1 < image.size() && image[at + 1] == kMarkerPrefix) ++at;
        if (at + 1 >= image.size()) return false;
        if (image[at + 1] != kStuffedZero) break;
        at += kMarkerBytes;
    }
    start = at;
    marker = image[at + 1];
    return reader.seek(at + kMarkerBytes);
}

// Reads one segment's length at reader (just past its marker) and skips the segment.
bool ReadSegment(ByteReader& reader, uint64_t start, Segment& segment) {
    uint16_t length = 0;
    if (!reader.u16(length) || length < kLengthBytes || !reader.skip(length - kLengthBytes)) {
        return false;
    }
    segment = {start, reader.position()};
    return true;
}

void NoteSegment(Bytes image, uint8_t marker, const Segment& segment, uint64_t fillStart,
                 JpegHeader& header, bool& leading) {
    const bool app01 = marker == kApp0 || marker == kApp1;
    if (leading && app01) header.afterLeadingApps = segment.end;
    if (!app01) leading = false;
    if (IsFrameHeader(marker) && !header.sawFrame) {
        header.sawFrame = true;
        if (segment.end - segment.payload() > kFrameComponentsField) {
            header.components = image[segment.payload() + kFrameComponentsField];
        }
    }
    if (marker != kApp2) return;
    if (PayloadStartsWith(image, segment, kIccSignature, kIccSignatureBytes) &&
        segment.end - segment.payload() >= kIccOverhead) {
        header.icc.push_back({segment, image[segment.payload() + kIccSequenceField],
                              image[segment.payload() + kIccCountField], fillStart});
    } else if (!header.hasMpf &&
               PayloadStartsWith(image, segment, kMpfSignature, kMpfSignatureBytes)) {
        header.hasMpf = true;
        header.mpf = segment;
    }
}

// Where the segment whose marker is at start ends, as far as image tells: past its length
// field when that is cut off; 0 when its length is too short to be one.
uint64_t SegmentEndNeeded(Bytes image, uint64_t start) {
    const uint64_t lengthField = start + kMarkerBytes;
    if (lengthField + kLengthBytes > image.size()) return lengthField + kLengthBytes;
    const uint64_t length = LoadBE16At(image.data() + lengthField);
    return length < kLengthBytes ? 0 : lengthField + length;
}

// Walks the segments from the start-of-image marker to the first scan. When image is cut short
// of that, needed (when given) says how many bytes the walk needs next; it stays 0 for damage
// more bytes would not mend.
ImageOutcome ReadHeader(Bytes image, JpegHeader& header, uint64_t* needed = nullptr) {
    ByteReader reader(image);
    uint8_t marker = 0;
    uint64_t start = 0;
    if (!NextMarker(reader, image, marker, start) || start != 0 || marker != kStartOfImage) {
        return Damaged("it does not begin with a start-of-image marker");
    }
    bool leading = true;
    for (;;) {
        uint64_t fillStart = 0;
        if (!NextMarker(reader, image, marker, start, &fillStart)) {
            if (needed) *needed = image.size() + kMarkerBytes;
            return Damaged("the file ends before the first scan");
        }
        if (IsStandalone(marker)) continue;
        if (marker == kStartOfImage || marker == kEndOfImage) {
            return Damaged("a start- or end-of-image marker comes before the first scan");
        }
        Segment segment;
        if (!ReadSegment(reader, start, segment)) {
            if (needed) *needed = SegmentEndNeeded(image, start);
            return Damaged("a marker segment before the first scan runs past the end of the file");
        }
        if (marker == kStartOfScan) {
            if (!header.sawFrame) return Damaged("a scan comes before the frame header");
            header.firstScan = start;
            return Outcome(ImageFormat::Jpeg, kStatusOk);
        }
        NoteSegment(image, marker, segment, fillStart, header, leading);
    }
}

// Skips one scan's entropy-coded data: up to the first 0xFF that is neither a stuffed zero, a
// restart marker nor a fill byte. False when the file ends first.
bool SkipEntropyData(ByteReader& reader, Bytes image) {
    uint64_t at = reader.position();
    for (;;) {
        const void* found = std::memchr(image.data() + at, kMarkerPrefix, image.size() - at);
        if (!found) return false;
        at = uint64_t(static_cast<const uint8_t*>(found) - image.data());
        if (at + 1 >= image.size()) return false;
        const uint8_t next = image[at + 1];
        if (next == kStuffedZero || (next >= kFirstRestart && next <= kLastRestart)) {
            at += kMarkerBytes;
        } else if (next == kMarkerPrefix) {
            at += 1;
        } else {
            return reader.seek(at);
        }
    }
}

// Checks that the scans, and the tables between them, reach an end-of-image marker.
ImageOutcome CheckScans(Bytes image, const JpegHeader& header) {
    ByteReader reader(image);
    if (!reader.seek(header.firstScan)) return Damaged("the first scan lies past the end");
    uint8_t marker = 0;
    uint64_t start = 0;
    for (;;) {
        if (!NextMarker(reader, image, marker, start)) {
            return Damaged("the image data ends before its end-of-image marker");
        }
        if (marker == kEndOfImage) return Outcome(ImageFormat::Jpeg, kStatusOk);
        if (IsStandalone(marker)) continue;
        if (marker == kStartOfImage) return Damaged("a start-of-image marker inside the image");
        Segment segment;
        if (!ReadSegment(reader, start, segment)) {
            return Damaged("a marker segment between the scans runs past the end of the file");
        }
        if (marker == kStartOfScan && !SkipEntropyData(reader, image)) {
            return Damaged("the image data ends before its end-of-image marker");
        }
    }
}

// The pieces in sequence order, each present once, all agreeing on their count: libjpeg's rule.
ImageOutcome OrderPieces(const std::vector<IccPiece>& pieces, std::vector<const IccPiece*>& order) {
    const char* kBrokenPieces =
        "its ICC_PROFILE markers are missing pieces, repeat a piece or disagree on their count";
    if (pieces.size() > kMaxIccPieces) return Damaged(kBrokenPieces);
    const uint8_t count = pieces.front().count;
    order.assign(count, nullptr);
    for (const IccPiece& piece : pieces) {
        if (piece.count != count || piece.sequence == 0 || piece.sequence > count ||
            order[piece.sequence - 1]) {
            return Damaged(kBrokenPieces);
        }
        order[piece.sequence - 1] = &piece;
    }
    if (count == 0 || pieces.size() != count) return Damaged(kBrokenPieces);
    return Outcome(ImageFormat::Jpeg, kStatusOk);
}

// ---- writing ----

// The new profile as APP2 segments, each piece as large as a segment holds.
void AppendIccSegments(Bytes profile, std::vector<uint8_t>& out) {
    const uint64_t pieces = (profile.size() + kIccPiece - 1) / kIccPiece;
    for (uint64_t i = 0; i < pieces; ++i) {
        const uint64_t from = i * kIccPiece;
        const uint64_t bytes = std::min<uint64_t>(kIccPiece, profile.size() - from);
        const uint64_t length = kLengthBytes + kIccOverhead + bytes;
        out.push_back(kMarkerPrefix);
        out.push_back(kApp2);
        out.push_back(uint8_t(length >> 8));
        out.push_back(uint8_t(length));
        out.insert(out.end(), kIccSignature, kIccSignature + kIccSignatureBytes);
        out.push_back(uint8_t(i + 1));
        out.push_back(uint8_t(pieces));
        out.insert(out.end(), profile.begin() + ptrdiff_t(from),
                   profile.begin() + ptrdiff_t(from + bytes));
    }
}

uint64_t IccSegmentBytes(uint64_t profileBytes) {
    const uint64_t pieces = (profileBytes + kIccPiece - 1) / kIccPiece;
    return profileBytes + pieces * (kMarkerBytes + kLengthBytes + kIccOverhead);
}

// MPF offsets count from the MPF header, so bytes added or removed between it and the
// images it indexes move those images: their offsets are moved by shift, in the header's own
// byte order. False when the MPF segment's index cannot be read (it is then copied as it is).
bool ShiftMpfOffsets(std::vector<uint8_t>& out, uint64_t mpfPayload, uint64_t mpfEnd,
                     int64_t shift) {
    constexpr uint64_t kOrderBytes = 4, kIfdOffsetBytes = 4, kEntryBytes = 12;
    constexpr uint16_t kMpEntryTag = 0xB002;
    constexpr uint64_t kMpEntryBytes = 16, kMpEntryOffsetField = 8;
    const uint64_t base = mpfPayload + kMpfSignatureBytes;
    if (base + kOrderBytes + kIfdOffsetBytes > mpfEnd) return false;
    const bool little = out[base] == 'I' && out[base + 1] == 'I';
    if (!little && !(out[base] == 'M' && out[base + 1] == 'M')) return false;
    auto get = [&](uint64_t at, int width) {
        uint32_t value = 0;
        for (int i = 0; i < width; ++i) {
            const uint32_t byte = out[at + uint64_t(i)];
            value |= little ? byte << (8 * i) : byte << (8 * (width - 1 - i));
        }
        return value;
    };
    auto put32 = [&](uint64_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            out[at + uint64_t(i)] = uint8_t(little ? value >> (8 * i) : value >> (8 * (3 - i)));
        }
    };
    const uint64_t ifd = base + get(base + kOrderBytes, 4);
    if (ifd + 2 > mpfEnd) return false;
    const uint64_t entries = get(ifd, 2);
    for (uint64_t e = 0; e < entries; ++e) {
        const uint64_t entry = ifd + 2 + e * kEntryBytes;
        if (entry + kEntryBytes > mpfEnd) return false;
        if (get(entry, 2) != kMpEntryTag) continue;
        const uint64_t count = get(entry + 4, 4);
        const uint64_t table = base + get(entry + 8, 4);
        if (count % kMpEntryBytes != 0 || table + count > mpfEnd) return false;
        for (uint64_t at = table; at < table + count; at += kMpEntryBytes) {
            const uint32_t offset = get(at + kMpEntryOffsetField, 4);
            // The first image's offset is 0: it is the file itself.
            if (offset != 0) put32(at + kMpEntryOffsetField, uint32_t(int64_t(offset) + shift));
        }
        return true;
    }
    return true;
}

// The copy: the old ICC segments left out, the new ones (none for an empty profile) where the
// first old one was or after the leading APP0/APP1 segments, every other byte as it was.
std::vector<uint8_t> Splice(Bytes image, const JpegHeader& header, Bytes profile) {
    const uint64_t insertAt = header.afterLeadingApps;
    const uint64_t oldBytes = [&] {
        uint64_t sum = 0;
        for (const IccPiece& piece : header.icc) sum += piece.segment.end - piece.fillStart;
        return sum;
    }();
    std::vector<uint8_t> out;
    out.reserve(image.size() - oldBytes + IccSegmentBytes(profile.size()));
    uint64_t copied = 0;
    int64_t mpfShift = 0;
    uint64_t mpfAt = 0;
    bool mpfSeen = false;
    auto copyUpTo = [&](uint64_t end) {
        if (header.hasMpf && !mpfSeen && header.mpf.start >= copied && header.mpf.start < end) {
            mpfSeen = true;
            mpfAt = out.size() + (header.mpf.start - copied);
        }
        out.insert(out.end(), image.begin() + ptrdiff_t(copied), image.begin() + ptrdiff_t(end));
        copied = end;
    };
    bool inserted = false;
    auto insertProfile = [&] {
        const uint64_t before = out.size();
        AppendIccSegments(profile, out);
        inserted = true;
        if (mpfSeen) mpfShift += int64_t(out.size() - before);
    };
    for (const IccPiece& piece : header.icc) {
        copyUpTo(piece.fillStart);
        if (!inserted) insertProfile();
        if (mpfSeen) mpfShift -= int64_t(piece.segment.end - piece.fillStart);
        copied = piece.segment.end;
    }
    if (!inserted) {
        copyUpTo(insertAt);
        insertProfile();
    }
    copyUpTo(image.size());
    if (mpfSeen && mpfShift != 0) {
        const uint64_t payload = mpfAt + kMarkerBytes + kLengthBytes;
        ShiftMpfOffsets(out, payload, mpfAt + (header.mpf.end - header.mpf.start), mpfShift);
    }
    return out;
}

// ---- libjpeg as the judge of a written copy ----

struct JpegErrors {
    jpeg_error_mgr manager{};
    jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};
};

[[noreturn]] void OnError(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    info->err->format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings (stray bytes between markers and the like) do not stop the header from being read.
void OnMessage(j_common_ptr, int) {}

// libjpeg hands the reassembled profile out in a malloc'd block.
struct FreeBlock {
    void operator()(void* block) const { std::free(block); }
};

// In a frame of its own so that nothing with a destructor lies between setjmp and a longjmp
// out of the library.
struct LibjpegReader {
    jpeg_decompress_struct decoder{};
    JpegErrors errors{};
    bool created = false;
    ~LibjpegReader() {
        if (created) jpeg_destroy_decompress(&decoder);
    }
};

bool LibjpegReadProfile(LibjpegReader& reader, Bytes image, const ImageLimits& limits,
                        std::unique_ptr<JOCTET, FreeBlock>& block, unsigned& length) {
    reader.decoder.err = jpeg_std_error(&reader.errors.manager);
    reader.errors.manager.error_exit = OnError;
    reader.errors.manager.emit_message = OnMessage;
    if (setjmp(reader.errors.jump)) return false;
    jpeg_create_decompress(&reader.decoder);
    reader.created = true;
    reader.decoder.mem->max_memory_to_use = long(limits.maxMemoryBytes);
    jpeg_mem_src(&reader.decoder, image.data(), static_cast<unsigned long>(image.size()));
    jpeg_save_markers(&reader.decoder, JPEG_APP0 + 2, unsigned(kMaxSegmentLength));
    jpeg_read_header(&reader.decoder, TRUE);
    JOCTET* data = nullptr;
    length = 0;
    if (jpeg_read_icc_profile(&reader.decoder, &data, &length)) block.reset(data);
    return true;
}

// libjpeg must read the copy's header and find exactly the profile written (none for a copy
// without one).
ImageOutcome JudgeCopy(Bytes copy, Bytes profile, const ImageLimits& limits) {
    LibjpegReader reader;
    std::unique_ptr<JOCTET, FreeBlock> block;
    unsigned length = 0;
    if (!LibjpegReadProfile(reader, copy, limits, block, length)) {
        return Damaged(std::string("libjpeg cannot read the copy's header: ") +
                       reader.errors.message);
    }
    const bool same = length == profile.size() &&
                      (length == 0 || std::memcmp(block.get(), profile.data(), length) == 0);
    if (!same) {
        return Outcome(ImageFormat::Jpeg, kStatusImageProfileRejected,
                       "libjpeg reads another profile from the copy");
    }
    return Outcome(ImageFormat::Jpeg, kStatusOk);
}

PixelModel ModelOfComponents(uint8_t components) {
    switch (components) {
        case 1:
            return PixelModel::Gray;
        case 3:
            return PixelModel::Rgb;  // YCbCr is coded RGB
        case 4:
            return PixelModel::Cmyk;  // and so is YCCK coded CMYK
        default:
            return PixelModel::Unknown;
    }
}

}  // namespace

ImageOutcome ExtractJpeg(Bytes image, std::vector<uint8_t>& profile, const ImageLimits& limits) {
    JpegHeader header;
    ImageOutcome read = ReadHeader(image, header);
    if (!read.ok()) return read;
    if (header.icc.empty()) return Outcome(ImageFormat::Jpeg, kStatusImageNoProfile);
    std::vector<const IccPiece*> order;
    ImageOutcome ordered = OrderPieces(header.icc, order);
    if (!ordered.ok()) return ordered;
    uint64_t total = 0;
    for (const IccPiece* piece : order) total += piece->segment.end - piece->segment.payload();
    total -= order.size() * kIccOverhead;
    if (total > limits.maxProfileBytes) {
        return Outcome(ImageFormat::Jpeg, kStatusImageProfileTooLarge,
                       std::to_string(total) + " bytes in its ICC_PROFILE markers");
    }
    profile.reserve(size_t(total));
    for (const IccPiece* piece : order) {
        const uint64_t data = piece->segment.payload() + kIccOverhead;
        profile.insert(profile.end(), image.begin() + ptrdiff_t(data),
                       image.begin() + ptrdiff_t(piece->segment.end));
    }
    return Outcome(ImageFormat::Jpeg, kStatusOk);
}

uint64_t JpegHeaderBytesNeeded(Bytes prefix) {
    JpegHeader header;
    uint64_t needed = 0;
    if (ReadHeader(prefix, header, &needed).ok()) return 0;
    return needed > prefix.size() ? needed : 0;
}

ImageOutcome EmbedJpeg(Bytes image, Bytes profile, std::vector<uint8_t>& out,
                       const ImageLimits& limits) {
    if (profile.size() > kIccPiece * kMaxIccPieces) {
        return Outcome(ImageFormat::Jpeg, kStatusImageProfileTooLarge,
                       "a JPEG holds at most 255 ICC_PROFILE markers of 65519 bytes");
    }
    JpegHeader header;
    ImageOutcome read = ReadHeader(image, header);
    if (!read.ok()) return read;
    ImageOutcome scans = CheckScans(image, header);
    if (!scans.ok()) return scans;
    if (!profile.empty()) {
        ImageOutcome fits = ProfileFitsPixels(
            ImageFormat::Jpeg, profile, ModelOfComponents(header.components),
            header.components == 1 ? "1 component"
                                   : std::to_string(header.components) + " components");
        if (!fits.ok()) return fits;
    }
    std::vector<uint8_t> copy;
    try {
        copy = Splice(image, header, profile);
    } catch (const std::bad_alloc&) {
        return Outcome(ImageFormat::Jpeg, kStatusNoMemory);
    }
    ImageOutcome judged = JudgeCopy(copy, profile, limits);
    if (!judged.ok()) return judged;
    out = std::move(copy);
    return Outcome(ImageFormat::Jpeg, kStatusOk);
}

}  // namespace image_formats
