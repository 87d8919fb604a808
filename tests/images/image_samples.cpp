/*
 * Encodes Pixels buffers into JPEG, PNG, TIFF, WebP, HEIF, AVIF or JPEG XL bytes, with an ICC
 * profile embedded when one is given, and turns the first four kinds back into data a test can
 * compare. Checks work at two depths: the Decode functions and ReadTiff go through the format
 * library to samples, while PngChunks, WebPChunks and TiffDirectories walk the container bytes by
 * hand and show how things are stored. Calls share no mutable state; results are copied into
 * vectors before the library objects behind them are destroyed. The HEIF and JPEG XL makers become
 * stubs when their build switch is off.
 */
#include "tests/images/image_samples.h"

#include "images/image_build.h"
#if PRISOLT_WITH_HEIF
#include <libheif/heif.h>
#endif
#if PRISOLT_WITH_JXL
#include <jxl/encode.h>
#endif

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>
#include <webp/decode.h>
#include <webp/encode.h>
#include <webp/mux.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <tiffio.hxx>

namespace {

// Each byte is widened before its shift, since a uint8_t would promote to int and a top byte of
// 0x80 or more would reach the sign bit. Bytes 00 00 01 02 give 258. The caller guarantees four
// readable bytes.
uint32_t ReadBE32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
// The cast keeps the low eight bits after each shift, so 13 becomes 00 00 00 0D. The shift counter
// is signed because the loop ends by stepping below zero.
void AppendBE32(ByteVector& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}
uint32_t ReadLE32(const uint8_t* p) {
    return (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

// Any count but 4 and 1 falls through to RGB, and libjpeg insists that the component count fits
// the colour space, so callers pass 1, 3 or 4 channels.
J_COLOR_SPACE JpegSpace(uint32_t channels) {
    return channels == 4 ? JCS_CMYK : channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
}

// Holds zero bytes, so its length has to come from sizeof; strlen would stop after the first four
// letters. The literal's own terminator is not part of the payload, hence the minus one where it
// is written.
constexpr char kExifPayload[] = "Exif\0\0MM\0*\0\0\0\x08\0\0";

}  // namespace

// The result depends on nothing but the arguments, so a test can make the same image again instead
// of keeping it. Samples are packed, with no padding between rows.
Pixels TestPixels(uint32_t width, uint32_t height, uint32_t channels, uint32_t seed) {
    Pixels pixels{width, height, channels, {}};
    pixels.samples.resize(size_t(width) * height * channels);
    // An xorshift generator stays at zero once it is zero; the large base keeps small seeds away
    // from that state.
    uint32_t noise = 2463534242u + seed;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            for (uint32_t c = 0; c < channels; ++c) {
                noise ^= noise << 13;
                noise ^= noise >> 17;
                noise ^= noise << 5;
                // A ramp across the row, steeper in each later channel, plus 7 per row and 31 per
                // seed. For width 64, x = 32, y = 1, c = 1 and seed 0 it is 127 * 2 + 7 = 261; the
                // noise adds 0 to 15 and the cast wraps the sum, giving 5 to 20.
                uint32_t smooth = (x * 255 / width) * (c + 1) + y * 7 + seed * 31;
                pixels.samples[(size_t(y) * width + x) * channels + c] =
                    uint8_t(smooth + (noise & 15));
            }
        }
    }
    return pixels;
}

// ---- JPEG ----

ByteVector MakeJpeg(const Pixels& pixels, ByteSpan profile, bool progressive) {
    return MakeJpeg(pixels, profile, JpegCoding{progressive});
}

