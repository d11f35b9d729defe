// The generated arena against the cameras that fly through it: every eye of
// the five look-at shots, at every step of a 60 fps run, must be in the open
// hollow of the bowl, with the lift and the dome where the scene moves them.
// An eye under the floor or inside a solid sees back faces, undersides and
// the sky where the ground should be; a surface closer than the near plane
// is cut open in front of the lens.
#include "content_files.h"

#include "app/timeline.h"
#include "scenes/arena_math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace contenttest;

namespace {

// Nothing of the arena comes closer to an eye than this (the near plane of
// every shot lies 5 units out).
constexpr double kEyeMargin = 5.0;
constexpr int kDomeObject = 22;
constexpr int kLiftObject = 24;
constexpr float kArenaStart = 161.5f;
// Shots 1 to 5 run from s = 0 to 54.
constexpr float kLookAtShotsEnd = 54.0f;

struct D3 {
    double x, y, z;
};
D3 operator-(D3 a, D3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
D3 operator+(D3 a, D3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
D3 operator*(D3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double dot(D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
D3 cross(D3 a, D3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double length(D3 a) { return std::sqrt(dot(a, a)); }

struct Triangle {
    D3 a, b, c;
    D3 centre;
    double reach;  // largest distance of a corner from the centre
};

// The arena's triangles: the static ones, or those of the lift and the
// dome, which the scene moves up and down.
std::vector<Triangle> arenaTriangles(const Model3ds& model, bool moving) {
    std::vector<Triangle> triangles;
    for (int k = 0; k < model.objectCount; ++k) {
        if ((k == kDomeObject || k == kLiftObject) != moving) continue;
        const Object3ds& o = model.objects[k];
        auto corner = [&](int i) { return D3{o.vertices[i].x, o.vertices[i].y, o.vertices[i].z}; };
        for (int f = 0; f < o.faceCount; ++f) {
            Triangle t{corner(o.faces[f].a), corner(o.faces[f].b), corner(o.faces[f].c), {}, 0.0};
            t.centre = (t.a + t.b + t.c) * (1.0 / 3.0);
            t.reach = std::max({length(t.a - t.centre), length(t.b - t.centre), length(t.c - t.centre)});
            triangles.push_back(t);
        }
    }
    return triangles;
}

// Distance from p to the triangle (closest point by the regions of its
// corners and edges).
double distanceToTriangle(D3 p, const Triangle& t) {
    const D3 ab = t.b - t.a, ac = t.c - t.a, ap = p - t.a;
    const double d1 = dot(ab, ap), d2 = dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return length(p - t.a);
    const D3 bp = p - t.b;
    const double d3 = dot(ab, bp), d4 = dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return length(p - t.b);
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return length(p - (t.a + ab * (d1 / (d1 - d3))));
    const D3 cp = p - t.c;
    const double d5 = dot(ab, cp), d6 = dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return length(p - t.c);
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return length(p - (t.a + ac * (d2 / (d2 - d6))));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
        return length(p - (t.b + (t.c - t.b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)))));
    }
    const double denominator = 1.0 / (va + vb + vc);
    return length(p - (t.a + ab * (vb * denominator) + ac * (vc * denominator)));
}

// Height at which the vertical line through (x, z) crosses the triangle, if
// it does.
bool heightOnTriangle(double x, double z, const Triangle& t, double& y) {
    const double area = (t.b.x - t.a.x) * (t.c.z - t.a.z) - (t.c.x - t.a.x) * (t.b.z - t.a.z);
    if (std::fabs(area) < 1e-12) return false;
    const double u = ((x - t.a.x) * (t.c.z - t.a.z) - (t.c.x - t.a.x) * (z - t.a.z)) / area;
    const double v = ((t.b.x - t.a.x) * (z - t.a.z) - (x - t.a.x) * (t.b.z - t.a.z)) / area;
    if (u < 0 || v < 0 || u + v > 1) return false;
    y = t.a.y + u * (t.b.y - t.a.y) + v * (t.c.y - t.a.y);
    return true;
}

// What an eye has around it: the nearest arena surface, and the first surface
// straight below it with the way that surface faces.
struct Surroundings {
    double clearance = 1e30;
    bool floorBelow = false;   // the first surface below faces up
    bool anythingBelow = false;
};

// Adds what the triangles, raised by `lift`, are to the eye.
void lookAround(const std::vector<Triangle>& triangles, double lift, D3 eye, Surroundings& s, double& below) {
    eye.y -= lift;
    for (const Triangle& t : triangles) {
        if (length(eye - t.centre) - t.reach < s.clearance) {
            s.clearance = std::min(s.clearance, distanceToTriangle(eye, t));
        }
        double y = 0.0;
        if (heightOnTriangle(eye.x, eye.z, t, y) && y < eye.y && y + lift > below) {
            below = y + lift;
            s.anythingBelow = true;
            s.floorBelow = cross(t.b - t.a, t.c - t.a).y > 0.0;
        }
    }
}

struct ShotSummary {
    int steps = 0;
    int overVoid = 0, overUnderside = 0, tooClose = 0;
    float firstBadTime = -1.0f;
    double clearance = 1e30;
};

class ArenaModel : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        model_ = new LoadedModel(dataPath("arena.3ds"));
    }
    static void TearDownTestSuite() {
        delete model_;
        model_ = nullptr;
    }
    static LoadedModel* model_;
};
LoadedModel* ArenaModel::model_ = nullptr;

TEST_F(ArenaModel, EveryEyeOfShotsOneToFiveIsInTheOpenOverAFloor) {
    ASSERT_TRUE(model_->ok) << "data/arena.3ds did not load (is data/ generated?)";
    ASSERT_GE(model_->model->objectCount, 25);
    const std::vector<Triangle> fixed = arenaTriangles(*model_->model, false);
    const std::vector<Triangle> moving = arenaTriangles(*model_->model, true);
    ASSERT_FALSE(fixed.empty() || moving.empty());
    ShotSummary shots[6];
    // The show times of a 60 fps run, with the local time the scene computes.
    for (long frame = static_cast<long>(kArenaStart * 60.0f);; ++frame) {
        const float t = fixedStepTime(0.0f, frame, 60.0f);
        const float s = t - kArenaStart;
        if (s >= kLookAtShotsEnd) break;
        const ArenaCamera camera = arenaCameraAt(s, t);
        ASSERT_TRUE(camera.lookAt) << "s = " << s;
        const D3 eye{camera.eye.x, camera.eye.y, camera.eye.z};
        Surroundings around;
        double below = -1e30;
        lookAround(fixed, 0.0, eye, around, below);
        lookAround(moving, arenaLiftHeight(s), eye, around, below);
        ShotSummary& shot = shots[camera.shot];
        ++shot.steps;
        shot.clearance = std::min(shot.clearance, around.clearance);
        const bool bad = !around.floorBelow || around.clearance < kEyeMargin;
        shot.overVoid += around.anythingBelow ? 0 : 1;
        shot.overUnderside += around.anythingBelow && !around.floorBelow ? 1 : 0;
        shot.tooClose += around.clearance < kEyeMargin ? 1 : 0;
        if (bad && shot.firstBadTime < 0.0f) {
            shot.firstBadTime = s;
        }
    }
    for (int shot = 1; shot <= 5; ++shot) {
        const ShotSummary& summary = shots[shot];
        SCOPED_TRACE("shot " + std::to_string(shot) + ", first fault at s = " + std::to_string(summary.firstBadTime) +
                     ", nearest surface " + std::to_string(summary.clearance));
        std::printf("shot %d: %d steps, nearest arena surface %.2f units\n", shot, summary.steps, summary.clearance);
        EXPECT_GT(summary.steps, 0);
        EXPECT_EQ(summary.overVoid, 0) << "steps with nothing below the eye";
        EXPECT_EQ(summary.overUnderside, 0) << "steps under a downward face (inside or below a solid)";
        EXPECT_EQ(summary.tooClose, 0) << "steps with a surface within " << kEyeMargin << " units";
    }
}

TEST_F(ArenaModel, StaysInsideTheSkyBox) {
    // The sky is drawn at half size 200 scaled by (2, 1, 2).
    ASSERT_TRUE(model_->ok);
    for (int k = 0; k < model_->model->objectCount; ++k) {
        const Object3ds& o = model_->model->objects[k];
        for (int i = 0; i < o.vertexCount; ++i) {
            const Vec3& p = o.vertices[i];
            ASSERT_LE(std::max(std::fabs(p.x), std::fabs(p.z)), 400.0f) << "object " << k << " vertex " << i;
            ASSERT_LE(std::fabs(p.y), 200.0f) << "object " << k << " vertex " << i;
        }
    }
}

}  // namespace
