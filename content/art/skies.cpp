// Sky boxes: each sky is one function of the view direction, rendered onto
// the six faces, so the faces meet without seams.
#include "content/art/catalogue.h"
#include "content/art/environment.h"
#include "content/art/noise.h"

#include <cmath>

namespace art {

namespace {

const int kSkySize = 512;
const float kPi = 3.14159265f;
const Color kFog{0.74f, 0.86f, 0.98f};

// Point stars: the direction space is cut into cubic cells of side 1/density;
// a cell holds a star with the given chance, at a random spot in the cell's
// middle (so it never crosses the cell). The star is a Gaussian of angular
// width `size` around its direction; brightness follows rand^8 (few bright).
Color stars(V3 d, float density, float chance, float size, uint32_t seed) {
    V3 p = d * density;
    int32_t ix = static_cast<int32_t>(std::floor(p.x));
    int32_t iy = static_cast<int32_t>(std::floor(p.y));
    int32_t iz = static_cast<int32_t>(std::floor(p.z));
    if (hashUnit(ix, iy, iz, seed) > chance) {
        return {};
    }
    V3 star{ix + 0.3f + 0.4f * hashUnit(ix, iy, iz, seed + 1), iy + 0.3f + 0.4f * hashUnit(ix, iy, iz, seed + 2),
            iz + 0.3f + 0.4f * hashUnit(ix, iy, iz, seed + 3)};
    V3 dir = normalized(star);
    float a = length(d - dir) / size;
    float brightness = std::pow(hashUnit(ix, iy, iz, seed + 4), 8.0f) * 2.5f + 0.15f;
    float g = std::exp(-a * a) * brightness;
    float warm = hashUnit(ix, iy, iz, seed + 5);
    Color tintColor = warm > 0.8f ? Color{1.0f, 0.85f, 0.7f} : Color{0.8f, 0.88f, 1.0f};
    return tintColor * g;
}

// The intro's nebula: a domain-warped fractal cloud concentrated in a tilted
// band, coloured from deep blue through violet to pink-white, crossed by dark
// dust lanes, over two layers of stars.
Color nebulaSky(V3 d) {
    V3 warp{fbm3(d.x * 1.7f + 3.1f, d.y * 1.7f, d.z * 1.7f, 4, 0.5f, 11),
            fbm3(d.x * 1.7f, d.y * 1.7f + 5.3f, d.z * 1.7f, 4, 0.5f, 12),
            fbm3(d.x * 1.7f, d.y * 1.7f, d.z * 1.7f + 7.7f, 4, 0.5f, 13)};
    V3 q = d * 2.3f + warp * 0.9f;
    float cloud = 0.5f + 0.5f * fbm3(q.x, q.y, q.z, 6, 0.55f, 21);
    V3 bandNormal = normalized({0.35f, 0.8f, -0.45f});
    float off = dot(d, bandNormal);
    float band = std::exp(-off * off / 0.12f);
    float density = smoothstep(0.38f, 0.85f, cloud) * (0.25f + 0.75f * band);
    float lanes = 0.5f + 0.5f * fbm3(q.x * 2.5f, q.y * 2.5f, q.z * 2.5f, 4, 0.5f, 31);
    density *= 1.0f - 0.75f * smoothstep(0.52f, 0.68f, lanes) * band;
    static const std::vector<RampKey> ramp = {{0.0f, {0.005f, 0.006f, 0.025f}},
                                              {0.18f, {0.03f, 0.04f, 0.16f}},
                                              {0.4f, {0.14f, 0.08f, 0.42f}},
                                              {0.62f, {0.42f, 0.16f, 0.6f}},
                                              {0.82f, {0.78f, 0.45f, 0.82f}},
                                              {1.0f, {0.95f, 0.9f, 1.0f}}};
    Color c = sampleRamp(ramp, density * 1.15f);
    // A faint blue glow along the whole band, even where the cloud is thin.
    c = c + Color{0.02f, 0.035f, 0.1f} * band;
    c = c + stars(d, 38.0f, 0.3f, 0.0042f, 41) + stars(d, 110.0f, 0.3f, 0.0021f, 43) * 0.45f;
    return c;
}

// The arena's night: a violet glow over the horizon under a near-black navy
// zenith, faint lit clouds and stars, and a ring of eight stadium light banks
// (a grid of white-hot lamps each, with a pale blue halo and a horizontal
// streak).
Color arenaSky(V3 d) {
    float e = std::asin(std::fmax(-1.0f, std::fmin(1.0f, d.y)));
    Color c;
    if (e >= 0.0f) {
        float k = std::pow(e / (0.5f * kPi), 0.45f);
        c = mix(Color{0.16f, 0.1f, 0.3f}, Color{0.0f, 0.008f, 0.045f}, k);
        float cloud = 0.5f + 0.5f * fbm3(d.x * 3.0f, d.y * 6.0f, d.z * 3.0f, 5, 0.5f, 51);
        c = c + Color{0.12f, 0.08f, 0.22f} * (smoothstep(0.55f, 0.8f, cloud) * (1.0f - k) * 0.8f);
        c = c + stars(d, 60.0f, 0.4f, 0.0026f, 53) * smoothstep(0.05f, 0.4f, e);
    } else {
        // Below the rim: dark land under the violet haze, strewn with the
        // lights of the town around the stadium, densest near the horizon.
        c = mix(Color{0.16f, 0.1f, 0.3f}, Color{0.02f, 0.016f, 0.045f}, smoothstep(0.0f, 0.25f, -e));
        float crowd = 0.15f + 0.85f * (1.0f - smoothstep(0.0f, 0.5f, -e));
        Color town = stars(d, 70.0f, 0.12f, 0.003f, 55) * 1.2f + stars(d, 150.0f, 0.08f, 0.002f, 57) * 0.7f;
        c = c + Color{1.0f, 0.8f, 0.55f} * (town.r * crowd) + Color{0.4f, 0.6f, 1.0f} * (town.b * 0.3f * crowd);
        float glowBlocks = 0.5f + 0.5f * fbm3(d.x * 4.0f, d.y * 4.0f, d.z * 4.0f, 4, 0.5f, 59);
        c = c + Color{0.12f, 0.08f, 0.22f} * smoothstep(0.55f, 0.85f, glowBlocks);
    }
    const float bankElevation = 0.42f;
    for (int k = 0; k < 8; ++k) {
        float az = (k + 0.5f) * kPi / 4.0f;
        V3 centre{std::cos(az) * std::cos(bankElevation), std::sin(bankElevation), std::sin(az) * std::cos(bankElevation)};
        float cosA = dot(d, centre);
        if (cosA < 0.5f) {
            continue;
        }
        V3 east = normalized(cross({0, 1, 0}, centre));
        V3 north = cross(centre, east);
        float lx = dot(d, east), ly = dot(d, north);
        float r2 = lx * lx + ly * ly;
        float halo = 0.8f * std::exp(-r2 / (2.0f * 0.045f * 0.045f)) + 0.35f * std::exp(-std::sqrt(r2) / 0.16f);
        float streak = 0.45f * std::exp(-std::fabs(ly) / 0.005f) * std::exp(-std::fabs(lx) / 0.22f);
        float lamps = 0.0f;
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 4; ++col) {
                float px = (col - 1.5f) * 0.018f, py = (row - 1.0f) * 0.016f;
                float dd = ((lx - px) * (lx - px) + (ly - py) * (ly - py)) / (0.0042f * 0.0042f);
                lamps += std::exp(-dd);
            }
        }
        c = c + Color{0.45f, 0.38f, 0.9f} * (0.35f * std::exp(-std::sqrt(r2) / 0.3f)) + kFog * (halo + streak) +
            Color{1.0f, 1.0f, 1.0f} * (lamps * 1.6f);
    }
    return c;
}

