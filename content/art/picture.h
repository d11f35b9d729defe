// Pictures as float grids and the operators that build them. Every picture is
// square; pixel (x, y) has its centre at u = (x + 0.5) / size, v = (y + 0.5) /
// size, with row y = 0 at the top, as the picture is written to the file.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace art {

struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f;
};

Color operator+(Color a, Color b);
Color operator*(Color a, float s);
Color operator*(Color a, Color b);
Color mix(Color a, Color b, float t);

// One channel: heights, masks, intensities.
struct Layer {
    int size = 0;
    std::vector<float> v;
    explicit Layer(int side = 0) : size(side), v(static_cast<size_t>(side) * side, 0.0f) {}
    float& at(int x, int y) { return v[static_cast<size_t>(y) * size + x]; }
    float at(int x, int y) const { return v[static_cast<size_t>(y) * size + x]; }
};

// Three channels, linear 0..1 (values outside are clamped when written).
struct Picture {
    int size = 0;
    std::vector<Color> px;
    explicit Picture(int side = 0) : size(side), px(static_cast<size_t>(side) * side) {}
    Color& at(int x, int y) { return px[static_cast<size_t>(y) * size + x]; }
    const Color& at(int x, int y) const { return px[static_cast<size_t>(y) * size + x]; }
};

// --- generators -----------------------------------------------------------

// layer(x, y) = f(u, v) at every pixel centre.
Layer generate(int size, const std::function<float(float u, float v)>& f);
Picture generateColor(int size, const std::function<Color(float u, float v)>& f);

// Tiling fractal noise: fbm2(u * cells, v * cells) with period `cells`,
// mapped from [-1, 1] to [0, 1].
Layer noiseLayer(int size, int cells, int octaves, float gain, uint32_t seed);

// Tiling cell pattern: value = a * f1 + b * f2 + c * id (Worley basis mix).
Layer cellLayer(int size, int cells, float a, float b, float c, uint32_t seed);

// Radial glow around (cu, cv): g = max(0, 1 - d / radius)^power, with d the
// distance in picture units; exactly 0 from the radius outwards.
Layer radialGlow(int size, float cu, float cv, float radius, float power);

// --- colour -----------------------------------------------------------------

// A colour ramp: keys sorted by position, linear between them, clamped ends.
struct RampKey {
    float at;
    Color color;
};
Color sampleRamp(const std::vector<RampKey>& ramp, float t);
Picture colorize(const Layer& layer, const std::vector<RampKey>& ramp);

// picture = layer * color.
Picture tint(const Layer& layer, Color color);

// --- filters ------------------------------------------------------------------

// Three box blurs of radius r (close to a Gaussian of sigma ~ r); wrapping
// keeps tiling pictures seamless, otherwise the border clamps.
Layer blur(const Layer& layer, int radius, bool wrap);
Picture blur(const Picture& picture, int radius, bool wrap);

// layer(x, y) = f(layer(x, y)).
Layer remap(const Layer& layer, const std::function<float(float)>& f);

// Levels: (clamp((x - lo) / (hi - lo), 0, 1))^gamma.
Layer levels(const Layer& layer, float lo, float hi, float gamma);

// Displaces each lookup by (du, dv) * amount picture units, bilinear, wrapping.
Layer warp(const Layer& layer, const Layer& du, const Layer& dv, float amount);

// --- combining ----------------------------------------------------------------

enum class Blend { Add, Multiply, Max, Min, Screen, Subtract };

// a(x, y) = a op b per pixel: add a + b, multiply a * b, max, min, screen
// 1 - (1 - a)(1 - b), subtract a - b.
Layer combine(const Layer& a, const Layer& b, Blend op);
Picture combine(const Picture& a, const Picture& b, Blend op);

// picture * layer per pixel.
Picture multiply(const Picture& picture, const Layer& mask);

// lerp(a, b, mask) per pixel.
Picture select(const Picture& a, const Picture& b, const Layer& mask);

// Puts src into dst with its top-left corner at (x, y), combined by op; parts
// outside dst are dropped.
void paste(Picture& dst, const Picture& src, int x, int y, Blend op);

// Fades the outer `margin` (picture units) of every side to black:
// picture * w(u) * w(v), w(t) = smoothstep(0, margin, min(t, 1 - t)).
Picture fadeBorder(const Picture& picture, float margin);

// Bilinear resample to a new side (area-averaged when shrinking by 2^k).
Picture resize(const Picture& picture, int size);

// Clamps to 0..1, rounds to bytes, rows top to bottom, RGB.
std::vector<uint8_t> toBytes(const Picture& picture);

// smoothstep(e0, e1, x) = t^2 (3 - 2t), t = clamp((x - e0) / (e1 - e0)).
float smoothstep(float e0, float e1, float x);
float clamp01(float x);

}  // namespace art
