/*
 * Compiles to nothing unless VELMORROW_GL_CHECKS is defined; then a pending GL error ends the
 * process through abort.
 */
#include "app/gl_check.h"

#ifdef VELMORROW_GL_CHECKS
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>

void checkGlErrors(const char* where) {
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        std::fprintf(stderr, "velmorrow: GL error 0x%04x after %s\n", error, where);
        std::abort();
    }
}
#endif
