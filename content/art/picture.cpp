/*
 * Builds and processes square float images. Generators evaluate a function at pixel centres, ramps
 * turn scalar layers into colours, and filters, blends and resizing return new images. Blending
 * doesn't clamp, so values may leave [0, 1] until toBytes limits them. Functions that combine
 * images pixel by pixel take the size from their first argument and need the others to match;
 * paste instead clips differing sizes, and it modifies its destination.
 */
#include "content/art/picture.h"

#include "content/art/noise.h"

#include <algorithm>
#include <cmath>

namespace art {

Color operator+(Color a, Color b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}

Color operator*(Color a, float s) {
    return {a.r * s, a.g * s, a.b * s};
}

Color operator*(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b};
}

// The weight isn't clamped, so t outside [0, 1] extrapolates beyond the two colours.
Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

float clamp01(float x) {
    // NaN fails both comparisons and is returned unchanged.
    return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
}

float smoothstep(float e0, float e1, float x) {
    // The edges must differ, since their distance is the divisor. Passing e0 greater than e1 gives
    // a falling curve.
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

Layer generate(int size, const std::function<float(float, float)>& f) {
    Layer out(size);
    float inv = 1.0f / static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The half-pixel offset samples centres: size 4 gives 0.125, 0.375, 0.625 and 0.875.
            // Since neither 0 nor 1 is sampled, a tiling function doesn't produce a duplicated
            // edge column.
            out.at(x, y) = f((x + 0.5f) * inv, (y + 0.5f) * inv);
        }
    }
    return out;
}

Picture generateColor(int size, const std::function<Color(float, float)>& f) {
    Picture out(size);
    float inv = 1.0f / static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            out.at(x, y) = f((x + 0.5f) * inv, (y + 0.5f) * inv);
        }
    }
    return out;
}

Layer noiseLayer(int size, int cells, int octaves, float gain, uint32_t seed) {
    float c = static_cast<float>(cells);
    return generate(size, [&](float u, float v) {
        // Using cells as both scale and period makes the image span exactly one period, so it
        // tiles. The noise is moved from roughly [-1, 1] to roughly [0, 1].
        return 0.5f + 0.5f * fbm2(u * c, v * c, octaves, gain, cells, seed);
    });
}

Layer cellLayer(int size, int cells, float a, float b, float c, uint32_t seed) {
    float n = static_cast<float>(cells);
    return generate(size, [&](float u, float v) {
        CellSample s = cellNoise2(u * n, v * n, cells, seed);
        // The weights choose the look: a = -1, b = 1, c = 0 gives f2 - f1, which falls to 0 where
        // two feature points are equally near.
        return a * s.f1 + b * s.f2 + c * s.id;
    });
}

Layer radialGlow(int size, float cu, float cv, float radius, float power) {
    return generate(size, [&](float u, float v) {
        float d = std::sqrt((u - cu) * (u - cu) + (v - cv) * (v - cv));
        float g = 1.0f - d / radius;
        // The test keeps negative bases out of pow, which gives NaN for them with fractional
        // powers. Halfway to the radius, power 2 yields 0.25.
        return g > 0.0f ? std::pow(g, power) : 0.0f;
    });
}

Color sampleRamp(const std::vector<RampKey>& ramp, float t) {
    // The ramp needs at least one key, and its keys must be in ascending order of position.
    if (t <= ramp.front().at) {
        return ramp.front().color;
    }
    for (size_t i = 1; i < ramp.size(); ++i) {
        // The first key at or above t ends the segment: between keys 0.2 and 0.6, t = 0.3 gives f
        // = 0.25. Two keys at the same position make a hard step, and their zero-width segment is
        // never divided by, because t is already past it.
        if (t <= ramp[i].at) {
            float f = (t - ramp[i - 1].at) / (ramp[i].at - ramp[i - 1].at);
            return mix(ramp[i - 1].color, ramp[i].color, f);
        }
    }
    return ramp.back().color;
}

Picture colorize(const Layer& layer, const std::vector<RampKey>& ramp) {
    Picture out(layer.size);
    for (size_t i = 0; i < layer.v.size(); ++i) {
        // One index serves both buffers, so Layer and Picture must keep the same pixel order.
        out.px[i] = sampleRamp(ramp, layer.v[i]);
    }
    return out;
}

Picture tint(const Layer& layer, Color color) {
    Picture out(layer.size);
    for (size_t i = 0; i < layer.v.size(); ++i) {
        out.px[i] = color * layer.v[i];
    }
    return out;
}

