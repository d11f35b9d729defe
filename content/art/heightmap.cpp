// The landscape's heightmap: a 64 x 64 picture whose red channel is the
// height / 0.45. A valley follows the camera routes; ridged mountains rise
// away from them.
#include "content/art/catalogue.h"
#include "content/art/noise.h"
#include "content/art/route.h"

#include <cmath>

namespace art {

namespace {

const int kGrid = 64;
const float kSpacing = 8.0f;
const float kHeightScale = 0.45f;

// Height in world units of grid vertex (row i, column j).
float heightAt(const std::vector<V3>& route, int i, int j) {
    float x = (j - kGrid / 2) * kSpacing;
    float z = (kGrid / 2 - i) * kSpacing;
    float distance = routeDistance(route, x, z);
    // Valley floor: gentle undulation between 1 and 5 units.
    float floorHeight = 3.0f + 2.0f * fbm2(x / 60.0f, z / 60.0f, 3, 0.5f, 0, 401);
    float ridges = ridged2(x / 140.0f + 3.0f, z / 140.0f + 7.0f, 5, 0.5f, 0, 402);
    float mountains = 25.0f + 95.0f * smoothstep(0.25f, 0.95f, ridges);
    float rise = smoothstep(34.0f, 95.0f, distance);
    float h = floorHeight + rise * mountains;
    return std::fmin(std::fmax(h, 0.0f), 255.0f * kHeightScale);
}

}  // namespace

void addHeightmapRecipe(std::vector<PictureRecipe>& out) {
    out.push_back({"map.jpg", [] {
                       std::vector<V3> route = landscapeRoute(40);
                       Picture map(kGrid);
                       for (int i = 0; i < kGrid; ++i) {
                           for (int j = 0; j < kGrid; ++j) {
                               // Grid row i is picture row i counted from the bottom.
                               float red = heightAt(route, i, j) / kHeightScale / 255.0f;
                               map.at(j, kGrid - 1 - i) = {red, red, red};
                           }
                       }
                       return map;
                   }});
}

}  // namespace art
