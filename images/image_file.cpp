#include "images/image_file.h"

#include <fcntl.h>
#include <sys/mman.h>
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
// The first part of a JPEG read for its profile; more is read as its segments ask for it.
constexpr uint64_t kFirstJpegHeaderRead = uint64_t(256) << 10;
// Reads of a file's structure go through a window of this many bytes, so that a walk over many
// small chunk headers costs one read per window, not one per header.
constexpr uint64_t kReadWindowBytes = uint64_t(64) << 10;

ImageOutcome FileFailure(const std::string& path, bool writing, iccStatus cause,
                         ImageFormat format = ImageFormat::Unknown) {
    ImageOutcome outcome{kStatusFileError, format, cause.reason() ? cause.reason() : ""};
    outcome.file = path;
    outcome.writing = writing;
    return outcome;
}

// The words of a failed read: the ones a save uses, but a missing file is no missing folder.
iccStatus ReadErrorFor(int error) {
    return FileOpenErrorFor(error);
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

// The file opened for reading, once it is known to be a regular file within the size limit.
ImageOutcome OpenImageFile(const std::string& path, Descriptor& file, uint64_t& size) {
    // Not blocking: a pipe or device named by mistake is refused instead of waited on.
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat status {};
    if (file.fd < 0) return FileFailure(path, false, ReadErrorFor(errno));
    if (::fstat(file.fd, &status) != 0) return FileFailure(path, false, ReadErrorFor(errno));
    if (S_ISDIR(status.st_mode)) return FileFailure(path, false, ReadErrorFor(EISDIR));
    if (!S_ISREG(status.st_mode)) {
        return FileFailure(path, false, kStatusFileError.Because("it is not a regular file"));
    }
    size = uint64_t(status.st_size);
    if (size > kMaxImageFileBytes) {
        ImageOutcome outcome{
            kStatusImageTooLarge, ImageFormat::Unknown,
            "it is larger than " + std::to_string(kMaxImageFileBytes >> 30) + " GiB"};
        outcome.file = path;
        return outcome;
    }
    return ImageOutcome{kStatusOk, ImageFormat::Unknown, {}};
}

// Every byte of the file.
ImageOutcome ReadImageFile(const std::string& path, std::vector<uint8_t>& bytes) {
    Descriptor file;
    uint64_t size = 0;
    ImageOutcome opened = OpenImageFile(path, file, size);
    if (!opened.ok()) return opened;
    return ReadFilePrefix(path, file.fd, size, size, bytes);
}

// An open file as a source of bytes for a walk of its structure, read through a window.
class FileSource final : public image_formats::ImageSource {
public:
    FileSource(int fd, uint64_t size) : fd_(fd), size_(size) {}
    uint64_t size() const override { return size_; }
    bool Read(uint64_t at, uint64_t n, uint8_t* out) override {
        if (at > size_ || n > size_ - at) return false;
        if (n > kReadWindowBytes) return ReadDirect(at, n, out);
        if (at < windowAt_ || at + n > windowAt_ + window_.size()) {
            window_.resize(size_t(std::min(kReadWindowBytes, size_ - at)));
            windowAt_ = at;
            if (!ReadDirect(at, window_.size(), window_.data())) {
                window_.clear();
                return false;
            }
        }
        std::copy_n(window_.begin() + ptrdiff_t(at - windowAt_), size_t(n), out);
        return true;
    }
    // The system's error of a read that failed (0 for a file that ended early).
    int error() const { return error_; }

private:
    bool ReadDirect(uint64_t at, uint64_t n, uint8_t* out) {
        uint64_t done = 0;
        while (done < n) {
            const ssize_t got = ::pread(fd_, out + done, size_t(n - done), off_t(at + done));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) error_ = errno;
            if (got <= 0) return false;
            done += uint64_t(got);
        }
        return true;
    }

    int fd_;
    uint64_t size_;
    std::vector<uint8_t> window_;
    uint64_t windowAt_ = 0;
    int error_ = 0;
};

