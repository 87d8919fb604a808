// Pixel decoding: every format's samples against what its own library decodes (or the exact
// samples a lossless file was made of), shrinking against a plain block mean computed here,
// the memory a 100-megapixel JPEG costs in a small view, and hostile files refused with
// reasons.
#include <gtest/gtest.h>
#include <malloc.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "images/image_pixels.h"
#include "tests/images/corpus_profile.h"
#include "tests/images/image_samples.h"

namespace {

// Samples of any depth, as plain numbers.
struct Reference {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t channels = 0;
    // Row by row with the channels of a pixel side by side: sample c of pixel (x, y) is at (y *
    // width + x) * channels + c. The helpers below rely on this order.
    std::vector<uint32_t> samples;
};

// Copies 8-bit samples into the wider type without changing their values, so that one comparison
// serves both depths.
Reference FromPixels(const Pixels& pixels) {
    Reference out{pixels.width, pixels.height, pixels.channels, {}};
    out.samples.assign(pixels.samples.begin(), pixels.samples.end());
    return out;
}

// What MakeTiff stores for 16 bits: each 8-bit sample v as v * 256 + (v ^ 0x5A).
Reference Widened(const Pixels& pixels) {
    Reference out = FromPixels(pixels);
    // The low byte differs from the high one, so a decoder that swaps or drops a byte is noticed.
    // For example 18 (0x12) becomes 0x1248, or 4680; with its bytes swapped it would be 0x4812.
    for (uint32_t& v : out.samples) v = v << 8 | (v ^ 0x5A);
    return out;
}

Reference FromDecoded(const DecodedImage& image) {
    Reference out{image.width, image.height, image.channels(), {}};
    // Reads through Sample and not from the raw buffer, and in the order of rows, pixels and
    // channels that Reference uses, so the two lists can be compared index by index.
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x)
            for (uint32_t c = 0; c < image.channels(); ++c)
                out.samples.push_back(image.Sample(x, y, c));
    return out;
}

// The rounded mean of each factor x factor block, edge blocks over the pixels they have.
Reference BlockMean(const Reference& in, uint32_t factor) {
    // Sizes are rounded up so that a partial block at the right or lower edge still gives a pixel:
    // 203 x 77 with a factor of 4 gives 51 x 20. A factor of 1 returns the image unchanged.
    Reference out{
        (in.width + factor - 1) / factor, (in.height + factor - 1) / factor, in.channels, {}};
    for (uint32_t by = 0; by < out.height; ++by) {
        for (uint32_t bx = 0; bx < out.width; ++bx) {
            for (uint32_t c = 0; c < in.channels; ++c) {
                uint64_t sum = 0;
                uint64_t count = 0;
                // The upper bounds are cut at the image's edge. Because the output size was
                // rounded up and no further, a block has at least one pixel, and the division
                // below cannot be by zero.
                for (uint32_t y = by * factor; y < std::min(in.height, (by + 1) * factor); ++y) {
                    for (uint32_t x = bx * factor; x < std::min(in.width, (bx + 1) * factor); ++x) {
                        sum += in.samples[(size_t(y) * in.width + x) * in.channels + c];
                        ++count;
                    }
                }
                // Adding half the count rounds to the nearest value, halves upwards: a sum of 10
                // over 4 pixels gives (10 + 2) / 4 = 3, where plain division would give 2.
                out.samples.push_back(uint32_t((sum + count / 2) / count));
            }
        }
    }
    return out;
}

// The sizes are asserted first, since the loop indexes both lists by the length of the expected
// one. A failed assertion leaves this function only; the calling test goes on to its next case.
void ExpectSame(const Reference& expected, const Reference& actual) {
    ASSERT_EQ(expected.width, actual.width);
    ASSERT_EQ(expected.height, actual.height);
    ASSERT_EQ(expected.channels, actual.channels);
    size_t differing = 0;
    size_t first = 0;
    for (size_t i = 0; i < expected.samples.size(); ++i) {
        // The counter is raised only for samples that differ, because && stops before it
        // otherwise, and first is set when the count was still zero. A broken image thus gives one
        // message and not thousands.
        if (expected.samples[i] != actual.samples[i] && differing++ == 0) first = i;
    }
    EXPECT_EQ(differing, 0u) << "first at sample " << first << ": expected "
                             << expected.samples[first] << ", decoded " << actual.samples[first];
}

// ---- files the samples' makers do not make ----

