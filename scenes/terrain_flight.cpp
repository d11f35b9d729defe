// Scene 2. Not drawn yet: the frame shows only the timeline's fades.
#include "scenes/scenes.h"

#include "scenes/shared_resources.h"

ArrayMesh* terrainMesh = nullptr;
TextureId terrainTexture = -1;
Skybox* terrainSkybox = nullptr;
std::vector<Vec3> particleCloud;
TextureId flareTexture = -1;
ArrayMeshSet* torusMeshSet = nullptr;
TextureId torusTexture = -1;
TextureId nebulaTexture = -1;
TextureId twirlTexture = -1;

bool setupTerrainFlight() {
    return true;
}

void drawTerrainFlight(float /*start*/) {
}

void releaseTerrainFlight() {
}
