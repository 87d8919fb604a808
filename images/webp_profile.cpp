// WebP: the RIFF container is walked chunk header by chunk header, never into the image data;
// the profile is the payload of the first ICCP chunk. Writing splices: the copy is the RIFF
// header, the VP8X chunk (its ICC flag set or cleared; made from the bitstream's header when a
// simple file gains a profile), the new ICCP chunk where the format puts it, right after VP8X,
// and every other chunk byte for byte in its order, bytes after the container included.
// libwebp's demuxer reads the copy as the judge.
#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "images/image_formats.h"

namespace image_formats {
namespace {

// ---- layout ----

constexpr uint64_t kRiffSizeField = 4;
constexpr uint64_t kRiffHeaderBytes = 12;  // "RIFF", the size of what follows, "WEBP"
constexpr uint64_t kRiffSizeBase = 8;      // the size field counts from the form type on
constexpr uint64_t kFourccBytes = 4;
constexpr uint64_t kChunkHeaderBytes = 8;  // fourcc, payload size
constexpr uint64_t kVp8xPayloadBytes = 10;
constexpr uint64_t kVp8xFlagsField = 0;
constexpr uint64_t kVp8xWidthField = 4;   // canvas width - 1, 24 bits
constexpr uint64_t kVp8xHeightField = 7;  // canvas height - 1, 24 bits
constexpr uint8_t kVp8xIccFlag = 0x20;
constexpr uint8_t kVp8xAlphaFlag = 0x10;
constexpr uint8_t kVp8xExifFlag = 0x08;
constexpr uint8_t kVp8xXmpFlag = 0x04;
// What one RIFF file can hold: its size field is 32 bits.
constexpr uint64_t kMaxRiffSize = UINT32_MAX - 1;

using Fourcc = std::array<uint8_t, kFourccBytes>;

constexpr Fourcc MakeFourcc(const char (&text)[kFourccBytes + 1]) {
    return {uint8_t(text[0]), uint8_t(text[1]), uint8_t(text[2]), uint8_t(text[3])};
}

constexpr Fourcc kIccp = MakeFourcc("ICCP");
constexpr Fourcc kVp8x = MakeFourcc("VP8X");
constexpr Fourcc kVp8 = MakeFourcc("VP8 ");
constexpr Fourcc kVp8l = MakeFourcc("VP8L");
constexpr Fourcc kAnmf = MakeFourcc("ANMF");
constexpr Fourcc kExif = MakeFourcc("EXIF");
constexpr Fourcc kXmp = MakeFourcc("XMP ");

uint32_t LittleEndian32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void PutLittleEndian(std::vector<uint8_t>& out, uint64_t at, uint64_t width, uint64_t value) {
    for (uint64_t i = 0; i < width; ++i) out[at + i] = uint8_t(value >> (8 * i));
}

void AppendLittleEndian32(std::vector<uint8_t>& out, uint64_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(value >> shift));
}

ImageOutcome Damaged(std::string reason) {
    return Outcome(ImageFormat::WebP, kStatusImageDamaged, std::move(reason));
}

// One chunk as it stands in the file: its header at start, its payload after it, then the
// pad byte that evens an odd payload.
struct Chunk {
    Fourcc fourcc{};
    uint64_t start = 0;
    uint64_t payloadBytes = 0;
    uint64_t payload() const { return start + kChunkHeaderBytes; }
    uint64_t end() const { return payload() + payloadBytes + (payloadBytes & 1); }
};

// Walks the chunks of a RIFF WebP container, reading their headers only.
class ChunkWalker {
public:
    explicit ChunkWalker(ImageSource& source) : source_(source) {}

    // The header; Ok when the container's chunks can be walked.
    ImageOutcome Start() {
        uint8_t header[kRiffHeaderBytes];
        if (!source_.Read(0, sizeof header, header)) return Damaged("the file ends in its header");
        const uint64_t riffSize = LittleEndian32(header + kRiffSizeField);
        riffEnd_ = kRiffSizeBase + riffSize;
        if (riffSize < kFourccBytes)
            return Damaged("its RIFF header gives a size of " + std::to_string(riffSize) +
                           " bytes");
        if (riffEnd_ > source_.size()) return Damaged("the file ends inside its chunks");
        next_ = kRiffHeaderBytes;
        return Outcome(ImageFormat::WebP, kStatusOk);
    }