ByteVector MakeJpeg(const Pixels& pixels, ByteSpan profile, const JpegCoding& coding) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error manager has to be in place before the compressor is created, because creation can
    // already report errors through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and a size of zero libjpeg allocates the output itself and enlarges it as
    // needed. Both variables hold their final values only after jpeg_finish_compress, and freeing
    // the buffer is left to this function.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = pixels.width;
    info.image_height = pixels.height;
    info.input_components = int(pixels.channels);
    info.in_color_space = JpegSpace(pixels.channels);
    // Reads in_color_space, so that must be set first. It also resets the quality tables, the
    // entropy coder and the scan script, which is why the coding options are applied after it and
    // not before.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, coding.quality, TRUE);
    info.arith_code = coding.arithmetic ? TRUE : FALSE;
    if (coding.progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    // Extra markers are accepted only between jpeg_start_compress and the first scanline. The
    // profile goes between the APP1 and COM markers, so it has a foreign neighbour on both sides.
    jpeg_write_marker(&info, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(kExifPayload),
                      sizeof kExifPayload - 1);
    // Splits a long profile over several APP2 markers, as one marker holds less than 64 KiB. An
    // empty profile must be skipped here because the library treats zero length as an error.
    if (!profile.empty()) jpeg_write_icc_profile(&info, profile.data(), unsigned(profile.size()));
    jpeg_write_marker(&info, JPEG_COM, reinterpret_cast<const JOCTET*>(kJpegComment.data()),
                      unsigned(kJpegComment.size()));
    size_t stride = size_t(pixels.width) * pixels.channels;
    while (info.next_scanline < info.image_height) {
        // jpeg_write_scanlines advances next_scanline, which both picks the row and ends the loop.
        // The const_cast is there because the library's row type is not const.
        JSAMPROW row = const_cast<JSAMPROW>(pixels.samples.data() + info.next_scanline * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    ByteVector out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

namespace {

// Reads a JPEG up to the end of its header and stops, so the caller can go on either to samples or
// to coefficients. The input bytes are not copied and must outlive the object, which has to stay
// where it was built because info points at errors. The destructor frees the marker list and the
// coefficient arrays too, so callers copy what they need first.
struct JpegSource {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    explicit JpegSource(ByteSpan jpeg, bool saveMarkers = false) {
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
        if (saveMarkers) {
            // libjpeg discards the contents of these markers unless told to keep them before the
            // header is read. The limit of 0xFFFF is above the largest possible payload, so none
            // is cut short.
            for (int m = 0; m < 16; ++m) jpeg_save_markers(&info, JPEG_APP0 + m, 0xFFFF);
            jpeg_save_markers(&info, JPEG_COM, 0xFFFF);
        }
        jpeg_read_header(&info, TRUE);
    }
    ~JpegSource() { jpeg_destroy_decompress(&info); }
};

}  // namespace

Pixels DecodeJpeg(ByteSpan jpeg) {
    JpegSource source(jpeg);
    // The output dimensions and component count read below are settled by this call; they are not
    // valid straight after the header.
    jpeg_start_decompress(&source.info);
    Pixels pixels{source.info.output_width,
                  source.info.output_height,
                  uint32_t(source.info.output_components),
                  {}};
    size_t stride = size_t(pixels.width) * pixels.channels;
    pixels.samples.resize(stride * pixels.height);
    while (source.info.output_scanline < source.info.output_height) {
        JSAMPROW row = pixels.samples.data() + source.info.output_scanline * stride;
        jpeg_read_scanlines(&source.info, &row, 1);
    }
    jpeg_finish_decompress(&source.info);
    return pixels;
}

// Stops before dequantisation and the inverse transform, so a comparison sees the stored integers
// themselves. Decoded samples could hide small differences by rounding and clamping.
std::vector<std::vector<int16_t>> JpegCoefficients(ByteSpan jpeg) {
    JpegSource source(jpeg);
    jvirt_barray_ptr* arrays = jpeg_read_coefficients(&source.info);
    std::vector<std::vector<int16_t>> components;
    for (int c = 0; c < source.info.num_components; ++c) {
        const jpeg_component_info& component = source.info.comp_info[c];
        std::vector<int16_t> values;
        for (JDIMENSION row = 0; row < component.height_in_blocks; ++row) {
            // Fetches one row of blocks, read-only. The pointer is good only until the next access
            // to the array, so the values are copied at once.
            JBLOCKARRAY blocks = source.info.mem->access_virt_barray(
                reinterpret_cast<j_common_ptr>(&source.info), arrays[c], row, 1, FALSE);
            for (JDIMENSION col = 0; col < component.width_in_blocks; ++col) {
                // A block is 64 consecutive values. A grey image 17 pixels wide has 3 blocks to a
                // row and adds 192 values for each block row.
                values.insert(values.end(), blocks[0][col], blocks[0][col] + DCTSIZE2);
            }
        }
        components.push_back(std::move(values));
    }
    jpeg_finish_decompress(&source.info);
    return components;
}

std::vector<std::pair<int, ByteVector>> JpegOtherMarkers(ByteSpan jpeg) {
    // The list ends with the markers before the first scan, since only the header is read. It
    // includes those libjpeg writes by itself, such as the JFIF APP0 of a grey or RGB file.
    JpegSource source(jpeg, true);
    std::vector<std::pair<int, ByteVector>> markers;
    for (auto* m = source.info.marker_list; m; m = m->next) {
        // The twelve bytes compared are the eleven characters and the literal's terminating zero,
        // which belongs to the ICC identifier. The length test comes first so that memcmp stays
        // inside a short payload, and APP2 markers of other kinds are kept.
        if (m->marker == JPEG_APP0 + 2 && m->data_length >= 12 &&
            std::memcmp(m->data, "ICC_PROFILE", 12) == 0) {
            continue;
        }
        markers.emplace_back(m->marker, ByteVector(m->data, m->data + m->data_length));
    }
    return markers;
}

// ---- PNG ----

namespace {

// libpng hands over its output in pieces of any size; the io pointer is the vector that MakePng
// passed to png_set_write_fn.
void AppendToVector(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<ByteVector*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
// Needed although it does nothing: given a null flush function, libpng would fall back to one that
// treats the io pointer as a FILE.
void FlushNothing(png_structp) {}

struct PngInput {
    ByteSpan bytes;
    size_t position = 0;
};
void ReadFromSpan(png_structp png, png_bytep out, png_size_t n) {
    auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
    // The position never passes the end, so the subtraction cannot wrap. png_error does not
    // return, so a short input never reaches the copy.
    if (n > in->bytes.size() - in->position) png_error(png, "short");
    std::memcpy(out, in->bytes.data() + in->position, n);
    in->position += n;
}

}  // namespace

ByteVector MakePng(const Pixels& pixels, ByteSpan profile) {
    ByteVector out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng writes what hangs on the first info struct before the image data and what hangs on
    // this one after it, which is how the two text chunks land on either side of the IDAT chunks.
    png_infop endInfo = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendToVector, FlushNothing);
    // Small zlib buffers give several IDAT chunks.
    png_set_compression_buffer_size(png, 256);
    int type = pixels.channels == 1 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(png, info, pixels.width, pixels.height, 8, type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!profile.empty()) {
        // libpng deflates the profile, so the iCCP data that PngChunks returns is the name and a
        // compressed stream, not the profile's own bytes.
        png_set_iCCP(png, info, "test profile", PNG_COMPRESSION_TYPE_BASE, profile.data(),
                     png_uint_32(profile.size()));
    }
    png_text before{};
    // Uncompressed text is what makes libpng write tEXt and not zTXt. The strings are copied by
    // png_set_text, so the struct can be reused for the second chunk.
    before.compression = PNG_TEXT_COMPRESSION_NONE;
    before.key = const_cast<char*>("Title");
    before.text = const_cast<char*>("before the image");
    png_set_text(png, info, &before, 1);
    png_text after = before;
    after.key = const_cast<char*>("Comment");
    after.text = const_cast<char*>("after the image");
    png_set_text(png, endInfo, &after, 1);
    png_write_info(png, info);
    size_t stride = size_t(pixels.width) * pixels.channels;
    for (uint32_t y = 0; y < pixels.height; ++y) {
        png_write_row(png, pixels.samples.data() + y * stride);
    }
    png_write_end(png, endInfo);
    // png_destroy_write_struct takes a single info struct, so the second one is released
    // separately, while the write struct still exists.
    png_destroy_info_struct(png, &endInfo);
    png_destroy_write_struct(&png, &info);
    return out;
}

Pixels DecodePng(ByteSpan bytes) {
    PngInput input{bytes};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_read_fn(png, &input, ReadFromSpan);
    png_read_info(png, info);
    Pixels pixels{png_get_image_width(png, info),
                  png_get_image_height(png, info),
                  png_get_channels(png, info),
                  {}};
    // No transforms are requested, so rows arrive as stored. For 8-bit grey or RGB this equals
    // width times channels.
    size_t stride = png_get_rowbytes(png, info);
    pixels.samples.resize(stride * pixels.height);
    for (uint32_t y = 0; y < pixels.height; ++y) {
        png_read_row(png, pixels.samples.data() + y * stride, nullptr);
    }
    // Reads on through the IEND chunk, so the chunks after the image data are parsed as well.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return pixels;
}

std::vector<std::pair<std::string, ByteVector>> PngChunks(ByteSpan png) {
    std::vector<std::pair<std::string, ByteVector>> chunks;
    // Skips the 8-byte signature. A chunk takes 12 bytes beside its data: length, type and CRC.
    // After the 13-byte IHDR data the walk stands at 8 + 12 + 13 = 33.
    size_t at = 8;
    while (at + 12 <= png.size()) {
        uint32_t length = ReadBE32(png.data() + at);
        // Compares with what is left instead of adding to the position, so a huge length cannot
        // wrap. A chunk that runs past the end stops the walk, and those before it are still
        // returned.
        if (length > png.size() - at - 12) break;
        std::string type(reinterpret_cast<const char*>(png.data() + at + 4), 4);
        chunks.emplace_back(type, ByteVector(png.begin() + at + 8, png.begin() + at + 8 + length));
        at += 12 + length;
    }
    return chunks;
}

ByteVector PngChunk(const std::string& type, ByteSpan data) {
    ByteVector out;
    AppendBE32(out, uint32_t(data.size()));
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers the type and the data but not the length. It reads exactly four characters of
    // the type, so the caller must pass a four-character one.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4);
    // A null buffer would ask zlib for its initial value instead.
    if (!data.empty()) crc = crc32(crc, data.data(), uInt(data.size()));
    AppendBE32(out, uint32_t(crc));
    return out;
}

// ---- TIFF ----

ByteVector MakeTiff(const std::vector<Pixels>& pages, const std::vector<ByteVector>& profiles) {
    return MakeTiff(pages, profiles, TiffOptions{});
}

ByteVector MakeTiff(const std::vector<Pixels>& pages, const std::vector<ByteVector>& profiles,
                    const TiffOptions& options) {
    // libtiff reads back what it wrote to link the pages, so it writes a real file.
    char path[] = "/tmp/prisolt-tiff-XXXXXX";
    // mkstemp fills in the X characters in place, so the path must be a writable array; the
    // reopening and the unlink below use the name it chose.
    int fd = mkstemp(path);
    if (fd < 0) return {};
    // Here "b" and "l" are libtiff's byte order letters, not fopen's binary flag, and "8" asks for
    // BigTIFF: a big-endian BigTIFF is "wb8".
    std::string mode =
        std::string("w") + (options.bigEndian ? "b" : "l") + (options.bigTiff ? "8" : "");
    TIFF* tiff = TIFFFdOpen(fd, path, mode.c_str());
    for (size_t i = 0; i < pages.size(); ++i) {
        const Pixels& page = pages[i];
        // The tags that fix the layout must be set before the page's first scanline, when libtiff
        // settles the strips.
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, page.width);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, page.height);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, options.bits);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, page.channels);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
                     page.channels == 4   ? PHOTOMETRIC_SEPARATED
                     : page.channels == 1 ? PHOTOMETRIC_MINISBLACK
                                          : PHOTOMETRIC_RGB);
        if (page.channels == 4) TIFFSetField(tiff, TIFFTAG_INKSET, INKSET_CMYK);
        TIFFSetField(tiff, TIFFTAG_COMPRESSION,
                     i % 2 || !options.deflate ? COMPRESSION_NONE : COMPRESSION_ADOBE_DEFLATE);
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, options.rowsPerStrip);
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, 300.0f);
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, 300.0f);
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(tiff, TIFFTAG_SOFTWARE, "image tests");
        std::string description = "page " + std::to_string(i + 1);
        TIFFSetField(tiff, TIFFTAG_IMAGEDESCRIPTION, description.c_str());
        if (pages.size() > 1) {
            TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
            // Pages count from 0 here but from 1 in the description: the first of two has page
            // number 0 of 2 and the text "page 1".
            TIFFSetField(tiff, TIFFTAG_PAGENUMBER, uint16_t(i), uint16_t(pages.size()));
        }
        // The list of profiles may be shorter than the list of pages; the remaining pages get
        // none. The count goes through a variable argument list, where nothing converts it, so the
        // cast to 32 bits is required.
        if (i < profiles.size() && !profiles[i].empty()) {
            TIFFSetField(tiff, TIFFTAG_ICCPROFILE, uint32_t(profiles[i].size()),
                         profiles[i].data());
        }
        size_t stride = size_t(page.width) * page.channels;
        std::vector<uint16_t> wide(stride);
        for (uint32_t y = 0; y < page.height; ++y) {
            const uint8_t* row = page.samples.data() + y * stride;
            if (options.bits == 16) {
                // Keeps the 8-bit sample as the high byte and derives a different low byte: 0x12
                // becomes 0x1248. Values are in host order and libtiff swaps them for the file,
                // possibly in this buffer, so it is refilled for each row.
                for (size_t k = 0; k < stride; ++k)
                    wide[k] = uint16_t(row[k] << 8 | (row[k] ^ 0x5A));
                TIFFWriteScanline(tiff, wide.data(), y, 0);
            } else {
                TIFFWriteScanline(tiff, const_cast<uint8_t*>(row), y, 0);
            }
        }
        // Closes the page and starts an empty directory, which is why the loop sets every tag
        // again and a profile does not carry over to the next page.
        TIFFWriteDirectory(tiff);
    }
    TIFFClose(tiff);  // closes fd too
    std::ifstream in(path, std::ios::binary);
    ByteVector bytes{std::istreambuf_iterator<char>(in), {}};
    unlink(path);
    return bytes;
}