void AppendPng(png_structp png, png_bytep data, png_size_t n) {
    // libpng hands back the pointer given to png_set_write_fn, here the vector that collects the
    // file.
    auto* out = static_cast<ByteVector*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

// A 16-bit PNG of reference's samples, interlaced when asked.
ByteVector MakePng16(const Reference& reference, bool interlaced) {
    ByteVector out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendPng, nullptr);
    png_set_IHDR(png, info, reference.width, reference.height, 16,
                 reference.channels == 1 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Gives 7 for an Adam7 image and 1 for a plain one. In each pass the full set of rows is
    // handed over again, and libpng picks the pixels that belong to the pass.
    const int passes = png_set_interlace_handling(png);
    std::vector<uint8_t> row(size_t(reference.width) * reference.channels * 2);
    for (int pass = 0; pass < passes; ++pass) {
        for (uint32_t y = 0; y < reference.height; ++y) {
            for (size_t i = 0; i < row.size() / 2; ++i) {
                const uint32_t v =
                    reference.samples[size_t(y) * reference.width * reference.channels + i];
                // PNG stores 16-bit samples with the high byte first on every machine, so 0x1248
                // goes out as 0x12, 0x48.
                row[2 * i] = uint8_t(v >> 8);
                row[2 * i + 1] = uint8_t(v);
            }
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The layouts that differ from the strips of interleaved samples MakeTiff is used for in this
// file: tiles, one plane per channel, both together, inverted gray, and indexes into a colour map.
enum class TiffKind { Tiled, Separate, SeparateTiled, MinIsWhite, Palette };

struct TiffCase {
    TiffKind kind;
    uint16_t bits;
    uint32_t channels;
};

// A TIFF laid out as the case asks, and the samples a decoder must give for it.
ByteVector MakeSpecialTiff(const TiffCase& tiffCase, const Reference& in, Reference& expected) {
    // mkstemp replaces the six X by the name it chose, so this has to be a writable array and not
    // a pointer to a literal.
    char path[] = "/tmp/prisolt-pixels-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return {};
    // The TIFF handle takes over the descriptor, and TIFFClose closes it, which is why no
    // close(fd) follows.
    TIFF* tiff = TIFFFdOpen(fd, path, "w");
    const bool palette = tiffCase.kind == TiffKind::Palette;
    const bool separate =
        tiffCase.kind == TiffKind::Separate || tiffCase.kind == TiffKind::SeparateTiled;
    const bool tiled = tiffCase.kind == TiffKind::Tiled || tiffCase.kind == TiffKind::SeparateTiled;
    const uint32_t channels = palette ? 1 : tiffCase.channels;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, in.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, in.height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, tiffCase.bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, channels);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG,
                 separate ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    // The order of the tests matters: palette and inverted images have one channel as well and
    // must be picked out before the channel count decides.
    const uint16_t photometric = palette                                 ? PHOTOMETRIC_PALETTE
                                 : tiffCase.kind == TiffKind::MinIsWhite ? PHOTOMETRIC_MINISWHITE
                                 : channels == 4                         ? PHOTOMETRIC_SEPARATED
                                 : channels == 1                         ? PHOTOMETRIC_MINISBLACK
                                                                         : PHOTOMETRIC_RGB;
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric);
    if (channels == 4) TIFFSetField(tiff, TIFFTAG_INKSET, INKSET_CMYK);
    std::vector<uint16_t> red(256), green(256), blue(256);
    if (palette) {
        for (uint32_t i = 0; i < 256; ++i) {
            // Three curves that run differently, so that exchanged channels or a wrong index show.
            // Index 3 gives red 771, green 252 * 251 = 63252 and blue 35 * 256 + 3 = 8963, since 3
            // * 97 % 256 is 35.
            red[i] = uint16_t(i * 257);
            green[i] = uint16_t((255 - i) * 251);
            blue[i] = uint16_t((i * 97 % 256) * 256 + i);
        }
        TIFFSetField(tiff, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    }
    // TIFF wants tile sides that are multiples of 16. With 203 x 77 pixels, the last column of
    // tiles has 11 used pixels across and the last row 13 down, so the cutting of edge tiles is
    // tested.
    const uint32_t tile = 32;
    if (tiled) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, tile);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, tile);
    } else {
        // 77 rows in strips of 5 leave a last strip of 2 rows.
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 5u);
    }
    const size_t bytes = tiffCase.bits / 8;
    // Takes the 8-bit source and widens it by the same rule as Widened. It serves both the writing
    // and the expected samples below, so the two cannot drift apart.
    auto sampleAt = [&](uint32_t x, uint32_t y, uint32_t c) {
        const uint32_t v = in.samples[(size_t(y) * in.width + x) * in.channels + c];
        return tiffCase.bits == 16 ? (v << 8 | (v ^ 0x5A)) : v;
    };
    auto put = [&](uint8_t* at, uint32_t value) {
        if (bytes == 2) {
            // libtiff expects 16-bit samples in the machine's own byte order and not as big-endian
            // bytes, unlike the PNG maker above; memcpy also avoids any demand on alignment.
            const uint16_t wide = uint16_t(value);
            std::memcpy(at, &wide, 2);
        } else {
            *at = uint8_t(value);
        }
    };
    // With separate planes, a plane holds one channel and the outer loop runs over the channels;
    // otherwise there is one plane and the inner loop puts the channels side by side.
    const uint16_t planes = separate ? uint16_t(channels) : 1;
    const uint32_t perPixel = separate ? 1 : channels;
    if (tiled) {
        std::vector<uint8_t> buffer(size_t(tile) * tile * perPixel * bytes);
        for (uint16_t p = 0; p < planes; ++p) {
            for (uint32_t ty = 0; ty < in.height; ty += tile) {
                for (uint32_t tx = 0; tx < in.width; tx += tile) {
                    // The buffer is reused, so it is cleared for each tile; without this the
                    // unused part of an edge tile would hold pixels of the tile before it.
                    std::fill(buffer.begin(), buffer.end(), 0);
                    for (uint32_t y = 0; y < tile && ty + y < in.height; ++y)
                        for (uint32_t x = 0; x < tile && tx + x < in.width; ++x)
                            for (uint32_t c = 0; c < perPixel; ++c)
                                put(buffer.data() + ((size_t(y) * tile + x) * perPixel + c) * bytes,
                                    sampleAt(tx + x, ty + y, separate ? p : c));
                    TIFFWriteTile(tiff, buffer.data(), tx, ty, 0, p);
                }
            }
        }
    } else {
        std::vector<uint8_t> row(size_t(in.width) * perPixel * bytes);
        for (uint16_t p = 0; p < planes; ++p) {
            for (uint32_t y = 0; y < in.height; ++y) {
                for (uint32_t x = 0; x < in.width; ++x)
                    for (uint32_t c = 0; c < perPixel; ++c)
                        put(row.data() + (size_t(x) * perPixel + c) * bytes,
                            sampleAt(x, y, separate ? p : c));
                // Rows go in order and one plane is finished before the next, because a deflated
                // strip can only be written from its start to its end.
                TIFFWriteScanline(tiff, row.data(), y, p);
            }
        }
    }
    TIFFWriteDirectory(tiff);
    TIFFClose(tiff);
    // Read back after TIFFClose, when the data and the directory have reached the file, and before
    // unlink takes the name away.
    std::ifstream file(path, std::ios::binary);
    ByteVector out{std::istreambuf_iterator<char>(file), {}};
    unlink(path);

    expected = Reference{in.width, in.height, palette ? 3u : channels, {}};
    for (uint32_t y = 0; y < in.height; ++y) {
        for (uint32_t x = 0; x < in.width; ++x) {
            if (palette) {
                const uint32_t index = sampleAt(x, y, 0);
                // The expected samples are the colours from the map and not the stored indexes:
                // one 8-bit index becomes three 16-bit values.
                expected.samples.push_back(red[index]);
                expected.samples.push_back(green[index]);
                expected.samples.push_back(blue[index]);
                continue;
            }
            for (uint32_t c = 0; c < channels; ++c) {
                const uint32_t v = sampleAt(x, y, c);
                const uint32_t full = tiffCase.bits == 16 ? 65535 : 255;
                // With white stored as zero, the decoder has to turn the samples round: 18 becomes
                // 255 - 18 = 237 at 8 bits, and 4680 becomes 65535 - 4680 = 60855 at 16 bits.
                expected.samples.push_back(tiffCase.kind == TiffKind::MinIsWhite ? full - v : v);
            }
        }
    }
    return out;
}

