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
// The last arguments of glBlendFunc and glViewport.
extern GLenum lastBlendSource;
extern GLenum lastBlendDestination;
extern GLint lastViewport[4];
// Shader sources handed to glShaderSource, in order.
extern std::vector<std::string> shaderSources;

// Starts the layer on the fake context (drawable 640x480) with fresh counts.
void startLayer();

}  // namespace fakees