namespace {

std::string Tag(const char* name, const std::string& value) {
    return std::string(name) + "=" + value;
}

// Flattens the current directory into "name=value" strings that compare directly; an absent tag
// adds none. libtiff stores through an untyped pointer argument, so each helper's variable must
// have exactly the width of its tag.
std::vector<std::string> TiffTags(TIFF* tiff) {
    std::vector<std::string> tags;
    auto u32 = [&](ttag_t tag, const char* name) {
        uint32_t v = 0;
        if (TIFFGetField(tiff, tag, &v)) tags.push_back(Tag(name, std::to_string(v)));
    };
    auto u16 = [&](ttag_t tag, const char* name) {
        uint16_t v = 0;
        if (TIFFGetField(tiff, tag, &v)) tags.push_back(Tag(name, std::to_string(v)));
    };
    auto f32 = [&](ttag_t tag, const char* name) {
        float v = 0;
        if (TIFFGetField(tiff, tag, &v)) tags.push_back(Tag(name, std::to_string(v)));
    };
    auto text = [&](ttag_t tag, const char* name) {
        char* v = nullptr;
        if (TIFFGetField(tiff, tag, &v) && v) tags.push_back(Tag(name, v));
    };
    u32(TIFFTAG_IMAGEWIDTH, "width");
    u32(TIFFTAG_IMAGELENGTH, "length");
    u16(TIFFTAG_BITSPERSAMPLE, "bits");
    u16(TIFFTAG_SAMPLESPERPIXEL, "samples");
    u16(TIFFTAG_PHOTOMETRIC, "photometric");
    u16(TIFFTAG_COMPRESSION, "compression");
    u16(TIFFTAG_PLANARCONFIG, "planar");
    u16(TIFFTAG_INKSET, "inkset");
    u32(TIFFTAG_ROWSPERSTRIP, "rows");
    u32(TIFFTAG_SUBFILETYPE, "subfile");
    f32(TIFFTAG_XRESOLUTION, "xres");
    f32(TIFFTAG_YRESOLUTION, "yres");
    u16(TIFFTAG_RESOLUTIONUNIT, "unit");
    text(TIFFTAG_SOFTWARE, "software");
    text(TIFFTAG_IMAGEDESCRIPTION, "description");
    uint16_t page = 0, count = 0;
    if (TIFFGetField(tiff, TIFFTAG_PAGENUMBER, &page, &count)) {
        tags.push_back(Tag("page", std::to_string(page) + "/" + std::to_string(count)));
    }
    return tags;
}

}  // namespace

