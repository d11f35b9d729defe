// libFuzzer target: any bytes through the JPEG readers (the general one and
// the alpha one, which goes through the colour one). A rejected file must come
// back as a failed read with nothing allocated.
#include "assets/jpeg_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {
std::string inputPath;
}

// A scratch file for the inputs (the readers take a path), and the readers'
// stderr lines sent to /dev/null; sanitizer reports still reach fd 2.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Memory-backed when possible: every input is written once and read twice.
    const bool shm = access("/dev/shm", W_OK) == 0;
    char pattern[64];
    std::snprintf(pattern, sizeof pattern, "%s/velmorrow_fuzz_jpeg_XXXXXX", shm ? "/dev/shm" : "/tmp");
    const int fd = mkstemp(pattern);
    if (fd < 0) std::abort();
    close(fd);
    inputPath = pattern;
    stderr = std::fopen("/dev/null", "w");
    std::atexit([] { unlink(inputPath.c_str()); });
    return 0;
}

// Writes one input to the scratch file.
static void writeInput(const uint8_t* data, size_t size) {
    FILE* file = std::fopen(inputPath.c_str(), "wb");
    if (file == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
}

// Checks the promise of every reader: success means a block of the stated
// size, failure means no block.
static void checkRead(bool ok, const Image& image) {
    if (!ok) {
        if (image.pixels != nullptr) __builtin_trap();
        return;
    }
    if (image.width <= 0 || image.height <= 0 || image.pixels == nullptr) __builtin_trap();
    // Touch the first and last byte so ASan checks the block's extent.
    const size_t bytes = static_cast<size_t>(image.width) * image.height * image.components;
    volatile unsigned char edge = image.pixels[0] ^ image.pixels[bytes - 1];
    (void)edge;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeInput(data, size);
    Image image;
    bool ok = readJpeg(inputPath.c_str(), image);
    checkRead(ok, image);
    const bool colour = ok && image.components == 3;
    releaseImage(image);
    if (colour) {
        ok = readJpegRgba(inputPath.c_str(), image);
        checkRead(ok, image);
        if (!ok || image.components != 4) __builtin_trap();
        releaseImage(image);
    }
    return 0;
}
