/*
 * Computes repeatable noise from a position and a seed. Floor splits each coordinate into a
 * lattice cell and an offset, hashInts turns cell corners into pseudo-random values or gradients,
 * and fade weights blend them. The fractal sums repeat this per octave with doubled frequency and
 * a shifted seed. The one shared object is a constant gradient table filled during static
 * initialization, so static initializers in other source files must not rely on 2D gradient noise.
 */
#include "content/art/noise.h"

#include <cmath>

namespace art {

namespace {

// Wraps a lattice coordinate into [0, period) when a period is set.
int32_t wrapLattice(int32_t i, int period) {
    if (period <= 0) {
        return i;
    }
    // The remainder keeps the sign of i, so negative coordinates need the correction below: with
    // period 4, -1 gives -1 and then 3.
    int32_t m = i % period;
    return m < 0 ? m + period : m;
}

// Sixteen unit gradients evenly spread around the circle.
struct GradientTable {
    float x[16];
    float y[16];
    GradientTable() {
        for (int i = 0; i < 16; ++i) {
            // The half step puts the first gradient at 11.25 degrees, so none lies exactly along
            // an axis.
            double a = (i + 0.5) * 6.283185307179586 / 16.0;
            x[i] = static_cast<float>(std::cos(a));
            y[i] = static_cast<float>(std::sin(a));
        }
    }
};
const GradientTable kGradients;

// Dot product of the lattice point's gradient with the offset (dx, dy).
float cornerDot2(int32_t ix, int32_t iy, float dx, float dy, uint32_t seed) {
    // The mask keeps the index within the sixteen table entries; the two sizes must change
    // together.
    uint32_t h = hashInts(ix, iy, 0, seed) & 15u;
    return kGradients.x[h] * dx + kGradients.y[h] * dy;
}

// The twelve cube-edge gradients of improved Perlin noise.
float cornerDot3(int32_t ix, int32_t iy, int32_t iz, float dx, float dy, float dz, uint32_t seed) {
    // Each gradient has two components of 1 or -1 and one of 0, so the dot product needs no
    // multiplication. The default covers remainder 11.
    switch (hashInts(ix, iy, iz, seed) % 12u) {
    case 0: return dx + dy;
    case 1: return -dx + dy;
    case 2: return dx - dy;
    case 3: return -dx - dy;
    case 4: return dx + dz;
    case 5: return -dx + dz;
    case 6: return dx - dz;
    case 7: return -dx - dz;
    case 8: return dy + dz;
    case 9: return -dy + dz;
    case 10: return dy - dz;
    default: return -dy - dz;
    }
}

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

}  // namespace

uint32_t hashInts(int32_t x, int32_t y, int32_t z, uint32_t seed) {
    // Unsigned arithmetic lets products overflow and negative coordinates convert with defined
    // wraparound. Changing a constant or a shift changes all noise built on this hash.
    uint32_t h = seed * 0x9E3779B9u;
    h ^= static_cast<uint32_t>(x) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<uint32_t>(y) * 0xC2B2AE35u;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<uint32_t>(z) * 0x27D4EB2Fu;
    // These last steps carry high bits down into the low ones, which cornerDot2 uses directly as
    // its index.
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

float hashUnit(int32_t x, int32_t y, int32_t z, uint32_t seed) {
    // Dropping 8 bits leaves 24, which a float holds exactly. The largest result is 16777215 /
    // 16777216, so rounding can't reach 1.
    return static_cast<float>(hashInts(x, y, z, seed) >> 8) * (1.0f / 16777216.0f);
}

float fade(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float valueNoise2(float x, float y, int period, uint32_t seed) {
    float fx = std::floor(x), fy = std::floor(y);
    int32_t ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
    float tx = fade(x - fx), ty = fade(y - fy);
    // Both corners are wrapped separately: with period 4, x = 3.5 blends columns 3 and 0, which
    // meets the left edge of the next tile.
    int32_t x0 = wrapLattice(ix, period), x1 = wrapLattice(ix + 1, period);
    int32_t y0 = wrapLattice(iy, period), y1 = wrapLattice(iy + 1, period);
    float a = lerp(hashUnit(x0, y0, 0, seed), hashUnit(x1, y0, 0, seed), tx);
    float b = lerp(hashUnit(x0, y1, 0, seed), hashUnit(x1, y1, 0, seed), tx);
    return lerp(a, b, ty);
}

float gradientNoise2(float x, float y, int period, uint32_t seed) {
    return gradientNoise2xy(x, y, period, period, seed);
}

float gradientNoise2xy(float x, float y, int periodX, int periodY, uint32_t seed) {
    float fx = std::floor(x), fy = std::floor(y);
    int32_t ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
    float dx = x - fx, dy = y - fy;
    int32_t x0 = wrapLattice(ix, periodX), x1 = wrapLattice(ix + 1, periodX);
    int32_t y0 = wrapLattice(iy, periodY), y1 = wrapLattice(iy + 1, periodY);
    float tx = fade(dx), ty = fade(dy);
    // Each corner gets the offset measured from itself, hence the -1 for the right and lower
    // corners. At a lattice point the noise is therefore 0.
    float a = lerp(cornerDot2(x0, y0, dx, dy, seed), cornerDot2(x1, y0, dx - 1.0f, dy, seed), tx);
    float b = lerp(cornerDot2(x0, y1, dx, dy - 1.0f, seed), cornerDot2(x1, y1, dx - 1.0f, dy - 1.0f, seed), tx);
    // At the cell centre each offset is about 0.707 long, which limits the dot products there;
    // 1.41 stretches that to about 1.
    return lerp(a, b, ty) * 1.41f;
}

float gradientNoise3(float x, float y, float z, uint32_t seed) {
    float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    int32_t ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy), iz = static_cast<int32_t>(fz);
    float dx = x - fx, dy = y - fy, dz = z - fz;
    float tx = fade(dx), ty = fade(dy), tz = fade(dz);
    float c[2][2][2];
    // Indices run in z, y, x order. The corners aren't wrapped, so this noise has no period.
    for (int k = 0; k < 2; ++k) {
        for (int j = 0; j < 2; ++j) {
            for (int i = 0; i < 2; ++i) {
                c[k][j][i] = cornerDot3(ix + i, iy + j, iz + k, dx - i, dy - j, dz - k, seed);
            }
        }
    }
    float a0 = lerp(c[0][0][0], c[0][0][1], tx), a1 = lerp(c[0][1][0], c[0][1][1], tx);
    float b0 = lerp(c[1][0][0], c[1][0][1], tx), b1 = lerp(c[1][1][0], c[1][1][1], tx);
    return lerp(lerp(a0, a1, ty), lerp(b0, b1, ty), tz) * 0.95f;
}

float fbm2(float x, float y, int octaves, float gain, int period, uint32_t seed) {
    float sum = 0.0f, amplitude = 1.0f, total = 0.0f, frequency = 1.0f;
    for (int o = 0; o < octaves; ++o) {
        // With period 4, octave 2 samples at four times the frequency and wraps at 16, so it still
        // repeats with the base tile.
        int p = period > 0 ? period << o : 0;
        // Without the seed shift, octaves would reuse the same gradients at equal lattice
        // coordinates.
        sum += amplitude * gradientNoise2(x * frequency, y * frequency, p, seed + 101u * o);
        total += amplitude;
        amplitude *= gain;
        frequency *= 2.0f;
    }
    // Dividing by the summed weights, 1.75 for three octaves at gain 0.5, keeps the range
    // independent of the octave count. At least one octave is required, or this is 0 / 0.
    return sum / total;
}

float fbm2xy(float x, float y, int octaves, float gain, int periodX, int periodY, uint32_t seed) {
    float sum = 0.0f, amplitude = 1.0f, total = 0.0f, frequency = 1.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * gradientNoise2xy(x * frequency, y * frequency, periodX << o, periodY << o, seed + 101u * o);
        total += amplitude;
        amplitude *= gain;
        frequency *= 2.0f;
    }
    return sum / total;
}

float fbm3(float x, float y, float z, int octaves, float gain, uint32_t seed) {
    float sum = 0.0f, amplitude = 1.0f, total = 0.0f, frequency = 1.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * gradientNoise3(x * frequency, y * frequency, z * frequency, seed + 101u * o);
        total += amplitude;
        amplitude *= gain;
        frequency *= 2.0f;
    }
    return sum / total;
}

