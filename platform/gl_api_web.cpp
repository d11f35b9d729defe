// The web program draws its GL 1.1 calls through fixedgl on the canvas's
// WebGL 2 context, whose functions Emscripten gives the layer by name.
#include "platform/gl_api.h"

#include "fixedgl/fixedgl.h"

#include <emscripten/html5.h>

#include <cstdint>
#include <cstring>

namespace platform {

namespace {

constexpr unsigned kGlRgba = 0x1908;
constexpr unsigned kGlUnsignedByte = 0x1401;

using ReadPixels = void (*)(int, int, int, int, unsigned, unsigned, void*);

// glFinish as GL means it: WebGL's finish returns before the drawing is
// done (it runs in the browser's GPU process), and a read-back of one pixel
// waits for it. The benchmark times frames by it.
void finishByReadBack() {
    static auto readPixels = reinterpret_cast<ReadPixels>(emscripten_webgl_get_proc_address("glReadPixels"));
    uint8_t pixel[4];
    if (readPixels) {
        readPixels(0, 0, 1, 1, kGlRgba, kGlUnsignedByte, pixel);
    }
}

// The WebGL implementation of an ES 3.0 function: Emscripten gives each one
// also as emscripten_glXxx, which this lookup returns, so the layer's own
// glXxx never resolves to itself.
void* lookUpWebGlFunction(const char* name) {
    if (std::strcmp(name, "glFinish") == 0) {
        return reinterpret_cast<void*>(&finishByReadBack);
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
