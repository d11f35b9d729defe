// The counting stand-in ES context.
#include "fake_es.h"

#include "fixedgl/es3.h"
#include "fixedgl/fixedgl.h"

#include <cstring>

namespace fakees {

std::map<std::string, int> calls;
GLenum lastBlendSource = 0;
GLenum lastBlendDestination = 0;
GLint lastViewport[4] = {0, 0, 0, 0};
std::vector<std::string> shaderSources;

namespace {

using fixedgl::GLchar;
using fixedgl::GLsizeiptr;

GLuint nextObject = 1;

// Every entry point counts its call and returns a zero of its type.
#define FAKE_ENTRY(name, result, parameters)                                                                          \
    template <typename... Args>                                                                                       \
    result generic##name(Args...) {                                                                                   \
        ++calls["gl" #name];                                                                                          \
        return result();                                                                                              \
    }
FIXEDGL_ES_FUNCTIONS(FAKE_ENTRY)
#undef FAKE_ENTRY

// The entry points whose answers the layer reads.
GLuint createObject(GLenum) {
    ++calls["glCreateShader"];
    return nextObject++;
}
GLuint createProgram() {
    ++calls["glCreateProgram"];
    return nextObject++;
}
void genNames(GLsizei n, GLuint* names) {
    ++calls["glGenTextures"];
    for (GLsizei i = 0; i < n; ++i) {
        names[i] = nextObject++;
    }
}
void statusTrue(GLuint, GLenum, GLint* value) {
    *value = 1;
}
void viewportQuery(GLenum, GLint* value) {
    const GLint size[4] = {0, 0, 640, 480};
    std::memcpy(value, size, sizeof size);
}
GLint uniformLocation(GLuint, const GLchar*) {
    return 0;
}
void shaderSource(GLuint, GLsizei count, const GLchar* const* text, const GLint*) {
    ++calls["glShaderSource"];
    for (GLsizei i = 0; i < count; ++i) {
        shaderSources.emplace_back(text[i]);
    }
}
void blendFunc(GLenum source, GLenum destination) {
    ++calls["glBlendFunc"];
    lastBlendSource = source;
    lastBlendDestination = destination;
}
void viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    ++calls["glViewport"];
    const GLint box[4] = {x, y, width, height};
    std::memcpy(lastViewport, box, sizeof box);
}

// The lookup a real context's proc-address function would be.
void* lookup(const char* name) {
    const std::string wanted(name);
    if (wanted == "glCreateShader") return reinterpret_cast<void*>(&createObject);
    if (wanted == "glCreateProgram") return reinterpret_cast<void*>(&createProgram);
    if (wanted == "glGetShaderiv" || wanted == "glGetProgramiv") return reinterpret_cast<void*>(&statusTrue);
    if (wanted == "glGetIntegerv") return reinterpret_cast<void*>(&viewportQuery);
    if (wanted == "glGetUniformLocation") return reinterpret_cast<void*>(&uniformLocation);
    if (wanted == "glShaderSource") return reinterpret_cast<void*>(&shaderSource);
    if (wanted == "glGenTextures") return reinterpret_cast<void*>(&genNames);
    if (wanted == "glBlendFunc") return reinterpret_cast<void*>(&blendFunc);
    if (wanted == "glViewport") return reinterpret_cast<void*>(&viewport);
#define FAKE_LOOKUP(name, result, parameters)                                                                         \
    if (wanted == "gl" #name) {                                                                                       \
        result(*entry) parameters = &generic##name;                                                                   \
        return reinterpret_cast<void*>(entry);                                                                        \
    }
    FIXEDGL_ES_FUNCTIONS(FAKE_LOOKUP)
#undef FAKE_LOOKUP
    return nullptr;
}

}  // namespace

void startLayer() {
    fixedgl::stop();
    calls.clear();
    shaderSources.clear();
    fixedgl::start(lookup);
}

}  // namespace fakees