std::vector<TiffPage> ReadTiff(ByteSpan bytes) {
    std::istringstream stream(
        std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // The handle reads from the stream on demand, so the stream must live until TIFFClose.
    TIFF* tiff = TIFFStreamOpen("test", static_cast<std::istream*>(&stream));
    std::vector<TiffPage> pages;
    if (!tiff) return pages;
    // Opening has already loaded the first directory, so the body runs before the first advance.
    // TIFFReadDirectory returns zero after the last page.
    do {
        TiffPage page;
        page.tags = TiffTags(tiff);
        uint32_t count = 0;
        void* data = nullptr;
        if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &count, &data)) {
            // The profile memory belongs to libtiff and goes away with the directory, so it is
            // copied before moving on.
            page.profile.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + count);
        }
        for (tstrile_t s = 0; s < TIFFNumberOfStrips(tiff); ++s) {
            // Strips are taken still compressed. Comparing them shows whether the stored bytes are
            // the same, which equal pixels alone would not.
            ByteVector strip(size_t(TIFFRawStripSize(tiff, s)));
            TIFFReadRawStrip(tiff, s, strip.data(), tmsize_t(strip.size()));
            page.strips.push_back(std::move(strip));
        }
        uint32_t width = 0, height = 0;
        uint16_t channels = 0;
        TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
        TIFFGetField(tiff, TIFFTAG_SAMPLESPERPIXEL, &channels);
        page.pixels = Pixels{width, height, channels, {}};
        // Counted in bytes, so a 16-bit page gets two bytes of samples per value, in host order,
        // and twice width times channels per row.
        size_t stride = size_t(TIFFScanlineSize(tiff));
        page.pixels.samples.resize(stride * height);
        for (uint32_t y = 0; y < height; ++y) {
            TIFFReadScanline(tiff, page.pixels.samples.data() + y * stride, y, 0);
        }
        pages.push_back(std::move(page));
    } while (TIFFReadDirectory(tiff));
    TIFFClose(tiff);
    return pages;
}