float ridged2(float x, float y, int octaves, float gain, int period, uint32_t seed) {
    float sum = 0.0f, amplitude = 1.0f, total = 0.0f, frequency = 1.0f;
    for (int o = 0; o < octaves; ++o) {
        int p = period > 0 ? period << o : 0;
        // Zero crossings of the noise become crests of height 1; a noise value of 0.5 or -0.5
        // contributes 0.25 after squaring.
        float r = 1.0f - std::fabs(gradientNoise2(x * frequency, y * frequency, p, seed + 101u * o));
        sum += amplitude * r * r;
        total += amplitude;
        amplitude *= gain;
        frequency *= 2.0f;
    }
    return sum / total;
}

CellSample cellNoise2(float x, float y, int period, uint32_t seed) {
    float fx = std::floor(x), fy = std::floor(y);
    int32_t ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
    CellSample best{1e9f, 1e9f, 0.0f};
    for (int32_t j = -1; j <= 1; ++j) {
        for (int32_t i = -1; i <= 1; ++i) {
            int32_t cx = wrapLattice(ix + i, period), cy = wrapLattice(iy + j, period);
            // The hash uses the wrapped cell but the position uses the unwrapped one, so points
            // repeat per tile while distances stay right across the seam. Jitter stays between 0.1
            // and 0.9 of the cell. The third hash argument separates x, y and id.
            float px = static_cast<float>(ix + i) + 0.1f + 0.8f * hashUnit(cx, cy, 1, seed);
            float py = static_cast<float>(iy + j) + 0.1f + 0.8f * hashUnit(cx, cy, 2, seed);
            float d = std::sqrt((px - x) * (px - x) + (py - y) * (py - y));
            if (d < best.f1) {
                // The old nearest distance must move to f2 before f1 is overwritten: distances
                // 0.6, 0.4, 0.5 end as f1 = 0.4, f2 = 0.5.
                best.f2 = best.f1;
                best.f1 = d;
                best.id = hashUnit(cx, cy, 3, seed);
            } else if (d < best.f2) {
                best.f2 = d;
            }
        }
    }
    return best;
}

}  // namespace art
