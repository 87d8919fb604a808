#include "images/image_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include "images/image_formats.h"
#include "model/file_replace.h"

namespace {

// Enough for every format's signature, the HEIF brand included.
constexpr size_t kSignatureBytes = 16;
// The first part of a JPEG read for its profile; doubled until it holds the whole header.
constexpr uint64_t kFirstJpegHeaderRead = uint64_t(256) << 10;

ImageOutcome FileFailure(const std::string& path, bool writing, iccStatus cause,
                         ImageFormat format = ImageFormat::Unknown) {
    ImageOutcome outcome{kStatusFileError, format, cause.reason() ? cause.reason() : ""};
    outcome.file = path;
    outcome.writing = writing;
    return outcome;
}

// The words of a failed read: the ones a save uses, but a missing file is no missing folder.
iccStatus ReadErrorFor(int error) {
    if (error == ENOENT) return kStatusFileError.Because("the file does not exist");
    if (error == EISDIR) return kStatusFileError.Because("it is a folder");
    return FileErrorFor(error);
}

// Closes a descriptor when it goes.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Reads up to limit bytes (the whole file when it is smaller) into bytes.
ImageOutcome ReadFilePrefix(const std::string& path, int fd, uint64_t size, uint64_t limit,
                            std::vector<uint8_t>& bytes) {
    const uint64_t wanted = std::min(size, limit);
    try {
        bytes.resize(size_t(wanted));
    } catch (const std::bad_alloc&) {
        ImageOutcome outcome{kStatusNoMemory, ImageFormat::Unknown, {}};
        outcome.file = path;
        return outcome;
    }
    uint64_t done = 0;
    while (done < wanted) {
        const ssize_t got = ::pread(fd, bytes.data() + done, size_t(wanted - done), off_t(done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return FileFailure(path, false, ReadErrorFor(errno));
        // A file that shrank while it was read ends early: read what it is now.
        if (got == 0) break;
        done += uint64_t(got);
    }
    bytes.resize(size_t(done));
    return ImageOutcome{kStatusOk, DetectImageFormat(bytes), {}};
}

// The file's bytes: all of them, or with headerOnly the part a profile is read from where
// the format says how much that is (a JPEG's segments before its first scan).
ImageOutcome ReadImageFile(const std::string& path, std::vector<uint8_t>& bytes,
                           bool headerOnly = false) {
    // Not blocking: a pipe or device named by mistake is refused instead of waited on.
    Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    struct stat status {};
    if (file.fd < 0) return FileFailure(path, false, ReadErrorFor(errno));
    if (::fstat(file.fd, &status) != 0) return FileFailure(path, false, ReadErrorFor(errno));
    if (S_ISDIR(status.st_mode)) return FileFailure(path, false, ReadErrorFor(EISDIR));
    if (!S_ISREG(status.st_mode)) {
        return FileFailure(path, false, kStatusFileError.Because("it is not a regular file"));
    }
    const uint64_t size = uint64_t(status.st_size);
    if (size > kMaxImageFileBytes) {
        ImageOutcome outcome{
            kStatusImageTooLarge, ImageFormat::Unknown,
            "it is larger than " + std::to_string(kMaxImageFileBytes >> 30) + " GiB"};
        outcome.file = path;
        return outcome;
    }
    if (!headerOnly) return ReadFilePrefix(path, file.fd, size, size, bytes);
    for (uint64_t limit = kFirstJpegHeaderRead;; limit *= 2) {
        ImageOutcome read = ReadFilePrefix(path, file.fd, size, limit, bytes);
        if (!read.ok() || read.format != ImageFormat::Jpeg || bytes.size() < limit ||
            image_formats::JpegHeaderComplete(bytes)) {
            // Other formats are read whole.
            if (read.ok() && read.format != ImageFormat::Jpeg && bytes.size() < size) {
                return ReadFilePrefix(path, file.fd, size, size, bytes);
            }
            return read;
        }
    }
}

// A failure of the bytes in memory concerns the image they were read from.
ImageOutcome OfImage(ImageOutcome outcome, const std::string& imagePath) {
    if (!outcome.ok() && outcome.file.empty()) outcome.file = imagePath;
    return outcome;
}

ImageOutcome WriteCopyOf(const std::string& imagePath, const std::span<const uint8_t>* profile,
                         const std::string& outPath, const ImageLimits& limits) {
    std::vector<uint8_t> bytes;
    ImageOutcome read = ReadImageFile(imagePath, bytes);
    if (!read.ok()) return read;
    std::vector<uint8_t> copy;
    ImageOutcome written =
        profile ? EmbedProfile(bytes, *profile, copy, limits) : RemoveProfile(bytes, copy, limits);
    if (!written.ok()) return OfImage(written, imagePath);
    bytes.clear();
    bytes.shrink_to_fit();
    ImageOutcome saved = WriteImageOutput(outPath, copy, written.format);
    return saved.ok() ? written : saved;
}

}  // namespace

ImageFormat ImageFileFormat(const std::string& path) {
    // Only a regular file is looked into, and without waiting: opening a FIFO would hold the
    // caller until a writer came, and reading it would take bytes no later reader sees.
    Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0) return ImageFormat::Unknown;
    struct stat status {};
    if (::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode)) return ImageFormat::Unknown;
    uint8_t start[kSignatureBytes] = {};
    const ssize_t got = ::pread(file.fd, start, sizeof start, 0);
    return DetectImageFormat(std::span<const uint8_t>(start, got > 0 ? size_t(got) : 0));
}

ImageOutcome ExtractProfileFromFile(const std::string& path, std::vector<uint8_t>& profile,
                                    const ImageLimits& limits) {
    profile.clear();
    std::vector<uint8_t> bytes;
    ImageOutcome read = ReadImageFile(path, bytes, true);
    if (!read.ok()) return read;
    return OfImage(ExtractProfile(bytes, profile, limits), path);
}

ImageOutcome EmbedProfileIntoFile(const std::string& imagePath, std::span<const uint8_t> profile,
                                  const std::string& outPath, const ImageLimits& limits) {
    return WriteCopyOf(imagePath, &profile, outPath, limits);
}

ImageOutcome RemoveProfileFromFile(const std::string& imagePath, const std::string& outPath,
                                   const ImageLimits& limits) {
    return WriteCopyOf(imagePath, nullptr, outPath, limits);
}

ImageOutcome WriteImageOutput(const std::string& path, const std::vector<uint8_t>& bytes,
                              ImageFormat format) {
    const iccStatus saved = ReplaceFile(path, bytes);
    if (saved.failed()) return FileFailure(path, true, saved, format);
    return ImageOutcome{kStatusOk, format, {}};
}