// The terrain sky (back face, used on five sides): elevation from the real
// direction, azimuth as the face's u with period 1, so the face tiles with
// itself left-right. Fog colour at and below the horizon (mid-height), a
// pale blue rising to a clear blue, cumulus banks low over the horizon.
Color terrainSide(float s, V3 d) {
    float e = std::asin(std::fmax(-1.0f, std::fmin(1.0f, d.y)));
    if (e <= 0.0f) {
        return kFog;
    }
    float k = std::pow(e / (0.5f * kPi), 0.6f);
    Color sky = mix(kFog, Color{0.22f, 0.42f, 0.86f}, smoothstep(0.0f, 1.0f, k * 1.25f));
    // Clouds on a plane: depth grows as 1 / sin(e) towards the horizon.
    float depth = 1.0f / (std::sin(e) + 0.08f);
    float n = 0.5f + 0.5f * fbm2(s * 8.0f, depth * 0.9f, 6, 0.5f, 8, 61);
    float cover = smoothstep(0.52f, 0.72f, n) * (1.0f - smoothstep(0.3f, 0.55f, e));
    float shade = 0.5f + 0.5f * fbm2(s * 8.0f + 0.37f, depth * 0.9f + 0.2f, 4, 0.5f, 8, 61);
    Color cloud = mix(Color{0.78f, 0.84f, 0.95f}, Color{1.0f, 1.0f, 1.0f}, smoothstep(0.5f, 0.8f, shade));
    Color c = mix(sky, cloud, cover * 0.9f);
    // Haze: everything melts into the fog colour near the horizon.
    return mix(kFog, c, smoothstep(0.0f, 0.14f, e));
}