namespace {

// A bounded reader of the test's own, in the file's byte order.
struct TiffBytes {
    ByteSpan bytes;
    bool little = true;
    // Once cleared it is never set again. A read past the end gives 0, so a caller can do several
    // reads and test the flag afterwards.
    bool ok = true;
    uint64_t Read(uint64_t at, uint64_t width) {
        // Two comparisons instead of a sum, because the position can come from the file and at +
        // width could wrap.
        if (at > bytes.size() || width > bytes.size() - at) {
            ok = false;
            return 0;
        }
        uint64_t value = 0;
        for (uint64_t i = 0; i < width; ++i) {
            // Takes the most significant byte first in either order. Little-endian 2B 00 reads
            // index 1, then 0, and gives 43; widths go up to 8.
            value = (value << 8) | bytes[at + (little ? width - 1 - i : i)];
        }
        return value;
    }
};

// Bytes in one value of a field type; 0 stands for a type without a known size, including any past
// the end of the table.
uint64_t TiffTypeBytes(uint16_t type) {
    static const uint8_t kBytes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4, 0, 0, 8, 8, 8};
    return type < sizeof kBytes ? kBytes[type] : 0;
}

}  // namespace

// Gives all directories or none: a count, value or offset outside the file makes the whole result
// empty.
std::vector<TiffDirectoryBytes> TiffDirectories(ByteSpan tiff) {
    std::vector<TiffDirectoryBytes> directories;
    if (tiff.size() < 16) return directories;
    TiffBytes in{tiff, tiff[0] == 'I'};
    const bool big = in.Read(2, 2) == 43;
    // BigTIFF, version 43, widens the offsets, the entry count and each entry's count and value
    // fields to 8 bytes, and its first directory offset is at byte 8 instead of 4.
    const uint64_t offsetBytes = big ? 8 : 4, countBytes = big ? 8 : 2, entryBytes = big ? 20 : 12;
    uint64_t offset = in.Read(big ? 8 : 4, offsetBytes);
    // An offset of 0 ends the chain. The cap ends one that loops back on itself.
    while (offset != 0 && in.ok && directories.size() < 100000) {
        TiffDirectoryBytes directory;
        directory.offset = offset;
        const uint64_t count = in.Read(offset, countBytes);
        // No file can hold more entries than its size divided by the entry size, so this bounds
        // the loop and keeps i * entryBytes from overflowing.
        if (!in.ok || count > tiff.size() / entryBytes) return {};
        for (uint64_t i = 0; i < count; ++i) {
            const uint64_t record = offset + countBytes + i * entryBytes;
            TiffEntryBytes entry;
            entry.tag = uint16_t(in.Read(record, 2));
            entry.type = uint16_t(in.Read(record + 2, 2));
            entry.count = in.Read(record + 4, big ? 8 : 4);
            entry.valueField = record + 4 + (big ? 8 : 4);
            const uint64_t width = TiffTypeBytes(entry.type);
            // May wrap for a huge count, but such a count is larger than the file and the product
            // is replaced just below.
            uint64_t bytes = width * entry.count;
            if (width == 0 || entry.count > tiff.size()) {
                // Unknown types: the raw value field.
                bytes = offsetBytes;
            }
            // A value that fits the value field is stored in it; a longer one is at the offset
            // found there. Three 16-bit values, 6 bytes, are elsewhere in a classic file but
            // inline in BigTIFF.
            uint64_t at = bytes <= offsetBytes && width != 0
                              ? entry.valueField
                              : in.Read(entry.valueField, offsetBytes);
            if (width == 0) at = entry.valueField;
            if (at > tiff.size() || bytes > tiff.size() - at) return {};
            entry.value.assign(tiff.begin() + ptrdiff_t(at), tiff.begin() + ptrdiff_t(at + bytes));
            directory.entries.push_back(std::move(entry));
        }
        // Where the offset of the next directory is stored: for a classic directory at 8 with two
        // entries, 8 + 2 + 24 = 34.
        directory.nextField = offset + countBytes + count * entryBytes;
        offset = in.Read(directory.nextField, offsetBytes);
        directories.push_back(std::move(directory));
    }
    return in.ok ? directories : std::vector<TiffDirectoryBytes>{};
}

