// TIFF pixels through libtiff, of the first page: strips are read a scanline at a time and
// tiles a band of one tile row at a time, so a large image is shrunk as it is read and never
// held whole. Gray (either polarity), RGB, CMYK, palette and JPEG-coded YCbCr pages of 8 or 16
// bits, contiguous or one plane per sample, are decoded; extra samples (alpha) are left out.
#include <algorithm>
#include <cstring>
#include <vector>

#include "images/pixel_formats.h"
#include "images/tiff_memory.h"

namespace image_pixels {
namespace {

using image_formats::MemoryFile;
using image_formats::OpenMemoryTiff;
using image_formats::TiffHandle;

// How the samples of the file's page turn into the decoded image's.
struct Layout {
    // Both stay in file pixels. The readers loop over the full size, and any shrinking is left to
    // RowShrinker.
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t bits = 8;
    // Samples of each pixel in the file (colour and extra).
    uint16_t samples = 1;
    // Set when each sample has its own plane. Strips and tiles then hold one sample per pixel, and
    // the readers interleave the planes into a band before ConvertRow sees them.
    bool separate = false;
    // Zero means white in the file, so ConvertRow inverts each sample. Only gray pages set this.
    bool minIsWhite = false;
    // A palette page's colour map, 16 bits a sample; null for other pages.
    const uint16_t* red = nullptr;
    // Set together with red, which alone is tested to tell a palette page. All three point into
    // memory libtiff owns, so they are valid only while the TIFF handle stays open.
    const uint16_t* green = nullptr;
    const uint16_t* blue = nullptr;
};

// For pages that may be sound but are of a kind this decoder does not draw. Damaged is for pages
// that contradict themselves or that libtiff fails on.
ImageOutcome Unsupported(const std::string& what) {
    return ImageOutcome(kStatusImagePixelsNotShown, ImageFormat::Tiff, what);
}

// libtiff's own first message wins because it is more exact. The fallback covers failures found
// here, where libtiff reported nothing.
ImageOutcome Damaged(const MemoryFile& file, const char* fallback) {
    return ImageOutcome(kStatusImageDamaged, ImageFormat::Tiff,
                        file.error.empty() ? std::string(fallback) : file.error);
}

// The fields of a page that choose how its samples read as colours.
struct Photometric {
    uint16_t interpretation;
    uint16_t inkSet;
    uint16_t compression;
};

// The sample model the page's photometric interpretation gives, and how many of its samples
// are colours; refused for the interpretations no view shows.
ImageOutcome ReadSampleModel(TIFF* tiff, const MemoryFile& file, Photometric fields,
                             DecodedImage& out, Layout& layout, uint32_t& colours) {
    const uint16_t photometric = fields.interpretation;
    const uint16_t inkSet = fields.inkSet;
    const uint16_t compression = fields.compression;
    switch (photometric) {
        case PHOTOMETRIC_MINISWHITE:
            layout.minIsWhite = true;
            [[fallthrough]];
        // Both gray polarities meet here. colours keeps the 1 that ReadLayout gave it.
        case PHOTOMETRIC_MINISBLACK:
            out.model = SampleModel::Gray;
            break;
        case PHOTOMETRIC_RGB:
            out.model = SampleModel::Rgb;
            colours = 3;
            break;
        case PHOTOMETRIC_SEPARATED:
            // More than four samples are accepted: with 5 samples, the first four are the inks and
            // the fifth is dropped as an extra. Fewer than four could not fill a CMYK pixel.
            if (inkSet != INKSET_CMYK || layout.samples < 4) {
                return Unsupported("its inks are not CMYK");
            }
            out.model = SampleModel::Cmyk;
            colours = 4;
            break;
        case PHOTOMETRIC_YCBCR:
            if (compression != COMPRESSION_JPEG) {
                return Unsupported("its YCbCr samples are not JPEG-coded");
            }
            // libjpeg turns them into RGB as it decodes.
            TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
            out.model = SampleModel::Rgb;
            colours = 3;
            break;
        case PHOTOMETRIC_PALETTE:
            // With 8 bits the colour map has 256 entries per channel, so every index byte
            // ConvertRow reads lies inside it without a further check.
            if (layout.bits != 8) {
                return Unsupported("its palette indices are of " + std::to_string(layout.bits) +
                                   " bits, not 8");
            }
            if (!TIFFGetField(tiff, TIFFTAG_COLORMAP, &layout.red, &layout.green, &layout.blue)) {
                return Damaged(file, "its palette page has no colour map");
            }
            // colours stays 1 although the decoded image is RGB: it counts samples needed in the
            // file, and there a pixel is one index.
            out.model = SampleModel::Rgb;
            break;
        default:
            return Unsupported("its photometric interpretation is " + std::to_string(photometric) +
                               ", not gray, RGB, CMYK, palette or YCbCr");
    }
    return ImageOutcome(kStatusOk, ImageFormat::Tiff);
}

// Fills layout and the model and depth of out, and refuses whatever the readers cannot handle. The
// readers and ConvertRow rely on these checks: 8 or 16 bits, unsigned samples, and at least as
// many samples as colours.
ImageOutcome ReadLayout(TIFF* tiff, const MemoryFile& file, DecodedImage& out, Layout& layout) {
    uint16_t photometric = 0;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t sampleFormat = SAMPLEFORMAT_UINT;
    uint16_t inkSet = INKSET_CMYK;
    uint16_t compression = COMPRESSION_NONE;
    // Size and photometric interpretation have no usable default, so their absence is an error.
    // The fields read with TIFFGetFieldDefaulted below fall back to the TIFF defaults.
    if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &layout.width) ||
        !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &layout.height)) {
        return Damaged(file, "the first page has no image width or length");
    }
    if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric)) {
        return Damaged(file, "the first page has no photometric interpretation");
    }
    // The TIFF default is 1 bit, and it replaces the 8 that Layout starts with. A page without
    // this tag therefore ends in the refusal of depths other than 8 and 16.
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &layout.bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &layout.samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &inkSet);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    layout.separate = planar == PLANARCONFIG_SEPARATE;
    if (sampleFormat != SAMPLEFORMAT_UINT) {
        return Unsupported("its samples are of TIFF sample format " + std::to_string(sampleFormat) +
                           ", not unsigned integers");
    }
    uint32_t colours = 1;
    ImageOutcome model =
        ReadSampleModel(tiff, file, {photometric, inkSet, compression}, out, layout, colours);
    if (!model.ok()) return model;
    // Checked after the sample model, so a palette page of 4 bits gets the message about its
    // indices instead of this one.
    if (layout.bits != 8 && layout.bits != 16) {
        return Unsupported("its samples are of " + std::to_string(layout.bits) +
                           " bits, not 8 or 16");
    }
    // ConvertRow copies a pixel's colours from the front of its samples. An RGB page with 2
    // samples would make it read into the next pixel and, at the last one, past the row.
    if (layout.samples < colours) {
        return Damaged(file, "the first page has fewer samples than its colours need");
    }
    if (layout.samples > colours) AddNote(out, "the extra samples (alpha) are not shown");
    // Colour map entries are 16 bits wide, so a palette page decodes to 16 bits a sample although
    // its indices have 8.
    out.bitsPerSample = layout.red ? 16 : layout.bits;
    out.fullWidth = layout.width;
    out.fullHeight = layout.height;
    return ImageOutcome(kStatusOk, ImageFormat::Tiff);
}