// The terrain sky's top face: the same elevation gradient (so its edges meet
// the sides' top rows) and thin high cirrus only near the zenith.
Color terrainUp(V3 d) {
    float e = std::asin(std::fmax(-1.0f, std::fmin(1.0f, d.y)));
    float k = std::pow(e / (0.5f * kPi), 0.6f);
    Color sky = mix(kFog, Color{0.22f, 0.42f, 0.86f}, smoothstep(0.0f, 1.0f, k * 1.25f));
    float cirrus = 0.5f + 0.5f * fbm3(d.x * 5.0f, d.y * 1.0f, d.z * 1.4f, 5, 0.55f, 71);
    float amount = smoothstep(0.55f, 0.8f, cirrus) * smoothstep(0.9f, 1.25f, e) * 0.45f;
    return mix(sky, Color{0.95f, 0.97f, 1.0f}, amount);
}

void addSky(std::vector<PictureRecipe>& out, const std::string& prefix, V3 scale, DirectionFunction sky) {
    const struct {
        const char* suffix;
        SkyFace face;
    } faces[] = {{"bk", SkyFace::Back}, {"dn", SkyFace::Down}, {"fr", SkyFace::Front},
                 {"lf", SkyFace::Left}, {"rt", SkyFace::Right}, {"up", SkyFace::Up}};
    for (const auto& f : faces) {
        SkyFace face = f.face;
        out.push_back({prefix + f.suffix + ".jpg", [=] { return renderSkyFace(kSkySize, face, scale, sky); }});
    }
}

}  // namespace

void addSkyRecipes(std::vector<PictureRecipe>& out) {
    addSky(out, "intro_sky_", {1, 1, 1}, nebulaSky);
    // The arena draws its sky box stretched by (2, 1, 2).
    addSky(out, "arena_sky_", {2, 1, 2}, arenaSky);
    out.push_back({"terrain_sky_bk.jpg", [] {
                       return generateColor(kSkySize, [](float u, float v) {
                           V3 p = skyFacePoint(SkyFace::Back, u, 1.0f - v);
                           return terrainSide(u, normalized(p));
                       });
                   }});
    out.push_back({"terrain_sky_up.jpg", [] { return renderSkyFace(kSkySize, SkyFace::Up, {1, 1, 1}, terrainUp); }});
}

}  // namespace art
