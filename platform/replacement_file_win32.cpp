// Replacement files on Windows: CreateFileW with CREATE_NEW, FlushFileBuffers,
// MoveFileExW with MOVEFILE_WRITE_THROUGH.
#include "platform/replacement_file.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <system_error>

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
        std::seed_seq seed{device(), static_cast<unsigned>(GetCurrentProcessId()), static_cast<unsigned>(now),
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
    return std::system_category().message(static_cast<int>(GetLastError()));
}

HANDLE handleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

ReplacementFile::~ReplacementFile() {
    close();
    if (removeAtEnd_) {
        DeleteFileW(path_.c_str());
    }
}

bool ReplacementFile::create(const std::filesystem::path& target, std::string& error) {
    target_ = target;
    for (int i = 0; i < kNameTries; ++i) {
        std::filesystem::path candidate = target;
        candidate += "." + uniqueTag() + ".partial";
        // CREATE_NEW fails on any existing name, a link's included.
        const HANDLE file = CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS) {
            continue;
        }
        if (file == INVALID_HANDLE_VALUE) {
            error = reason();
            return false;
        }
        handle_ = reinterpret_cast<std::intptr_t>(file);
        path_ = candidate;
        removeAtEnd_ = true;
        return true;
    }
    error = "no free name for a temporary file beside it";
    return false;
}

bool ReplacementFile::write(const void* data, size_t size, std::string& error) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(handleOf(handle_), bytes, chunk, &written, nullptr) || written == 0) {
            error = reason();
            return false;
        }
        bytes += written;
        size -= written;
    }
    return true;
}

int64_t ReplacementFile::seek(int64_t offset, int whence) {
    const DWORD method = whence == SEEK_SET ? FILE_BEGIN : whence == SEEK_CUR ? FILE_CURRENT : FILE_END;
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    LARGE_INTEGER position;
    if (!SetFilePointerEx(handleOf(handle_), distance, &position, method)) {
        return -1;
    }
    return position.QuadPart;
}

bool ReplacementFile::commit(std::string& error) {
    // On disk before the rename, and the rename itself on disk before the
    // call returns: after a power cut the target is the earlier file or the
    // whole new one.
    if (!FlushFileBuffers(handleOf(handle_))) {
        error = reason();
        return false;
    }
    close();
    if (!MoveFileExW(path_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = reason();
        return false;
    }
    removeAtEnd_ = false;
    return true;
}

void ReplacementFile::keep() {
    close();
    removeAtEnd_ = false;
}

void ReplacementFile::close() {
    if (handle_ != -1) {
        CloseHandle(handleOf(handle_));
        handle_ = -1;
    }
}

}  // namespace platform
