/*
 * Encodes generated pictures as JPEG files for the rendering tests and hands out paths in a
 * temporary directory that lasts as long as the program: scratchPath names a file there, and
 * writeJpeg fills one from a callback asked for each pixel.
 */
#include "render_fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include <jpeglib.h>
#include <unistd.h>

namespace renderfixtures {

namespace {

// A directory made on first use and removed with everything in it when the
// test program ends.
struct ScratchDirectory {
    std::string path;
    ScratchDirectory() {
        // mkdtemp replaces the X's in place, so this must be a writable array and not a string
        // literal.
        char pattern[] = "/tmp/velmorrow-render-XXXXXX";
        const char* made = mkdtemp(pattern);
        path = made ? made : "";
    }
    ~ScratchDirectory() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        if (!path.empty()) {
            std::filesystem::remove_all(path, ignored);
        }
    }
};

}  // namespace

std::string scratchPath(const std::string& name) {
    static const ScratchDirectory dir;
    return dir.path + "/" + name;
}

bool writeJpeg(const std::string& path, int width, int height, int components, const PixelFunction& pixel) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error handler must be set before jpeg_create_compress, which may already report through
    // it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    // jpeg_set_defaults picks reduced chroma resolution for colour, so the factors are reset after
    // it and before compression starts.
    for (int c = 0; c < info.num_components; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(width) * components);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char rgb[3] = {0, 0, 0};
            pixel(x, y, rgb);
            for (int c = 0; c < components; ++c) {
                row[static_cast<size_t>(x) * components + c] = rgb[c];
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // fclose writes out the last buffered bytes, so a full disk may only show here.
    return std::fclose(file) == 0;
}

}  // namespace renderfixtures