namespace {

// One box blur pass along rows (horizontal) of a channel with the given stride
// layout; wraps or clamps at the border.
void boxPass(const float* in, float* out, int size, int radius, bool wrap, bool horizontal) {
    float norm = 1.0f / static_cast<float>(2 * radius + 1);
    for (int line = 0; line < size; ++line) {
        for (int i = 0; i < size; ++i) {
            float sum = 0.0f;
            for (int k = -radius; k <= radius; ++k) {
                int j = i + k;
                if (wrap) {
                    // The double remainder handles indices far below zero too, so the radius may
                    // exceed the size. With size 8, -1 becomes 7.
                    j = ((j % size) + size) % size;
                } else {
                    // Repeating the edge pixel keeps the number of samples at 2 * radius + 1,
                    // which norm relies on.
                    j = std::clamp(j, 0, size - 1);
                }
                sum += horizontal ? in[line * size + j] : in[j * size + line];
            }
            if (horizontal) {
                out[line * size + i] = sum * norm;
            } else {
                out[i * size + line] = sum * norm;
            }
        }
    }
}

}  // namespace

Layer blur(const Layer& layer, int radius, bool wrap) {
    if (radius <= 0) {
        return layer;
    }
    Layer a = layer, b(layer.size);
    // Repeated box blurs approach a Gaussian shape, reaching up to 3 * radius pixels along each
    // axis. Each round goes from a to b along rows and back along columns, so the result ends in
    // a.
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(a.v.data(), b.v.data(), layer.size, radius, wrap, true);
        boxPass(b.v.data(), a.v.data(), layer.size, radius, wrap, false);
    }
    return a;
}

Picture blur(const Picture& picture, int radius, bool wrap) {
    // The passes work on single-float buffers, so the channels are separated, blurred alike and
    // interleaved again.
    Layer r(picture.size), g(picture.size), b(picture.size);
    for (size_t i = 0; i < picture.px.size(); ++i) {
        r.v[i] = picture.px[i].r;
        g.v[i] = picture.px[i].g;
        b.v[i] = picture.px[i].b;
    }
    r = blur(r, radius, wrap);
    g = blur(g, radius, wrap);
    b = blur(b, radius, wrap);
    Picture out(picture.size);
    for (size_t i = 0; i < out.px.size(); ++i) {
        out.px[i] = {r.v[i], g.v[i], b.v[i]};
    }
    return out;
}

Layer remap(const Layer& layer, const std::function<float(float)>& f) {
    Layer out(layer.size);
    for (size_t i = 0; i < layer.v.size(); ++i) {
        out.v[i] = f(layer.v[i]);
    }
    return out;
}

Layer levels(const Layer& layer, float lo, float hi, float gamma) {
    // Clamping first keeps the base of pow nonnegative. With lo = 0.2, hi = 0.6 and gamma = 0.5,
    // an input of 0.3 becomes 0.25 and then 0.5. The bounds must differ.
    return remap(layer, [=](float x) { return std::pow(clamp01((x - lo) / (hi - lo)), gamma); });
}

Layer warp(const Layer& layer, const Layer& du, const Layer& dv, float amount) {
    int n = layer.size;
    Layer out(n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // A displacement value of 0.5 means no shift, and amount is a fraction of the image
            // width: 0.75 with amount 0.1 at size 256 reads 6.4 pixels to the right, so content
            // appears moved left.
            float sx = x + (du.at(x, y) - 0.5f) * amount * n;
            float sy = y + (dv.at(x, y) - 0.5f) * amount * n;
            // Floor, unlike a cast, keeps the blend weight in [0, 1) for negative positions: -0.25
            // gives cell -1 and weight 0.75.
            float fx = std::floor(sx), fy = std::floor(sy);
            int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
            float tx = sx - fx, ty = sy - fy;
            // Wrapping both indices lets samples cross the border, so tiling inputs give a tiling
            // result.
            auto tap = [&](int i, int j) { return layer.at(((i % n) + n) % n, ((j % n) + n) % n); };
            float a = tap(x0, y0) + (tap(x0 + 1, y0) - tap(x0, y0)) * tx;
            float b = tap(x0, y0 + 1) + (tap(x0 + 1, y0 + 1) - tap(x0, y0 + 1)) * tx;
            out.at(x, y) = a + (b - a) * ty;
        }
    }
    return out;
}

namespace {

float apply(float a, float b, Blend op) {
    switch (op) {
    case Blend::Add: return a + b;
    case Blend::Multiply: return a * b;
    case Blend::Max: return std::max(a, b);
    case Blend::Min: return std::min(a, b);
    // Screen multiplies the inverted values: 0.5 with 0.5 gives 0.75, and inputs within [0, 1]
    // stay there.
    case Blend::Screen: return 1.0f - (1.0f - a) * (1.0f - b);
    case Blend::Subtract: return a - b;
    }
    return a;
}

Color apply(Color a, Color b, Blend op) {
    return {apply(a.r, b.r, op), apply(a.g, b.g, op), apply(a.b, b.b, op)};
}

}  // namespace

Layer combine(const Layer& a, const Layer& b, Blend op) {
    Layer out(a.size);
    for (size_t i = 0; i < a.v.size(); ++i) {
        out.v[i] = apply(a.v[i], b.v[i], op);
    }
    return out;
}