// Bytes of one full-size row in the decoded layout.
size_t DecodedRowBytes(const Layout& layout, const DecodedImage& out) {
    // An RGB page 100 pixels wide takes 300 bytes at 8 bits. A palette page of that width takes
    // 100 * 3 * 2 = 600, since its decoded samples are 16 bits. The widening to size_t keeps the
    // product out of 32-bit arithmetic.
    return size_t(layout.width) * out.channels() * out.bytesPerSample();
}

// Turns one row of the file's samples (all samples interleaved) into the decoded layout.
void ConvertRow(const Layout& layout, const DecodedImage& out, const uint8_t* in, uint8_t* row) {
    const uint32_t channels = out.channels();
    if (layout.red) {
        auto* samples = reinterpret_cast<uint16_t*>(row);
        for (uint32_t x = 0; x < layout.width; ++x) {
            // The step is the file's sample count, so an extra sample after the index is skipped.
            const uint8_t index = in[size_t(x) * layout.samples];
            samples[size_t(x) * 3] = layout.red[index];
            samples[size_t(x) * 3 + 1] = layout.green[index];
            samples[size_t(x) * 3 + 2] = layout.blue[index];
        }
        return;
    }
    const size_t bytes = layout.bits / 8;
    for (uint32_t x = 0; x < layout.width; ++x) {
        // The two strides differ when there are extra samples. For 8-bit RGBA, pixel 2 is read at
        // byte 8 and written at byte 6, and only 3 bytes are copied, which leaves the alpha out.
        std::memcpy(row + size_t(x) * channels * bytes, in + size_t(x) * layout.samples * bytes,
                    channels * bytes);
    }
    if (layout.minIsWhite) {
        const size_t count = size_t(layout.width) * channels;
        // 16-bit samples are inverted as whole numbers, which works because libtiff delivers them
        // in the machine's byte order. For example, 0 becomes 65535.
        if (bytes == 2) {
            auto* samples = reinterpret_cast<uint16_t*>(row);
            for (size_t i = 0; i < count; ++i) samples[i] = uint16_t(0xFFFF - samples[i]);
        } else {
            for (size_t i = 0; i < count; ++i) row[i] = uint8_t(0xFF - row[i]);
        }
    }
}

