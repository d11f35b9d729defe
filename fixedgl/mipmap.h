// The mipmap chain GLU builds from a power-of-two picture: each level the
// 2x2 box average of the one above, rounded to nearest.
#pragma once

#include <cstdint>
#include <vector>

namespace fixedgl {

struct MipLevel {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // rows packed, `components` bytes per pixel
};

// The next level of `level`: half the size in each dimension that is above
// one, each byte (a + b + c + d + 2) / 4 of its 2x2 block (or (a + b + 1) / 2
// of its pair once one dimension is down to one pixel).
MipLevel halveLevel(const MipLevel& level, int components);

// True when n is a power of two.
bool isPowerOfTwo(int n);

}  // namespace fixedgl