// A 4 x 4 TIFF of 8-bit samples that no view shows: CIELab, or floating point.
ByteVector MakeUnshownTiff(bool lab) {
    char path[] = "/tmp/prisolt-unshown-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return {};
    TIFF* tiff = TIFFFdOpen(fd, path, "w");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 4u);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 4u);
    // The Lab image has 8 bits a sample, the floating-point one 32. The row length below must
    // agree: 12 bytes for the first, 48 for the second.
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, lab ? 8 : 32);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, lab ? SAMPLEFORMAT_UINT : SAMPLEFORMAT_IEEEFP);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, lab ? PHOTOMETRIC_CIELAB : PHOTOMETRIC_RGB);
    std::vector<uint8_t> row(4 * 3 * (lab ? 1 : 4), 0);
    for (uint32_t y = 0; y < 4; ++y) TIFFWriteScanline(tiff, row.data(), y, 0);
    TIFFWriteDirectory(tiff);
    TIFFClose(tiff);
    std::ifstream file(path, std::ios::binary);
    ByteVector out{std::istreambuf_iterator<char>(file), {}};
    unlink(path);
    return out;
}

// libjpeg's own decoding at scale 1/denominator.
Reference LibjpegScaled(ByteSpan jpeg, unsigned denominator) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    info.scale_num = 1;
    // libjpeg rounds the scaled size up, so a width of 609 at 1/8 comes out as 77. The output size
    // is known only after jpeg_start_decompress, hence the later reading of output_width.
    info.scale_denom = denominator;
    // The comparison is exact, and libjpeg's inverse transforms do not round alike, so the method
    // is fixed here instead of being left to a default.
    info.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&info);
    Reference out{info.output_width, info.output_height, uint32_t(info.output_components), {}};
    std::vector<uint8_t> row(size_t(out.width) * out.channels);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        out.samples.insert(out.samples.end(), row.begin(), row.end());
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return out;
}

