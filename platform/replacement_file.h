// A file written whole beside its target and then put in the target's place:
// two runs writing the same target never share it, a failure leaves an
// earlier file as it was, and once it is in place it is on disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace platform {

class ReplacementFile {
public:
    ReplacementFile() = default;
    // Removes the file unless it took the target's place or was kept.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Creates the file, empty, in the target's folder under a name of its own
    // (TARGET.XXXXXX.partial): made new by this call, never an existing file
    // or a link planted there. It carries the permission bits of the file at
    // `target` where there is one. False with the reason in `error`.
    bool create(const std::filesystem::path& target, std::string& error);

    // Appends `size` bytes at the write position. False with the reason.
    bool write(const void* data, size_t size, std::string& error);

    // Moves the write position as fseek does (SEEK_SET, SEEK_CUR, SEEK_END);
    // returns the new position, or -1.
    int64_t seek(int64_t offset, int whence);

    // Puts the file on disk, renames it over the target (a link there is
    // replaced, not followed) and puts the rename on disk too. False with the
    // reason: the target is as it was and the file stays under its own name.
    bool commit(std::string& error);

    // Leaves the file under its own name (a finished video that could not
    // take the target's place is not thrown away).
    void keep();

    // Where the file is while it is written.
    const std::filesystem::path& path() const { return path_; }

private:
    void close();

    std::filesystem::path target_;
    std::filesystem::path path_;
    std::intptr_t handle_ = -1;
    bool removeAtEnd_ = false;
};

}  // namespace platform
