// OpenGL values newer than version 1.1 that the show passes to the driver:
// every driver it runs on takes them, but a GL header may stop at 1.1 (the
// one that comes with Windows does). The values are fixed by OpenGL itself.
#pragma once

#include <GL/gl.h>

#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F  // OpenGL 1.2: sample within the edge texels
#endif