// ---- WebP ----

ByteVector MakeWebP(const Pixels& pixels, ByteSpan profile, bool lossy) {
    uint8_t* encoded = nullptr;
    // The stride is fixed at three bytes per pixel, so the samples must be packed RGB.
    const int width = int(pixels.width), height = int(pixels.height), stride = width * 3;
    size_t size =
        lossy ? WebPEncodeRGB(pixels.samples.data(), width, height, stride, 100, &encoded)
              : WebPEncodeLosslessRGB(pixels.samples.data(), width, height, stride, &encoded);
    WebPData image{encoded, size};
    // The 1 makes the mux keep its own copy, so the encoder's buffer can be freed right away. The
    // chunks set below are copied in the same way.
    WebPMux* mux = WebPMuxCreate(&image, 1);
    WebPFree(encoded);
    const char exif[] = "Exif test data";
    WebPData exifData{reinterpret_cast<const uint8_t*>(exif), sizeof exif};
    WebPMuxSetChunk(mux, "EXIF", &exifData, 1);
    if (!profile.empty()) {
        WebPData icc{profile.data(), profile.size()};
        WebPMuxSetChunk(mux, "ICCP", &icc, 1);
    }
    WebPData assembled;
    WebPDataInit(&assembled);
    // The mux decides the file order: the ICCP chunk comes before the image and EXIF after it,
    // whatever the order of the calls above.
    WebPMuxAssemble(mux, &assembled);
    ByteVector out(assembled.bytes, assembled.bytes + assembled.size);
    WebPDataClear(&assembled);
    WebPMuxDelete(mux);
    return out;
}

