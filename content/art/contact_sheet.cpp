/*
 * Lays out captioned grids of previews in an RGB byte buffer, one grid for pictures and one for
 * models. Both public functions derive the sheet size from the item count, fill it with a
 * background, then draw each cell's image with its caption beneath. Models are rasterised in
 * software, three views per model, each view with its own depth buffer. Drawing into the sheet
 * ends in putPixel, which clips to the sheet's bounds.
 */
#include "content/art/contact_sheet.h"

#include "content/art/lettering.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {

// Sizes in pixels: thumbnail side, caption strip height, and spacing between cells.
const int kThumb = 160;
const int kLabel = 24;
const int kGap = 8;

void putPixel(Sheet& s, int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= s.width || y >= s.height) {
        return;
    }
    // One operand is widened before multiplying, so the offset is computed in size_t rather than
    // int.
    size_t i = (static_cast<size_t>(y) * s.width + x) * 3;
    // Channels are clamped before scaling so the byte cast cannot wrap; 0.5 becomes 127.5 and
    // rounds to 128.
    s.rgb[i] = static_cast<uint8_t>(std::lround(clamp01(c.r) * 255.0f));
    s.rgb[i + 1] = static_cast<uint8_t>(std::lround(clamp01(c.g) * 255.0f));
    s.rgb[i + 2] = static_cast<uint8_t>(std::lround(clamp01(c.b) * 255.0f));
}

Sheet blankSheet(int width, int height, Color background) {
    Sheet s;
    s.width = width;
    s.height = height;
    s.rgb.resize(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            putPixel(s, x, y, background);
        }
    }
    return s;
}

// Writes a line of text centred in the box (x, y, w, kLabel).
void label(Sheet& s, const std::string& text, int x, int y, int w, Color background) {
    // The mask is square but only its middle kLabel rows are copied. For w = 160 the side is 160
    // and top is 68, so rows 68 to 91 are used.
    int side = std::max(w, 64);
    Layer mask = textMask(side, text, Font::Sans, 13.0f, 0.5f, 0.5f, 0.98f, 0.0f);
    int top = side / 2 - kLabel / 2;
    for (int j = 0; j < kLabel; ++j) {
        for (int i = 0; i < w; ++i) {
            float c = mask.at(i, top + j);
            if (c > 0.0f) {
                putPixel(s, x + i, y + j, mix(background, Color{1, 1, 1}, c));
            }
        }
    }
}

// A renderer just big enough for flat-shaded previews: perspective
// projection, a depth buffer, one face colour per triangle.
struct View {
    float azimuth, elevation;  // degrees
};

