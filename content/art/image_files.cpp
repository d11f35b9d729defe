/*
 * Encodes a square float picture as an RGB JPEG in one pass: the pixels become bytes, libjpeg is
 * configured, and the rows go out from the top down. The stream is closed last, so a write error
 * that shows only then still turns the result to false.
 */
#include "content/art/image_files.h"

#include <cstdio>
#include <jpeglib.h>

namespace art {

bool writeJpeg(const std::string& path, const Picture& picture) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    std::vector<uint8_t> bytes = toBytes(picture);
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(picture.size);
    info.image_height = static_cast<JDIMENSION>(picture.size);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Needs the colour space set above, and resets quality, DCT and sampling, so the choices below
    // have to follow it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 94, TRUE);
    info.dct_method = JDCT_ISLOW;
    // Full-resolution chroma: thin glowing strokes keep their colour.
    for (int c = 0; c < 3; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    const int stride = picture.size * 3;
    while (info.next_scanline < info.image_height) {
        // jpeg_write_scanlines advances next_scanline itself; at size 256, row 2 starts at byte
        // 1536.
        JSAMPROW row = bytes.data() + static_cast<size_t>(info.next_scanline) * stride;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    bool ok = std::fclose(file) == 0;
    if (!ok) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    }
    return ok;
}

}  // namespace art
