// PNG pixels through libpng, a row at a time into the shrinker. Palettes and low bit depths are
// expanded, alpha is left out (a view shows the colours), 16-bit samples come in the machine's
// byte order. An interlaced image needs all its rows before any is complete, so it alone is
// held at full size while it decodes.
#include <png.h>

#include <cstring>
#include <vector>

#include "images/pixel_formats.h"

namespace image_pixels {
namespace {

// Chunks the pixels do not need, left unread: the profile is read apart from the pixels, and
// a compressed text or profile could make libpng inflate megabytes for nothing.
constexpr png_byte kIgnoredChunks[] = "iCCP\0zTXt\0iTXt\0tEXt\0eXIf\0sPLT\0";
constexpr int kIgnoredChunkCount = 6;
// What one remaining ancillary chunk (a palette's transparency, a background) may take.
constexpr png_alloc_size_t kMaxChunkBytes = png_alloc_size_t(1) << 20;

struct State {
    Bytes image;
    size_t position = 0;
    std::string error;
};

void OnError(png_structp png, png_const_charp message) {
    static_cast<State*>(png_get_error_ptr(png))->error = message;
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
    State& state = *static_cast<State*>(png_get_io_ptr(png));
    if (count > state.image.size() - state.position) png_error(png, "the file ends inside a chunk");
    std::memcpy(out, state.image.data() + state.position, count);
    state.position += count;
}

struct Reader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~Reader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

struct Header {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    int interlace = 0;
    bool alpha = false;
};

// Reads the chunks before the image data and sets the transforms; false when libpng refuses.
bool ReadHeader(Reader& reader, State& state, const ImageLimits& limits, Header& header) {
    if (setjmp(png_jmpbuf(reader.png))) return false;
    png_set_read_fn(reader.png, &state, ReadFromMemory);
    png_set_option(reader.png, PNG_SKIP_sRGB_CHECK_PROFILE, PNG_OPTION_ON);
    png_set_keep_unknown_chunks(reader.png, PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks,
                                kIgnoredChunkCount);
    png_set_chunk_malloc_max(reader.png, kMaxChunkBytes);
    // Sides are bounded by the pixel limit, checked below as a product.
    const uint64_t side = std::min<uint64_t>(limits.maxPixels, PNG_UINT_31_MAX);
    png_set_user_limits(reader.png, png_uint_32(side), png_uint_32(side));
    png_set_crc_action(reader.png, PNG_CRC_DEFAULT, PNG_CRC_WARN_USE);
    png_read_info(reader.png, reader.info);
    png_get_IHDR(reader.png, reader.info, &header.width, &header.height, &header.bitDepth,
                 &header.colourType, &header.interlace, nullptr, nullptr);
    header.alpha = (header.colourType & PNG_COLOR_MASK_ALPHA) != 0 ||
                   png_get_valid(reader.png, reader.info, PNG_INFO_tRNS) != 0;
    if (header.colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(reader.png);
    if (header.colourType == PNG_COLOR_TYPE_GRAY && header.bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(reader.png);
    }
    if (header.colourType & PNG_COLOR_MASK_ALPHA) png_set_strip_alpha(reader.png);
    if (header.bitDepth == 16) {
        const uint16_t probe = 1;
        uint8_t first = 0;
        std::memcpy(&first, &probe, 1);
        if (first == 1) png_set_swap(reader.png);
    }
    if (header.interlace != PNG_INTERLACE_NONE) png_set_interlace_handling(reader.png);
    png_read_update_info(reader.png, reader.info);
    return true;
}

enum class RowsEnd { Done, Failed, Cancelled };

RowsEnd ReadRows(Reader& reader, uint32_t height, uint8_t* row, RowShrinker& shrinker) {
    if (setjmp(png_jmpbuf(reader.png))) return RowsEnd::Failed;
    for (uint32_t y = 0; y < height; ++y) {
        png_read_row(reader.png, row, nullptr);
        if (!shrinker.AddRow(row)) return RowsEnd::Cancelled;
    }
    return RowsEnd::Done;
}

// Every pass over the full-size buffer, then the rows to the shrinker in order.
RowsEnd ReadInterlaced(Reader& reader, uint32_t height, uint64_t rowBytes,
                       std::vector<uint8_t>& full, RowShrinker& shrinker,
                       const DecodeRequest& request) {
    if (setjmp(png_jmpbuf(reader.png))) return RowsEnd::Failed;
    const int passes = png_set_interlace_handling(reader.png);
    for (int pass = 0; pass < passes; ++pass) {
        for (uint32_t y = 0; y < height; ++y) {
            png_read_row(reader.png, full.data() + rowBytes * y, nullptr);
        }
        if (request.progress && !request.progress(uint64_t(pass + 1) * height / passes, height)) {
            return RowsEnd::Cancelled;
        }
    }
    for (uint32_t y = 0; y < height; ++y) shrinker.AddRow(full.data() + rowBytes * y);
    return RowsEnd::Done;
}

}  // namespace

ImageOutcome DecodePngPixels(Bytes image, const DecodeRequest& request, DecodedImage& out,
                             const ImageLimits& limits) {
    State state;
    state.image = image;
    Reader reader;
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning);
    if (!reader.png) return ImageOutcome(kStatusNoMemory, ImageFormat::Png);
    reader.info = png_create_info_struct(reader.png);
    if (!reader.info) return ImageOutcome(kStatusNoMemory, ImageFormat::Png);
    Header header;
    if (!ReadHeader(reader, state, limits, header)) {
        return ImageOutcome(kStatusImageDamaged, ImageFormat::Png,
                            "libpng cannot read the header: " + state.error);
    }
    const bool gray = (header.colourType & PNG_COLOR_MASK_COLOR) == 0;
    out.fullWidth = header.width;
    out.fullHeight = header.height;
    out.model = gray ? SampleModel::Gray : SampleModel::Rgb;
    out.bitsPerSample = header.bitDepth == 16 ? 16 : 8;
    const uint32_t factor = ShrinkFactor(header.width, header.height, request);
    const bool interlaced = header.interlace != PNG_INTERLACE_NONE;
    ImageOutcome size = CheckSize(ImageFormat::Png, header.width, header.height, out.model,
                                  out.bitsPerSample, interlaced ? 1 : factor, limits);
    if (!size.ok()) return size;
    const uint64_t rowBytes = png_get_rowbytes(reader.png, reader.info);
    if (rowBytes != uint64_t(header.width) * out.channels() * out.bytesPerSample()) {
        return ImageOutcome(kStatusImageDamaged, ImageFormat::Png,
                            "libpng's rows are not of the expected size");
    }
    // The passes report the progress of an interlaced image.
    const DecodeRequest quiet;
    RowShrinker shrinker(out, interlaced ? quiet : request);
    shrinker.Begin(header.width, header.height, factor);
    RowsEnd end = RowsEnd::Failed;
    if (interlaced) {
        std::vector<uint8_t> full(static_cast<size_t>(rowBytes * header.height));
        end = ReadInterlaced(reader, header.height, rowBytes, full, shrinker, request);
    } else {
        std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
        end = ReadRows(reader, header.height, row.data(), shrinker);
    }
    if (end == RowsEnd::Failed) {
        return ImageOutcome(kStatusImageDamaged, ImageFormat::Png,
                            "libpng cannot decode the image: " + state.error);
    }
    if (end == RowsEnd::Cancelled) return ImageOutcome(kStatusImageCancelled, ImageFormat::Png);
    if (header.alpha) AddNote(out, "the alpha channel is not shown");
    return ImageOutcome(kStatusOk, ImageFormat::Png);
}

}  // namespace image_pixels