    // The next chunk into chunk; false at the end of the container, with outcome Ok, or at a
    // chunk that does not fit in it, with outcome saying so.
    bool Next(Chunk& chunk, ImageOutcome& outcome) {
        outcome = Outcome(ImageFormat::WebP, kStatusOk);
        if (next_ >= riffEnd_) return false;
        uint8_t header[kChunkHeaderBytes];
        if (riffEnd_ - next_ < kChunkHeaderBytes || !source_.Read(next_, sizeof header, header)) {
            outcome = Damaged("a chunk header runs past the end of its RIFF container");
            return false;
        }
        std::copy(header, header + kFourccBytes, chunk.fourcc.begin());
        chunk.start = next_;
        chunk.payloadBytes = LittleEndian32(header + kFourccBytes);
        if (chunk.end() > riffEnd_) {
            outcome = Damaged("its " + Name(chunk.fourcc) +
                              " chunk runs past the end of its RIFF container");
            return false;
        }
        next_ = chunk.end();
        return true;
    }

    uint64_t riffEnd() const { return riffEnd_; }

    static std::string Name(const Fourcc& fourcc) {
        std::string name;
        for (uint8_t c : fourcc) {
            if (c >= 0x20 && c < 0x7F) {
                name += char(c);
            } else {
                static const char kHex[] = "0123456789ABCDEF";
                name += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
            }
        }
        // Trailing spaces pad short names ("VP8 ", "XMP ").
        while (!name.empty() && name.back() == ' ') name.pop_back();
        return name;
    }

private:
    ImageSource& source_;
    uint64_t riffEnd_ = 0;
    uint64_t next_ = 0;
};

bool IsImageChunk(const Fourcc& fourcc) {
    return fourcc == kVp8 || fourcc == kVp8l || fourcc == kAnmf;
}

// What a write needs of the source: every chunk, the first ICCP and the VP8X among them.
struct WebPFile {
    std::vector<Chunk> chunks;
    uint64_t riffEnd = 0;
    size_t vp8x = SIZE_MAX;
    size_t iccp = SIZE_MAX;
    bool hasImage = false;
};

// The first chunk must name the file's kind: VP8X for the extended format, else the one
// bitstream chunk of a simple file.
ImageOutcome CheckFirstChunk(const Chunk& chunk) {
    if (chunk.fourcc == kVp8x) {
        if (chunk.payloadBytes < kVp8xPayloadBytes) {
            return Damaged("its VP8X chunk has " + std::to_string(chunk.payloadBytes) +
                           " bytes, fewer than 10");
        }
        return Outcome(ImageFormat::WebP, kStatusOk);
    }
    if (chunk.fourcc == kVp8 || chunk.fourcc == kVp8l) return Outcome(ImageFormat::WebP, kStatusOk);
    return Damaged("its first chunk is " + ChunkWalker::Name(chunk.fourcc) +
                   ", not VP8X, VP8 or VP8L");
}

ImageOutcome WalkFile(ImageSource& source, WebPFile& file) {
    ChunkWalker walker(source);
    ImageOutcome started = walker.Start();
    if (!started.ok()) return started;
    file.riffEnd = walker.riffEnd();
    Chunk chunk;
    ImageOutcome outcome;
    while (walker.Next(chunk, outcome)) {
        if (file.chunks.empty()) {
            ImageOutcome first = CheckFirstChunk(chunk);
            if (!first.ok()) return first;
        }
        if (chunk.fourcc == kVp8x && file.vp8x == SIZE_MAX) file.vp8x = file.chunks.size();
        if (chunk.fourcc == kIccp && file.iccp == SIZE_MAX) file.iccp = file.chunks.size();
        file.hasImage = file.hasImage || IsImageChunk(chunk.fourcc);
        file.chunks.push_back(chunk);
    }
    if (!outcome.ok()) return outcome;
    if (!file.hasImage) return Damaged("it holds no image data");
    return Outcome(ImageFormat::WebP, kStatusOk);
}

// ---- libwebp as the judge of a copy ----

struct DeleteDemuxer {
    void operator()(WebPDemuxer* demuxer) const { WebPDemuxDelete(demuxer); }
};

ImageOutcome JudgeCopy(Bytes source, Bytes copy, Bytes profile) {
    const WebPData sourceData{source.data(), source.size()}, copyData{copy.data(), copy.size()};
    std::unique_ptr<WebPDemuxer, DeleteDemuxer> before(WebPDemux(&sourceData));
    std::unique_ptr<WebPDemuxer, DeleteDemuxer> after(WebPDemux(&copyData));
    auto refused = [](const std::string& why) {
        return Damaged("libwebp cannot read the copy: " + why);
    };
    if (!before) return Damaged("libwebp cannot parse it");
    if (!after) return refused("its chunks are malformed");
    for (WebPFormatFeature feature :
         {WEBP_FF_CANVAS_WIDTH, WEBP_FF_CANVAS_HEIGHT, WEBP_FF_FRAME_COUNT}) {
        if (WebPDemuxGetI(before.get(), feature) != WebPDemuxGetI(after.get(), feature)) {
            return refused("its canvas or frames differ from the source's");
        }
    }
    const bool flagged = WebPDemuxGetI(after.get(), WEBP_FF_FORMAT_FLAGS) & ICCP_FLAG;
    WebPChunkIterator chunk;
    const bool found = WebPDemuxGetChunk(after.get(), "ICCP", 1, &chunk);
    const bool same = found && chunk.chunk.size == profile.size() &&
                      std::equal(profile.begin(), profile.end(), chunk.chunk.bytes);
    if (found) WebPDemuxReleaseChunkIterator(&chunk);
    if (profile.empty() ? (found || flagged) : (!same || !flagged)) {
        return refused("its ICCP chunk is not the one written");
    }
    return Outcome(ImageFormat::WebP, kStatusOk);
}

// The VP8X chunk a simple file gains with its profile: the canvas of its bitstream, and the
// features its chunks show.
ImageOutcome MadeVp8x(Bytes image, const WebPFile& file, std::vector<uint8_t>& out) {
    WebPBitstreamFeatures features{};
    if (WebPGetFeatures(image.data(), image.size(), &features) != VP8_STATUS_OK ||
        features.width <= 0 || features.height <= 0) {
        return Damaged("libwebp cannot read the size of its bitstream");
    }
    uint8_t flags = kVp8xIccFlag;
    if (features.has_alpha) flags |= kVp8xAlphaFlag;
    for (const Chunk& chunk : file.chunks) {
        if (chunk.fourcc == kExif) flags |= kVp8xExifFlag;
        if (chunk.fourcc == kXmp) flags |= kVp8xXmpFlag;
    }
    const size_t at = out.size();
    out.insert(out.end(), kVp8x.begin(), kVp8x.end());
    AppendLittleEndian32(out, kVp8xPayloadBytes);
    out.resize(at + kChunkHeaderBytes + kVp8xPayloadBytes, 0);
    const uint64_t payload = at + kChunkHeaderBytes;
    out[payload + kVp8xFlagsField] = flags;
    PutLittleEndian(out, payload + kVp8xWidthField, 3, uint64_t(features.width) - 1);
    PutLittleEndian(out, payload + kVp8xHeightField, 3, uint64_t(features.height) - 1);
    return Outcome(ImageFormat::WebP, kStatusOk);
}

void AppendBytes(std::vector<uint8_t>& out, Bytes image, uint64_t start, uint64_t end) {
    out.insert(out.end(), image.begin() + ptrdiff_t(start), image.begin() + ptrdiff_t(end));
}

}  // namespace