// A box of 0 asks for the full size; any other value bounds width and height alike. A failed
// decoding is reported here but the image is still returned, so the caller's own checks run on it.
DecodedImage Decode(ByteSpan bytes, uint32_t box = 0) {
    DecodedImage image;
    DecodeRequest request;
    request.maxWidth = box;
    request.maxHeight = box;
    const ImageOutcome outcome = DecodeImage(bytes, request, image);
    EXPECT_TRUE(outcome.ok()) << ImageOutcomeText(outcome);
    return image;
}

// Odd sizes, so that rows, strips, tiles and shrink blocks all end part-way.
constexpr uint32_t kWidth = 203;
constexpr uint32_t kHeight = 77;

struct LosslessCase {
    const char* name;
    uint32_t channels;
    uint16_t bits;
};

}  // namespace

TEST(ImagePixels, LosslessPngAndTiffGiveTheirExactSamplesFullSizeAndShrunk) {
    const LosslessCase cases[] = {
        {"PNG", 3, 8},  {"PNG", 1, 8},  {"PNG", 3, 16},  {"PNG", 1, 16},  {"TIFF", 3, 8},
        {"TIFF", 1, 8}, {"TIFF", 4, 8}, {"TIFF", 3, 16}, {"TIFF", 1, 16}, {"TIFF", 4, 16},
    };
    for (const LosslessCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.channels) + " channels, " +
                     std::to_string(c.bits) + " bits");
        const Pixels pixels = TestPixels(kWidth, kHeight, c.channels, c.channels);
        // For 16 bits the source is widened first, and the PNG is then made from these very
        // samples, while MakeTiff widens by itself from the 8-bit pixels.
        Reference expected = c.bits == 16 ? Widened(pixels) : FromPixels(pixels);
        ByteVector file;
        if (std::string(c.name) == "PNG") {
            file = c.bits == 16 ? MakePng16(expected, false) : MakePng(pixels, {});
        } else {
            TiffOptions options;
            options.bits = c.bits;
            // 77 rows divide evenly into strips of 7, but not into the shrink blocks below, so
            // blocks reach across the borders of strips.
            options.rowsPerStrip = 7;
            file = MakeTiff({pixels}, {}, options);
        }
        for (uint32_t box : {0u, 60u, 9u}) {
            SCOPED_TRACE("box " + std::to_string(box));
            const DecodedImage image = Decode(file, box);
            // The smallest whole factor that brings the width into the box; the width decides
            // because it is the longer side. A box of 60 gives 262 / 60 = 4 and an image of 51 x
            // 20, a box of 9 gives 211 / 9 = 23 and 9 x 4.
            const uint32_t factor = box == 0 ? 1 : (kWidth + box - 1) / box;
            EXPECT_EQ(image.fullWidth, kWidth);
            EXPECT_EQ(image.fullHeight, kHeight);
            EXPECT_EQ(image.bitsPerSample, c.bits);
            EXPECT_EQ(image.channels(), c.channels);
            EXPECT_EQ(image.model, c.channels == 4   ? SampleModel::Cmyk
                                   : c.channels == 1 ? SampleModel::Gray
                                                     : SampleModel::Rgb);
            ExpectSame(BlockMean(expected, factor), FromDecoded(image));
        }
    }
}