// Interleaves one plane's row into a row of all samples.
void PutPlane(const Layout& layout, const uint8_t* plane, uint16_t sample, uint8_t* row) {
    const size_t bytes = layout.bits / 8;
    for (uint32_t x = 0; x < layout.width; ++x) {
        // With 4 samples of 2 bytes, sample 2 of pixel 1 goes to byte (1 * 4 + 2) * 2 = 12. Each
        // call fills only its own sample's slots, so a row is complete once every plane has been
        // put.
        std::memcpy(row + (size_t(x) * layout.samples + sample) * bytes, plane + size_t(x) * bytes,
                    bytes);
    }
}

// Kept apart because DecodeTiffPixels reports them differently: Failed becomes a damaged image,
// while Cancelled means the shrinker's AddRow returned false and is no fault of the file.
enum class RowsEnd { Done, Failed, Cancelled };

// Contiguous strips, a scanline at a time in order.
RowsEnd ReadScanlines(TIFF* tiff, const Layout& layout, const DecodedImage& out,
                      RowShrinker& shrinker) {
    std::vector<uint8_t> in(size_t(TIFFScanlineSize64(tiff)));
    std::vector<uint8_t> row(DecodedRowBytes(layout, out));
    // ConvertRow trusts the row to hold every sample of every pixel, so a shorter scanline from
    // libtiff is refused before anything is read.
    if (in.size() < size_t(layout.width) * layout.samples * (layout.bits / 8)) {
        return RowsEnd::Failed;
    }
    for (uint32_t y = 0; y < layout.height; ++y) {
        // Rows are asked for in rising order because libtiff cannot jump about freely inside a
        // compressed strip.
        if (TIFFReadScanline(tiff, in.data(), y, 0) < 0) return RowsEnd::Failed;
        ConvertRow(layout, out, in.data(), row.data());
        if (!shrinker.AddRow(row.data())) return RowsEnd::Cancelled;
    }
    return RowsEnd::Done;
}

// The rows of one band (a strip or a row of tiles) of every plane, all samples interleaved,
// into the shrinker.
RowsEnd EmitBand(const Layout& layout, const DecodedImage& out, const std::vector<uint8_t>& band,
                 uint32_t rows, RowShrinker& shrinker) {
    std::vector<uint8_t> row(DecodedRowBytes(layout, out));
    const size_t bandRow = size_t(layout.width) * layout.samples * (layout.bits / 8);
    // Only the first rows of the band are passed on. The last band of a page can be shorter than
    // the buffer, whose remaining rows still hold the previous band.
    for (uint32_t r = 0; r < rows; ++r) {
        ConvertRow(layout, out, band.data() + bandRow * r, row.data());
        if (!shrinker.AddRow(row.data())) return RowsEnd::Cancelled;
    }
    return RowsEnd::Done;
}

