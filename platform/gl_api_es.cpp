// The ES program draws its GL 1.1 calls through fixedgl on an OpenGL ES 3.0
// context, whose entry points the layer fetches with SDL's lookup.
#include "platform/gl_api.h"

#include "fixedgl/fixedgl.h"

#include <SDL.h>

namespace platform {

bool requestGlApi() {
    return SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES) == 0 &&
           SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3) == 0 &&
           SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0) == 0;
}

bool startGlApi() {
    return fixedgl::start(SDL_GL_GetProcAddress);
}

void stopGlApi() {
    fixedgl::stop();
}

}  // namespace platform
