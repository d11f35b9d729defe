// The eight scenes of the show: a setup step run once at load time (true on
// success, false at the first file that fails to load) and a draw step run
// every frame with the scene's start time; the draw step reads sceneTime.
#pragma once

bool setupIntro();
bool setupTerrainFlight();
bool setupTunnel();
bool setupBlobs();
bool setupArena();
bool setupTornado();
bool setupGreets();
bool setupFinalePaths();
bool setupFinalePictures();

void drawIntro(float start);
void drawTerrainFlight(float start);
void drawTunnel(float start);
void drawBlobs(float start);
void drawArena(float start);
void drawTornado(float start);
void drawGreets(float start);
void drawFinale(float start);

// Each scene releases what its setup step created (called once at teardown,
// with the GL context current).
void releaseIntro();
void releaseTerrainFlight();
void releaseTunnel();
void releaseBlobs();
void releaseArena();
void releaseTornado();
void releaseGreets();
void releaseFinale();
void releaseFinalePictures();

// Releases everything the setup steps created, scene by scene.
void releaseScenes();
