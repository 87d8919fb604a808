/*
 * Reads an image file whole into memory, passes the bytes to ExtractProfile or EmbedProfile, and
 * for embedding writes the finished copy through ReplaceFile. Both file operations begin with
 * ReadImageFile and return its outcome unchanged when it fails. Nothing is written until the copy
 * has been built and accepted, so a failed embed leaves outPath untouched. ImageFileFormat is the
 * cheap route: it reads just the first bytes.
 */
#include "images/image_file.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>

#include "model/file_replace.h"
#include "model/profile.h"

namespace {

// Enough for every format's signature, the HEIF brand included.
constexpr size_t kSignatureBytes = 16;

ImageOutcome ReadImageFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    // What file_size gives for a directory is up to the implementation, so success there does not
    // prove a readable file.
    if (error || std::filesystem::is_directory(path, error)) {
        return ImageOutcome{kStatusFileError, ImageFormat::Unknown, "cannot read " + path};
    }
    // Compared at full width, before the casts to size_t and streamsize below. A file of exactly 2
    // GiB still passes.
    if (size > kMaxImageFileBytes) {
        return ImageOutcome{
            kStatusImageTooLarge, ImageFormat::Unknown,
            path + " is larger than " + std::to_string(kMaxImageFileBytes >> 30) + " GiB"};
    }
    std::ifstream in(path, std::ios::binary);
    try {
        bytes.resize(size_t(size));
    } catch (const std::bad_alloc&) {
        return ImageOutcome{kStatusNoMemory, ImageFormat::Unknown, {}};
    }
    // Also catches a file that could not be opened, since a failed stream reads nothing, and one
    // that shrank after its size was taken.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) {
        return ImageOutcome{kStatusFileError, ImageFormat::Unknown, "cannot read " + path};
    }
    // Ok means only that the bytes were read: the format may still be Unknown, which
    // ExtractProfile and EmbedProfile report themselves.
    return ImageOutcome{kStatusOk, DetectImageFormat(bytes), {}};
}

}  // namespace

ImageFormat ImageFileFormat(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    uint8_t start[kSignatureBytes] = {};
    in.read(reinterpret_cast<char*>(start), sizeof start);
    // Only the bytes really read are examined: a 3-byte file gives a 3-byte span, and one that
    // cannot be opened gives an empty span and so Unknown.
    return DetectImageFormat(std::span<const uint8_t>(start, size_t(in.gcount())));
}

ImageOutcome ExtractProfileFromFile(const std::string& path, std::vector<uint8_t>& profile,
                                    const ImageLimits& limits) {
    profile.clear();
    std::vector<uint8_t> bytes;
    ImageOutcome read = ReadImageFile(path, bytes);
    if (!read.ok()) return read;
    return ExtractProfile(bytes, profile, limits);
}

ImageOutcome EmbedProfileIntoFile(const std::string& imagePath, std::span<const uint8_t> profile,
                                  const std::string& outPath, const ImageLimits& limits) {
    std::vector<uint8_t> bytes;
    ImageOutcome read = ReadImageFile(imagePath, bytes);
    if (!read.ok()) return read;
    std::vector<uint8_t> copy;
    ImageOutcome embedded = EmbedProfile(bytes, profile, copy, limits);
    if (!embedded.ok()) return embedded;
    // The copy no longer needs the source image, which may be up to 2 GiB. clear() alone would
    // keep the capacity.
    bytes.clear();
    bytes.shrink_to_fit();
    if (ReplaceFile(outPath, copy) != kStatusOk) {
        return ImageOutcome{kStatusFileError, embedded.format, "cannot write " + outPath};
    }
    return embedded;
}
