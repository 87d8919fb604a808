// PNG at the chunk level. Reading walks the chunk headers, wherever the iCCP chunk stands
// (before the image data as it should, or after it, or after an sRGB chunk), checks the iCCP
// chunk's checksum and inflates its profile within the size limit; the image data is never
// read. Writing splices: the new iCCP chunk goes where the old colour chunks stood before the
// palette and image data (else right after IHDR), the chunks that describe the old colour
// space (iCCP, sRGB, cICP, gAMA, cHRM) go, every other chunk is copied byte for byte, and
// libpng reads the copy's header chunks back as the judge.
#include <png.h>
#include <zlib.h>

#include <algorithm>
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
constexpr uint32_t kChunkPlte = 0x504C5445;
constexpr uint32_t kChunkIdat = 0x49444154;
constexpr uint32_t kChunkIend = 0x49454E44;
constexpr uint32_t kChunkIccp = 0x69434350;
constexpr uint32_t kChunkSrgb = 0x73524742;
constexpr uint32_t kChunkCicp = 0x63494350;
constexpr uint32_t kChunkGama = 0x67414D41;
constexpr uint32_t kChunkChrm = 0x6348524D;
// IHDR: width, height, bit depth, then the colour type.
constexpr size_t kColourTypeOffset = 9;
constexpr size_t kIhdrLength = 13;
constexpr uint8_t kColourTypeColourBit = 2;
constexpr size_t kMaxProfileName = 79;
constexpr char kDefaultProfileName[] = "ICC profile";
constexpr uint8_t kCompressionZlib = 0;

// The chunks that describe the colour space a new profile replaces, in the order a note names
// them.
constexpr uint32_t kOldColourChunks[] = {kChunkSrgb, kChunkCicp, kChunkGama, kChunkChrm};

bool DescribesOldColours(uint32_t type) {
    return type == kChunkIccp || std::find(std::begin(kOldColourChunks), std::end(kOldColourChunks),
                                           type) != std::end(kOldColourChunks);
}

std::string ChunkName(uint32_t type) {
    std::string name;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char(type >> shift);
        name += (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? c : '?';
    }
    return name;
}

ImageOutcome Damaged(std::string reason) {
    return Outcome(ImageFormat::Png, kStatusImageDamaged, std::move(reason));
}

// A chunk's place in the file, from its length field to the end of its checksum.
struct Chunk {
    uint32_t type = 0;
    size_t start = 0;
    size_t end = 0;
    std::span<const uint8_t> data;
    uint32_t crc = 0;
};

uint32_t ChunkCrc(uint32_t type, Bytes data) {
    uint8_t name[4] = {uint8_t(type >> 24), uint8_t(type >> 16), uint8_t(type >> 8), uint8_t(type)};
    uLong crc = crc32(0, name, 4);
    // zlib takes at most 4 GiB at a time; a chunk is below 2 GiB. A null buffer would ask
    // zlib for its initial value instead.
    if (data.empty()) return uint32_t(crc);
    return uint32_t(crc32(crc, data.data(), uInt(data.size())));
}

ImageOutcome CheckCrc(const Chunk& chunk) {
    if (ChunkCrc(chunk.type, chunk.data) == chunk.crc) return Outcome(ImageFormat::Png, kStatusOk);
    return Damaged("the checksum of its " + ChunkName(chunk.type) + " chunk is wrong");
}

