// Every model of the show, built from the mesh builders in demo space (Y up).
#include "content/art/catalogue.h"
#include "content/art/mesh.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {

const float kPi = 3.14159265f;

Mesh named(Mesh m, const std::string& name, const std::string& material) {
    m.name = name;
    m.material = material;
    return m;
}

ModelSpec single(Mesh m, const std::string& material) {
    ModelSpec spec;
    spec.materials.push_back({material});
    m.material = material;
    spec.objects.push_back(m);
    return spec;
}

// The intro's building block: a cube 50 units across with 6-unit bevels.
ModelSpec chamfer() {
    return single(named(chamferBox({25, 25, 25}, 6.0f, 1.0f / 50.0f), "chamfer", ""), "chrome");
}

// The torus gate: ring centre (0, 20, 0) in the x-y plane, major radius 20,
// tube 3, with eight thin ribs around the tube reaching at most 3.5 from its
// centre line. The terrain camera circles about 12 units from that line, so a
// slim tube leaves the ring and the sky around it in view instead of filling
// the frame; the finale's camera passes through the opening 6 units off centre.
ModelSpec gate() {
    ModelSpec spec;
    spec.materials.push_back({"tor"});
    Mesh body = torus(20.0f, 3.0f, 48, 18, 8.0f, 1.0f);
    body = translated(rotated(body, 90.0f, {1, 0, 0}), {0, 20, 0});
    spec.objects.push_back(named(body, "torus", "tor"));
    Mesh ribs;
    for (int k = 0; k < 8; ++k) {
        // A small ring around the tube, centred on the big circle at angle a;
        // it stands 0.15 proud of the tube and reaches 3.15 + 0.3 = 3.45 out.
        float a = (k + 0.5f) * 2.0f * kPi / 8.0f;
        Mesh rib = torus(3.15f, 0.3f, 20, 8, 2.0f, 1.0f);
        rib = rotated(rib, 90.0f, {1, 0, 0});               // axis Y -> Z, the tube's direction at x = 20
        rib = translated(rib, {20.0f, 0, 0});                // onto the big circle
        rib = rotated(rib, a * 180.0f / kPi, {0, 1, 0});     // around the big ring (in x-z)
        rib = translated(rotated(rib, 90.0f, {1, 0, 0}), {0, 20, 0});
        append(ribs, rib);
    }
    spec.objects.push_back(named(ribs, "ribs", "tor"));
    return spec;
}

// The tunnel: a tube of radius 100 along -z from z = +20 to -460, 64 segments
// around and 100 along, facing inwards; u around, v along. The scene's wave
// (sin(y / 2 pi) over a radius of 100) turns about 16 radians per radian
// around the tube near its sides; 64 segments keep that a wave, 32 would
// fold it into zig-zags.
ModelSpec tube() {
    Mesh m = parametric(64, 100, 1.0f, 1.0f, [](float u, float v) {
        float a = 2.0f * kPi * (u == 1.0f ? 0.0f : u);
        return V3{100.0f * std::cos(a), 100.0f * std::sin(a), 20.0f - 480.0f * v};
    });
    return single(named(m, "tunnel", ""), "tunnel");
}

// The chased crystal: a once-subdivided geodesic sphere with a spike on every
// facet, 16 units across, 240 faces.
ModelSpec crystal() {
    return single(named(geodesic(5.0f, 1, 0.6f), "geo", ""), "geo");
}

// The backdrop and tornado sphere: radius 50, 28 x 18, 952 triangles.
ModelSpec sphere() {
    return single(named(uvSphere(50.0f, 28, 18, 1.0f, 1.0f), "sphere", ""), "sphere");
}

// The light shaft: an open funnel from radius 3 at z = 0 to 20 at z = -40,
// with an inner wall a little inside the outer one so both sides show.
ModelSpec lightShaft() {
    Mesh outer = lathe({{3.0f, 0.0f}, {8.0f, 12.0f}, {14.0f, 26.0f}, {20.0f, 40.0f}}, 24, 1.0f, 1.0f);
    Mesh inner = lathe({{19.4f, 40.0f}, {13.4f, 26.0f}, {7.4f, 12.0f}, {2.4f, 0.0f}}, 24, 1.0f, 1.0f);
    append(outer, inner);
    // Along +y as built; the shaft runs along -z in the file's frame.
    return single(named(rotated(outer, -90.0f, {1, 0, 0}), "beam", ""), "beam");
}

