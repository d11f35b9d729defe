// Drawing through the ES pipeline: the stream buffers and the two ways the
// show submits vertices (immediate mode and client-side arrays).
#pragma once

#include <GL/gl.h>

#include <cstdint>

namespace fixedgl {

// Makes the two buffers every draw streams its vertices and indices through.
void createStreamBuffers();
// Forgets them without calling ES (the context is going).
void forgetStreamBuffers();

// Draws the vertices gathered since glBegin as triangles.
void drawGathered();

// Draws `count` indexed vertices of the enabled client arrays as triangles.
void drawArrayElements(GLsizei count, const uint32_t* indices);

// Enables or disables the client array named by a GL_*_ARRAY value.
void clientArrayFor(GLenum array, bool enabled);

}  // namespace fixedgl