// Memory the size of a file whose pages cost nothing until bytes are read into them: the start
// of a JPEG grows into it without ever being copied.
class LazyBuffer {
public:
    explicit LazyBuffer(uint64_t size) : size_(size) {
        if (size == 0) return;
        void* pages = ::mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (pages != MAP_FAILED) data_ = static_cast<uint8_t*>(pages);
    }
    ~LazyBuffer() {
        if (data_) ::munmap(data_, size_t(size_));
    }
    LazyBuffer(const LazyBuffer&) = delete;
    LazyBuffer& operator=(const LazyBuffer&) = delete;
    uint8_t* data() const { return data_; }
    bool ok() const { return data_ != nullptr || size_ == 0; }

private:
    uint8_t* data_ = nullptr;
    uint64_t size_;
};

// The profile of a JPEG file from its segments before the first scan, read as far as they go
// and no further; the scans are never read.
ImageOutcome ExtractJpegFile(const std::string& path, FileSource& source,
                             std::vector<uint8_t>& profile, const ImageLimits& limits) {
    const uint64_t size = source.size();
    LazyBuffer buffer(size);
    if (!buffer.ok()) return ImageOutcome{kStatusNoMemory, ImageFormat::Jpeg, {}};
    uint64_t loaded = 0;
    auto loadTo = [&](uint64_t end) {
        if (!source.Read(loaded, end - loaded, buffer.data() + loaded)) return false;
        loaded = end;
        return true;
    };
    if (!loadTo(std::min(size, kFirstJpegHeaderRead))) {
        return FileFailure(path, false, ReadErrorFor(source.error() ? source.error() : EIO));
    }
    for (;;) {
        const uint64_t needed =
            image_formats::JpegHeaderBytesNeeded(std::span<const uint8_t>(buffer.data(), loaded));
        if (needed == 0 || loaded == size) break;
        // A quarter more at least: a header of many small segments is walked a few times over,
        // not once per segment.
        if (!loadTo(std::min(size, std::max(needed, loaded + loaded / 4)))) {
            return FileFailure(path, false, ReadErrorFor(source.error() ? source.error() : EIO));
        }
    }
    return image_formats::ExtractJpeg(std::span<const uint8_t>(buffer.data(), loaded), profile,
                                      limits);
}

// The profile of the file as the container's structure gives it, reading only that structure
// where the format allows (JPEG, WebP); other formats are read whole.
ImageOutcome ExtractFromFile(const std::string& path, std::vector<uint8_t>& profile,
                             const ImageLimits& limits) {
    Descriptor file;
    uint64_t size = 0;
    ImageOutcome opened = OpenImageFile(path, file, size);
    if (!opened.ok()) return opened;
    FileSource source(file.fd, size);
    uint8_t start[kSignatureBytes] = {};
    const uint64_t signature = std::min<uint64_t>(size, sizeof start);
    if (!source.Read(0, signature, start)) {
        return FileFailure(path, false, ReadErrorFor(source.error() ? source.error() : EIO));
    }
    const ImageFormat format = DetectImageFormat(std::span<const uint8_t>(start, signature));
    ImageOutcome outcome;
    if (format == ImageFormat::Jpeg) {
        outcome = ExtractJpegFile(path, source, profile, limits);
        if (!outcome.file.empty()) return outcome;
    } else if (format == ImageFormat::WebP) {
        outcome = image_formats::ExtractWebP(source, profile, limits);
        if (!outcome.ok() && source.error()) {
            return FileFailure(path, false, ReadErrorFor(source.error()), format);
        }
    } else {
        std::vector<uint8_t> bytes;
        ImageOutcome read = ReadFilePrefix(path, file.fd, size, size, bytes);
        if (!read.ok()) return read;
        return ExtractProfile(bytes, profile, limits);
    }
    if (outcome.format == ImageFormat::Unknown) outcome.format = format;
    // The container's bytes are gone by now: the checks hold only the profile and the model.
    return image_formats::CheckExtractedProfile(outcome, profile, limits);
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
    ImageOutcome outcome = ExtractFromFile(path, profile, limits);
    if (!outcome.ok()) profile.clear();
    return OfImage(outcome, path);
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
