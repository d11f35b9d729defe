// Decodes JPEG files into 8-bit pixel blocks stored bottom row first, the
// order OpenGL takes texture rows in.
#pragma once

#include <cstdint>
#include <string>

// A decoded picture. Row 0 of `pixels` is the bottom row of the picture; rows
// are tightly packed (width * components bytes, no padding).
struct Image {
    int32_t width = 0;
    int32_t height = 0;
    int32_t components = 0;           // bytes per pixel: 1 grey, 3 RGB, 4 RGBA
    unsigned char* pixels = nullptr;  // std::malloc block, owned by the caller
};

// Pictures wider or taller than this are refused before any pixel memory is
// taken: the show's largest picture is 1024 wide, and a forged header must not
// make the decoder ask for gigabytes. (The fuzz build lowers it to keep each
// run short.)
#ifndef VELMORROW_MAX_JPEG_SIDE
#define VELMORROW_MAX_JPEG_SIDE 8192
#endif
constexpr int32_t kMaxJpegSide = VELMORROW_MAX_JPEG_SIDE;

// Decodes the whole file into image (components as the decoder delivers them).
// On failure prints the reason with the file name on stderr, leaves nothing
// allocated and returns false; a file that cannot be opened prints
// "can't open PATH". When reason is given it receives a one-line reason.
bool readJpeg(const char* path, Image& image, std::string* reason = nullptr);

// As readJpeg, and then requires three components (colour); else fails and
// releases the decoded block.
bool readJpegRgb(const char* path, Image& image, std::string* reason = nullptr);

// Reads a colour picture and adds alpha = (R + G + B) / 3 to every pixel.
bool readJpegRgba(const char* path, Image& image, std::string* reason = nullptr);

// Releases image.pixels (if any) and clears the record.
void releaseImage(Image& image);
