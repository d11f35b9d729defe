// Tiling surface textures: built from wrapped noise, cells and line patterns,
// so every one repeats without a seam.
#include "content/art/catalogue.h"
#include "content/art/noise.h"

#include <cmath>

namespace art {

namespace {

const float kPi = 3.14159265f;

// Distance (in tile units) from u to the nearest multiple of 1/count, as a
// thin glowing line of the given width: exp(-(d / width)^2).
float gridLine(float u, float count, float width) {
    float x = u * count;
    float d = std::fabs(x - std::round(x)) / count;
    return std::exp(-(d / width) * (d / width));
}

// Land: slate rock and blue-green turf from a wrapped fractal, with cracks
// along cell borders and pebble grain.
Picture terrain() {
    Layer base = noiseLayer(256, 4, 6, 0.55f, 301);
    Layer detail = noiseLayer(256, 16, 4, 0.5f, 302);
    Layer cells = cellLayer(256, 6, -1.0f, 1.0f, 0.0f, 303);  // f2 - f1: 0 on borders
    Layer wobbleU = noiseLayer(256, 8, 3, 0.5f, 305), wobbleV = noiseLayer(256, 8, 3, 0.5f, 306);
    Layer cracks = levels(warp(cells, wobbleU, wobbleV, 0.06f), 0.0f, 0.08f, 0.7f);
    Layer mixLayer = combine(base, remap(detail, [](float x) { return (x - 0.5f) * 0.5f; }), Blend::Add);
    Picture ground = colorize(mixLayer, {{0.2f, {0.2f, 0.22f, 0.28f}},
                                         {0.4f, {0.4f, 0.43f, 0.5f}},
                                         {0.5f, {0.36f, 0.44f, 0.42f}},
                                         {0.6f, {0.42f, 0.5f, 0.47f}},
                                         {0.72f, {0.58f, 0.6f, 0.66f}},
                                         {0.9f, {0.8f, 0.82f, 0.88f}}});
    Layer shade = remap(cracks, [](float c) { return 0.78f + 0.22f * c; });
    Layer grain = remap(noiseLayer(256, 64, 2, 0.5f, 304), [](float g) { return 0.85f + 0.3f * g; });
    return multiply(multiply(ground, shade), grain);
}

// Tunnel plating: one panel per tile with bevelled borders, a glowing blue
// strip along its middle, rivets in the corners and grime.
Picture tunnel() {
    Layer grime = noiseLayer(256, 8, 5, 0.55f, 311);
    return generateColor(256, [&](float u, float v) {
        int x = static_cast<int>(u * 256), y = static_cast<int>(v * 256);
        float g = grime.at(x, y);
        float du = std::fmin(u, 1.0f - u), dv = std::fmin(v, 1.0f - v);
        float edge = std::fmin(du, dv);
        float bevel = smoothstep(0.0f, 0.04f, edge);
        Color steel = mix(Color{0.26f, 0.28f, 0.4f}, Color{0.55f, 0.58f, 0.72f}, g);
        steel = steel * (0.45f + 0.55f * bevel);
        // A lit lip just inside the upper edge; the border itself stays a dark
        // groove on all four sides, so neighbouring panels meet cleanly.
        float lip = std::exp(-(v - 0.05f) * (v - 0.05f) / (2.0f * 0.008f * 0.008f)) * smoothstep(0.02f, 0.06f, du);
        steel = steel + Color{0.25f, 0.28f, 0.35f} * lip;
        float strip = std::exp(-(v - 0.5f) * (v - 0.5f) / (2.0f * 0.018f * 0.018f)) * smoothstep(0.08f, 0.14f, du);
        float strip2 = std::exp(-(u - 0.5f) * (u - 0.5f) / (2.0f * 0.006f * 0.006f)) * 0.5f;
        float rivets = 0.0f;
        for (float cx : {0.08f, 0.92f}) {
            for (float cy : {0.08f, 0.92f}) {
                float d2 = (u - cx) * (u - cx) + (v - cy) * (v - cy);
                rivets += std::exp(-d2 / (2.0f * 0.012f * 0.012f));
            }
        }
        return steel + Color{0.6f, 0.85f, 1.0f} * (strip * 1.3f) + Color{0.4f, 0.5f, 0.9f} * strip2 +
               Color{0.6f, 0.62f, 0.7f} * (rivets * 0.6f);
    });
}

// The tunnel's sliding shine: thin caustic veins (ridged wrapped noise),
// blurred into soft light, pale blue and violet on black.
Picture tunnelShine() {
    Layer veins = generate(256, [](float u, float v) { return ridged2(u * 4.0f, v * 4.0f, 4, 0.5f, 4, 321); });
    Layer sharp = levels(veins, 0.55f, 0.95f, 2.2f);
    Layer soft = blur(sharp, 3, true);
    Layer glow = combine(sharp, remap(soft, [](float x) { return x * 1.5f; }), Blend::Add);
    Layer hue = noiseLayer(256, 2, 3, 0.5f, 322);
    Picture a = tint(glow, {0.7f, 0.85f, 1.0f});
    Picture b = tint(glow, {0.6f, 0.4f, 1.0f});
    return select(a, b, hue);
}

// Arena surfaces: dark blue concrete blocks in staggered courses with bright
// seams and a row of small lamps (the texture is stretched four times along v
// by the scene).
Picture arena() {
    Layer grain = noiseLayer(256, 8, 5, 0.5f, 331);
    Layer spots = noiseLayer(256, 32, 3, 0.5f, 332);
    return generateColor(256, [&](float u, float v) {
        int x = static_cast<int>(u * 256), y = static_cast<int>(v * 256);
        float row = std::floor(v * 4.0f);
        float shift = std::fmod(row, 2.0f) * 0.25f;
        float seamH = gridLine(v, 4.0f, 0.004f);
        float seamV = gridLine(u + shift, 2.0f, 0.0035f);
        float block = 0.5f + 0.5f * hashUnit(static_cast<int>(std::floor((u + shift) * 2.0f)) & 1, static_cast<int>(row), 0, 333);
        // Bright enough to read under the arena's single point light at night.
        Color concrete = mix(Color{0.3f, 0.32f, 0.46f}, Color{0.62f, 0.64f, 0.78f}, grain.at(x, y) * 0.7f + block * 0.3f);
        concrete = concrete * (0.85f + 0.3f * spots.at(x, y));
        float lamp = 0.0f;
        float lv = std::fmod(v * 4.0f, 1.0f);
        float lu = std::fmod((u + shift) * 8.0f, 1.0f);
        float d2 = (lu - 0.5f) * (lu - 0.5f) * 0.25f + (lv - 0.5f) * (lv - 0.5f);
        lamp = std::exp(-d2 / (2.0f * 0.012f * 0.012f));
        return concrete * (1.0f - 0.6f * std::fmax(seamH, seamV)) + Color{0.5f, 0.75f, 1.0f} * (0.7f * std::fmax(seamH, seamV) * 0.6f) +
               Color{0.9f, 0.95f, 1.0f} * lamp;
    });
}

// The dome: rows of bevelled silver-blue coins (odd rows offset by half a
// coin), lit from the upper left, on dark violet with cyan glints.
Picture coins() {
    const int n = 8;
    return generateColor(256, [](float u, float v) {
        float row = std::floor(v * n);
        float shift = std::fmod(row, 2.0f) * 0.5f;
        float cx = (std::floor(u * n - shift) + 0.5f + shift) / n;
        // The nearest coin centre in this row (wrapping handled by the period n).
        float dx = u - cx;
        if (dx > 0.5f / n) dx -= 1.0f / n;
        if (dx < -0.5f / n) dx += 1.0f / n;
        float dy = v - (row + 0.5f) / n;
        float r = std::sqrt(dx * dx + dy * dy) * n;  // 0 at the centre, 0.5 at the cell edge
        float coin = 1.0f - smoothstep(0.4f, 0.43f, r);
        // Dome-shaped coin face: normal from the radial slope, lit from the upper left.
        float slope = std::fmin(r / 0.42f, 1.0f);
        float light = 0.55f - 0.45f * (dx * n * 1.2f + dy * n * 1.2f) * slope;
        float ringLine = std::exp(-(r - 0.33f) * (r - 0.33f) / 0.0004f);
        Color face = Color{0.45f, 0.55f, 0.8f} * light + Color{0.8f, 0.9f, 1.0f} * (ringLine * 0.4f);
        Color gap = {0.08f, 0.03f, 0.16f};
        float rim = std::exp(-(r - 0.43f) * (r - 0.43f) / 0.0002f);
        return mix(gap, face, coin) + Color{0.3f, 0.8f, 1.0f} * (rim * 0.5f);
    });
}

// Tornado: streaks of dust winding round the column, slate blue to pale
// white, with darker voids. The streaks climb a quarter of the picture's
// height across its width (their noise repeats every quarter of the height),
// so the picture still tiles both ways, and on the sphere they read as a
// spiral even where the column stands straight.
Picture tornado() {
    Layer streaks = generate(256, [](float u, float v) {
        float w = fbm2(u * 2.0f, v * 2.0f, 3, 0.5f, 2, 341) * 0.25f;
        return 0.5f + 0.3f * fbm2xy(u * 2.0f + w, v * 16.0f + 4.0f * u, 5, 0.55f, 2, 4, 342) +
               0.2f * fbm2(u * 4.0f, v * 4.0f, 4, 0.5f, 4, 343);
    });
    return colorize(streaks, {{0.22f, {0.06f, 0.06f, 0.16f}},
                              {0.4f, {0.24f, 0.26f, 0.46f}},
                              {0.55f, {0.48f, 0.5f, 0.72f}},
                              {0.7f, {0.78f, 0.8f, 0.95f}},
                              {0.85f, {1.0f, 1.0f, 1.0f}}});
}

// Stage pedestals (drawn additively): a glowing tech grid, a frame and
// corner dots on near-black.
Picture podest() {
    Layer dirt = noiseLayer(256, 4, 4, 0.5f, 351);
    return generateColor(256, [&](float u, float v) {
        int x = static_cast<int>(u * 256), y = static_cast<int>(v * 256);
        float fine = std::fmax(gridLine(u, 8.0f, 0.0025f), gridLine(v, 8.0f, 0.0025f));
        float bold = std::fmax(gridLine(u, 1.0f, 0.006f), gridLine(v, 1.0f, 0.006f));
        float frame = std::fmax(gridLine(u - 0.125f, 1.0f, 0.004f) * (std::fabs(v - 0.5f) < 0.38f),
                                gridLine(v - 0.125f, 1.0f, 0.004f) * (std::fabs(u - 0.5f) < 0.38f));
        float du = u - 0.5f, dv = v - 0.5f;
        float circle = std::exp(-std::pow((std::sqrt(du * du + dv * dv) - 0.3f) / 0.006f, 2.0f));
        Color base = Color{0.04f, 0.04f, 0.1f} * (0.6f + 0.8f * dirt.at(x, y));
        return base + Color{0.25f, 0.4f, 0.8f} * (fine * 0.35f) + Color{0.6f, 0.85f, 1.0f} * bold +
               Color{0.5f, 0.4f, 1.0f} * (frame * 0.8f) + Color{0.7f, 0.8f, 1.0f} * (circle * 0.7f);
    });
}

// Stage poles: light tubes running along the pole (v) in bands, between dark
// metal segments.
Picture stange() {
    return generateColor(256, [](float u, float v) {
        float tubes = std::pow(0.5f + 0.5f * std::cos(u * 2.0f * kPi * 4.0f), 12.0f);
        float band = gridLine(v, 4.0f, 0.01f);
        float segment = smoothstep(0.0f, 0.05f, std::fabs(std::fmod(v * 4.0f, 1.0f) - 0.5f));
        Color metal = Color{0.08f, 0.08f, 0.16f} + Color{0.1f, 0.1f, 0.2f} * (0.5f + 0.5f * std::sin(u * 2.0f * kPi));
        return metal + Color{0.55f, 0.8f, 1.0f} * (tubes * segment * 0.9f) + Color{0.9f, 0.9f, 1.0f} * band;
    });
}

// The torus: chrome-blue armour bands with glowing seams across the tube and
// a row of lights around it.
Picture torusPlates() {
    Layer grain = noiseLayer(256, 8, 4, 0.5f, 361);
    return generateColor(256, [&](float u, float v) {
        int x = static_cast<int>(u * 256), y = static_cast<int>(v * 256);
        float seam = gridLine(u, 4.0f, 0.005f);
        float ribs = 0.5f + 0.5f * std::cos(v * 2.0f * kPi * 8.0f);
        Color plate = mix(Color{0.2f, 0.22f, 0.4f}, Color{0.55f, 0.6f, 0.85f}, 0.3f + 0.4f * grain.at(x, y) + 0.3f * ribs);
        float lights = gridLine(u + 0.125f, 4.0f, 0.02f) * std::pow(0.5f + 0.5f * std::cos(v * 2.0f * kPi * 4.0f), 30.0f);
        return plate * (1.0f - 0.7f * seam) + Color{0.6f, 0.85f, 1.0f} * seam + Color{1.0f, 1.0f, 1.0f} * lights;
    });
}

}  // namespace

void addSurfaceRecipes(std::vector<PictureRecipe>& out) {
    out.push_back({"tex_terrain.jpg", terrain});
    out.push_back({"tex_tunnel.jpg", tunnel});
    out.push_back({"tex_tunnel_glanz.jpg", tunnelShine});
    out.push_back({"tex_arena.jpg", arena});
    out.push_back({"tex_arena_coin.jpg", coins});
    out.push_back({"tex_tornado.jpg", tornado});
    out.push_back({"tex_greets_podest.jpg", podest});
    out.push_back({"tex_greets_stange.jpg", stange});
    out.push_back({"tex_tor.jpg", torusPlates});
}

}  // namespace art
