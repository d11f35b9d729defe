// The OpenGL API the program's drawing calls reach: the system's own OpenGL
// 1.1 for the desktop program, or OpenGL ES 3.0 under the show's own GL 1.1
// layer (fixedgl/). CMake builds one of gl_api_desktop.cpp and gl_api_es.cpp
// into each program.
#pragma once

namespace platform {

// Asks for the context the API needs (before the window is made).
bool requestGlApi();

// Readies the drawing calls on the context just made current; false when the
// context cannot serve them.
bool startGlApi();

// Lets go of the context's drawing state before the context goes.
void stopGlApi();

}  // namespace platform