TEST(ImagePixels, TiledSeparateInvertedAndPaletteTiffsGiveTheirSamples) {
    const TiffCase cases[] = {
        {TiffKind::Tiled, 8, 3},         {TiffKind::Tiled, 16, 4},
        {TiffKind::Separate, 8, 3},      {TiffKind::Separate, 16, 4},
        {TiffKind::SeparateTiled, 8, 3}, {TiffKind::MinIsWhite, 8, 1},
        {TiffKind::MinIsWhite, 16, 1},   {TiffKind::Palette, 8, 1},
    };
    for (const TiffCase& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(int(c.kind)) + ", " + std::to_string(c.bits) +
                     " bits, " + std::to_string(c.channels) + " channels");
        const Reference in = FromPixels(TestPixels(kWidth, kHeight, c.channels, 5));
        Reference expected;
        const ByteVector file = MakeSpecialTiff(c, in, expected);
        ASSERT_FALSE(file.empty());
        for (uint32_t box : {0u, 50u}) {
            const DecodedImage image = Decode(file, box);
            const uint32_t factor = box == 0 ? 1 : (kWidth + box - 1) / box;
            // The mean is taken over the expected samples, after the colour map or the inversion.
            // A decoder that averaged palette indexes and looked up the colour afterwards would
            // fail with the box of 50, where the factor is 5.
            ExpectSame(BlockMean(expected, factor), FromDecoded(image));
        }
    }
}

TEST(ImagePixels, InterlacedPngGivesTheSamplesOfTheSameImageNotInterlaced) {
    // Interlacing changes the order in the file and not the picture, so the expected samples are
    // those of the plain image. The box of 40 gives a factor of 6, whose blocks need rows that
    // arrive in different passes.
    const Reference expected = Widened(TestPixels(kWidth, kHeight, 3, 9));
    for (uint32_t box : {0u, 40u}) {
        const uint32_t factor = box == 0 ? 1 : (kWidth + box - 1) / box;
        ExpectSame(BlockMean(expected, factor),
                   FromDecoded(Decode(MakePng16(expected, true), box)));
    }
}

TEST(ImagePixels, LosslessWebPAndJpegXlGiveTheirExactSamples) {
    const Pixels rgb = TestPixels(kWidth, kHeight, 3, 2);
    const Pixels gray = TestPixels(kWidth, kHeight, 1, 3);
    ExpectSame(FromPixels(rgb), FromDecoded(Decode(MakeWebP(rgb, {}))));
    // WebP is checked above this point, so a build without JPEG XL still tests it before the skip.
    // The WebP size check at the end is then left out too.
    if (!ImageFormatBuiltIn(ImageFormat::JpegXl)) GTEST_SKIP() << "this build reads no JPEG XL";
    const ByteVector jxl = MakeJpegXl(rgb, {});
    ASSERT_FALSE(jxl.empty());
    ExpectSame(FromPixels(rgb), FromDecoded(Decode(jxl)));
    // Here the factor is written out: (203 + 50) / 51 = 4 for this box, and (203 + 67) / 68 = 3
    // for the gray image below.
    ExpectSame(BlockMean(FromPixels(rgb), 4), FromDecoded(Decode(jxl, 51)));
    const ByteVector jxlGray = MakeJpegXl(gray, {});
    ASSERT_FALSE(jxlGray.empty());
    ExpectSame(FromPixels(gray), FromDecoded(Decode(jxlGray)));
    ExpectSame(BlockMean(FromPixels(gray), 3), FromDecoded(Decode(jxlGray, 68)));
    // libwebp scales by its own filter: only the size is the block mean's.
    const DecodedImage shrunk = Decode(MakeWebP(rgb, {}), 51);
    EXPECT_EQ(shrunk.width, 51u);
    EXPECT_EQ(shrunk.height, 20u);
}

TEST(ImagePixels, JpegGivesLibjpegsSamplesAtEachOfItsScales) {
    for (uint32_t channels : {3u, 1u, 4u}) {
        SCOPED_TRACE(std::to_string(channels) + " channels");
        // Three times the usual size gives 609 x 231, enough for libjpeg's scales to be told
        // apart: the widths are 305, 153 and 77 at 1/2, 1/4 and 1/8.
        const Pixels pixels = TestPixels(kWidth * 3, kHeight * 3, channels, 4);
        for (bool progressive : {false, true}) {
            const ByteVector jpeg = MakeJpeg(pixels, {}, progressive);
            // Box, libjpeg's scale and the factor left for the shrinker.
            const struct {
                uint32_t box;
                unsigned denominator;
                uint32_t rest;
            } scales[] = {{0, 1, 1}, {400, 2, 1}, {160, 4, 1}, {80, 8, 1}, {25, 8, 4}, {50, 8, 2}};
            for (const auto& scale : scales) {
                SCOPED_TRACE("box " + std::to_string(scale.box));
                Reference scaled = LibjpegScaled(jpeg, scale.denominator);
                // libjpeg's CMYK comes with an Adobe marker, whose samples are inverted inks.
                if (channels == 4) {
                    // The inversion comes before the block mean because halves round upwards. For
                    // samples 1, 1, 2, 2 the mean is 2, which inverted is 253; inverting first
                    // gives 254, 254, 253, 253 and a mean of 254.
                    for (uint32_t& v : scaled.samples) v = 255 - v;
                }
                // What libjpeg's scale leaves too large is shrunk by the rest: for a box of 25 the
                // width of 77 at 1/8 still needs a factor of 4, which gives 20, since 3 would give
                // 26.
                const Reference expected = BlockMean(scaled, scale.rest);
                ExpectSame(expected, FromDecoded(Decode(jpeg, scale.box)));
            }
        }
    }
}

