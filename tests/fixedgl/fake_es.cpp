// The counting stand-in ES context.
#include "fake_es.h"

#include "fixedgl/es3.h"
#include "fixedgl/fixedgl.h"

#include <cstring>

namespace fakees {

// Stands in for a GL ES context by noting what the layer calls instead of drawing. startLayer
// hands lookup to fixedgl::start, and the entry points it returns write to these shared globals,
// which tests read afterwards. Calls without a hand-written entry point go to generated ones that
// only count, while the hand-written ones also keep arguments or give answers the layer depends
// on. Run startLayer before each scenario, because the records otherwise accumulate.
std::map<std::string, int> calls;
GLenum lastBlendSource = 0;
GLenum lastBlendDestination = 0;
GLint lastViewport[4] = {0, 0, 0, 0};
std::vector<std::string> shaderSources;
std::vector<std::string> callOrder;
std::map<std::string, UniformUploads> uniforms;
std::vector<std::vector<unsigned char>> arrayBufferData;
std::vector<std::pair<int, int>> drawArrays;
bool refuseShaders = false;

namespace {

using fixedgl::GLchar;
using fixedgl::GLsizeiptr;

// Shaders, programs, textures and buffers draw from this one counter, so no two objects share a
// name. It starts at 1 because GL reserves 0 for no object.
GLuint nextObject = 1;

void record(const std::string& name) {
    ++calls[name];
    callOrder.push_back(name);
}

// Every entry point counts its call and returns a zero of its type.
#define FAKE_ENTRY(name, result, parameters)                                                                          \
    template <typename... Args>                                                                                       \
    result generic##name(Args...) {                                                                                   \
        record("gl" #name);                                                                                          \
        return result();                                                                                              \
    }
// The arguments are a template pack, so no signature is fixed here; each is deduced when lookup
// assigns the function to a typed pointer.
FIXEDGL_ES_FUNCTIONS(FAKE_ENTRY)
#undef FAKE_ENTRY

// The entry points whose answers the layer reads.
GLuint createObject(GLenum) {
    record("glCreateShader");
    return nextObject++;
}
GLuint createProgram() {
    record("glCreateProgram");
    return nextObject++;
}
void genNames(const char* call, GLsizei n, GLuint* names) {
    record(call);
    for (GLsizei i = 0; i < n; ++i) {
        names[i] = nextObject++;
    }
}
void genTextures(GLsizei n, GLuint* names) {
    genNames("glGenTextures", n, names);
}
void genBuffers(GLsizei n, GLuint* names) {
    genNames("glGenBuffers", n, names);
}
// Answers both shader and program queries, whatever parameter is asked for, so refuseShaders makes
// compiling and linking fail together. These queries are not counted in calls.
void statusTrue(GLuint, GLenum, GLint* value) {
    *value = refuseShaders ? 0 : 1;
}
// Writes four integers whatever is queried, so the caller needs room for four. The size is fixed
// and does not follow lastViewport.
void viewportQuery(GLenum, GLint* value) {
    const GLint size[4] = {0, 0, 640, 480};
    std::memcpy(value, size, sizeof size);
}
// Uniform names by location.
std::vector<std::string> uniformNames;
// Gives each new name the next index and a repeated name its old one: two different names get 0
// and 1, and asking for the first again returns 0. The program is ignored, so programs share a
// location for the same name, and -1 is never returned.
GLint uniformLocation(GLuint, const GLchar* name) {
    for (size_t i = 0; i < uniformNames.size(); ++i) {
        if (uniformNames[i] == name) {
            return static_cast<GLint>(i);
        }
    }
    uniformNames.emplace_back(name);
    return static_cast<GLint>(uniformNames.size() - 1);
}
void recordUniform(const char* call, GLint location, const std::vector<float>& values) {
    record(call);
    // Turns the location back into its name, so tests look up uploads by name. A location that was
    // never handed out, including -1, makes at() throw.
    UniformUploads& uploads = uniforms[uniformNames.at(static_cast<size_t>(location))];
    ++uploads.count;
    uploads.last = values;
}
void uniform1f(GLint location, GLfloat x) {
    recordUniform("glUniform1f", location, {x});
}
void uniform2f(GLint location, GLfloat x, GLfloat y) {
    recordUniform("glUniform2f", location, {x, y});
}
void uniform4fv(GLint location, GLsizei count, const GLfloat* v) {
    // The count is in vectors, not floats: a count of 2 copies 8 values.
    recordUniform("glUniform4fv", location, std::vector<float>(v, v + 4 * count));
}
void uniformMatrix3fv(GLint location, GLsizei count, GLboolean, const GLfloat* v) {
    recordUniform("glUniformMatrix3fv", location, std::vector<float>(v, v + 9 * count));
}
void uniformMatrix4fv(GLint location, GLsizei count, GLboolean, const GLfloat* v) {
    recordUniform("glUniformMatrix4fv", location, std::vector<float>(v, v + 16 * count));
}
void bufferData(GLenum target, GLsizeiptr size, const void* data, GLenum) {
    record("glBufferData");
    if (target == fixedgl::ES_ARRAY_BUFFER) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        // Copies the bytes, since the caller may reuse its memory after the call. Uploads to other
        // targets are counted but their contents are not kept.
        arrayBufferData.emplace_back(bytes, bytes + size);
    }
}
void drawArraysCall(GLenum, GLint first, GLsizei count) {
    record("glDrawArrays");
    drawArrays.emplace_back(first, count);
}
void shaderSource(GLuint, GLsizei count, const GLchar* const* text, const GLint*) {
    record("glShaderSource");
    for (GLsizei i = 0; i < count; ++i) {
        // The length array is ignored, so each piece must be null-terminated. A source passed in
        // two pieces adds two entries.
        shaderSources.emplace_back(text[i]);
    }
}
void blendFunc(GLenum source, GLenum destination) {
    record("glBlendFunc");
    lastBlendSource = source;
    lastBlendDestination = destination;
}
void viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    record("glViewport");
    const GLint box[4] = {x, y, width, height};
    std::memcpy(lastViewport, box, sizeof box);
}

