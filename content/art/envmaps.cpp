// Chrome: sphere maps of an imagined studio around the object. A bright
// horizon band, a sky gradient above, a dark floor with a faint grid below,
// soft light boxes as highlights.
#include "content/art/catalogue.h"
#include "content/art/environment.h"
#include "content/art/noise.h"

#include <cmath>

namespace art {

namespace {

const int kEnvSize = 256;

struct Studio {
    Color zenith;     // sky straight up
    Color horizon;    // the bright band
    Color floorNear;  // floor just below the horizon
    Color floorFar;   // floor straight down
    Color grid;       // floor grid lines
    V3 keyLight;      // direction of the main soft highlight (eye space)
    V3 fillLight;
    Color lightColor;
    uint32_t seed;
};

// env(r): sky for r.y > 0, floor below; highlights added on top.
Color studio(const Studio& s, V3 r) {
    Color c;
    if (r.y >= 0.0f) {
        float k = std::pow(r.y, 0.55f);
        c = mix(s.horizon * 0.8f, s.zenith, k);
        // Soft streaky clouds give the chrome some life.
        float n = 0.5f + 0.5f * fbm3(r.x * 3.0f, r.y * 9.0f, r.z * 3.0f, 4, 0.5f, s.seed);
        c = c + s.horizon * (0.18f * smoothstep(0.5f, 0.8f, n) * (1.0f - k));
    } else {
        float k = std::pow(-r.y, 0.5f);
        c = mix(s.floorNear, s.floorFar, k);
        // Grid on the floor plane y = -1, seen at (x, z) / |y|.
        float gx = r.x / -r.y * 2.0f, gz = r.z / -r.y * 2.0f;
        float lx = std::fabs(gx - std::round(gx)), lz = std::fabs(gz - std::round(gz));
        float line = std::exp(-lx * lx / 0.0016f) + std::exp(-lz * lz / 0.0016f);
        c = c + s.grid * (std::fmin(line, 1.0f) * (0.3f + 0.7f * k));
    }
    // The horizon band: a hot white core in a wider pale glow.
    float band = std::exp(-r.y * r.y / 0.0025f);
    float wide = std::exp(-r.y * r.y / 0.05f);
    c = c + Color{1.0f, 1.0f, 1.0f} * (band * 0.9f) + s.horizon * (wide * 0.45f);
    // Soft highlights: angular Gaussians around two light boxes.
    float a1 = length(r - normalized(s.keyLight)), a2 = length(r - normalized(s.fillLight));
    c = c + s.lightColor * (1.3f * std::exp(-a1 * a1 / 0.02f)) + s.lightColor * (0.6f * std::exp(-a2 * a2 / 0.04f));
    return c;
}

Picture studioMap(const Studio& s) {
    return renderSphereMap(kEnvSize, [&](V3 r) { return studio(s, r); });
}

}  // namespace

void addEnvironmentRecipes(std::vector<PictureRecipe>& out) {
    // The intro's chrome star: cool blue-violet studio.
    out.push_back({"env_chamfer.jpg", [] {
                       return studioMap({{0.12f, 0.1f, 0.48f},
                                         {0.74f, 0.86f, 0.98f},
                                         {0.1f, 0.1f, 0.2f},
                                         {0.01f, 0.01f, 0.03f},
                                         {0.25f, 0.35f, 0.7f},
                                         {-0.5f, 0.6f, 0.6f},
                                         {0.7f, 0.35f, -0.3f},
                                         {1.0f, 1.0f, 1.0f},
                                         101});
                   }});
    // The blob: liquid chrome with a violet sky and a cyan horizon.
    out.push_back({"blob.jpg", [] {
                       return studioMap({{0.3f, 0.08f, 0.5f},
                                         {0.6f, 0.9f, 1.0f},
                                         {0.12f, 0.06f, 0.2f},
                                         {0.02f, 0.0f, 0.05f},
                                         {0.5f, 0.3f, 0.9f},
                                         {0.45f, 0.7f, 0.5f},
                                         {-0.7f, -0.2f, 0.4f},
                                         {1.0f, 0.95f, 1.0f},
                                         102});
                   }});
    // The ring sculptures: pale gold chrome under a violet sky.
    out.push_back({"lotr_env.jpg", [] {
                       return studioMap({{0.2f, 0.12f, 0.45f},
                                         {1.0f, 0.88f, 0.62f},
                                         {0.2f, 0.12f, 0.06f},
                                         {0.03f, 0.02f, 0.02f},
                                         {0.7f, 0.5f, 0.25f},
                                         {-0.4f, 0.7f, 0.5f},
                                         {0.6f, 0.1f, 0.6f},
                                         {1.0f, 0.95f, 0.85f},
                                         103});
                   }});
    // The arena's sculpture and the tornado's pieces: clean silver.
    out.push_back({"tex_tennis.jpg", [] {
                       return studioMap({{0.16f, 0.22f, 0.42f},
                                         {0.9f, 0.93f, 1.0f},
                                         {0.16f, 0.17f, 0.22f},
                                         {0.03f, 0.03f, 0.05f},
                                         {0.35f, 0.4f, 0.55f},
                                         {0.5f, 0.6f, 0.6f},
                                         {-0.6f, 0.2f, 0.5f},
                                         {1.0f, 1.0f, 1.0f},
                                         104});
                   }});
}

}  // namespace art