TEST(ImagePixels, TheEmbeddedProfileComesWithThePixelsByteForByte) {
    const std::string path = CorpusProfileOf("RGB ");
    ASSERT_FALSE(path.empty())
        << "the corpus packages of scripts/install-deps.sh are not installed";
    const std::vector<uint8_t> profile = ReadFileBytes(path);
    const Pixels pixels = TestPixels(40, 30, 3);
    for (const ByteVector& file : {MakeJpeg(pixels, profile), MakePng(pixels, profile),
                                   MakeTiff({pixels}, {profile}), MakeWebP(pixels, profile)}) {
        SCOPED_TRACE(ImageFormatName(DetectImageFormat(file)));
        const DecodedImage image = Decode(file);
        EXPECT_EQ(image.profile, profile);
        // A note reports something odd about a file that decoded all the same; these well-formed
        // files must not cause one.
        EXPECT_EQ(image.note, "");
    }
    // An image without a profile has to give an empty one, not a default put in its place.
    EXPECT_TRUE(Decode(MakePng(pixels, {})).profile.empty());
}

TEST(ImagePixels, ProgressCountsRowsAndCancelStopsTheDecoding) {
    const Pixels pixels = TestPixels(300, 500, 3, 1);
    const ByteVector files[] = {MakeJpeg(pixels, {}), MakePng(pixels, {}), MakeTiff({pixels}, {}),
                                MakeJpegXl(pixels, {}), MakeWebP(pixels, {})};
    for (const ByteVector& file : files) {
        SCOPED_TRACE(ImageFormatName(DetectImageFormat(file)));
        // The maker gives no bytes for a format the build reads not (JPEG XL in a build
        // without it).
        if (file.empty()) {
            ASSERT_FALSE(ImageFormatBuiltIn(ImageFormat::JpegXl));
            continue;
        }
        uint64_t last = 0;
        uint64_t total = 0;
        DecodeRequest request;
        request.progress = [&](uint64_t done, uint64_t rows) {
            // The count of rows may stand still between calls but must not go back. After the
            // decoding, the last call has to have reached the total, which is the 500 rows of the
            // image.
            EXPECT_GE(done, last);
            last = done;
            total = rows;
            return true;
        };
        DecodedImage image;
        ASSERT_TRUE(DecodeImage(file, request, image).ok());
        EXPECT_EQ(total, 500u);
        EXPECT_EQ(last, 500u);

        request.progress = [](uint64_t, uint64_t) { return false; };
        // The same image object is passed again and still holds the samples of the run before. A
        // cancelled decoding must leave it empty, so that an old picture cannot be taken for the
        // new one.
        const ImageOutcome cancelled = DecodeImage(file, request, image);
        EXPECT_EQ(cancelled.status, kStatusImageCancelled);
        EXPECT_TRUE(image.samples.empty());
        EXPECT_NE(ImageOutcomeText(cancelled).find("cancelled"), std::string::npos);
    }
}