// Seven nested rings of one cross-section, radii 6 down to 1.2, each turned
// into its own plane so the gimbal reads at rest too.
ModelSpec gimbal(const std::vector<ProfilePoint>& section, int segments, const std::string& name) {
    ModelSpec spec;
    spec.materials.push_back({name});
    for (int k = 0; k < 7; ++k) {
        float radius = 6.0f - 0.8f * k;
        Mesh m = ring(radius, section, segments, 6.0f, 1.0f);
        if (k % 3 == 1) {
            m = rotated(m, 90.0f, {1, 0, 0});
        } else if (k % 3 == 2) {
            m = rotated(m, 90.0f, {0, 0, 1});
        }
        m = rotated(m, 20.0f * k, {0, 1, 0});
        spec.objects.push_back(named(m, name + "_" + std::to_string(k), name));
    }
    return spec;
}

std::vector<ProfilePoint> circleSection(float r, int n) {
    std::vector<ProfilePoint> s;
    for (int k = 0; k < n; ++k) {
        float a = 2.0f * kPi * k / n;
        s.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return s;
}

// The arena's spinning sculpture. Objects 0, 1: plinth and stem (resting on
// y = -40); 2: faceted core; 3: axle and arm; 4 to 11: the chrome pieces (rings,
// spikes, satellites; 9 is a flat halo that stays home in the tornado).
ModelSpec sculpture() {
    ModelSpec spec;
    spec.materials.push_back({"tennis"});
    auto add = [&](Mesh m, const std::string& name) { spec.objects.push_back(named(m, name, "tennis")); };
    add(lathe({{0, -40}, {16, -40}, {16, -37.5f}, {13, -35}, {4, -34}, {0, -34}}, 32, 2, 1), "plinth");
    add(lathe({{0, -34}, {3.2f, -34}, {2.2f, -26}, {2.2f, -20}, {4.5f, -18.5f}, {0, -17}}, 20, 1, 1), "stem");
    add(geodesic(8.0f, 1, 0.0f), "core");
    {
        // The axle carries an arm out to a chrome ball at (0, 16, 32), 39.8
        // units out at most: the camera that rides with the sculpture looks
        // past it (towards (0, 30, 44) in the spin frame), so it stays in
        // view while the arena turns behind it.
        Mesh axle = cylinder(1.0f, -17.0f, 30.0f, 10, 1, 1);
        append(axle, translated(rotated(cylinder(0.8f, 0.0f, 28.5f, 8, 1, 1), 90.0f, {1, 0, 0}), {0, 16, 0}));
        append(axle, translated(geodesic(4.0f, 1, 0.0f), {0, 16, 32}));
        add(axle, "axle");
    }
    add(rotated(torus(26.0f, 2.2f, 48, 12, 4, 1), 90.0f, {1, 0, 0}), "ring_big");
    add(rotated(torus(21.0f, 1.8f, 40, 10, 4, 1), 60.0f, {0, 0, 1}), "ring_tilted");
    add(torus(17.0f, 1.5f, 36, 10, 4, 1), "ring_flat");
    {
        Mesh spikes = cone(3.5f, 9.0f, 36.0f, 12);
        append(spikes, rotated(cone(3.0f, 9.0f, 16.0f, 12), 180.0f, {1, 0, 0}));
        add(spikes, "spikes_vertical");
    }
    {
        Mesh spikes;
        for (int k = 0; k < 4; ++k) {
            append(spikes, rotated(rotated(cone(2.6f, 9.0f, 34.0f, 10), 90.0f, {0, 0, 1}), 45.0f + 90.0f * k, {0, 1, 0}));
        }
        add(spikes, "spikes_side");
    }
    add(annulus(30.0f, 33.0f, 0.0f, 48, true, 4.0f), "halo_top");
    {
        Mesh moons;
        for (int k = 0; k < 3; ++k) {
            float a = 2.0f * kPi * k / 3.0f;
            append(moons, translated(uvSphere(3.5f, 14, 9, 1, 1), {30.0f * std::cos(a), 5.0f, 30.0f * std::sin(a)}));
        }
        add(moons, "satellites");
    }
    {
        Mesh cubes;
        for (int k = 0; k < 4; ++k) {
            float a = 2.0f * kPi * (k + 0.5f) / 4.0f;
            Mesh c = rotated(chamferBox({3, 3, 3}, 0.8f, 0.1f), 45.0f, {1, 1, 0});
            append(cubes, translated(c, {22.0f * std::cos(a), (k % 2 ? 14.0f : -12.0f), 22.0f * std::sin(a)}));
        }
        add(cubes, "cubes");
    }
    // The halo's underside too, so the flat ring shows from below.
    append(spec.objects[9], annulus(30.0f, 33.0f, -0.01f, 48, false, 4.0f));
    return spec;
}

// The stage. Object 0: a wide floor disc and the central platform; objects
// 1, 2, 6, 8, ..., 18: the bases of the nine posts; 3, 4, 5, 7, ..., 17: the
// poles (post k's base and poles in the order of the greetings). Each post's
// sign hangs at its centre, 2 units up, turned about y; two poles stand just
// outside the sign's side edges, in its plane, so they frame the name from
// any viewpoint instead of crossing it, and the light beam rises between them
// from the base.
ModelSpec stage() {
    const struct {
        float x, z, turnDegrees, signHalfSize;
    } posts[9] = {{-28, 11, 120, 5.0f}, {-52, -6, 60, 4.5f}, {-28, 41, 0, 4.4f}, {28, 11, 60, 4.0f}, {50, -9, 120, 4.5f},
                  {73, 11, 60, 4.5f},   {0, -30, 0, 5.2f},   {29, -35, 120, 5.0f}, {50, -56, 120, 5.0f}};
    const int baseIndex[9] = {1, 2, 6, 8, 10, 12, 14, 16, 18};
    const int poleIndex[9] = {3, 4, 5, 7, 9, 11, 13, 15, 17};
    ModelSpec spec;
    spec.materials.push_back({"podest"});
    spec.materials.push_back({"stange"});
    spec.objects.resize(19);
    Mesh centre = lathe({{0, -3.2f}, {14, -3.2f}, {14, -2.2f}, {13, -1.6f}, {9, -1.6f}, {9, -1.0f}, {8.2f, -0.6f}, {0, -0.6f}},
                        48, 6, 1);
    Mesh floorDisc = planarUv(annulus(14.0f, 95.0f, -3.2f, 64, true, 1.0f), 1.0f / 12.0f);
    append(centre, floorDisc);
    spec.objects[0] = named(centre, "platform", "podest");
    Mesh pole = cylinder(0.3f, -2.3f, 3.8f, 10, 1, 1.5f);
    append(pole, translated(torus(0.6f, 0.15f, 12, 6, 1, 1), {0, -0.5f, 0}));
    append(pole, translated(torus(0.6f, 0.15f, 12, 6, 1, 1), {0, 2.5f, 0}));
    append(pole, cone(0.6f, 3.8f, 4.8f, 10));
    const Mesh foot = lathe({{0, -3.2f}, {1.0f, -3.2f}, {1.0f, -2.7f}, {0.6f, -2.3f}, {0, -2.3f}}, 8, 1, 1);
    for (int k = 0; k < 9; ++k) {
        const V3 at{posts[k].x, 0, posts[k].z};
        const float turn = posts[k].turnDegrees * kPi / 180.0f;
        const V3 along{std::cos(turn), 0, -std::sin(turn)};  // the sign's left-right axis
        const float reach = posts[k].signHalfSize + 0.8f;
        Mesh base = lathe({{0, -3.2f}, {3.4f, -3.2f}, {3.4f, -2.0f}, {2.6f, -1.2f}, {0, -1.2f}}, 6, 2, 1);
        Mesh poles;
        for (float side : {-1.0f, 1.0f}) {
            append(base, translated(foot, along * (side * reach)));
            append(poles, translated(pole, along * (side * reach)));
        }
        spec.objects[baseIndex[k]] = named(translated(base, at), "base_" + std::to_string(k), "podest");
        spec.objects[poleIndex[k]] = named(translated(poles, at), "pole_" + std::to_string(k), "stange");
    }
    return spec;
}

// The arena is a bowl around a lift. Its heights (demo space, the lift at
// rest; the scene raises the lift and the dome by up to 110 units):
// the bowl floor at -165 out to radius 200, below the fog cone (which
// streams up from radius 69 at -150 to 88 at -70) and below the lift top at
// rest (-130); eight tiers rise from radius 200 to a parapet at radius 300
// and +60, where pillars carry the floodlights. The cameras circle inside
// this hollow: high over the tiers, down to radius 73 and 20 units over the
// lift top, and inside the dome when the lift is up.
constexpr float kBowlFloor = -165.0f;
constexpr float kBowlFloorRadius = 200.0f;
constexpr float kParapetRadius = 300.0f;
constexpr float kParapetTop = 60.0f;
// The lift: a tube of radius 68 (just inside the fog cone's base) whose rim,
// a flat ring from radius 66 out, is at y = -20; the shaft in the floor
// leaves it 4 units of play.
constexpr float kLiftRadius = 68.0f;
constexpr float kLiftRimInner = 66.0f;
constexpr float kLiftTop = -20.0f;
constexpr float kLiftBottom = -195.0f;
constexpr float kShaftRadius = 72.0f;
// The sculpture stands on the lift with its base at -20.1 and is mirrored
// about this plane below itself.
constexpr float kMirrorPlane = -20.15f;

// Centre line of the dome's ribs as (radius, height), u from the rim (0) to
// the crown (1). A barrel: from radius 64 on the lift top it swells to 69.5
// at y = 35, then closes over the sculpture to a crown ring at y = 98.7. The
// camera that rides with the sculpture circles inside it (radius up to 62
// at y = 33, 50 at y = 55); the one that follows the sculpture passes
// outside it at radius 73 level with its foot and again beside its shoulder.
ProfilePoint domeProfile(float u) {
    const float bottom = 0.45f;  // share of u below the widest point
    // The ribs stop at a crown ring of radius 14, left open: the last shot's
    // camera climbs out through it along the axis.
    const float crown = std::acos(14.0f / 69.5f);
    if (u < bottom) {
        const float k = u / bottom;
        return {64.0f + 5.5f * std::sin(0.5f * kPi * k), kLiftTop + 55.0f * k};
    }
    const float theta = crown * (u - bottom) / (1.0f - bottom);
    return {69.5f * std::cos(theta), 35.0f + 65.0f * std::sin(theta)};
}

// The dome on the lift: an open cage of twelve slim ribs along domeProfile,
// braced by rings, over a glass floor. The scene draws the dome (half
// transparent, writing depth) before the swirls on the lift top and the
// sculpture's reflection, which it paints without depth over whatever is
// there: the glass floor, at the mirror plane and inside the lift's
// rim ring, keeps the lift's inside and the shaft below (drawn later) from
// covering them, and is what they are seen on.
Mesh latticeDome() {
    Mesh dome;
    for (int k = 0; k < 12; ++k) {
        Mesh rib = parametric(32, 6, 8.0f, 1.0f, [](float u, float v) {
            const float du = 0.01f;
            const ProfilePoint p = domeProfile(u);
            const ProfilePoint q = domeProfile(std::min(u + du, 1.0f)), o = domeProfile(std::max(u - du, 0.0f));
            // Outward normal of the centre line in the (r, y) plane.
            const V3 normal = normalized(V3{q.y - o.y, o.r - q.r, 0.0f});
            const float around = 2.0f * kPi * v;
            return V3{p.r, p.y, 0.0f} + normal * (0.9f * std::cos(around)) + V3{0.0f, 0.0f, 1.4f * std::sin(around)};
        });
        append(dome, rotated(rib, 30.0f * k, {0, 1, 0}));
    }
    // Rings at the foot (resting on the lift rim), the waist, the shoulder
    // and the crown.
    for (float u : {0.0f, 0.3f, 0.72f, 1.0f}) {
        const ProfilePoint p = domeProfile(u);
        const float lift = u == 0.0f ? 1.5f : 0.0f;
        append(dome, translated(torus(p.r, 1.5f, 72, 8, 12.0f, 1.0f), {0, p.y + lift, 0}));
    }
    // The glass samples one spot of the coin picture, a gap between coins:
    // dark violet, so that the swirls and the reflection stand out on it.
    Mesh glass = annulus(0.0f, kLiftRimInner, kMirrorPlane, 64, true, 1.0f);
    for (MeshVertex& v : glass.vertices) {
        v.u = 0.0f;
        v.v = 1.0f / 16.0f;
    }
    append(dome, glass);
    return dome;
}

// The lift: an open-topped tube. Its rim is a flat ring (radius 66 to 68)
// with a short inner lip; inside it there is no lid, only the dome's glass
// floor. Its body reaches below the bowl floor even when raised.
Mesh liftTube() {
    Mesh lift = lathe({{kLiftRadius, kLiftBottom}, {kLiftRadius, kLiftTop}, {kLiftRimInner, kLiftTop},
                       {kLiftRimInner, kLiftTop - 3.0f}},
                      64, 12.0f, 2.0f);
    // Raised bands down the body, 0.8 proud of it.
    for (float y : {-45.0f, -80.0f, -115.0f, -150.0f}) {
        append(lift, translated(ring(kLiftRadius, {{-0.5f, -2.0f}, {0.8f, -2.0f}, {0.8f, 2.0f}, {-0.5f, 2.0f}}, 64,
                                     12.0f, 1.0f),
                                {0, y, 0}));
    }
    return lift;
}

ModelSpec arena() {
    ModelSpec spec;
    spec.materials.push_back({"arena"});
    spec.materials.push_back({"coin"});
    std::vector<Mesh> o(30);
    o[0] = planarUv(annulus(kShaftRadius + 4.0f, kBowlFloorRadius, kBowlFloor, 96, true, 1.0f), 1.0f / 24.0f);
    // The shaft's collar and its lining, going down out of sight.
    o[1] = ring(kShaftRadius + 2.0f, {{-2.0f, 0.0f}, {2.0f, 0.0f}, {2.0f, 3.0f}, {-2.0f, 3.0f}}, 64, 16.0f, 1.0f);
    o[1] = translated(o[1], {0, kBowlFloor, 0});
    o[2] = lathe({{kShaftRadius, kBowlFloor}, {kShaftRadius, kBowlFloor - 30.0f}}, 64, 16.0f, 2.0f);
    // Raised rings on the floor (flat paint would fight with the floor's depth).
    for (float r : {112.0f, 150.0f, 188.0f}) {
        append(o[3], translated(ring(r, {{-1.5f, 0.0f}, {1.5f, 0.0f}, {1.5f, 0.6f}, {-1.5f, 0.6f}}, 96, 24.0f, 1.0f),
                                {0, kBowlFloor, 0}));
    }
    // Eight tiers, two to an object: risers facing the centre, treads up.
    const int tiers = 8;
    const float run = (kParapetRadius - kBowlFloorRadius) / tiers, rise = (kParapetTop - kBowlFloor) / tiers;
    for (int k = 0; k < tiers; ++k) {
        const float rIn = kBowlFloorRadius + run * k, rOut = rIn + run;
        const float yPrev = kBowlFloor + rise * k, yTop = yPrev + rise;
        append(o[4 + k / 2], lathe({{rOut, yTop}, {rIn, yTop}, {rIn, yPrev}}, 96, 24.0f, 1.0f));
    }
    // The parapet round the top tier and its cornice.
    o[8] = lathe({{kParapetRadius + 20.0f, kParapetTop}, {kParapetRadius + 20.0f, kParapetTop + 22.0f},
                  {kParapetRadius, kParapetTop + 22.0f}, {kParapetRadius, kParapetTop}},
                 96, 24.0f, 1.0f);
    o[9] = translated(torus(kParapetRadius + 4.0f, 2.5f, 128, 8, 32.0f, 1.0f), {0, kParapetTop + 23.0f, 0});
    // Eight pillars on the parapet carrying floodlights tilted at the centre.
    for (int k = 0; k < 8; ++k) {
        const float degrees = (k + 0.5f) * 45.0f;
        Mesh pillar = chamferBox({6, 40, 6}, 1.5f, 1.0f / 24.0f);
        o[10 + k] = rotated(translated(pillar, {kParapetRadius + 10.0f, kParapetTop + 62.0f, 0}), -degrees, {0, 1, 0});
        Mesh head = rotated(chamferBox({4, 9, 16}, 1.2f, 1.0f / 16.0f), 35.0f, {0, 0, 1});
        append(o[18], rotated(translated(head, {kParapetRadius + 4.0f, kParapetTop + 110.0f, 0}), -degrees, {0, 1, 0}));
    }
    o[19] = translated(torus(kParapetRadius + 10.0f, 1.4f, 128, 6, 32.0f, 1.0f), {0, kParapetTop + 92.0f, 0});
    // Guard posts with lamps round the shaft, and the rails between them.
    for (int k = 0; k < 16; ++k) {
        const float a = 2.0f * kPi * k / 16.0f;
        const V3 at{(kShaftRadius + 10.0f) * std::cos(a), 0.0f, (kShaftRadius + 10.0f) * std::sin(a)};
        append(o[20], translated(cylinder(1.2f, kBowlFloor, kBowlFloor + 12.0f, 8, 1, 1), at));
        append(o[21], translated(uvSphere(1.8f, 8, 6, 1, 1), at + V3{0.0f, kBowlFloor + 13.0f, 0.0f}));
    }
    o[22] = latticeDome();
    for (float y : {kBowlFloor + 5.0f, kBowlFloor + 10.0f}) {
        append(o[23], translated(torus(kShaftRadius + 10.0f, 0.6f, 96, 6, 16.0f, 1.0f), {0, y, 0}));
    }
    o[24] = liftTube();
    o.resize(25);
    const char* names[25] = {"floor", "collar", "shaft", "floor_rings", "tiers_1", "tiers_2", "tiers_3", "tiers_4",
                             "parapet", "cornice", "pillar_1", "pillar_2", "pillar_3", "pillar_4", "pillar_5",
                             "pillar_6", "pillar_7", "pillar_8", "floodlights", "lamp_ring", "guard_posts",
                             "guard_lamps", "dome", "rails", "lift"};
    for (int k = 0; k < 25; ++k) {
        spec.objects.push_back(named(o[k], names[k], k == 22 ? "coin" : "arena"));
    }
    return spec;
}

}  // namespace

std::vector<ModelRecipe> modelRecipes() {
    return {
        {"chamfer.3ds", chamfer},
        {"tor.3ds", gate},
        {"tunnel.3ds", tube},
        {"geo.3ds", crystal},
        {"arena.3ds", arena},
        {"tennis.3ds", sculpture},
        {"sphere.3ds", sphere},
        {"beam.3ds", lightShaft},
        {"greets.3ds", stage},
        {"lotr.3ds", [] { return gimbal(circleSection(0.22f, 10), 48, "lotr"); }},
        {"lotr2.3ds", [] { return gimbal({{-0.07f, -0.35f}, {0.07f, -0.35f}, {0.07f, 0.35f}, {-0.07f, 0.35f}}, 56, "lotr2"); }},
        {"lotr3.3ds", [] { return gimbal({{0.0f, -0.3f}, {0.2f, 0.0f}, {0.0f, 0.3f}, {-0.2f, 0.0f}}, 40, "lotr3"); }},
    };
}

}  // namespace art