Pixels DecodeWebP(ByteSpan webp) {
    int width = 0, height = 0;
    uint8_t* rgb = WebPDecodeRGB(webp.data(), webp.size(), &width, &height);
    Pixels pixels{uint32_t(width), uint32_t(height), 3, {}};
    // Input that does not decode gives a null pointer and leaves the samples empty. Any alpha is
    // dropped, since the result is always three channels.
    if (rgb) pixels.samples.assign(rgb, rgb + size_t(width) * height * 3);
    WebPFree(rgb);
    return pixels;
}

std::vector<std::pair<std::string, ByteVector>> WebPChunks(ByteSpan webp) {
    std::vector<std::pair<std::string, ByteVector>> chunks;
    // Skips the RIFF header: "RIFF", a size and "WEBP", four bytes each.
    size_t at = 12;
    while (at + 8 <= webp.size()) {
        std::string fourcc(reinterpret_cast<const char*>(webp.data() + at), 4);
        uint32_t size = ReadLE32(webp.data() + at + 4);
        if (size > webp.size() - at - 8) break;
        chunks.emplace_back(fourcc,
                            ByteVector(webp.begin() + at + 8, webp.begin() + at + 8 + size));
        // Payloads are padded to an even length, and the size field leaves the pad byte out. The
        // 15-byte EXIF payload of MakeWebP takes 8 + 15 + 1 = 24 bytes.
        at += 8 + size + (size & 1);
    }
    return chunks;
}

// ---- HEIF, AVIF ----

