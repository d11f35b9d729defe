// Cost of one update of the blob scene's metaball field (8 balls, 28^3 grid
// points, full extent 200) over the scene's ball motion: the balls resting in
// their star for 11 seconds, then orbiting and swapping places.
//
//   build/tests/bench/metaball_bench [--benchmark_repetitions=5]
#include "render/metaball_field.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr float kSceneStart = 129.0f;
constexpr float kSceneLength = 32.5f;
constexpr float kFramesPerSecond = 60.0f;

using BallSet = std::array<Vec3, 8>;

// The balls at scene time u (t = start + u): a fixed star for u < 11, then
// orbits whose outer reach q shrinks through the centre to -30.
BallSet ballsAt(float u) {
    const float t = kSceneStart + u;
    if (u < 11.0f) {
        return {Vec3{0, 0, 0},    Vec3{45, 0, 0}, Vec3{-45, 0, 0}, Vec3{0, -45, 0},
                Vec3{0, 45, 0},   Vec3{0, 0, 45}, Vec3{0, 0, -45}, Vec3{0, 0, 0}};
    }
    const float a = u - 11.0f;
    const float b = 0.7f * a;
    const float q = std::max(45.0f - 4.0f * a, -30.0f);
    const float s1 = std::sin(b), s2 = std::sin(2 * b), s3 = std::sin(3 * b), s4 = std::sin(4 * b),
                s5 = std::sin(5 * b);
    const float st = std::sin(t);
    return {Vec3{40 * s2, -40 * s2, 40 * s1},
            Vec3{q + 30 * s2, 35 * s4, 30 * s2},
            Vec3{-q - 45 * s4, -30 * s3, 30 * s2},
            Vec3{35 * s2, -q - 30 * s4, -40 * s1 * st},
            Vec3{-35 * s3, q + 35 * s2, 40 * s3},
            Vec3{30 * s1, 30 * s2, q + 35 * s1},
            Vec3{-35 * s2, -25 * s2, -q - 40 * s2 * st},
            Vec3{30 * s1, 40 * s5 * st, 35 * s2}};
}

float isoAt(float u) {
    return 0.004f + 0.0013f * std::sin(kSceneStart + u + 3.0f);
}

// Every frame of the scene's stretch [from, to) at 60 frames per second,
// field updates cycling through them.
void runUpdates(benchmark::State& state, float from, float to) {
    MetaballField field(8, 28, 28, 28, 200, 200, 200, 0.0025f);
    std::vector<float> times;
    for (float u = from; u < to; u += 1.0f / kFramesPerSecond) {
        times.push_back(u);
    }
    size_t frame = 0;
    double triangles = 0;
    for (auto _ : state) {
        const float u = times[frame];
        const BallSet balls = ballsAt(u);
        for (int i : {7, 0, 1, 2, 3, 4, 5, 6}) {
            field.setBall(i, balls[i].x, balls[i].y, balls[i].z);
        }
        field.update(isoAt(u));
        triangles += field.storedTriangleCount();
        benchmark::DoNotOptimize(field.storedTriangles());
        frame = (frame + 1) % times.size();
    }
    state.counters["triangles"] = benchmark::Counter(triangles, benchmark::Counter::kAvgIterations);
    // Seconds per update over 0.0167 s: the share of a 60 Hz frame.
    state.counters["share_of_16.7ms"] =
        benchmark::Counter(0.0167, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void restingStar(benchmark::State& state) {
    runUpdates(state, 0.0f, 11.0f);
}
void orbitingBalls(benchmark::State& state) {
    runUpdates(state, 11.0f, kSceneLength);
}
void wholeScene(benchmark::State& state) {
    runUpdates(state, 0.0f, kSceneLength);
}

// The field alone: balls just beyond the grid's +x end start no walk, so the
// update is the field evaluation at every grid point.
void fieldOnly(benchmark::State& state) {
    MetaballField field(8, 28, 28, 28, 200, 200, 200, 0.0025f);
    for (int i = 0; i < 8; ++i) {
        field.setBall(i, 95.0f, -30.0f + 8.0f * i, 0.0f);
    }
    for (auto _ : state) {
        field.update(0.004f);
        benchmark::DoNotOptimize(field.storedTriangles());
    }
    state.counters["share_of_16.7ms"] =
        benchmark::Counter(0.0167, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(fieldOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(restingStar)->Unit(benchmark::kMicrosecond);
BENCHMARK(orbitingBalls)->Unit(benchmark::kMicrosecond);
BENCHMARK(wholeScene)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
