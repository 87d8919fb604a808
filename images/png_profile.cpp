// PNG: the profile is read by libpng, which inflates the iCCP chunk within a size limit and
// checks the profile against the image. libpng cannot copy the compressed image data as it
// stands, so a new profile is spliced in at the chunk level: the chunks are walked with their
// checksums verified, the iCCP chunk (and an sRGB chunk, which would contradict it) replaced,
// and every other chunk copied byte for byte.
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <string>

#include "images/image_formats.h"
#include "model/byte_reader.h"

namespace image_formats {
namespace {

constexpr size_t kSignatureBytes = 8;
constexpr uint32_t kMaxChunkLength = 0x7FFFFFFF;
constexpr uint32_t kChunkIhdr = 0x49484452;
constexpr uint32_t kChunkIccp = 0x69434350;
constexpr uint32_t kChunkSrgb = 0x73524742;
constexpr uint32_t kChunkIend = 0x49454E44;
// IHDR: width, height, bit depth, then the colour type.
constexpr size_t kColourTypeOffset = 9;
constexpr size_t kIhdrLength = 13;
constexpr uint8_t kColourTypeColourBit = 2;
constexpr size_t kMaxProfileName = 79;
constexpr char kDefaultProfileName[] = "ICC profile";

struct PngState {
    Bytes image;
    size_t position = 0;
    std::string error;
    std::string iccpWarning;
};

PngState& StateOf(png_structp png) {
    return *static_cast<PngState*>(png_get_error_ptr(png));
}

void OnError(png_structp png, png_const_charp message) {
    StateOf(png).error = message;
    png_longjmp(png, 1);
}

void OnWarning(png_structp png, png_const_charp message) {
    if (std::strncmp(message, "iCCP", 4) == 0) StateOf(png).iccpWarning = message;
}

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
    PngState& state = *static_cast<PngState*>(png_get_io_ptr(png));
    if (count > state.image.size() - state.position) png_error(png, "the file ends inside a chunk");
    std::memcpy(out, state.image.data() + state.position, count);
    state.position += count;
}

struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

bool ReadInfo(PngReader& reader, PngState& state, const ImageLimits& limits) {
    if (setjmp(png_jmpbuf(reader.png))) return false;
    png_set_read_fn(reader.png, &state, ReadFromMemory);
    png_set_option(reader.png, PNG_SKIP_sRGB_CHECK_PROFILE, PNG_OPTION_ON);
    // Past this limit libpng only warns, and allocates anyway, unless such "benign" errors
    // are errors.
    png_set_chunk_malloc_max(reader.png, png_alloc_size_t(limits.maxProfileBytes));
    png_set_benign_errors(reader.png, 0);
    png_read_info(reader.png, reader.info);
    return true;
}

constexpr uint32_t kChunkIdat = 0x49444154;

// libpng allocates a chunk's declared length before reading it: the chunks it reads (those
// before the image data) must lie inside the file.
bool ChunksBeforeImageDataFit(Bytes image) {
    ByteReader reader(image);
    reader.skip(kSignatureBytes);
    uint32_t length = 0, type = 0;
    while (reader.u32(length) && reader.u32(type)) {
        if (type == kChunkIdat || type == kChunkIend) return true;
        if (!reader.skip(uint64_t(length) + 4)) return false;
    }
    return false;
}

// libpng names the profile in the words of a check of its contents ("profile 'name': ...");
// anything else is the chunk itself being broken.
ImageOutcome RefusedIccp(const std::string& warning) {
    if (warning.find("limit") != std::string::npos) {
        return Outcome(ImageFormat::Png, kStatusImageProfileTooLarge, warning);
    }
    if (warning.find("profile '") != std::string::npos) {
        return Outcome(ImageFormat::Png, kStatusImageProfileRejected, warning);
    }
    return Outcome(ImageFormat::Png, kStatusImageDamaged, warning);
}

// A chunk's place in the file, from its length field to the end of its checksum.
struct Chunk {
    uint32_t type = 0;
    size_t start = 0;
    size_t end = 0;
    std::span<const uint8_t> data;
};

uint32_t ChunkCrc(uint32_t type, Bytes data) {
    uint8_t name[4] = {uint8_t(type >> 24), uint8_t(type >> 16), uint8_t(type >> 8), uint8_t(type)};
    uLong crc = crc32(0, name, 4);
    // zlib takes at most 4 GiB at a time; a chunk is below 2 GiB.
    return uint32_t(crc32(crc, data.data(), uInt(data.size())));
}

// The chunks up to IEND, every length and checksum verified.
ImageOutcome WalkChunks(Bytes image, std::vector<Chunk>& chunks, size_t& afterEnd) {
    ByteReader reader(image);
    reader.skip(kSignatureBytes);
    for (;;) {
        Chunk chunk;
        chunk.start = size_t(reader.position());
        uint32_t length = 0, crc = 0;
        if (!reader.u32(length) || !reader.u32(chunk.type)) {
            return Outcome(ImageFormat::Png, kStatusImageDamaged, "the file ends before IEND");
        }
        if (length > kMaxChunkLength || !reader.bytes(length, chunk.data) || !reader.u32(crc)) {
            return Outcome(ImageFormat::Png, kStatusImageDamaged,
                           "a chunk runs past the end of the file");
        }
        if (ChunkCrc(chunk.type, chunk.data) != crc) {
            return Outcome(ImageFormat::Png, kStatusImageDamaged, "a chunk's checksum is wrong");
        }
        if (chunks.empty() && (chunk.type != kChunkIhdr || length != kIhdrLength)) {
            return Outcome(ImageFormat::Png, kStatusImageDamaged, "the first chunk is not IHDR");
        }
        chunk.end = size_t(reader.position());
        chunks.push_back(chunk);
        if (chunk.type == kChunkIend) {
            afterEnd = chunk.end;
            return Outcome(ImageFormat::Png, kStatusOk);
        }
    }
}

void AppendBE32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

// The keyword of an iCCP chunk when it is a valid one, else the default.
std::string ProfileName(const Chunk* iccp) {
    if (iccp) {
        const auto* text = iccp->data.data();
        size_t n = 0;
        while (n < iccp->data.size() && n <= kMaxProfileName && text[n] != 0) ++n;
        if (n >= 1 && n <= kMaxProfileName && n < iccp->data.size()) {
            return std::string(reinterpret_cast<const char*>(text), n);
        }
    }
    return kDefaultProfileName;
}

ImageOutcome IccpChunk(const std::string& name, Bytes profile, std::vector<uint8_t>& out) {
    uLongf packedSize = compressBound(uLong(profile.size()));
    std::vector<uint8_t> data(name.begin(), name.end());
    data.push_back(0);  // end of the keyword
    data.push_back(0);  // compression method: zlib
    size_t head = data.size();
    data.resize(head + packedSize);
    if (compress2(data.data() + head, &packedSize, profile.data(), uLong(profile.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        return Outcome(ImageFormat::Png, kStatusNoMemory, "zlib could not compress the profile");
    }
    data.resize(head + packedSize);
    if (data.size() > kMaxChunkLength) {
        return Outcome(ImageFormat::Png, kStatusImageProfileTooLarge,
                       "a PNG chunk holds less than 2 GiB");
    }
    AppendBE32(out, uint32_t(data.size()));
    AppendBE32(out, kChunkIccp);
    out.insert(out.end(), data.begin(), data.end());
    AppendBE32(out, ChunkCrc(kChunkIccp, data));
    return Outcome(ImageFormat::Png, kStatusOk);
}

// libpng drops a profile whose colour space does not match the pixels; refuse it up front.
ImageOutcome CheckColourSpace(const Chunk& header, Bytes profile) {
    bool colour = (header.data[kColourTypeOffset] & kColourTypeColourBit) != 0;
    uint32_t space = ProfileColourSpace(profile);
    if (colour && space != kColourSpaceRgb) {
        return Outcome(ImageFormat::Png, kStatusImageProfileRejected,
                       "the pixels are RGB and need an RGB profile");
    }
    if (!colour && space != kColourSpaceGray) {
        return Outcome(ImageFormat::Png, kStatusImageProfileRejected,
                       "the pixels are grey and need a GRAY profile");
    }
    return Outcome(ImageFormat::Png, kStatusOk);
}

}  // namespace

ImageOutcome ExtractPng(Bytes image, std::vector<uint8_t>& profile, const ImageLimits& limits) {
    if (!ChunksBeforeImageDataFit(image)) {
        return Outcome(ImageFormat::Png, kStatusImageDamaged,
                       "a chunk runs past the end of the file");
    }
    PngState state;
    state.image = image;
    PngReader reader;
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning);
    if (!reader.png) return Outcome(ImageFormat::Png, kStatusNoMemory);
    reader.info = png_create_info_struct(reader.png);
    if (!reader.info) return Outcome(ImageFormat::Png, kStatusNoMemory);
    if (!ReadInfo(reader, state, limits)) {
        if (state.error.rfind("iCCP", 0) == 0) return RefusedIccp(state.error);
        return Outcome(ImageFormat::Png, kStatusImageDamaged, state.error);
    }
    png_charp name = nullptr;
    int compression = 0;
    png_bytep data = nullptr;
    png_uint_32 length = 0;
    if (!(png_get_iCCP(reader.png, reader.info, &name, &compression, &data, &length) &
          PNG_INFO_iCCP)) {
        if (!state.iccpWarning.empty()) return RefusedIccp(state.iccpWarning);
        return Outcome(ImageFormat::Png, kStatusImageNoProfile);
    }
    profile.assign(data, data + length);
    return Outcome(ImageFormat::Png, kStatusOk);
}

ImageOutcome EmbedPng(Bytes image, Bytes profile, std::vector<uint8_t>& out, const ImageLimits&) {
    std::vector<Chunk> chunks;
    size_t afterEnd = 0;
    ImageOutcome walked = WalkChunks(image, chunks, afterEnd);
    if (!walked.ok()) return walked;
    ImageOutcome fits = CheckColourSpace(chunks.front(), profile);
    if (!fits.ok()) return fits;
    const Chunk* oldIccp = nullptr;
    for (const Chunk& chunk : chunks) {
        if (chunk.type == kChunkIccp && !oldIccp) oldIccp = &chunk;
    }
    std::vector<uint8_t> iccp;
    ImageOutcome made = IccpChunk(ProfileName(oldIccp), profile, iccp);
    if (!made.ok()) return made;

    out.assign(image.begin(), image.begin() + kSignatureBytes);
    bool placed = false;
    for (const Chunk& chunk : chunks) {
        bool replaced = chunk.type == kChunkIccp || chunk.type == kChunkSrgb;
        // The profile takes the old one's place, else follows IHDR (it must precede PLTE and
        // IDAT).
        if (!placed && (chunk.type == kChunkIccp || (!oldIccp && chunk.type != kChunkIhdr))) {
            out.insert(out.end(), iccp.begin(), iccp.end());
            placed = true;
        }
        if (!replaced)
            out.insert(out.end(), image.begin() + chunk.start, image.begin() + chunk.end);
    }
    out.insert(out.end(), image.begin() + afterEnd, image.end());
    return Outcome(ImageFormat::Png, kStatusOk);
}

}  // namespace image_formats
