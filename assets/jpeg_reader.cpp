// JPEG decoding through libjpeg (6b interface), one scanline at a time into a
// bottom-up pixel block.
#include "assets/jpeg_reader.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace {

// Everything one decode owns, kept in one record so that the cleanup after a
// decoder error (a longjmp back into readStream) sees every pointer.
struct DecodeSession {
    jpeg_decompress_struct record;
    jpeg_error_mgr errors;
    std::jmp_buf failed;
    const char* path = nullptr;
    FILE* stream = nullptr;
    unsigned char* row = nullptr;
    unsigned char* block = nullptr;
    char message[JMSG_LENGTH_MAX + 64];
};

// Decoder error: keep the library's message and return control to readStream
// instead of ending the process.
void onDecodeError(j_common_ptr common) {
    DecodeSession* session = static_cast<DecodeSession*>(common->client_data);
    (*common->err->format_message)(common, session->message);
    std::longjmp(session->failed, 1);
}

// Decoder warning (for example a truncated file): printed with the file name.
void onDecodeWarning(j_common_ptr common) {
    DecodeSession* session = static_cast<DecodeSession*>(common->client_data);
    char text[JMSG_LENGTH_MAX];
    (*common->err->format_message)(common, text);
    std::fprintf(stderr, "%s: %s\n", session->path, text);
}

// Decodes session.stream into session.block, rows bottom-up. Returns false
// with session.message set on any decoder or size failure. No object with a
// destructor lives in this frame, so the longjmp from onDecodeError is safe.
bool readStream(DecodeSession& session) {
    jpeg_decompress_struct* record = &session.record;
    if (setjmp(session.failed) != 0) {
        return false;
    }
    jpeg_create_decompress(record);
    jpeg_stdio_src(record, session.stream);
    jpeg_read_header(record, TRUE);
    if (record->image_width > static_cast<JDIMENSION>(kMaxJpegSide) ||
        record->image_height > static_cast<JDIMENSION>(kMaxJpegSide)) {
        std::snprintf(session.message, sizeof session.message, "picture of %ux%u is larger than %d pixels on a side",
                      record->image_width, record->image_height, kMaxJpegSide);
        return false;
    }
    jpeg_start_decompress(record);

    const size_t stride = static_cast<size_t>(record->output_width) * record->output_components;
    session.row = static_cast<unsigned char*>(std::malloc(stride));
    session.block = static_cast<unsigned char*>(std::malloc(stride * record->output_height));
    if (session.row == nullptr || session.block == nullptr) {
        std::snprintf(session.message, sizeof session.message, "out of memory for a %ux%u picture",
                      record->output_width, record->output_height);
        return false;
    }
    // The first scanline of the file is the last row of the block.
    unsigned char* destination = session.block + (record->output_height - 1) * stride;
    JSAMPROW rows[1] = {session.row};
    while (record->output_scanline < record->output_height) {
        if (jpeg_read_scanlines(record, rows, 1) != 1) {
            std::snprintf(session.message, sizeof session.message, "decoder delivered no scanline");
            return false;
        }
        std::memcpy(destination, session.row, stride);
        destination -= stride;
    }
    jpeg_finish_decompress(record);
    return true;
}

// Frees a block and clears the pointer.
void releaseBlock(unsigned char*& block) {
    std::free(block);
    block = nullptr;
}

// Copies a short reason to the caller, if it asked for one.
void setReason(std::string* reason, const std::string& text) {
    if (reason != nullptr) *reason = text;
}

}  // namespace

// Decodes a JPEG file into a bottom-up block (see jpeg_reader.h).
bool readJpeg(const char* path, Image& image, std::string* reason) {
    image = Image{};
    DecodeSession session;
    std::memset(&session.record, 0, sizeof session.record);
    session.message[0] = '\0';
    session.path = path;
    session.stream = std::fopen(path, "rb");
    if (session.stream == nullptr) {
        std::fprintf(stderr, "can't open %s\n", path);
        setReason(reason, std::string("can't open ") + path);
        return false;
    }
    session.record.err = jpeg_std_error(&session.errors);
    session.errors.error_exit = onDecodeError;
    session.errors.output_message = onDecodeWarning;
    session.record.client_data = &session;  // kept by jpeg_create_decompress

    const bool decoded = readStream(session);
    releaseBlock(session.row);
    if (decoded) {
        image.width = static_cast<int32_t>(session.record.output_width);
        image.height = static_cast<int32_t>(session.record.output_height);
        image.components = session.record.output_components;
        image.pixels = session.block;
    } else {
        releaseBlock(session.block);
        std::fprintf(stderr, "%s: %s\n", path, session.message);
        setReason(reason, session.message);
    }
    jpeg_destroy_decompress(&session.record);
    std::fclose(session.stream);
    return decoded;
}

// Reads a three-component (colour) picture; anything else is refused.
bool readJpegRgb(const char* path, Image& image, std::string* reason) {
    if (!readJpeg(path, image, reason)) return false;
    if (image.components != 3) {
        setReason(reason, "picture has " + std::to_string(image.components) + " components, not 3");
        releaseImage(image);
        return false;
    }
    return true;
}

// Reads a colour picture and adds alpha = (R + G + B) / 3 (integer division).
bool readJpegRgba(const char* path, Image& image, std::string* reason) {
    Image colour;
    if (!readJpegRgb(path, colour, reason)) return false;
    const size_t pixelCount = static_cast<size_t>(colour.width) * colour.height;
    unsigned char* block = static_cast<unsigned char*>(std::malloc(pixelCount * 4));
    if (block == nullptr) {
        std::fprintf(stderr, "%s: out of memory for the alpha channel\n", path);
        setReason(reason, "out of memory for the alpha channel");
        releaseImage(colour);
        return false;
    }
    const unsigned char* source = colour.pixels;
    unsigned char* target = block;
    for (size_t i = 0; i < pixelCount; ++i, source += 3, target += 4) {
        target[0] = source[0];
        target[1] = source[1];
        target[2] = source[2];
        target[3] = static_cast<unsigned char>((source[0] + source[1] + source[2]) / 3);
    }
    image.width = colour.width;
    image.height = colour.height;
    image.components = 4;
    image.pixels = block;
    releaseImage(colour);
    return true;
}

// Frees the pixel block and resets the record.
void releaseImage(Image& image) {
    std::free(image.pixels);
    image = Image{};
}
