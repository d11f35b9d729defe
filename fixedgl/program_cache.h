// One linked ES program per shader key, compiled the first time a draw needs
// its key and kept for the life of the context.
#pragma once

#include "fixedgl/shader_key.h"
#include "fixedgl/state.h"

#include <GL/gl.h>

#include <cstdint>
#include <unordered_map>

namespace fixedgl {

struct Program {
    GLuint id = 0;
    // Uniform locations (-1 where the shader does not use one).
    GLint modelViewProjection = -1;
    GLint modelView = -1;
    GLint normalMatrix = -1;
    GLint textureMatrix = -1;
    GLint sceneAmbient = -1;
    GLint materialAmbient = -1;
    GLint materialDiffuse = -1;
    GLint lightPosition[kMaxLights];
    GLint lightAmbient[kMaxLights];
    GLint lightDiffuse[kMaxLights];
    GLint textureSize = -1;
    GLint fogColor = -1;
    GLint fogEnd = -1;
    GLint fogScale = -1;
    // The versions of the values this program's uniforms hold now.
    struct Uploaded {
        Version modelView = 0;
        Version projection = 0;
        Version textureMatrix = 0;
        Version lights = 0;
        Version material = 0;
        Version fog = 0;
        Version texture = 0;
    } uploaded;
};

class ProgramCache {
public:
    // The program for `key`, compiled and linked now if it is new. A
    // program ES refuses is a fault of the layer, never of the show: the
    // program ends with exit status 1, naming the state and the compiler's
    // log on stderr, rather than draw nothing from then on.
    Program& programFor(ShaderKey key);

    // Programs compiled since the context started.
    int compileCount() const { return compiles_; }

    // Forgets every program without calling ES (the context is going).
    void forget();

private:
    std::unordered_map<ShaderKey, Program> programs_;
    int compiles_ = 0;
};

extern ProgramCache programCache;

}  // namespace fixedgl