#if PRISOLT_WITH_HEIF
namespace {

heif_error AppendHeif(heif_context*, const void* data, size_t size, void* out) {
    auto* bytes = static_cast<ByteVector*>(out);
    bytes->insert(bytes->end(), static_cast<const uint8_t*>(data),
                  static_cast<const uint8_t*>(data) + size);
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

}  // namespace

// Needs packed RGB samples. No bytes come back when the encoder is absent or the encoding fails,
// and the HEIF tests skip on that.
ByteVector MakeHeif(bool avif, const Pixels& pixels, ByteSpan profile) {
    heif_compression_format format = avif ? heif_compression_AV1 : heif_compression_HEVC;
    if (!heif_have_encoder_for_format(format)) return {};
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    ByteVector out;
    if (heif_context_get_encoder_for_format(context, format, &encoder).code == heif_error_Ok) {
        heif_encoder_set_lossy_quality(encoder, 60);
        // Trades compression for speed. The two encoders name that setting differently, and the
        // result is not checked, so it is no condition for going on.
        heif_encoder_set_parameter(encoder, avif ? "speed" : "preset", avif ? "9" : "ultrafast");
        heif_image* image = nullptr;
        heif_image_create(int(pixels.width), int(pixels.height), heif_colorspace_RGB,
                          heif_chroma_interleaved_RGB, &image);
        heif_image_add_plane(image, heif_channel_interleaved, int(pixels.width), int(pixels.height),
                             8);
        int stride = 0;
        uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
        for (uint32_t y = 0; y < pixels.height; ++y) {
            // Copied row by row because libheif may pad its rows: the plane advances by its own
            // stride, the source by width * 3.
            std::memcpy(plane + size_t(y) * stride, pixels.samples.data() + y * pixels.width * 3,
                        pixels.width * 3);
        }
        if (!profile.empty()) {
            heif_image_set_raw_color_profile(image, "prof", profile.data(), profile.size());
        }
        // Set only by a successful encode, so it is released inside that branch, while the image
        // and the encoder are released on both paths.
        heif_image_handle* handle = nullptr;
        if (heif_context_encode_image(context, image, encoder, nullptr, &handle).code ==
            heif_error_Ok) {
            heif_writer writer{1, AppendHeif};
            heif_context_write(context, &writer, &out);
            heif_image_handle_release(handle);
        }
        heif_image_release(image);
        heif_encoder_release(encoder);
    }
    heif_context_free(context);
    return out;
}
#else
ByteVector MakeHeif(bool, const Pixels&, ByteSpan) {
    return {};
}
#endif

// ---- JPEG XL ----

#if PRISOLT_WITH_JXL
ByteVector MakeJpegXl(const Pixels& pixels, ByteSpan profile) {
    JxlEncoder* encoder = JxlEncoderCreate(nullptr);
    JxlBasicInfo info;
    JxlEncoderInitBasicInfo(&info);
    info.xsize = pixels.width;
    info.ysize = pixels.height;
    info.bits_per_sample = 8;
    info.num_color_channels = pixels.channels;
    // Without this the encoder may convert the colours to its internal space, and lossless frames
    // need the samples kept in the profile's own space.
    info.uses_original_profile = JXL_TRUE;
    ByteVector out;
    // Empty when the encoder refuses the settings or the profile.
    if (JxlEncoderSetBasicInfo(encoder, &info) == JXL_ENC_SUCCESS &&
        (profile.empty() ||
         JxlEncoderSetICCProfile(encoder, profile.data(), profile.size()) == JXL_ENC_SUCCESS)) {
        // The encoder must know the colour space before it takes a frame; without a profile it is
        // told sRGB, or its grey form for one channel.
        if (profile.empty()) {
            JxlColorEncoding srgb;
            JxlColorEncodingSetToSRGB(&srgb, pixels.channels == 1);
            JxlEncoderSetColorEncoding(encoder, &srgb);
        }
        JxlEncoderFrameSettings* settings = JxlEncoderFrameSettingsCreate(encoder, nullptr);
        JxlEncoderSetFrameLossless(settings, JXL_TRUE);
        JxlPixelFormat format{pixels.channels, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
        JxlEncoderAddImageFrame(settings, &format, pixels.samples.data(), pixels.samples.size());
        // Says that no more frames follow, without which the output loop could not reach success.
        JxlEncoderCloseInput(encoder);
        out.resize(4096);
        uint8_t* next = out.data();
        size_t left = out.size();
        JxlEncoderStatus status;
        while ((status = JxlEncoderProcessOutput(encoder, &next, &left)) ==
               JXL_ENC_NEED_MORE_OUTPUT) {
            // Resizing may move the buffer, so the bytes used are worked out from the old pointers
            // first and both next and left are then rebuilt. Growth goes 4096, 8192, 16384.
            size_t used = size_t(next - out.data());
            out.resize(out.size() * 2);
            next = out.data() + used;
            left = out.size() - used;
        }
        // Cuts the unused tail after success; any other final status gives no bytes instead of a
        // partial file.
        out.resize(status == JXL_ENC_SUCCESS ? size_t(next - out.data()) : 0);
    }
    JxlEncoderDestroy(encoder);
    return out;
}
#else
ByteVector MakeJpegXl(const Pixels&, ByteSpan) {
    return {};
}
#endif
