/*
 * Encodes packed RGB rows as a PNG in memory. EncodeRgbPng checks the sizes and creates the libpng
 * structs, Write drives libpng, and Append gathers the output in a local vector. A libpng error
 * goes through OnError, which leaves its message in Writer and jumps back into Write. The caller's
 * vector is replaced only at the very end, so a failed call leaves it as it was.
 */
#include "images/png_encode.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace {

struct Writer {
    std::vector<uint8_t>* out = nullptr;
    std::string error;
};

// libpng requires that an error handler does not return, hence the jump to the setjmp in Write.
void OnError(png_structp png, png_const_charp message) {
    static_cast<Writer*>(png_get_error_ptr(png))->error = message;
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void Append(png_structp png, png_bytep data, png_size_t count) {
    auto& writer = *static_cast<Writer*>(png_get_io_ptr(png));
    writer.out->insert(writer.out->end(), data, data + count);
}

void FlushNothing(png_structp) {}

struct WriteStruct {
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Covers the early returns too: info may still be null, and libpng ignores a null png.
    ~WriteStruct() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

bool Write(WriteStruct& write, Writer& writer, uint32_t width, uint32_t height,
           std::span<const uint8_t> rgb, std::span<const uint8_t> profile,
           const std::string& profileName) {
    // Must come before the libpng calls below, as their errors land here. The jump runs no
    // destructors, so objects that own memory belong in the caller, not in this function.
    if (setjmp(png_jmpbuf(write.png))) return false;
    png_set_write_fn(write.png, &writer, Append, FlushNothing);
    png_set_IHDR(write.png, write.info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!profile.empty()) {
        png_set_iCCP(write.png, write.info, profileName.c_str(), PNG_COMPRESSION_TYPE_BASE,
                     profile.data(), png_uint_32(profile.size()));
    }
    // Writes the header chunks, so the size and profile must be set by now.
    png_write_info(write.png, write.info);
    const size_t stride = size_t(width) * 3;
    for (uint32_t y = 0; y < height; ++y) {
        // With width 2 the stride is 6, so row 1 starts at byte 6.
        png_write_row(write.png, const_cast<png_bytep>(rgb.data() + stride * y));
    }
    png_write_end(write.png, nullptr);
    return true;
}

}  // namespace

ImageOutcome EncodeRgbPng(uint32_t width, uint32_t height, std::span<const uint8_t> rgb,
                          std::span<const uint8_t> profile, const std::string& profileName,
                          std::vector<uint8_t>& out) {
    // Write relies on this exact size for its row pointers. In 32 bits 70000 * 70000 would wrap,
    // and a far too small buffer could match.
    if (width == 0 || height == 0 || rgb.size() != uint64_t(width) * height * 3) {
        return ImageOutcome(kStatusFailed, ImageFormat::Png, "no pixels to write");
    }
    Writer writer;
    std::vector<uint8_t> bytes;
    writer.out = &bytes;
    WriteStruct write;
    write.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &writer, OnError, OnWarning);
    if (!write.png) return ImageOutcome(kStatusNoMemory, ImageFormat::Png);
    write.info = png_create_info_struct(write.png);
    if (!write.info) return ImageOutcome(kStatusNoMemory, ImageFormat::Png);
    if (!Write(write, writer, width, height, rgb, profile, profileName)) {
        return ImageOutcome(kStatusFailed, ImageFormat::Png,
                            "libpng cannot write: " + writer.error);
    }
    // The image reader must find the profile written in what libpng wrote.
    std::vector<uint8_t> readBack;
    ImageOutcome judged = ExtractProfile(bytes, readBack);
    // Without a profile the result of reading back is ignored.
    if (!profile.empty() && (!judged.ok() || !std::equal(readBack.begin(), readBack.end(),
                                                         profile.begin(), profile.end()))) {
        return ImageOutcome(kStatusImageDamaged, ImageFormat::Png,
                            "the written PNG does not give its profile back");
    }
    out = std::move(bytes);
    return ImageOutcome(kStatusOk, ImageFormat::Png);
}
