#include "core/replace_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace {

// The system's reason for the last failed call, or a general one.
std::string lastReason() {
    return errno != 0 ? std::strerror(errno) : "input/output error";
}

}  // namespace

std::filesystem::path replacementPath(const std::filesystem::path& target) {
    std::filesystem::path partial = target;
    partial += ".partial";
    return partial;
}

bool replaceFileWith(const std::filesystem::path& target, std::string_view bytes, std::string& error) {
    const std::filesystem::path partial = replacementPath(target);
    errno = 0;
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = lastReason();
        return false;
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (out.fail()) {
        error = lastReason();
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        return false;
    }
    if (!moveIntoPlace(partial, target, error)) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        return false;
    }
    return true;
}

bool moveIntoPlace(const std::filesystem::path& from, const std::filesystem::path& target, std::string& error) {
    // libstdc++ renames with rename(2) on Linux and with MoveFileExW and
    // MOVEFILE_REPLACE_EXISTING on Windows: an earlier file goes on both.
    std::error_code failure;
    std::filesystem::rename(from, target, failure);
    if (failure) {
        error = failure.message();
        return false;
    }
    return true;
}

bool canReplaceFile(const std::filesystem::path& target, std::string& error) {
    std::error_code ignored;
    if (std::filesystem::is_directory(target, ignored)) {
        error = "it is a folder";
        return false;
    }
    const std::filesystem::path partial = replacementPath(target);
    errno = 0;
    std::ofstream probe(partial, std::ios::binary | std::ios::trunc);
    if (!probe) {
        error = lastReason();
        return false;
    }
    probe.close();
    std::filesystem::remove(partial, ignored);
    return true;
}