// Draws one view into the size x size square at (ox, oy). The camera is framed from the bounding
// box over all objects, so they keep their relative placement and scale.
void drawModel(Sheet& s, const ModelSpec& model, int ox, int oy, int size, View view) {
    // The bounds start inverted so that the first vertex replaces both.
    V3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const Mesh& m : model.objects) {
        for (const MeshVertex& v : m.vertices) {
            lo = {std::fmin(lo.x, v.p.x), std::fmin(lo.y, v.p.y), std::fmin(lo.z, v.p.z)};
            hi = {std::fmax(hi.x, v.p.x), std::fmax(hi.y, v.p.y), std::fmax(hi.z, v.p.z)};
        }
    }
    V3 centre = (lo + hi) * 0.5f;
    // The floor keeps the eye away from the centre when all vertices coincide.
    float radius = std::fmax(length(hi - lo) * 0.5f, 1e-3f);
    const float fov = 0.6f;  // radians
    // At this distance the bounding sphere just touches the view cone: sin(0.3) is about 0.296, so
    // the eye sits about 3.4 radii from the centre.
    float distance = radius / std::sin(fov * 0.5f);
    float az = view.azimuth * 3.14159265f / 180.0f, el = view.elevation * 3.14159265f / 180.0f;
    V3 back{std::cos(el) * std::sin(az), std::sin(el), std::cos(el) * std::cos(az)};  // towards the eye
    V3 eye = centre + back * distance;
    V3 forward = back * -1.0f;
    // The cross product with world up vanishes when looking straight up or down, so elevation must
    // stay short of 90 degrees either way.
    V3 right = normalized(cross(forward, {0, 1, 0}));
    V3 up = cross(right, forward);
    // The light is built from the camera axes, so it turns with the view and each view is lit from
    // the same side.
    V3 light = normalized(right * -0.5f + up * 0.7f + back * 0.6f);
    // Maps the edge of the field of view to half the square: for size 220, 110 / tan(0.3) is about
    // 356 pixels.
    float focal = 0.5f * size / std::tan(fov * 0.5f);
    std::vector<float> depth(static_cast<size_t>(size) * size, 1e30f);
    for (size_t oi = 0; oi < model.objects.size(); ++oi) {
        const Mesh& m = model.objects[oi];
        float hue = static_cast<float>(oi % 6) / 6.0f;
        Color base = mix(Color{0.55f, 0.65f, 0.9f}, Color{0.85f, 0.8f, 0.95f}, hue);
        for (const auto& f : m.faces) {
            V3 p[3], q[3];
            for (int k = 0; k < 3; ++k) {
                p[k] = m.vertices[f[k]].p;
                V3 rel = p[k] - eye;
                float z = dot(rel, forward);
                // Keeps the division below from hitting zero or flipping sign for a point at or
                // behind the eye.
                if (z < 1e-3f) {
                    z = 1e-3f;
                }
                // Screen y grows downwards, hence the minus sign. The third component keeps the
                // distance along the view direction for the depth test.
                q[k] = {size * 0.5f + focal * dot(rel, right) / z, size * 0.5f - focal * dot(rel, up) / z, z};
            }
            V3 n = normalized(cross(p[1] - p[0], p[2] - p[0]));
            bool front = dot(n, eye - p[0]) > 0.0f;
            // The absolute value lights both sides of a face alike, so shade stays between 0.25
            // and 1 and front or back shows only in the colour.
            float shade = 0.25f + 0.75f * std::fabs(dot(n, light));
            Color c = front ? base * shade : Color{0.55f, 0.08f, 0.08f} * shade;
            // The triangle's pixel box is clipped to this view, which keeps depth indices in range
            // and stops drawing from spilling into the neighbouring view.
            int x0 = std::max(0, static_cast<int>(std::floor(std::fmin(q[0].x, std::fmin(q[1].x, q[2].x)))));
            int x1 = std::min(size - 1, static_cast<int>(std::ceil(std::fmax(q[0].x, std::fmax(q[1].x, q[2].x)))));
            int y0 = std::max(0, static_cast<int>(std::floor(std::fmin(q[0].y, std::fmin(q[1].y, q[2].y)))));
            int y1 = std::min(size - 1, static_cast<int>(std::ceil(std::fmax(q[0].y, std::fmax(q[1].y, q[2].y)))));
            // Twice the signed area. Dividing by it makes the weights of inside points positive
            // for either winding; near-zero areas are skipped before that division.
            float area = (q[1].x - q[0].x) * (q[2].y - q[0].y) - (q[2].x - q[0].x) * (q[1].y - q[0].y);
            if (std::fabs(area) < 1e-6f) {
                continue;
            }
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    float px = x + 0.5f, py = y + 0.5f;
                    float w0 = ((q[1].x - px) * (q[2].y - py) - (q[2].x - px) * (q[1].y - py)) / area;
                    float w1 = ((q[2].x - px) * (q[0].y - py) - (q[0].x - px) * (q[2].y - py)) / area;
                    float w2 = 1.0f - w0 - w1;
                    // A weight of zero counts as inside, so pixels exactly on a shared edge are
                    // not left as gaps.
                    if (w0 < 0 || w1 < 0 || w2 < 0) {
                        continue;
                    }
                    float z = w0 * q[0].z + w1 * q[1].z + w2 * q[2].z;
                    float& d = depth[static_cast<size_t>(y) * size + x];
                    // Nearer wins; on a tie the face drawn first stays.
                    if (z < d) {
                        d = z;
                        putPixel(s, ox + x, oy + y, c);
                    }
                }
            }
        }
    }
}

}  // namespace

Sheet pictureSheet(const std::vector<std::pair<std::string, Picture>>& pictures) {
    const int columns = 8;
    // Rounds up: 9 pictures give (9 + 7) / 8 = 2 rows, and an empty list gives none.
    int rows = (static_cast<int>(pictures.size()) + columns - 1) / columns;
    int cellW = kThumb + kGap, cellH = kThumb + kLabel + kGap;
    Color background{0.3f, 0.3f, 0.33f};
    Sheet s = blankSheet(columns * cellW + kGap, rows * cellH + kGap, background);
    for (size_t k = 0; k < pictures.size(); ++k) {
        int cx = kGap + static_cast<int>(k % columns) * cellW, cy = kGap + static_cast<int>(k / columns) * cellH;
        Picture thumb = resize(pictures[k].second, kThumb);
        for (int y = 0; y < kThumb; ++y) {
            for (int x = 0; x < kThumb; ++x) {
                putPixel(s, cx + x, cy + y, thumb.at(x, y));
            }
        }
        label(s, pictures[k].first, cx, cy + kThumb, kThumb, background);
    }
    return s;
}

Sheet modelSheet(const std::vector<std::pair<std::string, ModelSpec>>& models) {
    const int view = 220, perRow = 2;
    const View views[3] = {{35.0f, 20.0f}, {-30.0f, 62.0f}, {95.0f, 4.0f}};
    // Room for three views with their gaps, plus two more gaps separating neighbouring models: 3 *
    // 228 + 16 = 700 pixels.
    int cellW = 3 * (view + kGap) + 2 * kGap, cellH = view + kLabel + kGap;
    int rows = (static_cast<int>(models.size()) + perRow - 1) / perRow;
    Color background{0.1f, 0.1f, 0.12f};
    Sheet s = blankSheet(perRow * cellW + kGap, rows * cellH + kGap, background);
    for (size_t k = 0; k < models.size(); ++k) {
        int cx = kGap + static_cast<int>(k % perRow) * cellW, cy = kGap + static_cast<int>(k / perRow) * cellH;
        for (int v = 0; v < 3; ++v) {
            drawModel(s, models[k].second, cx + v * (view + kGap), cy, view, views[v]);
        }
        size_t faces = 0;
        for (const Mesh& m : models[k].second.objects) {
            faces += m.faces.size();
        }
        label(s, models[k].first + "  (" + std::to_string(models[k].second.objects.size()) + " objects, " +
                     std::to_string(faces) + " faces)",
              cx, cy + view, 3 * view, background);
    }
    return s;
}

}  // namespace art