namespace {

// A JPEG of width x height made a row at a time, so that the test never holds its pixels.
ByteVector StreamedJpeg(uint32_t width, uint32_t height) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the buffer and replaces it by a larger one as the file grows, so pointer
    // and size are valid for use only after jpeg_finish_compress, and the caller has to free the
    // buffer.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 80, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(width) * 3);
    while (info.next_scanline < height) {
        const uint32_t y = info.next_scanline;
        for (uint32_t x = 0; x < width; ++x) {
            row[size_t(x) * 3] = uint8_t(x * 255 / width);
            row[size_t(x) * 3 + 1] = uint8_t(y * 255 / height);
            // Changes in both directions, so the picture is not just two smooth ramps. Values
            // above 255 wrap around in the cast.
            row[size_t(x) * 3 + 2] = uint8_t((x ^ y) >> 4);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Copied out before the free below; the vector does not take over libjpeg's buffer.
    ByteVector out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

size_t HeapInUse() {
    // Uses glibc's own count of allocated bytes, which falls again when memory is freed, unlike
    // the peak of the process that getrusage gives.
    return mallinfo2().uordblks;
}

}  // namespace

TEST(ImagePixels, AHundredMegapixelJpegInAViewCostsTheViewsPixelsNotItsOwn) {
    const uint32_t side = 10000;
    const ByteVector jpeg = StreamedJpeg(side, side);
    ASSERT_FALSE(jpeg.empty());
    DecodeRequest request;
    request.maxWidth = 1600;
    request.maxHeight = 1200;
    // Taken after the JPEG was made, so that the compressed file, which the test has to hold, does
    // not count as a cost of decoding.
    const size_t before = HeapInUse();
    size_t peak = before;
    request.progress = [&](uint64_t, uint64_t) {
        // The heap is looked at whenever the decoder reports progress, while its working buffers
        // are still alive. peak starts at before, so the difference below cannot wrap under zero.
        peak = std::max(peak, HeapInUse());
        return true;
    };
    DecodedImage image;
    const ImageOutcome outcome = DecodeImage(jpeg, request, image);
    ASSERT_TRUE(outcome.ok()) << ImageOutcomeText(outcome);
    EXPECT_EQ(image.fullWidth, side);
    EXPECT_EQ(image.fullHeight, side);
    // 10000 / 8 = 1250 rows: libjpeg's 1/8 already fits the height once shrunk by 2.
    EXPECT_EQ(image.width, 625u);
    EXPECT_EQ(image.height, 625u);
    EXPECT_EQ(image.samples.size(), size_t(625) * 625 * 3);
    // The full image would be 300 MB; decoding held its shrunk samples and libjpeg's rows.
    const size_t fullImage = size_t(side) * side * 3;
    // The bound is a twentieth of 300000000 bytes, so 15000000. The view itself takes 625 * 625 *
    // 3 = 1171875 bytes, which leaves room for libjpeg's own buffers.
    EXPECT_LT(peak - before, fullImage / 20) << "heap grew by " << (peak - before) << " bytes";
}

TEST(ImagePixels, HostileImagesAreRefusedWithReasons) {
    const Pixels pixels = TestPixels(40, 30, 3);
    // A JPEG whose frame header claims 60000 x 60000 pixels.
    ByteVector hugeJpeg = MakeJpeg(pixels, {});
    for (size_t i = 2; i + 9 < hugeJpeg.size(); ++i) {
        // FF C0 opens a baseline frame header: marker, two bytes of length and one of precision,
        // then the height at i + 5 and the width at i + 7, both big-endian. 0xEA60 is 60000. The
        // loop's bound keeps i + 8 inside the file.
        if (hugeJpeg[i] == 0xFF && hugeJpeg[i + 1] == 0xC0) {
            hugeJpeg[i + 5] = 0xEA;
            hugeJpeg[i + 6] = 0x60;
            hugeJpeg[i + 7] = 0xEA;
            hugeJpeg[i + 8] = 0x60;
            break;
        }
    }
    // A PNG whose header claims 100000 x 100000 pixels, with a right checksum.
    ByteVector hugePng;
    const ByteVector png = MakePng(pixels, {});
    // The eight bytes of the PNG signature are not a chunk, so they are copied before the chunks
    // are put together again.
    hugePng.assign(png.begin(), png.begin() + 8);
    for (auto [type, data] : PngChunks(png)) {
        if (type == "IHDR") {
            // 0x000186A0 is 100000. The header chunk starts with width and height, four big-endian
            // bytes each, so the same bytes go in twice. The chunk is built anew afterwards, so
            // the size and not a wrong checksum is what gets refused.
            const uint8_t side[4] = {0x00, 0x01, 0x86, 0xA0};
            std::memcpy(data.data(), side, 4);
            std::memcpy(data.data() + 4, side, 4);
        }
        const ByteVector chunk = PngChunk(type, data);
        hugePng.insert(hugePng.end(), chunk.begin(), chunk.end());
    }
    ByteVector cutJpeg = MakeJpeg(pixels, {});
    cutJpeg.resize(200);
    ByteVector cutPng = png;
    cutPng.resize(png.size() / 2);
    ByteVector cutTiff = MakeTiff({pixels}, {});
    cutTiff.resize(cutTiff.size() / 3);
    const ByteVector garbage(500, 0x41);

    ImageLimits small;
    // The test image has 40 * 30 = 1200 pixels, just over this limit, so an ordinary file shows
    // that the caller's limits are obeyed and not merely the defaults.
    small.maxPixels = 1000;
    const struct {
        const char* name;
        ByteVector bytes;
        ImageLimits limits;
        iccStatus status;
        // Words the message has to contain. An empty string is found in any text, so those cases
        // check the status alone.
        const char* words;
    } cases[] = {
        {"huge JPEG", hugeJpeg, {}, kStatusImageTooLarge, "60000 x 60000 pixels"},
        {"huge PNG", hugePng, {}, kStatusImageTooLarge, "100000 x 100000"},
        {"JPEG over a small limit", MakeJpeg(pixels, {}), small, kStatusImageTooLarge,
         "at most 1000"},
        {"PNG cut short", cutPng, {}, kStatusImageDamaged, "libpng"},
        {"TIFF cut short", cutTiff, {}, kStatusImageDamaged, ""},
        {"no image", garbage, {}, kStatusImageUnknownFormat, ""},
        {"Lab TIFF",
         MakeUnshownTiff(true),
         {},
         kStatusImagePixelsNotShown,
         "cannot be shown. (its photometric interpretation is 8, not gray"},
        {"floating-point TIFF",
         MakeUnshownTiff(false),
         {},
         kStatusImagePixelsNotShown,
         "TIFF sample format 3, not unsigned integers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedImage image;
        const ImageOutcome outcome = DecodeImage(c.bytes, DecodeRequest{}, image, c.limits);
        EXPECT_EQ(outcome.status, c.status) << ImageOutcomeText(outcome);
        EXPECT_NE(ImageOutcomeText(outcome).find(c.words), std::string::npos)
            << ImageOutcomeText(outcome);
        // A refusal must not leave half-decoded samples that a caller could show.
        EXPECT_TRUE(image.samples.empty());
    }
    // A JPEG cut inside its scan decodes what it has, grey below, and says so.
    DecodedImage cut;
    const ImageOutcome outcome = DecodeImage(cutJpeg, DecodeRequest{}, cut);
    // Both results are accepted, but neither may be silent: either the picture comes with
    // libjpeg's warning in its note, or the file is refused as damaged.
    if (outcome.ok()) {
        EXPECT_NE(cut.note.find("libjpeg warns"), std::string::npos);
    } else {
        EXPECT_EQ(outcome.status, kStatusImageDamaged);
    }
}

TEST(ImagePixels, HeifAndAvifDecodeCloseToThePixelsTheyWereMadeOf) {
    const Pixels pixels = TestPixels(64, 48, 3, 6);
    bool any = false;
    for (bool avif : {false, true}) {
        const ByteVector file = MakeHeif(avif, pixels, {});
        if (file.empty()) {
            ASSERT_FALSE(ImageFormatBuiltIn(ImageFormat::JpegXl));
            continue;
        }
        any = true;
        SCOPED_TRACE(avif ? "AVIF" : "HEIF");
        const DecodedImage image = Decode(file);
        // Asserted and not merely expected, because meanError indexes the decoded samples by the
        // size of the original.
        ASSERT_EQ(image.width, 64u);
        ASSERT_EQ(image.height, 48u);
        ASSERT_EQ(image.model, SampleModel::Rgb);
        ASSERT_EQ(image.bitsPerSample, 8u);
        // Lossy coding: the mean error stays small, well below that of the channels in another
        // order or of the rows one off.
        auto meanError = [&](size_t channelShift, size_t rowShift) {
            double error = 0;
            const size_t row = size_t(64) * 3;
            // With a shift of one row the loop stops a row early, so the compared sample stays
            // inside the image.
            for (size_t i = 0; i + rowShift * row < pixels.samples.size(); ++i) {
                const size_t c = i % 3;
                // Keeps the pixel, turns the channel and moves down by whole rows. For i = 4 and a
                // channel shift of 1, c is 1 and the result is 4 - 1 + 2 = 5: green is compared
                // with the blue of the same pixel.
                const size_t other = i - c + (c + channelShift) % 3 + rowShift * row;
                error += std::abs(int(pixels.samples[i]) - int(image.samples[other]));
            }
            // Divides by the full count even when a row was left out. That makes the shifted error
            // slightly smaller, 47 of 48 rows, and so the comparisons below slightly stricter.
            return error / double(pixels.samples.size());
        };
        const double error = meanError(0, 0);
        EXPECT_LT(error, 16.0);
        // The absolute bound alone might let a swap of channels or a slip by one row pass on a
        // smooth picture. The unshifted error must therefore also be clearly below the shifted
        // ones, by a larger margin for channels than for rows.
        EXPECT_LT(error * 2, meanError(1, 0));
        EXPECT_LT(error * 1.2, meanError(0, 1));
        const DecodedImage shrunk = Decode(file, 16);
        // 64 pixels into a box of 16 is a factor of 4, which takes the 48 rows to 12.
        EXPECT_EQ(shrunk.width, 16u);
        EXPECT_EQ(shrunk.height, 12u);
    }
    // Skipped only when neither encoder produced a file; with one of the two the test has already
    // checked something and counts as run.
    if (!any) GTEST_SKIP() << "libheif has no HEIF or AVIF encoder here";
}
