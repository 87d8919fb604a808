/*
 * Lets libtiff read a TIFF held in memory, through callbacks that take a MemoryFile as their
 * handle. Reads and seeks share its position, and the first error text is left in its error field.
 * libtiff keeps the address of the MemoryFile, so it must outlive the returned handle.
 */
#include "images/tiff_memory.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace image_formats {
namespace {

MemoryFile& FileOf(thandle_t handle) {
    return *static_cast<MemoryFile*>(handle);
}

tmsize_t ReadMemory(thandle_t handle, void* out, tmsize_t count) {
    MemoryFile& file = FileOf(handle);
    if (count < 0 || file.position >= file.bytes.size()) return 0;
    // A read across the end is cut short: at position 90 of 100 bytes, a request for 20 gives 10.
    uint64_t n = std::min<uint64_t>(uint64_t(count), file.bytes.size() - file.position);
    std::memcpy(out, file.bytes.data() + file.position, n);
    file.position += n;
    return tmsize_t(n);
}

tmsize_t RefuseWrite(thandle_t, void*, tmsize_t) {
    return -1;
}

toff_t SeekMemory(thandle_t handle, toff_t offset, int whence) {
    MemoryFile& file = FileOf(handle);
    uint64_t base = whence == SEEK_CUR ? file.position : whence == SEEK_END ? file.bytes.size() : 0;
    // toff_t is unsigned, so a negative offset arrives as a huge one and is refused. Testing
    // offset alone first also keeps the sum from wrapping. The end itself is a valid position.
    if (offset > file.bytes.size() || base + offset > file.bytes.size()) return toff_t(-1);
    file.position = base + offset;
    return file.position;
}

int CloseMemory(thandle_t) {
    return 0;
}
toff_t MemorySize(thandle_t handle) {
    return FileOf(handle).bytes.size();
}
// Offers the buffer itself as the mapping, so there is nothing to release in UnmapMemory.
int MapMemory(thandle_t handle, void** base, toff_t* size) {
    MemoryFile& file = FileOf(handle);
    *base = const_cast<uint8_t*>(file.bytes.data());
    *size = file.bytes.size();
    return 1;
}
void UnmapMemory(thandle_t, void*, toff_t) {}

int OnError(TIFF*, void* user, const char* module, const char* format, va_list args) {
    auto& file = *static_cast<MemoryFile*>(user);
    // Later errors do not overwrite the first one.
    if (file.error.empty()) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, args);
        file.error = std::string(module ? module : "libtiff") + ": " + text;
    }
    // Nonzero tells libtiff the message is handled, so its global handler is not called.
    return 1;
}

int OnWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

}  // namespace

TiffHandle OpenMemoryTiff(MemoryFile& file, const ImageLimits& limits) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options, OnError, &file);
    TIFFOpenOptionsSetWarningHandlerExtR(options, OnWarning, &file);
    // One allocation may take a quarter of the memory limit: 100 MB of 400 MB.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(limits.maxMemoryBytes / 4));
    TiffHandle tiff(TIFFClientOpenExt("image", "r", &file, ReadMemory, RefuseWrite, SeekMemory,
                                      CloseMemory, MemorySize, MapMemory, UnmapMemory, options));
    // libtiff copies the options while opening, so they can go now, whether or not the open
    // succeeded.
    TIFFOpenOptionsFree(options);
    return tiff;
}

}  // namespace image_formats
