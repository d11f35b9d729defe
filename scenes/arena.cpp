// Scene 5. Not drawn yet: the frame shows only the timeline's fades. Its
// setup already builds the spinning tennis model and its texture, which the
// tornado scene draws.
#include "scenes/scenes.h"

#include "assets/array_mesh.h"
#include "assets/model3ds.h"
#include "assets/texture.h"
#include "scenes/shared_resources.h"

#include <GL/gl.h>

ArrayMeshSet* tennisMeshSet = nullptr;
TextureId tennisTexture = -1;

namespace {

// Builds a mesh set from a 3DS file with at least minObjects objects; the
// model itself is freed once the set is built.
ArrayMeshSet* loadMeshSet(const char* path, int minObjects) {
    Model3ds* model = new Model3ds;
    if (!loadModel3ds(path, model) || model->objectCount < minObjects) {
        freeModel3ds(model);
        return nullptr;
    }
    ArrayMeshSet* set = new ArrayMeshSet(*model);
    freeModel3ds(model);
    return set;
}

}  // namespace

bool setupArena() {
    tennisMeshSet = loadMeshSet("data/tennis.3ds", 2);
    if (tennisMeshSet == nullptr) {
        return false;
    }
    tennisTexture = loadTexture(GL_REPEAT, GL_REPEAT, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, 1, "data/tex_tennis.jpg");
    return tennisTexture != -1;
}

void drawArena(float /*start*/) {
}

void releaseArena() {
    delete tennisMeshSet;
    tennisMeshSet = nullptr;
    releaseTexture(tennisTexture);
}
