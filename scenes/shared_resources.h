// Scene data that more than one scene draws. Each is created by exactly one
// setup step (named beside it) and released once at teardown; everything else
// a scene owns stays private to its own file.
#pragma once

#include "core/shared.h"

#include <vector>

// Title and end pictures (setupFinalePictures): the title over the landscape
// flight, the end cards in the finale.
extern TextureId titleTexture;
extern TextureId endTexture1;
extern TextureId endTexture2;
extern TextureId endTexture3;

// Scene 1 (setupIntro): the rolling intro sky (half size 500; the blobs scene
// sets it to 180) and the bubble sprite, drawn again by later scenes.
class Skybox;
extern Skybox* introSkybox;
extern TextureId bubbleTexture;

// Scene 2 (setupTerrainFlight): the landscape, its sky, the rising particles
// (one point per terrain vertex, y random in [0, 100]), the torus and the glows.
class ArrayMesh;
class ArrayMeshSet;
extern ArrayMesh* terrainMesh;
extern TextureId terrainTexture;
extern Skybox* terrainSkybox;
extern std::vector<Vec3> particleCloud;
extern TextureId flareTexture;
extern ArrayMeshSet* torusMeshSet;
extern TextureId torusTexture;
extern TextureId nebulaTexture;
extern TextureId twirlTexture;

// Scene 3 (setupTunnel): the tunnel wall texture (the tornado's backdrop).
extern TextureId tunnelTexture;

// Scene 5 (setupArena): the spinning tennis model and its chrome texture; the
// tornado scene orbits its pieces (meshes 4 and up).
extern ArrayMeshSet* tennisMeshSet;
extern TextureId tennisTexture;

// Scene 6 (setupTornado): the flare sprite with alpha, drawn again by the
// greets scene.
extern TextureId twirlFlareTexture;
