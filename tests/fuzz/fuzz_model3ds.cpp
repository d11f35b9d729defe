// libFuzzer target: any bytes through the 3DS reader, then into array meshes.
// Must never crash, hang, leak or touch memory outside its arrays.
#include "assets/array_mesh.h"
#include "assets/model3ds.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

// A normal is a unit vector, or zero where there is no direction to give (a
// vertex no face uses, a face of no area, a corner that is not a finite point).
bool unitOrZero(const float* n) {
    const double length = std::sqrt(double(n[0]) * n[0] + double(n[1]) * n[1] + double(n[2]) * n[2]);
    return length == 0.0 || std::fabs(length - 1.0) <= 1e-4;
}

}  // namespace

// Keeps the readers' stderr lines out of the fuzzer's log; sanitizer reports
// still go to file descriptor 2.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    stderr = std::fopen("/dev/null", "w");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Model3ds* model = new Model3ds;
    if (parseModel3ds(data, size, model)) {
        // Meshes read every array of every object; normals must be unit or zero.
        ArrayMeshSet meshes(*model);
        for (int32_t i = 0; i < meshes.count; ++i) {
            const ArrayMesh& mesh = meshes.meshes[i];
            for (int32_t k = 0; k < mesh.indexCount; ++k) {
                if (mesh.indices[k] * 3 >= static_cast<uint32_t>(mesh.vertexFloatCount)) __builtin_trap();
            }
            if (mesh.texcoordFloatCount < mesh.vertexFloatCount / 3 * 2) __builtin_trap();
            if (mesh.normalFloatCount != mesh.vertexFloatCount) __builtin_trap();
            for (int32_t k = 0; k + 2 < mesh.normalFloatCount; k += 3) {
                if (!unitOrZero(mesh.normals + k)) __builtin_trap();
            }
        }
    }
    freeModel3ds(model);
    return 0;
}
