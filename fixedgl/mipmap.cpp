// The box filter behind gluBuild2DMipmaps.
#include "fixedgl/mipmap.h"

#include <cstddef>

namespace fixedgl {

// Averages a picture down to the next mipmap level and tests whether a size is a power of two. The
// test clears the lowest set bit: 8 & 7 is 0, while 6 & 5 leaves 4.
bool isPowerOfTwo(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}

MipLevel halveLevel(const MipLevel& level, int components) {
    MipLevel half;
    half.width = level.width > 1 ? level.width / 2 : 1;
    half.height = level.height > 1 ? level.height / 2 : 1;
    half.pixels.resize(static_cast<std::size_t>(half.width) * half.height * components);
    // A single row has no row below to average with, so an 8x1 level becomes 4x1 from horizontal
    // pairs.
    const bool acrossOnly = level.height == 1;
    const bool downOnly = level.width == 1;
    const std::size_t row = static_cast<std::size_t>(level.width) * components;
    for (int y = 0; y < half.height; ++y) {
        for (int x = 0; x < half.width; ++x) {
            for (int c = 0; c < components; ++c) {
                // The block's top-left byte. For width 4, three components and x = y = 1, c = 0,
                // it is (8 + 2) * 3 = 30; its neighbours are 33, 42 and 45.
                const std::size_t at = (static_cast<std::size_t>(y) * 2 * level.width + static_cast<std::size_t>(x) * 2) * components + c;
                const uint8_t* p = level.pixels.data();
                int value;
                if (acrossOnly) {
                    value = (p[at] + p[at + components] + 1) / 2;
                } else if (downOnly) {
                    value = (p[at] + p[at + row] + 1) / 2;
                } else {
                    // Adding 2 rounds to nearest: 1, 2, 2, 2 sum to 7, giving 9 / 4 = 2 instead of
                    // 1.
                    value = (p[at] + p[at + components] + p[at + row] + p[at + row + components] + 2) / 4;
                }
                half.pixels[(static_cast<std::size_t>(y) * half.width + x) * components + c] = static_cast<uint8_t>(value);
            }
        }
    }
    return half;
}

}  // namespace fixedgl
