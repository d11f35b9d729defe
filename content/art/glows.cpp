// Glows and sprites: light on black. Every one falls to pure black before the
// picture's border, since the show draws them additively with alpha = mean
// brightness.
#include "content/art/catalogue.h"
#include "content/art/noise.h"

#include <cmath>

namespace art {

namespace {

const Color kWhite{1.0f, 1.0f, 1.0f};
const Color kPaleBlue{0.74f, 0.86f, 0.98f};
const Color kViolet{0.5f, 0.36f, 1.0f};
const float kPi = 3.14159265f;

// Distance from the picture centre, in picture units (0.5 at an edge middle).
float centreDistance(float u, float v) {
    return std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f));
}

// 1 inside, falling smoothly to exactly 0 at radius 0.49: keeps borders black.
float borderWindow(float d) {
    return 1.0f - smoothstep(0.36f, 0.49f, d);
}

// A white-hot core, a pale blue halo and four thin rays.
Picture starFlare(int size, float rays, Color halo) {
    return generateColor(size, [=](float u, float v) {
        float dx = u - 0.5f, dy = v - 0.5f;
        float d = std::sqrt(dx * dx + dy * dy);
        float core = std::exp(-d * d / (2.0f * 0.035f * 0.035f));
        float glow = std::pow(std::fmax(0.0f, 1.0f - d / 0.5f), 2.6f);
        float ray = rays * (std::exp(-std::fabs(dy) / 0.006f) * std::pow(std::fmax(0.0f, 1.0f - std::fabs(dx) / 0.48f), 3.0f) +
                            std::exp(-std::fabs(dx) / 0.006f) * std::pow(std::fmax(0.0f, 1.0f - std::fabs(dy) / 0.48f), 3.0f));
        Color c = kWhite * (core * 1.2f + ray * 0.7f) + halo * (glow * 0.85f);
        return c * borderWindow(d);
    });
}

// A round soft dot: the credit particles are tiny, so no rays.
Picture softDot(int size) {
    return generateColor(size, [](float u, float v) {
        float d = centreDistance(u, v);
        float core = std::exp(-d * d / (2.0f * 0.09f * 0.09f));
        float glow = std::pow(std::fmax(0.0f, 1.0f - d / 0.48f), 2.0f);
        return (kWhite * core + kPaleBlue * (glow * 0.6f)) * borderWindow(d);
    });
}

// A soap bubble: a thin bright rim, a faint body, a highlight at the upper
// left and a dimmer reflection at the lower right.
Picture bubble(int size) {
    return generateColor(size, [](float u, float v) {
        float d = centreDistance(u, v);
        float rim = std::exp(-(d - 0.43f) * (d - 0.43f) / (2.0f * 0.018f * 0.018f));
        float inner = d < 0.43f ? 0.07f + 0.18f * std::pow(d / 0.43f, 6.0f) : 0.0f;
        float hx = u - 0.36f, hy = v - 0.34f;
        float highlight = std::exp(-(hx * hx + hy * hy) / (2.0f * 0.045f * 0.045f));
        float lx = u - 0.64f, ly = v - 0.66f;
        float low = 0.4f * std::exp(-(lx * lx + ly * ly) / (2.0f * 0.03f * 0.03f));
        Color c = kPaleBlue * (rim * 0.9f + inner) + kWhite * (highlight * 0.9f + low) + kViolet * (rim * 0.15f);
        return c * borderWindow(d);
    });
}

// A fog puff: a soft round falloff eaten by warped fractal noise.
Picture puff(int size, Color color, uint32_t seed, float wispiness) {
    return generateColor(size, [=](float u, float v) {
        float d = centreDistance(u, v);
        float wu = fbm2(u * 3.0f, v * 3.0f, 4, 0.5f, 0, seed + 1) * 0.12f;
        float wv = fbm2(u * 3.0f + 7.0f, v * 3.0f, 4, 0.5f, 0, seed + 2) * 0.12f;
        float n = 0.5f + 0.5f * fbm2((u + wu) * 5.0f, (v + wv) * 5.0f, 5, 0.55f, 0, seed);
        float body = std::pow(std::fmax(0.0f, 1.0f - d / 0.47f), 1.6f);
        float density = body * (1.0f - wispiness + wispiness * smoothstep(0.3f, 0.75f, n) * 1.6f);
        return color * (density * 0.7f) * borderWindow(d);
    });
}

