/*
 * Makes and reads the picture files that tests work with: JPEGs written through libjpeg from a
 * per-pixel callback, PNGs read through libpng's simplified interface, and a linked copy of a
 * show's data with one picture blacked out. Failures that the code catches come back as false or
 * an empty vector.
 */
#include "support/test_files.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <unistd.h>

namespace testfiles {

std::string scratchPath(const std::string& name) {
    // Only a name is made here, not a file. The process id keeps parallel test processes apart,
    // the serial repeated calls with the same name.
    static int serial = 0;
    return testing::TempDir() + "velmorrow_" + std::to_string(::getpid()) + "_" + std::to_string(serial++) + "_" + name;
}

bool writeJpeg(const std::string& path, int width, int height, int components, const PixelFunction& pixel) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // libjpeg's standard handler ends the whole process on a fatal error, so false is returned
    // only when the file cannot be opened or closed.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    // Needs in_color_space set first, as it derives the stored components from it. Quality and
    // sampling factors come after, or the defaults would overwrite them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    for (int c = 0; c < info.num_components; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(width) * components);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixel(x, y, &row[static_cast<size_t>(x) * components]);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(file) == 0;
}

std::vector<uint8_t> readRgbPng(const std::string& path, int& width, int& height, int expectedWidth,
                                int expectedHeight) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return {};
    }
    image.format = PNG_FORMAT_RGB;
    const bool sizeChecked = expectedWidth > 0 && expectedHeight > 0;
    if (sizeChecked && (static_cast<int>(image.width) != expectedWidth ||
                        static_cast<int>(image.height) != expectedHeight)) {
        // Needed on this path only: png_image_finish_read releases the image itself, even when it
        // fails.
        png_image_free(&image);
        return {};
    }
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, so 640x480 gives 640 * 480 * 3 = 921600 bytes.
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        return {};
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return rgb;
}

// Links every data file but one, and writes that one black.
bool makeShowWithBlackPicture(const std::filesystem::path& directory, const std::filesystem::path& showDirectory,
                              const std::string& picture, int size) {
    std::error_code error;
    std::filesystem::create_directories(directory / "data", error);
    if (error) {
        return false;
    }
    // If the directory cannot be listed, the loop has no entries and error stays set for the
    // return below.
    for (const auto& entry : std::filesystem::directory_iterator(showDirectory / "data", error)) {
        // The replaced picture must not be linked: writeJpeg would write through the link into the
        // real show. The other links hold the paths as given, so showDirectory should be absolute.
        if (entry.path().filename() != picture) {
            std::filesystem::create_symlink(entry.path(), directory / "data" / entry.path().filename(), error);
            if (error) {
                return false;
            }
        }
    }
    return !error && writeJpeg((directory / "data" / picture).string(), size, size, 3,
                               [](int, int, unsigned char* rgb) { rgb[0] = rgb[1] = rgb[2] = 0; });
}

}  // namespace testfiles