Picture combine(const Picture& a, const Picture& b, Blend op) {
    Picture out(a.size);
    for (size_t i = 0; i < a.px.size(); ++i) {
        out.px[i] = apply(a.px[i], b.px[i], op);
    }
    return out;
}

Picture multiply(const Picture& picture, const Layer& mask) {
    Picture out(picture.size);
    for (size_t i = 0; i < picture.px.size(); ++i) {
        out.px[i] = picture.px[i] * mask.v[i];
    }
    return out;
}

Picture select(const Picture& a, const Picture& b, const Layer& mask) {
    Picture out(a.size);
    for (size_t i = 0; i < a.px.size(); ++i) {
        // Mask 0 keeps a, mask 1 takes b, and values between blend them.
        out.px[i] = mix(a.px[i], b.px[i], mask.v[i]);
    }
    return out;
}

void paste(Picture& dst, const Picture& src, int x, int y, Blend op) {
    for (int j = 0; j < src.size; ++j) {
        for (int i = 0; i < src.size; ++i) {
            int tx = x + i, ty = y + j;
            // The position may be negative or reach past the far edge. Pasting a size 4 source at
            // x = 6 into a size 8 target writes just its first two columns.
            if (tx < 0 || ty < 0 || tx >= dst.size || ty >= dst.size) {
                continue;
            }
            dst.at(tx, ty) = apply(dst.at(tx, ty), src.at(i, j), op);
        }
    }
}

Picture fadeBorder(const Picture& picture, float margin) {
    Picture out(picture.size);
    float inv = 1.0f / static_cast<float>(picture.size);
    for (int y = 0; y < picture.size; ++y) {
        float v = (y + 0.5f) * inv;
        // The weight depends on the distance to the nearer edge: with margin 0.2, a distance of
        // 0.05 gives about 0.16, and from 0.2 inward it is 1. The margin must be above 0.
        float wy = smoothstep(0.0f, margin, std::min(v, 1.0f - v));
        for (int x = 0; x < picture.size; ++x) {
            float u = (x + 0.5f) * inv;
            float wx = smoothstep(0.0f, margin, std::min(u, 1.0f - u));
            // Multiplying both weights makes corners fade faster than the edges.
            out.at(x, y) = picture.at(x, y) * (wx * wy);
        }
    }
    return out;
}

Picture resize(const Picture& picture, int size) {
    Picture current = picture;
    // Bilinear sampling reads just four pixels and would skip detail in large reductions, so 2 by
    // 2 averages come first. From 1024 to 300 this halves once to 512 and leaves the rest to the
    // code below. The target size must be positive.
    while (current.size >= 2 * size && current.size % 2 == 0) {
        Picture half(current.size / 2);
        for (int y = 0; y < half.size; ++y) {
            for (int x = 0; x < half.size; ++x) {
                Color s = current.at(2 * x, 2 * y) + current.at(2 * x + 1, 2 * y) + current.at(2 * x, 2 * y + 1) +
                          current.at(2 * x + 1, 2 * y + 1);
                half.at(x, y) = s * 0.25f;
            }
        }
        current = half;
    }
    if (current.size == size) {
        return current;
    }
    Picture out(size);
    float scale = static_cast<float>(current.size) / static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Maps pixel centres to source positions: going from 2 to 4 pixels, x = 1 reads 0.25,
            // while x = 0 would read -0.25 and is clamped to 0. After clamping, the casts below
            // act as floor.
            float sx = std::clamp((x + 0.5f) * scale - 0.5f, 0.0f, current.size - 1.0f);
            float sy = std::clamp((y + 0.5f) * scale - 0.5f, 0.0f, current.size - 1.0f);
            int x0 = static_cast<int>(sx), y0 = static_cast<int>(sy);
            // At the last row or column the second sample falls back to the same pixel.
            int x1 = std::min(x0 + 1, current.size - 1), y1 = std::min(y0 + 1, current.size - 1);
            float tx = sx - x0, ty = sy - y0;
            Color a = mix(current.at(x0, y0), current.at(x1, y0), tx);
            Color b = mix(current.at(x0, y1), current.at(x1, y1), tx);
            out.at(x, y) = mix(a, b, ty);
        }
    }
    return out;
}

std::vector<uint8_t> toBytes(const Picture& picture) {
    std::vector<uint8_t> bytes(picture.px.size() * 3);
    for (size_t i = 0; i < picture.px.size(); ++i) {
        const Color& c = picture.px[i];
        // Clamping comes before the cast because a byte can't hold values outside 0 to 255.
        // Rounding goes to the nearest step, so 0.5 becomes 128. Bytes are stored as r, g, b per
        // pixel without padding.
        bytes[3 * i + 0] = static_cast<uint8_t>(std::lround(clamp01(c.r) * 255.0f));
        bytes[3 * i + 1] = static_cast<uint8_t>(std::lround(clamp01(c.g) * 255.0f));
        bytes[3 * i + 2] = static_cast<uint8_t>(std::lround(clamp01(c.b) * 255.0f));
    }
    return bytes;
}

}  // namespace art
