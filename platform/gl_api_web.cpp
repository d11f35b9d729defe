// The web program draws its GL 1.1 calls through fixedgl on the canvas's
// WebGL 2 context, whose functions Emscripten gives the layer by name.
#include "platform/gl_api.h"

#include "fixedgl/fixedgl.h"

#include <emscripten/html5.h>

#include <cstring>

namespace platform {

namespace {

using Flush = void (*)();

// glFinish as the page pays for a frame: the frame's commands handed to the
// browser's GPU process, which draws them while the page goes on (as it does
// after each animation frame). The benchmark times frames by it, so they
// hold the page's own work; a one-pixel read-back here made every frame wait
// for the GPU process as well, which on SwiftShader under load took most of
// each frame. A read-back that needs the picture (glReadPixels) still waits
// for it.
void finishByFlush() {
    static auto flush = reinterpret_cast<Flush>(emscripten_webgl_get_proc_address("glFlush"));
    if (flush) {
        flush();
    }
}

// The WebGL implementation of an ES 3.0 function: Emscripten gives each one
// also as emscripten_glXxx, which this lookup returns, so the layer's own
// glXxx never resolves to itself.
void* lookUpWebGlFunction(const char* name) {
    if (std::strcmp(name, "glFinish") == 0) {
        return reinterpret_cast<void*>(&finishByFlush);
    }
    return emscripten_webgl_get_proc_address(name);
}

}  // namespace

// The canvas's context is asked for as WebGL 2 by the video layer itself.
bool requestGlApi() {
    return true;
}

bool startGlApi() {
    return fixedgl::start(lookUpWebGlFunction);
}

void stopGlApi() {
    fixedgl::stop();
}

}  // namespace platform
