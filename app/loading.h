// Start-up loading and teardown of everything the show draws.
#pragma once

// Shows "data/load.jpg" centred on black; false (and nothing drawn) without it.
bool drawLoadingScreen();

// Clock frequency, music stream, then every scene's setup step in order; false
// at the first failure, or before the next step once the show is asked to end
// (platform/end_request.h).
bool initDemo();

// Stops the music and releases every scene resource.
void freeDemo();