// The chunks up to IEND by their headers; the checksums of all of them verified when asked
// (a write copies every chunk), else of IHDR only.
ImageOutcome WalkChunks(Bytes image, bool checkAll, std::vector<Chunk>& chunks, size_t& afterEnd) {
    ByteReader reader(image);
    reader.skip(kSignatureBytes);
    for (;;) {
        Chunk chunk;
        chunk.start = size_t(reader.position());
        uint32_t length = 0;
        if (!reader.u32(length) || !reader.u32(chunk.type)) {
            return Damaged("the file ends before IEND");
        }
        if (length > kMaxChunkLength || !reader.bytes(length, chunk.data) ||
            !reader.u32(chunk.crc)) {
            return Damaged("a chunk runs past the end of the file");
        }
        if (chunks.empty() && (chunk.type != kChunkIhdr || length != kIhdrLength)) {
            return Damaged("the first chunk is not IHDR");
        }
        if (checkAll || chunks.empty()) {
            ImageOutcome checked = CheckCrc(chunk);
            if (!checked.ok()) return checked;
        }
        chunk.end = size_t(reader.position());
        chunks.push_back(chunk);
        if (chunk.type == kChunkIend) {
            afterEnd = chunk.end;
            return Outcome(ImageFormat::Png, kStatusOk);
        }
    }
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

// The profile of an iCCP chunk: keyword, NUL, compression method, zlib stream, inflated to at
// most limit bytes.
ImageOutcome InflateIccp(const Chunk& chunk, uint64_t limit, std::vector<uint8_t>& profile) {
    ImageOutcome checked = CheckCrc(chunk);
    if (!checked.ok()) return checked;
    const Bytes data = chunk.data;
    size_t n = 0;
    while (n < data.size() && n <= kMaxProfileName && data[n] != 0) ++n;
    if (n == 0 || n > kMaxProfileName || n + 2 > data.size()) {
        return Damaged("its iCCP chunk has no valid profile name");
    }
    if (data[n + 1] != kCompressionZlib) {
        return Damaged("its iCCP chunk names compression method " + std::to_string(data[n + 1]));
    }
    const Bytes packed = data.subspan(n + 2);
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return Outcome(ImageFormat::Png, kStatusNoMemory);
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = uInt(packed.size());
    profile.clear();
    constexpr size_t kStep = size_t(1) << 16;
    int result = Z_OK;
    while (result == Z_OK) {
        if (profile.size() >= limit) {
            // One byte past the limit tells a profile of exactly the limit from a larger one.
            uint8_t probe = 0;
            stream.next_out = &probe;
            stream.avail_out = 1;
            result = inflate(&stream, Z_NO_FLUSH);
            if (result == Z_STREAM_END && stream.avail_out == 1) break;
            inflateEnd(&stream);
            return Outcome(ImageFormat::Png, kStatusImageProfileTooLarge,
                           "its iCCP profile inflates past " + std::to_string(limit) + " bytes");
        }
        const size_t start = profile.size();
        const size_t step = size_t(std::min<uint64_t>(kStep, limit - start));
        profile.resize(start + step);
        stream.next_out = profile.data() + start;
        stream.avail_out = uInt(step);
        result = inflate(&stream, Z_NO_FLUSH);
        profile.resize(start + step - stream.avail_out);
        if (result == Z_BUF_ERROR && stream.avail_in == 0) break;
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END) {
        profile.clear();
        return Damaged("the zlib stream of its iCCP chunk is broken or cut");
    }
    return Outcome(ImageFormat::Png, kStatusOk);
}

void AppendBE32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

ImageOutcome IccpChunk(const std::string& name, Bytes profile, std::vector<uint8_t>& out) {
    uLongf packedSize = compressBound(uLong(profile.size()));
    std::vector<uint8_t> data(name.begin(), name.end());
    data.push_back(0);  // end of the keyword
    data.push_back(kCompressionZlib);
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

// What the new profile must describe: colour types with the colour bit (RGB, palette, RGB with
// alpha) are RGB, the others grey.
PixelModel PngPixels(const Chunk& header) {
    const bool colour = (header.data[kColourTypeOffset] & kColourTypeColourBit) != 0;
    return colour ? PixelModel::Rgb : PixelModel::Gray;
}

// "the sRGB and gAMA chunks were dropped, ..." for the colour chunks a new profile replaced.
std::string DroppedNote(const std::vector<Chunk>& chunks) {
    std::vector<std::string> names;
    for (uint32_t type : kOldColourChunks) {
        for (const Chunk& chunk : chunks) {
            if (chunk.type == type) {
                names.push_back(ChunkName(type));
                break;
            }
        }
    }
    if (names.empty()) return {};
    std::string list = names[0];
    for (size_t i = 1; i < names.size(); ++i) {
        list += (i + 1 == names.size() ? " and " : ", ") + names[i];
    }
    return "the " + list + (names.size() == 1 ? " chunk" : " chunks") +
           " of the old colour space " + (names.size() == 1 ? "was" : "were") +
           " dropped, as the new profile describes the colours";
}

// ---- libpng as the judge of a copy ----

struct PngState {
    Bytes image;
    size_t position = 0;
    std::string error;
};

void OnError(png_structp png, png_const_charp message) {
    static_cast<PngState*>(png_get_error_ptr(png))->error = message;
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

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
    png_set_chunk_malloc_max(reader.png, png_alloc_size_t(limits.maxProfileBytes) + 4096);
    png_set_benign_errors(reader.png, 0);
    png_read_info(reader.png, reader.info);
    return true;
}

// libpng reads the copy's chunks before the image data and finds exactly the profile
// written, or none.
ImageOutcome JudgeCopy(Bytes copy, Bytes profile, const ImageLimits& limits) {
    PngState state;
    state.image = copy;
    PngReader reader;
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning);
    if (!reader.png) return Outcome(ImageFormat::Png, kStatusNoMemory);
    reader.info = png_create_info_struct(reader.png);
    if (!reader.info) return Outcome(ImageFormat::Png, kStatusNoMemory);
    if (!ReadInfo(reader, state, limits)) {
        return Damaged("libpng cannot read the copy: " + state.error);
    }
    png_charp name = nullptr;
    int compression = 0;
    png_bytep data = nullptr;
    png_uint_32 length = 0;
    const bool found = (png_get_iCCP(reader.png, reader.info, &name, &compression, &data, &length) &
                        PNG_INFO_iCCP) != 0;
    const bool same =
        found ? profile.size() == length && std::equal(profile.begin(), profile.end(), data)
              : profile.empty();
    if (!same) return Damaged("libpng reads another profile from the copy");
    return Outcome(ImageFormat::Png, kStatusOk);
}

}  // namespace