// Strips with one plane per sample: each band is read from every plane's strip.
RowsEnd ReadSeparateStrips(TIFF* tiff, const Layout& layout, const DecodedImage& out,
                           uint32_t rowsPerStrip, RowShrinker& shrinker) {
    const size_t bytes = layout.bits / 8;
    const size_t planeRow = size_t(layout.width) * bytes;
    std::vector<uint8_t> strip(size_t(TIFFStripSize64(tiff)));
    std::vector<uint8_t> band(planeRow * layout.samples * rowsPerStrip);
    for (uint32_t y = 0; y < layout.height; y += rowsPerStrip) {
        // The last strip may be short: 100 rows in strips of 32 start at 0, 32, 64 and 96, and the
        // last gives 4 rows.
        const uint32_t rows = std::min(rowsPerStrip, layout.height - y);
        for (uint16_t s = 0; s < layout.samples; ++s) {
            const tmsize_t read = TIFFReadEncodedStrip(tiff, TIFFComputeStrip(tiff, y, s),
                                                       strip.data(), tmsize_t(strip.size()));
            // The signed comparison also catches the -1 libtiff returns on error. It bounds the
            // copy below too: every row taken from strip was really delivered.
            if (read < tmsize_t(planeRow * rows)) return RowsEnd::Failed;
            for (uint32_t r = 0; r < rows; ++r) {
                PutPlane(layout, strip.data() + planeRow * r, s,
                         band.data() + planeRow * layout.samples * r);
            }
        }
        const RowsEnd end = EmitBand(layout, out, band, rows, shrinker);
        if (end != RowsEnd::Done) return end;
    }
    return RowsEnd::Done;
}

// Tiles, a row of them at a time, from every plane when the samples are separate.
RowsEnd ReadTiles(TIFF* tiff, const Layout& layout, const DecodedImage& out, uint32_t tileWidth,
                  uint32_t tileHeight, RowShrinker& shrinker) {
    const size_t bytes = layout.bits / 8;
    const uint16_t planes = layout.separate ? layout.samples : 1;
    // Bytes from one pixel to the next inside a tile: one sample for separate planes, the whole
    // pixel otherwise. For 16-bit RGB that is 2 or 6.
    const size_t tilePixel = (layout.separate ? 1 : layout.samples) * bytes;
    const size_t bandRow = size_t(layout.width) * layout.samples * bytes;
    std::vector<uint8_t> tile(size_t(TIFFTileSize64(tiff)));
    // The copies below step through a full tile by these dimensions, so a smaller buffer would be
    // overrun.
    if (tile.size() < size_t(tileWidth) * tileHeight * tilePixel) return RowsEnd::Failed;
    std::vector<uint8_t> band(bandRow * tileHeight);
    for (uint32_t y = 0; y < layout.height; y += tileHeight) {
        const uint32_t rows = std::min(tileHeight, layout.height - y);
        for (uint32_t x = 0; x < layout.width; x += tileWidth) {
            // Tiles at the right and bottom edges are stored full size with padding. On a page
            // 1000 wide with tiles of 256, the tile at x = 768 gives 232 columns, while its rows
            // still lie 256 pixels apart.
            const uint32_t columns = std::min(tileWidth, layout.width - x);
            for (uint16_t p = 0; p < planes; ++p) {
                if (TIFFReadTile(tiff, tile.data(), x, y, 0, p) < 0) return RowsEnd::Failed;
                for (uint32_t r = 0; r < rows; ++r) {
                    const uint8_t* from = tile.data() + size_t(r) * tileWidth * tilePixel;
                    uint8_t* to = band.data() + bandRow * r;
                    if (!layout.separate) {
                        // Contiguous tiles have the band's own pixel layout, so a whole run of
                        // columns is copied at once.
                        std::memcpy(to + size_t(x) * tilePixel, from, size_t(columns) * tilePixel);
                        continue;
                    }
                    for (uint32_t c = 0; c < columns; ++c) {
                        // Separate planes are spread out sample by sample: plane p fills slot p of
                        // each pixel, as PutPlane does for strips.
                        std::memcpy(to + ((size_t(x) + c) * layout.samples + p) * bytes,
                                    from + size_t(c) * bytes, bytes);
                    }
                }
            }
        }
        const RowsEnd end = EmitBand(layout, out, band, rows, shrinker);
        if (end != RowsEnd::Done) return end;
    }
    return RowsEnd::Done;
}

}  // namespace

