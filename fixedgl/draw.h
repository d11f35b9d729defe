// Drawing through the ES pipeline: the stream buffers and the two ways the
// show submits vertices (immediate mode and client-side arrays).
#pragma once

#include <GL/gl.h>

#include <cstdint>

namespace fixedgl {

// Makes the buffer immediate-mode draws stream their vertices through.
void createStreamBuffers();
// Forgets them without calling ES (the context is going).
void forgetStreamBuffers();

// Draws the vertices gathered since glBegin as triangles: held, and joined
// with the next ones drawn in the same state, until sendHeldDraws.
void drawGathered();

// Sends the held immediate-mode draws to ES. Every call that changes what
// they would look like (state ES keeps, textures), reads the result or
// finishes the frame (glFlush, glFinish) calls it first.
void sendHeldDraws();

// Draws `count` indexed vertices of the enabled client arrays as triangles.
void drawArrayElements(GLsizei count, const uint32_t* indices);

// Enables or disables the client array named by a GL_*_ARRAY value.
void clientArrayFor(GLenum array, bool enabled);

}  // namespace fixedgl