// A spiral of three arms: brightness along theta - twist * radius, white in
// the middle, pale blue on the arms, violet at the tips.
Picture twirl(int size) {
    return generateColor(size, [](float u, float v) {
        float dx = u - 0.5f, dy = v - 0.5f;
        float d = std::sqrt(dx * dx + dy * dy);
        float theta = std::atan2(dy, dx);
        float arms = std::pow(0.5f + 0.5f * std::cos(3.0f * (theta - 11.0f * d)), 3.0f);
        float fall = std::pow(std::fmax(0.0f, 1.0f - d / 0.48f), 1.5f);
        float detail = 0.75f + 0.25f * fbm2(u * 12.0f, v * 12.0f, 3, 0.5f, 0, 81);
        float core = std::exp(-d * d / (2.0f * 0.05f * 0.05f));
        Color armColor = mix(kPaleBlue, kViolet, smoothstep(0.1f, 0.45f, d));
        Color c = armColor * (arms * fall * detail * 1.1f) + kWhite * (core * 0.9f);
        return c * borderWindow(d);
    });
}

// A tall gas cloud: fractal noise stretched vertically and warped, under a
// narrow horizontal envelope and a soft vertical one; blue and violet with a
// white-hot spine.
Picture nebula(int size) {
    return generateColor(size, [](float u, float v) {
        float wx = fbm2(u * 3.0f, v * 2.0f, 4, 0.5f, 0, 91) * 0.1f;
        float x = u - 0.5f + wx;
        float n = 0.5f + 0.5f * fbm2(x * 6.0f + 9.0f, v * 2.2f, 6, 0.55f, 0, 92);
        float across = std::exp(-x * x / (2.0f * 0.19f * 0.19f));
        float along = std::sin(kPi * v);
        along = std::pow(std::fmax(0.0f, along), 0.7f);
        float density = across * along * smoothstep(0.2f, 0.8f, n) * 1.6f;
        float spine = std::exp(-x * x / (2.0f * 0.03f * 0.03f)) * along * n;
        Color c = mix(Color{0.15f, 0.18f, 0.7f}, Color{0.7f, 0.35f, 0.95f}, smoothstep(0.3f, 0.9f, n)) * density +
                  kWhite * (spine * 0.6f);
        float edge = (1.0f - smoothstep(0.44f, 0.5f, std::fabs(u - 0.5f))) * (1.0f - smoothstep(0.44f, 0.5f, std::fabs(v - 0.5f)));
        return c * edge;
    });
}

// The light beam's sphere map. The shaft stands in front of the greeting signs
// and is added over them, so it is faint where it faces the viewer (a sign
// seen through it stays readable) and brightens towards its grazing sides,
// fading out right at the silhouette: a hollow tube of light.
Picture beam(int size) {
    return generateColor(size, [](float u, float v) {
        float nx = 2.0f * u - 1.0f, ny = 2.0f * v - 1.0f;
        float r = std::sqrt(std::fmin(1.0f, nx * nx + ny * ny));
        float body = 0.14f + 0.55f * smoothstep(0.3f, 0.88f, r);
        float rim = std::exp(-std::pow((r - 0.86f) / 0.05f, 2.0f)) * 0.35f;
        float silhouette = 1.0f - smoothstep(0.9f, 1.0f, r);
        float streak = 0.8f + 0.2f * std::cos(nx * 9.0f);
        return (kPaleBlue * (body * streak) + kWhite * rim) * silhouette;
    });
}

}  // namespace

void addGlowRecipes(std::vector<PictureRecipe>& out) {
    out.push_back({"flare.jpg", [] { return starFlare(128, 1.0f, kPaleBlue); }});
    out.push_back({"credit_flare.jpg", [] { return softDot(64); }});
    out.push_back({"tex_twirlflare.jpg", [] { return starFlare(128, 0.6f, mix(kPaleBlue, kViolet, 0.45f)); }});
    out.push_back({"bubble.jpg", [] { return bubble(128); }});
    out.push_back({"fog_particle.jpg", [] { return puff(128, {0.62f, 0.7f, 0.95f}, 201, 0.8f); }});
    out.push_back({"arena_fog.jpg", [] { return puff(128, {0.78f, 0.84f, 1.0f}, 211, 0.6f); }});
    out.push_back({"tex_twirl.jpg", [] { return twirl(256); }});
    out.push_back({"tex_tornebel.jpg", [] { return nebula(256); }});
    out.push_back({"tex_beam.jpg", [] { return beam(128); }});
}

}  // namespace art