// The lookup a real context's proc-address function would be.
void* lookup(const char* name) {
    const std::string wanted(name);
    // These hand-written matches must come before the generated ones below, which would otherwise
    // return a counting stub for the same name. The casts drop type checking, so each signature
    // has to match the real entry point by hand.
    if (wanted == "glCreateShader") return reinterpret_cast<void*>(&createObject);
    if (wanted == "glCreateProgram") return reinterpret_cast<void*>(&createProgram);
    if (wanted == "glGetShaderiv" || wanted == "glGetProgramiv") return reinterpret_cast<void*>(&statusTrue);
    if (wanted == "glGetIntegerv") return reinterpret_cast<void*>(&viewportQuery);
    if (wanted == "glGetUniformLocation") return reinterpret_cast<void*>(&uniformLocation);
    if (wanted == "glShaderSource") return reinterpret_cast<void*>(&shaderSource);
    if (wanted == "glGenTextures") return reinterpret_cast<void*>(&genTextures);
    if (wanted == "glGenBuffers") return reinterpret_cast<void*>(&genBuffers);
    if (wanted == "glBlendFunc") return reinterpret_cast<void*>(&blendFunc);
    if (wanted == "glViewport") return reinterpret_cast<void*>(&viewport);
    if (wanted == "glUniform1f") return reinterpret_cast<void*>(&uniform1f);
    if (wanted == "glUniform2f") return reinterpret_cast<void*>(&uniform2f);
    if (wanted == "glUniform4fv") return reinterpret_cast<void*>(&uniform4fv);
    if (wanted == "glUniformMatrix3fv") return reinterpret_cast<void*>(&uniformMatrix3fv);
    if (wanted == "glUniformMatrix4fv") return reinterpret_cast<void*>(&uniformMatrix4fv);
    if (wanted == "glBufferData") return reinterpret_cast<void*>(&bufferData);
    if (wanted == "glDrawArrays") return reinterpret_cast<void*>(&drawArraysCall);
// The typed pointer selects the template instance with the entry point's exact parameters before
// the type is erased.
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
    // Stopping comes first so that anything it records is wiped below; calls made by start remain
    // in the records.
    fixedgl::stop();
    calls.clear();
    callOrder.clear();
    shaderSources.clear();
    uniforms.clear();
    // Locations restart at 0 here, so one kept from an earlier run may be out of range or name
    // another uniform.
    uniformNames.clear();
    arrayBufferData.clear();
    drawArrays.clear();
    // Reset before start, so a test that wants shaders refused must set it after this function
    // returns. The last blend and viewport values and the object counter carry over between runs.
    refuseShaders = false;
    fixedgl::start(lookup);
}

}  // namespace fakees
