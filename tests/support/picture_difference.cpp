/*
 * Measures how far two pictures of equal size differ: psnr over all bytes at once, and the worst
 * shift of a block's mean in one channel, which shows local changes that the overall figure
 * dilutes.
 */
#include "support/picture_difference.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace picturediff {

double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    double squares = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double d = static_cast<double>(a[i]) - static_cast<double>(b[i]);
        squares += d * d;
    }
    // Equal pictures would divide by zero below. A difference of 1 in every byte gives about 48.1
    // dB.
    if (squares == 0.0) {
        return INFINITY;
    }
    return 10.0 * std::log10(255.0 * 255.0 / (squares / static_cast<double>(a.size())));
}

double worstBlockMeanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width,
                                int height) {
    constexpr int kBlock = 16;
    double worst = 0.0;
    for (int by = 0; by < height; by += kBlock) {
        for (int bx = 0; bx < width; bx += kBlock) {
            for (int c = 0; c < 3; ++c) {
                long sum = 0;
                int count = 0;
                for (int y = by; y < std::min(by + kBlock, height); ++y) {
                    for (int x = bx; x < std::min(bx + kBlock, width); ++x) {
                        const size_t i = (static_cast<size_t>(y) * width + x) * 3 + c;
                        sum += static_cast<long>(a[i]) - static_cast<long>(b[i]);
                        ++count;
                    }
                }
                // The sum is signed, so +5 and -5 within a block cancel and only a shift of its
                // mean counts. Dividing by count keeps clipped edge blocks right.
                worst = std::max(worst, std::fabs(static_cast<double>(sum) / count));
            }
        }
    }
    return worst;
}

}  // namespace picturediff
