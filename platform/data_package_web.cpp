// The page's data package keeps its larger files deflated (zlib streams):
// the page inflates each one through here, with the zlib the program
// carries for its PNG files, before it writes the file for loading to read.
#include <emscripten/emscripten.h>
#include <zlib.h>

#include <cstddef>

// Inflates the STORED_SIZE bytes at STORED into exactly FILE_SIZE bytes at
// FILE; 1 when the stream was whole, inflated to exactly that size and
// nothing followed it, 0 otherwise (a damaged or cut package).
extern "C" EMSCRIPTEN_KEEPALIVE int velmorrow_inflate(const unsigned char* stored, std::size_t storedSize,
                                                      unsigned char* file, std::size_t fileSize) {
    uLongf inflatedSize = fileSize;
    uLong consumed = storedSize;
    return uncompress2(file, &inflatedSize, stored, &consumed) == Z_OK && inflatedSize == fileSize &&
           consumed == storedSize;
}
