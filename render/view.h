// Viewport and projection helpers.
#pragma once

// Viewport to the client size and the start-up projection (45 degrees, near
// 5, far 1000, the client's aspect); leaves an identity model-view current.
// A height of 0 is taken as 1.
void resizeView(int clientWidth, int clientHeight);

// The first projection from the stored display settings and a black clear
// colour. Always succeeds.
bool initGL();

// A scene's projection: gluPerspective with the stored settings' aspect
// (never the window's), then the model-view matrix current and untouched.
void setPerspective(float fieldOfView, float nearPlane, float farPlane);
