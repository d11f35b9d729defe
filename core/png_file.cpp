/*
 * Encodes RGB pixels as a PNG in memory with libpng, then hands the finished bytes to
 * replaceFileWith. The target is not touched until encoding has succeeded, so a libpng failure
 * cannot leave half a picture there.
 */
#include "core/png_file.h"

#include "core/replace_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <string>

namespace {

// libpng's writer into the byte string given as its I/O pointer.
void appendToBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// Nothing to flush in memory.
void noFlush(png_structp) {}

// The whole PNG file of width x height RGB pixels in `bytes`; false when
// libpng fails.
bool encodePng(int width, int height, const std::vector<uint8_t>& rgbTopDown, std::string& bytes) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // With no error handlers given, libpng reports an error by jumping back to this setjmp, which
    // then returns nonzero and frees both structs. It has to come before the writing calls below,
    // and the null checks before it, since png_jmpbuf needs a valid png.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &bytes, appendToBytes, noFlush);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int row = 0; row < height; ++row) {
        png_write_row(png, rgbTopDown.data() + static_cast<size_t>(row) * width * 3);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writePngRgb(const std::string& path, int width, int height, const std::vector<uint8_t>& rgbTopDown) {
    // Guards the row pointers in encodePng, which read width * 3 bytes per row without a check:
    // 1524 x 560 pixels need 2560320 bytes.
    if (width <= 0 || height <= 0 || rgbTopDown.size() < static_cast<size_t>(width) * height * 3) {
        std::fprintf(stderr, "velmorrow: no picture to write to %s\n", path.c_str());
        return false;
    }
    std::string bytes;
    if (!encodePng(width, height, rgbTopDown, bytes)) {
        std::fprintf(stderr, "velmorrow: cannot encode %s\n", path.c_str());
        return false;
    }
    std::string error;
    if (!replaceFileWith(path, bytes, error)) {
        std::fprintf(stderr, "velmorrow: cannot write %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}