// Opens the page, reads its layout, checks the size, then lets one of three readers feed the
// shrinker. Each reader adds every page row once, from top to bottom.
ImageOutcome DecodeTiffPixels(Bytes image, const DecodeRequest& request, DecodedImage& out,
                              const ImageLimits& limits) {
    // Declared before the handle, so it is destroyed after TIFFClose has run.
    MemoryFile file;
    file.bytes = image;
    TiffHandle tiff = OpenMemoryTiff(file, limits);
    if (!tiff) return Damaged(file, "libtiff cannot open the file");
    Layout layout;
    ImageOutcome read = ReadLayout(tiff.get(), file, out, layout);
    if (!read.ok()) return read;
    const uint32_t factor = ShrinkFactor(layout.width, layout.height, request);
    // Needs the model and depth ReadLayout stored in out, and runs before any pixel buffer is
    // allocated.
    ImageOutcome size = CheckSize(ImageFormat::Tiff, layout.width, layout.height, out.model,
                                  out.bitsPerSample, factor, limits);
    if (!size.ok()) return size;
    // A band holds whole rows of every sample; no more than the library may allocate at once.
    const uint64_t bandLimit = limits.maxMemoryBytes / 4;
    // Counts file samples, extras included, because bands are built before the extras are dropped.
    // A 16-bit RGBA page 20000 wide has rows of 160000 bytes, so a band of 256 rows takes
    // 40960000.
    const uint64_t fileRow = uint64_t(layout.width) * layout.samples * (layout.bits / 8);
    RowShrinker shrinker(out, request);
    shrinker.Begin(layout.width, layout.height, factor);
    RowsEnd end = RowsEnd::Failed;
    if (TIFFIsTiled(tiff.get())) {
        uint32_t tileWidth = 0;
        uint32_t tileHeight = 0;
        if (!TIFFGetField(tiff.get(), TIFFTAG_TILEWIDTH, &tileWidth) ||
            !TIFFGetField(tiff.get(), TIFFTAG_TILELENGTH, &tileHeight) || tileWidth == 0 ||
            tileHeight == 0) {
            return Damaged(file, "the tiled page has no tile size");
        }
        // Both buffers of ReadTiles are bounded: the band by the page's width, and the tile by its
        // own, since a tile may be wider than the page.
        if (fileRow * tileHeight > bandLimit ||
            uint64_t(tileWidth) * tileHeight * layout.samples * (layout.bits / 8) > bandLimit) {
            return ImageOutcome(kStatusImageTooLarge, ImageFormat::Tiff,
                                "its tiles of " + std::to_string(tileWidth) + " x " +
                                    std::to_string(tileHeight) + " pixels are too large");
        }
        end = ReadTiles(tiff.get(), layout, out, tileWidth, tileHeight, shrinker);
    } else if (layout.separate) {
        uint32_t rowsPerStrip = layout.height;
        TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
        // A page stored as one strip may give a huge row count, which is cut to the page height.
        // The lower bound of 1 keeps the strip loop moving forward.
        rowsPerStrip = std::clamp<uint32_t>(rowsPerStrip, 1, layout.height);
        if (fileRow * rowsPerStrip > bandLimit) {
            return ImageOutcome(
                kStatusImageTooLarge, ImageFormat::Tiff,
                "its strips of " + std::to_string(rowsPerStrip) + " rows are too large");
        }
        end = ReadSeparateStrips(tiff.get(), layout, out, rowsPerStrip, shrinker);
    } else {
        // No band check is needed here, as this path holds only one row at a time.
        end = ReadScanlines(tiff.get(), layout, out, shrinker);
    }
    if (end == RowsEnd::Failed) return Damaged(file, "libtiff cannot decode the image");
    if (end == RowsEnd::Cancelled) return ImageOutcome(kStatusImageCancelled, ImageFormat::Tiff);
    return ImageOutcome(kStatusOk, ImageFormat::Tiff);
}

}  // namespace image_pixels
