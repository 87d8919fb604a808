// TIFF through libtiff: the profile is the ICC profile tag of the first page (directory)
// that has one. A new profile is written by libtiff itself, updating the file in place: the
// pages that carried that profile get a rewritten directory with the new tag, appended to the
// file; strips, tiles and every other directory stay where and as they were.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "images/image_formats.h"

namespace image_formats {
namespace {

// The file libtiff reads and writes: the caller's bytes, or a growable copy of them.
struct TiffFile {
    const uint8_t* data = nullptr;
    uint64_t size = 0;
    uint64_t position = 0;
    std::vector<uint8_t>* storage = nullptr;
    uint64_t maxSize = 0;
    std::string error;
    // libtiff drops a tag it cannot read with a warning only.
    std::string profileWarning;
};

TiffFile& FileOf(thandle_t handle) {
    return *static_cast<TiffFile*>(handle);
}

tmsize_t ReadFile(thandle_t handle, void* out, tmsize_t count) {
    TiffFile& file = FileOf(handle);
    if (count < 0 || file.position >= file.size) return 0;
    uint64_t n = std::min<uint64_t>(uint64_t(count), file.size - file.position);
    std::memcpy(out, file.data + file.position, n);
    file.position += n;
    return tmsize_t(n);
}

tmsize_t WriteFile(thandle_t handle, void* in, tmsize_t count) {
    TiffFile& file = FileOf(handle);
    if (!file.storage || count < 0 || file.position + uint64_t(count) > file.maxSize) return -1;
    uint64_t end = file.position + uint64_t(count);
    if (end > file.storage->size()) file.storage->resize(end);
    std::memcpy(file.storage->data() + file.position, in, size_t(count));
    file.data = file.storage->data();
    file.size = file.storage->size();
    file.position = end;
    return count;
}

toff_t SeekFile(thandle_t handle, toff_t offset, int whence) {
    TiffFile& file = FileOf(handle);
    uint64_t base = whence == SEEK_CUR ? file.position : whence == SEEK_END ? file.size : 0;
    if (offset > file.maxSize || base + offset > file.maxSize) return toff_t(-1);
    file.position = base + offset;
    return file.position;
}

int CloseFile(thandle_t) {
    return 0;
}
toff_t FileSize(thandle_t handle) {
    return FileOf(handle).size;
}

int MapFile(thandle_t handle, void** base, toff_t* size) {
    TiffFile& file = FileOf(handle);
    if (file.storage) return 0;
    *base = const_cast<uint8_t*>(file.data);
    *size = file.size;
    return 1;
}
void UnmapFile(thandle_t, void*, toff_t) {}

int OnError(TIFF*, void* user, const char* module, const char* format, va_list args) {
    auto& file = *static_cast<TiffFile*>(user);
    if (file.error.empty()) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, args);
        file.error = std::string(module ? module : "libtiff") + ": " + text;
    }
    return 1;
}

int OnWarning(TIFF*, void* user, const char* module, const char* format, va_list args) {
    auto& file = *static_cast<TiffFile*>(user);
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    if (file.profileWarning.empty() && std::strstr(text, "ICC")) {
        file.profileWarning = std::string(module ? module : "libtiff") + ": " + text;
    }
    return 1;
}

struct CloseTiff {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, CloseTiff>;

TiffHandle Open(TiffFile& file, const char* mode, const ImageLimits& limits) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options, OnError, &file);
    TIFFOpenOptionsSetWarningHandlerExtR(options, OnWarning, &file);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(limits.maxMemoryBytes / 4));
    TIFF* tiff = TIFFClientOpenExt("image", mode, &file, ReadFile, WriteFile, SeekFile, CloseFile,
                                   FileSize, MapFile, UnmapFile, options);
    TIFFOpenOptionsFree(options);
    return TiffHandle(tiff);
}

// The ICC profile tag of the current directory, empty when it has none.
Bytes PageProfile(TIFF* tiff) {
    uint32_t count = 0;
    void* data = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &count, &data) != 1 || !data) return {};
    return Bytes(static_cast<const uint8_t*>(data), count);
}

ImageOutcome Failure(iccStatus status, const TiffFile& file, const char* fallback) {
    return Outcome(ImageFormat::Tiff, status, file.error.empty() ? fallback : file.error);
}