ImageOutcome ExtractWebP(ImageSource& source, std::vector<uint8_t>& profile,
                         const ImageLimits& limits) {
    ChunkWalker walker(source);
    ImageOutcome started = walker.Start();
    if (!started.ok()) return started;
    Chunk chunk, icc;
    bool first = true, found = false, image = false;
    ImageOutcome outcome;
    while (walker.Next(chunk, outcome)) {
        if (first) {
            ImageOutcome checked = CheckFirstChunk(chunk);
            if (!checked.ok()) return checked;
            first = false;
        }
        if (chunk.fourcc == kIccp && !found) {
            icc = chunk;
            found = true;
        }
        image = image || IsImageChunk(chunk.fourcc);
    }
    if (!outcome.ok()) return outcome;
    if (!image) return Damaged("it holds no image data");
    if (!found) return Outcome(ImageFormat::WebP, kStatusImageNoProfile);
    if (icc.payloadBytes == 0) return Damaged("its ICCP chunk is empty");
    if (icc.payloadBytes > limits.maxProfileBytes) {
        return Outcome(ImageFormat::WebP, kStatusImageProfileTooLarge,
                       std::to_string(icc.payloadBytes) + " bytes in its ICCP chunk");
    }
    profile.resize(size_t(icc.payloadBytes));
    if (!source.Read(icc.payload(), icc.payloadBytes, profile.data())) {
        profile.clear();
        return Damaged("its ICCP chunk cannot be read");
    }
    return Outcome(ImageFormat::WebP, kStatusOk);
}