ImageOutcome ExtractPng(Bytes image, std::vector<uint8_t>& profile, const ImageLimits& limits) {
    std::vector<Chunk> chunks;
    size_t afterEnd = 0;
    // Every chunk header up to IEND, so that an iCCP chunk after the image data is found and a
    // file cut short is called damaged, as a write would call it.
    ImageOutcome walked = WalkChunks(image, false, chunks, afterEnd);
    if (!walked.ok()) return walked;
    for (const Chunk& chunk : chunks) {
        if (chunk.type == kChunkIccp) return InflateIccp(chunk, limits.maxProfileBytes, profile);
    }
    return Outcome(ImageFormat::Png, kStatusImageNoProfile);
}

ImageOutcome EmbedPng(Bytes image, Bytes profile, std::vector<uint8_t>& out,
                      const ImageLimits& limits) {
    std::vector<Chunk> chunks;
    size_t afterEnd = 0;
    ImageOutcome walked = WalkChunks(image, true, chunks, afterEnd);
    if (!walked.ok()) return walked;
    const bool strip = profile.empty();
    if (!strip) {
        ImageOutcome fits = ProfileFitsPixels(ImageFormat::Png, profile, PngPixels(chunks.front()));
        if (!fits.ok()) return fits;
    }
    const Chunk* oldIccp = nullptr;
    for (const Chunk& chunk : chunks) {
        if (chunk.type == kChunkIccp && !oldIccp) oldIccp = &chunk;
    }
    std::vector<uint8_t> iccp;
    if (!strip) {
        ImageOutcome made = IccpChunk(ProfileName(oldIccp), profile, iccp);
        if (!made.ok()) return made;
    }
    auto dropped = [&](uint32_t type) {
        return strip ? type == kChunkIccp : DescribesOldColours(type);
    };

    out.clear();
    out.reserve(image.size() + iccp.size());
    out.insert(out.end(), image.begin(), image.begin() + kSignatureBytes);
    // The profile takes the place of the first old colour chunk before the palette and the
    // image data, else the place right after IHDR.
    size_t profileAt = 1;
    for (size_t i = 1; i < chunks.size(); ++i) {
        if (chunks[i].type == kChunkPlte || chunks[i].type == kChunkIdat) break;
        if (dropped(chunks[i].type)) {
            profileAt = i;
            break;
        }
    }
    for (size_t i = 0; i < chunks.size(); ++i) {
        const Chunk& chunk = chunks[i];
        if (i == profileAt) out.insert(out.end(), iccp.begin(), iccp.end());
        if (!dropped(chunk.type)) {
            out.insert(out.end(), image.begin() + ptrdiff_t(chunk.start),
                       image.begin() + ptrdiff_t(chunk.end));
        }
    }
    out.insert(out.end(), image.begin() + ptrdiff_t(afterEnd), image.end());
    ImageOutcome judged = JudgeCopy(out, profile, limits);
    if (!judged.ok()) return judged;
    ImageOutcome done(kStatusOk, ImageFormat::Png);
    if (!strip) done.note = DroppedNote(chunks);
    return done;
}

}  // namespace image_formats
