// Small real images made by the format libraries themselves, and their decoded contents, for
// the tests of the profiles inside images and the seeds of their fuzz target. No test
// framework here: a maker that fails returns no bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

using ByteSpan = std::span<const uint8_t>;
using ByteVector = std::vector<uint8_t>;

// Interleaved 8-bit samples.
struct Pixels {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t channels = 0;
    ByteVector samples;
    bool operator==(const Pixels&) const = default;
};

// A smooth pattern with some detail, different for each seed.
Pixels TestPixels(uint32_t width, uint32_t height, uint32_t channels, uint32_t seed = 0);

// A comment and an Exif-like APP1 marker ride along with every JPEG.
inline const std::string kJpegComment = "made by the image tests";
// How a test JPEG is coded.
struct JpegCoding {
    bool progressive = false;
    bool arithmetic = false;
    int quality = 85;
};
ByteVector MakeJpeg(const Pixels& pixels, ByteSpan profile, const JpegCoding& coding);
ByteVector MakeJpeg(const Pixels& pixels, ByteSpan profile, bool progressive = false);
Pixels DecodeJpeg(ByteSpan jpeg);
// Every DCT coefficient of every component, in block order.
std::vector<std::vector<int16_t>> JpegCoefficients(ByteSpan jpeg);
// The APPn and COM markers other than ICC_PROFILE ones: (marker, payload).
std::vector<std::pair<int, ByteVector>> JpegOtherMarkers(ByteSpan jpeg);

// A PNG with a tEXt chunk before and after the image data and the image data in several IDAT
// chunks; no iCCP chunk when profile is empty.
ByteVector MakePng(const Pixels& pixels, ByteSpan profile);
Pixels DecodePng(ByteSpan png);
// Every chunk as (type, data), in file order.
std::vector<std::pair<std::string, ByteVector>> PngChunks(ByteSpan png);
ByteVector PngChunk(const std::string& type, ByteSpan data);

// One page per entry; 4-channel pages are CMYK (separated), the others RGB or grey. profiles[i]
// may be empty. Each page carries a description naming its number.
ByteVector MakeTiff(const std::vector<Pixels>& pages, const std::vector<ByteVector>& profiles);
struct TiffOptions {
    bool bigEndian = false;
    bool bigTiff = false;
    // 16 makes each 8-bit sample v the 16-bit sample v * 256 + (v ^ 0x5A).
    uint16_t bits = 8;
    uint32_t rowsPerStrip = 4;
    // Every other page deflated, starting with the first; else every page uncompressed.
    bool deflate = true;
};
ByteVector MakeTiff(const std::vector<Pixels>& pages, const std::vector<ByteVector>& profiles,
                    const TiffOptions& options);
struct TiffPage {
    Pixels pixels;
    ByteVector profile;
    // The tags other than the profile as libtiff reads them, and the raw strip bytes.
    std::vector<std::string> tags;
    std::vector<ByteVector> strips;
};
std::vector<TiffPage> ReadTiff(ByteSpan tiff);
// Every entry of every directory of the main chain as stored, read without libtiff: the value
// bytes in file order, wherever they lie, and where the entry's value field is.
struct TiffEntryBytes {
    uint16_t tag = 0;
    uint16_t type = 0;
    uint64_t count = 0;
    ByteVector value;
    uint64_t valueField = 0;
    bool operator==(const TiffEntryBytes& other) const {
        return tag == other.tag && type == other.type && count == other.count &&
               value == other.value;
    }
};
struct TiffDirectoryBytes {
    uint64_t offset = 0;
    uint64_t nextField = 0;
    std::vector<TiffEntryBytes> entries;
};
std::vector<TiffDirectoryBytes> TiffDirectories(ByteSpan tiff);

// A lossless (or lossy, at quality 100) WebP with an EXIF chunk; no ICCP chunk when profile is
// empty.
ByteVector MakeWebP(const Pixels& pixels, ByteSpan profile, bool lossy = false);
Pixels DecodeWebP(ByteSpan webp);
// The RIFF chunks as (fourcc, payload), in file order.
std::vector<std::pair<std::string, ByteVector>> WebPChunks(ByteSpan webp);

// Empty when libheif has no encoder for the format on this system, or the build reads no HEIF.
ByteVector MakeHeif(bool avif, const Pixels& pixels, ByteSpan profile);
// Empty when the build reads no JPEG XL.
ByteVector MakeJpegXl(const Pixels& pixels, ByteSpan profile);