// The number of pages, each directory read once; refused past the limit.
ImageOutcome CountPages(TIFF* tiff, const TiffFile& file, const ImageLimits& limits,
                        uint32_t& pages) {
    pages = 1;
    while (TIFFReadDirectory(tiff)) {
        if (++pages > limits.maxPages) {
            return Outcome(ImageFormat::Tiff, kStatusImageTooLarge,
                           "more than " + std::to_string(limits.maxPages) + " pages");
        }
    }
    if (!file.error.empty()) return Failure(kStatusImageDamaged, file, "");
    return Outcome(ImageFormat::Tiff, kStatusOk);
}

}  // namespace

ImageOutcome ExtractTiff(Bytes image, std::vector<uint8_t>& profile, const ImageLimits& limits) {
    TiffFile file;
    file.data = image.data();
    file.size = image.size();
    file.maxSize = image.size();
    TiffHandle tiff = Open(file, "r", limits);
    if (!tiff) return Failure(kStatusImageDamaged, file, "libtiff cannot open it");
    for (uint32_t page = 0; page < limits.maxPages; ++page) {
        Bytes found = PageProfile(tiff.get());
        if (!found.empty()) {
            profile.assign(found.begin(), found.end());
            return Outcome(ImageFormat::Tiff, kStatusOk);
        }
        if (!TIFFReadDirectory(tiff.get())) break;
    }
    if (!file.error.empty()) return Failure(kStatusImageDamaged, file, "");
    if (!file.profileWarning.empty()) {
        return Outcome(ImageFormat::Tiff, kStatusImageDamaged, file.profileWarning);
    }
    return Outcome(ImageFormat::Tiff, kStatusImageNoProfile);
}

ImageOutcome EmbedTiff(Bytes image, Bytes profile, std::vector<uint8_t>& out,
                       const ImageLimits& limits) {
    std::vector<uint8_t> old;
    ImageOutcome current = ExtractTiff(image, old, limits);
    if (!current.ok() && current.status != kStatusImageNoProfile) return current;
    // Every page must read without a complaint before libtiff updates the file: once it has
    // begun, a failure leaves it with a directory it cannot write back when closed.
    {
        TiffFile file;
        file.data = image.data();
        file.size = image.size();
        file.maxSize = image.size();
        TiffHandle tiff = Open(file, "r", limits);
        if (!tiff) return Failure(kStatusImageDamaged, file, "libtiff cannot open it");
        uint32_t pages = 0;
        ImageOutcome counted = CountPages(tiff.get(), file, limits, pages);
        if (!counted.ok()) return counted;
    }

    out.assign(image.begin(), image.end());
    TiffFile file;
    file.data = out.data();
    file.size = out.size();
    file.storage = &out;
    // Each rewritten directory adds the profile and one directory's entries.
    file.maxSize = image.size() + (uint64_t(limits.maxPages) + 1) * (profile.size() + 65536);
    TiffHandle tiff = Open(file, "r+", limits);
    if (!tiff) return Failure(kStatusImageDamaged, file, "libtiff cannot open it");
    uint32_t pages = 0;
    ImageOutcome counted = CountPages(tiff.get(), file, limits, pages);
    if (!counted.ok()) return counted;

    for (uint32_t page = 0; page < pages; ++page) {
        if (!TIFFSetDirectory(tiff.get(), tdir_t(page))) {
            return Failure(kStatusImageDamaged, file, "a page cannot be read again");
        }
        Bytes own = PageProfile(tiff.get());
        bool sameAsOld = !old.empty() && std::equal(own.begin(), own.end(), old.begin(), old.end());
        if (!sameAsOld && !(old.empty() && page == 0)) continue;
        if (TIFFSetField(tiff.get(), TIFFTAG_ICCPROFILE, uint32_t(profile.size()),
                         profile.data()) != 1 ||
            TIFFRewriteDirectory(tiff.get()) != 1) {
            return Failure(kStatusImageDamaged, file, "libtiff cannot rewrite a page");
        }
    }
    if (TIFFFlush(tiff.get()) != 1)
        return Failure(kStatusImageDamaged, file, "libtiff cannot write");
    tiff.reset();
    if (!file.error.empty()) return Failure(kStatusImageDamaged, file, "");
    return Outcome(ImageFormat::Tiff, kStatusOk);
}

}  // namespace image_formats
