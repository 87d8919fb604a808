#include "model/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

// The system's own limit on links followed in one path.
constexpr int kMaxLinkHops = 40;

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool WriteAll(int fd, const uint8_t* bytes, size_t n) {
    while (n > 0) {
        const ssize_t written = ::write(fd, bytes, n);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = ENOSPC;
            return false;
        }
        bytes += written;
        n -= size_t(written);
    }
    return true;
}

mode_t NewFileMode(const struct stat* existing) {
    if (existing) return existing->st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Ignores the file-size limit signal while it lives: a write past the limit then fails with
// EFBIG instead of ending the program.
class FileSizeSignalIgnored {
public:
    FileSizeSignalIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        saved_ = ::sigaction(SIGXFSZ, &ignore, &previous_) == 0;
    }
    ~FileSizeSignalIgnored() {
        if (saved_) ::sigaction(SIGXFSZ, &previous_, nullptr);
    }
    FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
    FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

private:
    struct sigaction previous_ {};
    bool saved_ = false;
};

// The id of the process that made a save temporary of that name, or 0 for another name.
pid_t TemporaryOwner(const char* name) {
    const size_t prefix = std::strlen(kSaveTemporaryPrefix);
    if (std::strncmp(name, kSaveTemporaryPrefix, prefix) != 0) return 0;
    char* end = nullptr;
    const long pid = std::strtol(name + prefix, &end, 10);
    if (end == name + prefix || *end != '-' || std::strlen(end + 1) != 6 || pid <= 0) return 0;
    return pid_t(pid);
}

bool ProcessRuns(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

}  // namespace

iccStatus FileOpenErrorFor(int error) {
    if (error == ENOENT) return kStatusFileError.Because("the file does not exist");
    if (error == EISDIR) return kStatusFileError.Because("it is a folder");
    return FileErrorFor(error);
}

iccStatus FileErrorFor(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return kStatusFileError.Because("no space left on the disk");
        case EFBIG:
            return kStatusFileError.Because("the file would exceed the file-size limit");
        case EACCES:
        case EPERM:
            return kStatusFileError.Because("permission denied");
        case EROFS:
            return kStatusFileError.Because("the file system is read-only");
        case ENOENT:
        case ENOTDIR:
            return kStatusFileError.Because("the folder does not exist");
        case ENAMETOOLONG:
            return kStatusFileError.Because("the file name is too long");
        case ELOOP:
            return kStatusFileError.Because("too many symbolic links");
        case EIO:
            return kStatusFileError.Because("input/output error");
        default:
            return kStatusFileError;
    }
}

std::string FollowLinks(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat link {};
        if (::lstat(current.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return current;
        std::string target(size_t(link.st_size > 0 ? link.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n < 0 || size_t(n) >= target.size()) return current;
        target.resize(size_t(n));
        current = target.front() == '/' ? target : FolderOf(current) + "/" + target;
    }
    return current;
}

void RemoveStaleSaveTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t owner = TemporaryOwner(entry->d_name);
        // One of our own from before this save (this process saves one file at a time), or
        // of a process that has ended.
        if (owner == 0 || (owner != self && ProcessRuns(owner))) continue;
        const std::string path = folder + "/" + entry->d_name;
        struct stat file {};
        if (::lstat(path.c_str(), &file) == 0 && S_ISREG(file.st_mode)) ::unlink(path.c_str());
    }
    ::closedir(dir);
}

iccStatus ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (path.empty()) return FileErrorFor(ENOENT);
    const std::string target = FollowLinks(path);
    struct stat existing {};
    // Still a link after as many hops as the system follows: a loop, never replaced.
    if (::lstat(target.c_str(), &existing) == 0 && S_ISLNK(existing.st_mode))
        return FileErrorFor(ELOOP);
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        return kStatusFileError.Because("it is not a regular file");
    }
    // A file that exists but may not be written keeps refusing the save.
    if (exists && ::access(target.c_str(), W_OK) != 0) return FileErrorFor(errno);
    const std::string folder = FolderOf(target);
    RemoveStaleSaveTemporaries(folder);

    std::string name = folder + "/" + kSaveTemporaryPrefix + std::to_string(::getpid()) + "-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return FileErrorFor(errno);
    int error = 0;
    {
        const FileSizeSignalIgnored ignored;
        if (::fchmod(fd, NewFileMode(exists ? &existing : nullptr)) != 0 ||
            !WriteAll(fd, bytes.data(), bytes.size()) || ::fsync(fd) != 0)
            error = errno;
    }
    // The owner of a file replaced by someone allowed to (the administrator) stays its owner.
    if (exists && error == 0 &&
        (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid())) {
        if (::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
            // Not allowed: the new file belongs to whoever saved it.
        }
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(name.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(name.c_str());
        return FileErrorFor(error);
    }
    // The rename itself reaches the disk with the folder.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return kStatusOk;
}
