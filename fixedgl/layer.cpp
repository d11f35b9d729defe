// The layer's life on a context: starting it on a fresh ES context, the
// shared state record, errors, and the state ES keeps for itself.
#include "fixedgl/fixedgl.h"

#include "fixedgl/call_check.h"
#include "fixedgl/draw.h"
#include "fixedgl/es3.h"
#include "fixedgl/program_cache.h"
#include "fixedgl/state.h"

#include <cstdio>
#include <cstdlib>

namespace fixedgl {

// Holds the one state record that the layer's calls share, and brings it and ES into step when a
// context starts. Starting loads the ES entry points first, since every later step calls through
// them, then resets the record, and only then pushes it to ES. Stopping drops the record, the
// caches and the entry points without calling ES.
LayerState layer;

namespace {
constexpr GLenum kEsViewport = 0x0BA2;

// Switches an ES capability on or off.
void setCapability(GLenum capability, bool on) {
    (on ? es.Enable : es.Disable)(capability);
}
}  // namespace

Version nextVersion() {
    static Version last = 0;
    // The first version is 1, so the 0 in a new program's upload record matches no issued version.
    // The counter survives a restart of the layer.
    return ++last;
}

void recordError(GLenum error) {
    if (layer.error == GL_NO_ERROR) {
        layer.error = error;
    }
}

MatrixStack& currentMatrixStack() {
    switch (layer.current.matrixMode) {
    case GL_PROJECTION:
        return layer.projection;
    case GL_TEXTURE:
        return layer.textureMatrix;
    // Any mode other than projection or texture selects the model-view stack.
    default:
        return layer.modelView;
    }
}

void resetLayerState(int drawableWidth, int drawableHeight) {
    layer = LayerState{};
    layer.current.viewport = {0, 0, drawableWidth, drawableHeight};
    layer.current.scissor = {0, 0, drawableWidth, drawableHeight};
}

void applyPassThroughState() {
    const AttribState& state = layer.current;
    setCapability(GL_BLEND, state.blend);
    setCapability(GL_DEPTH_TEST, state.depthTest);
    setCapability(GL_CULL_FACE, state.cullFace);
    setCapability(GL_SCISSOR_TEST, state.scissorTest);
    es.BlendFunc(state.blendSource, state.blendDestination);
    es.DepthFunc(state.depthFunc);
    es.DepthMask(state.depthMask ? GL_TRUE : GL_FALSE);
    es.DepthRangef(state.depthNear, state.depthFar);
    es.FrontFace(state.frontFace);
    es.Scissor(state.scissor[0], state.scissor[1], state.scissor[2], state.scissor[3]);
    es.Viewport(state.viewport[0], state.viewport[1], state.viewport[2], state.viewport[3]);
    es.ClearColor(state.clearColor[0], state.clearColor[1], state.clearColor[2], state.clearColor[3]);
    es.BindTexture(GL_TEXTURE_2D, state.boundTexture);
}

#ifdef VELMORROW_GL_CHECKS
CallCheck::~CallCheck() {
    // The entry point is null until the table is loaded, and a check may run then.
    if (!es.GetError) {
        return;
    }
    const GLenum error = es.GetError();
    if (error != GL_NO_ERROR) {
        std::fprintf(stderr, "velmorrow: OpenGL ES error 0x%04x in %s\n", error, call_);
        std::abort();
    }
}
#endif

bool start(ProcLookup lookup) {
    if (!loadEs3(lookup, es)) {
        return false;
    }
    GLint viewport[4] = {0, 0, 0, 0};
    // ES sets a new context's viewport to the drawable's size, so this reads that size without
    // asking the window system.
    es.GetIntegerv(kEsViewport, viewport);
    resetLayerState(viewport[2], viewport[3]);
    // Names from an earlier context mean nothing in this one, so they are dropped, not deleted.
    programCache.forget();
    createStreamBuffers();
    es.ActiveTexture(ES_TEXTURE0);
    applyPassThroughState();
    // An error raised by any of the set-up calls above makes the start fail.
    return es.GetError() == GL_NO_ERROR;
}

void stop() {
    programCache.forget();
    forgetStreamBuffers();
    layer = LayerState{};
    es = Es3{};
}

}  // namespace fixedgl
