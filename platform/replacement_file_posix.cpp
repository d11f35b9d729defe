// Replacement files on POSIX: open with O_EXCL and O_NOFOLLOW, fsync, rename.
#include "platform/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstring>
#include <random>

namespace platform {

namespace {

// Names tried before giving up: another file holding each of them is
// already beyond chance.
constexpr int kNameTries = 100;

// Six letters or digits that no other run picks alike.
std::string uniqueTag() {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937_64 generator = [] {
        std::random_device device;
        const auto now = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        std::seed_seq seed{device(), device(), static_cast<unsigned>(getpid()), static_cast<unsigned>(now),
                           static_cast<unsigned>(now >> 32)};
        return std::mt19937_64(seed);
    }();
    std::string tag(6, '0');
    for (char& c : tag) {
        c = kLetters[generator() % (sizeof kLetters - 1)];
    }
    return tag;
}

std::string reason() {
    return std::strerror(errno);
}

// Puts the folder's entries on disk, the rename among them. Some file
// systems cannot sync a folder; the file itself is on disk by then.
void syncFolder(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        ::close(fd);
    }
}

}  // namespace

ReplacementFile::~ReplacementFile() {
    close();
    if (removeAtEnd_) {
        unlink(path_.c_str());
    }
}

bool ReplacementFile::create(const std::filesystem::path& target, std::string& error) {
    target_ = target;
    // The earlier file's bits, through a link to it; a new file gets the
    // usual 0666 less the umask.
    struct stat earlier {};
    const bool keepsBits = stat(target.c_str(), &earlier) == 0 && S_ISREG(earlier.st_mode);
    for (int i = 0; i < kNameTries; ++i) {
        std::filesystem::path candidate = target;
        candidate += "." + uniqueTag() + ".partial";
        const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            keepsBits ? 0600 : 0666);
        if (fd < 0 && errno == EEXIST) {
            continue;
        }
        if (fd < 0) {
            error = reason();
            return false;
        }
        handle_ = fd;
        path_ = candidate;
        removeAtEnd_ = true;
        if (keepsBits && fchmod(fd, earlier.st_mode & 07777) != 0) {
            error = reason();
            return false;
        }
        return true;
    }
    error = "no free name for a temporary file beside it";
    return false;
}

bool ReplacementFile::write(const void* data, size_t size, std::string& error) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(static_cast<int>(handle_), bytes, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            error = written < 0 ? reason() : "nothing could be written";
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

int64_t ReplacementFile::seek(int64_t offset, int whence) {
    return lseek(static_cast<int>(handle_), static_cast<off_t>(offset), whence);
}

bool ReplacementFile::commit(std::string& error) {
    // On disk before the rename: after a power cut the target is the earlier
    // file or the whole new one, never an empty one.
    int status = 0;
    while ((status = fsync(static_cast<int>(handle_))) != 0 && errno == EINTR) {
    }
    if (status != 0) {
        error = reason();
        return false;
    }
    const int fd = static_cast<int>(handle_);
    handle_ = -1;
    if (::close(fd) != 0) {
        error = reason();
        return false;
    }
    if (std::rename(path_.c_str(), target_.c_str()) != 0) {
        error = reason();
        return false;
    }
    removeAtEnd_ = false;
    syncFolder(target_);
    return true;
}

void ReplacementFile::keep() {
    close();
    removeAtEnd_ = false;
}

void ReplacementFile::close() {
    if (handle_ >= 0) {
        ::close(static_cast<int>(handle_));
        handle_ = -1;
    }
}

}  // namespace platform
