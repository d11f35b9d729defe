// The fixedgl layer's life cycle: the OpenGL 1.1 and GLU calls of <GL/gl.h>
// and <GL/glu.h>, carried out on an OpenGL ES 3.0 (or WebGL 2) context.
//
// The platform layer starts it on the context it has just made current and
// stops it before the context goes. The layer reaches ES only through the
// entry points the context's own lookup gives it, so its glEnable and the
// driver's never meet at link time.
#pragma once

namespace fixedgl {

// Returns the address of the context's entry point `name` ("glEnable"), or
// null when it has none.
using ProcLookup = void* (*)(const char* name);

// Fetches the ES entry points and sets the layer's state to OpenGL 1.1's
// initial state. False (with the missing entry point on stderr) when the
// context lacks one.
bool start(ProcLookup lookup);

// Forgets the context's objects and state, without calling into it: the
// context may already be unbound.
void stop();

}  // namespace fixedgl
