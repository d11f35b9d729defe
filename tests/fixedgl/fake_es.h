// A stand-in for an OpenGL ES 3.0 context, so the layer's bookkeeping runs
// without a GPU: every entry point is counted by name, shaders compile and
// link, and a few calls remember their arguments.
#pragma once

#include <GL/gl.h>

#include <map>
#include <string>
#include <vector>

namespace fakees {

// How often each ES entry point ("glCompileShader") was called.
extern std::map<std::string, int> calls;
// Every call's name, in the order made.
extern std::vector<std::string> callOrder;
// The last arguments of glBlendFunc and glViewport.
extern GLenum lastBlendSource;
extern GLenum lastBlendDestination;
extern GLint lastViewport[4];
// Shader sources handed to glShaderSource, in order.
extern std::vector<std::string> shaderSources;
// Each uniform's uploads by name ("uModelView"): how many, and the floats
// of the last one. Every program has every uniform, at a location of its own.
struct UniformUploads {
    int count = 0;
    std::vector<float> last;
};
extern std::map<std::string, UniformUploads> uniforms;
// The bytes of each glBufferData to the array buffer, in order.
extern std::vector<std::vector<unsigned char>> arrayBufferData;
// The first (offset, count) of each glDrawArrays, in order.
extern std::vector<std::pair<int, int>> drawArrays;
// When set, the shader compiler refuses every shader.
extern bool refuseShaders;

// Starts the layer on the fake context (drawable 640x480) with fresh counts.
void startLayer();

}  // namespace fakees