ImageOutcome ExtractWebP(Bytes image, std::vector<uint8_t>& profile, const ImageLimits& limits) {
    MemorySource source(image);
    return ExtractWebP(source, profile, limits);
}

ImageOutcome EmbedWebP(Bytes image, Bytes profile, std::vector<uint8_t>& out, const ImageLimits&) {
    MemorySource source(image);
    WebPFile file;
    ImageOutcome walked = WalkFile(source, file);
    if (!walked.ok()) return walked;
    const bool strip = profile.empty();
    if (!strip) {
        // WebP holds RGB pixels (with or without alpha) only.
        ImageOutcome fits = ProfileFitsPixels(ImageFormat::WebP, profile, PixelModel::Rgb);
        if (!fits.ok()) return fits;
    }
    out.clear();
    out.reserve(image.size() + profile.size() + kChunkHeaderBytes + kVp8xPayloadBytes + 2);
    AppendBytes(out, image, 0, kRiffHeaderBytes);
    if (file.vp8x != SIZE_MAX) {
        const Chunk& vp8x = file.chunks[file.vp8x];
        AppendBytes(out, image, vp8x.start, vp8x.end());
        uint8_t& flags = out[kRiffHeaderBytes + kChunkHeaderBytes + kVp8xFlagsField];
        flags = strip ? uint8_t(flags & ~kVp8xIccFlag) : uint8_t(flags | kVp8xIccFlag);
    } else if (!strip) {
        ImageOutcome made = MadeVp8x(image, file, out);
        if (!made.ok()) return made;
    }
    if (!strip) {
        out.insert(out.end(), kIccp.begin(), kIccp.end());
        AppendLittleEndian32(out, profile.size());
        out.insert(out.end(), profile.begin(), profile.end());
        if (profile.size() & 1) out.push_back(0);
    }
    for (size_t i = 0; i < file.chunks.size(); ++i) {
        const Chunk& chunk = file.chunks[i];
        if (i == file.vp8x || chunk.fourcc == kIccp) continue;
        AppendBytes(out, image, chunk.start, chunk.end());
    }
    const uint64_t riffSize = out.size() - kRiffSizeBase;
    if (riffSize > kMaxRiffSize) {
        out.clear();
        return Outcome(ImageFormat::WebP, kStatusImageProfileTooLarge,
                       "a WebP file holds at most 4 GiB");
    }
    PutLittleEndian(out, kRiffSizeField, 4, riffSize);
    // Whatever follows the container stays after it.
    AppendBytes(out, image, file.riffEnd, image.size());
    ImageOutcome judged = JudgeCopy(image, out, profile);
    if (!judged.ok()) out.clear();
    return judged;
}

}  // namespace image_formats
