// Smooth vertex normals on the terrain-sized 64 x 64 grid and a larger one:
// the grouped computation against the all-pairs reference.
#include "assets/model3ds.h"

#include "assets/normals_reference.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// Rolling hills, like the heightmap's.
float hills(int x, int z) { return std::sin(x * 0.3f) * 4.0f + std::cos(z * 0.2f) * 3.0f; }

// A grid of side vertices per edge with its face normals ready.
reference::OwnedObject grid(int side) {
    reference::OwnedObject owned = reference::heightGrid(side - 1, side - 1, false, hills);
    computeFaceNormals(owned.bind());
    return owned;
}

void groupedNormals(benchmark::State& state) {
    reference::OwnedObject owned = grid(static_cast<int>(state.range(0)));
    Object3ds& object = owned.bind();
    computeFaceNormals(object);
    for (auto _ : state) {
        computeVertexNormals(object);
        benchmark::DoNotOptimize(object.normals);
    }
    state.counters["vertices"] = object.vertexCount;
    state.counters["faces"] = object.faceCount;
}

void allPairsNormals(benchmark::State& state) {
    reference::OwnedObject owned = grid(static_cast<int>(state.range(0)));
    Object3ds& object = owned.bind();
    computeFaceNormals(object);
    for (auto _ : state) {
        reference::bruteForceVertexNormals(object);
        benchmark::DoNotOptimize(object.normals);
    }
    state.counters["vertices"] = object.vertexCount;
    state.counters["faces"] = object.faceCount;
}

}  // namespace

BENCHMARK(groupedNormals)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(allPairsNormals)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
