// Files for tests: scratch paths and JPEG pictures written with libjpeg.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testfiles {

// A fresh path under GoogleTest's temporary directory, unique per process.
std::string scratchPath(const std::string& name);

// A fresh directory under /tmp named `prefix` plus six random characters,
// removed with everything in it when the object goes. The path is empty when
// the directory could not be made (and nothing is removed then).
class ScratchDir {
public:
    explicit ScratchDir(const std::string& prefix = "velmorrow-test") {
        std::string pattern = "/tmp/" + prefix + "-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~ScratchDir() {
        if (!path_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Fills the `components` bytes of the pixel at column x, row y from the top.
using PixelFunction = std::function<void(int x, int y, unsigned char* pixel)>;

// Writes a baseline JPEG at quality 100 with no chroma subsampling, so flat
// 8x8 blocks come back within a level or two. components is 1 (grey), 3 (RGB)
// or 4 (CMYK).
bool writeJpeg(const std::string& path, int width, int height, int components, const PixelFunction& pixel);

// Writes into `directory` a show directory whose data/ links every file of
// showDirectory/data but `picture`, which is a black size x size JPEG there:
// frames rendered in it differ from the real ones exactly where that picture
// shows. Returns false when it could not be made.
bool makeShowWithBlackPicture(const std::filesystem::path& directory, const std::filesystem::path& showDirectory,
                              const std::string& picture, int size);

// Reads an 8-bit PNG as RGB rows from the top; empty when the file cannot be
// read or, with an expected size given (both > 0), when it has another size.
std::vector<uint8_t> readRgbPng(const std::string& path, int& width, int& height, int expectedWidth = 0,
                                int expectedHeight = 0);

}  // namespace testfiles
