// Compiling, linking and caching the programs of the shader keys.
#include "fixedgl/program_cache.h"

#include "fixedgl/es3.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fixedgl {

// Turns a shader key into a linked program and remembers it, so a state combination costs a
// compile only once per context. A miss generates both sources, compiles and links them, reads the
// uniform locations and stores the result; a hit is a single lookup. A refusal by ES at either
// stage ends the process with the log and source printed, so callers never receive a broken
// program.
ProgramCache programCache;

namespace {

// The shader's or program's log.
std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    (isProgram ? es.GetProgramiv : es.GetShaderiv)(object, ES_INFO_LOG_LENGTH, &length);
    // ES counts the terminator in the length and reports 0 for no log. At least one zero byte is
    // kept, so the result is then an empty string.
    std::vector<GLchar> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
    if (isProgram) {
        es.GetProgramInfoLog(object, length, nullptr, log.data());
    } else {
        es.GetShaderInfoLog(object, length, nullptr, log.data());
    }
    return log.data();
}

// Ends the program: ES refused what the layer wrote for `key`.
[[noreturn]] void refused(ShaderKey key, const char* what, const std::string& log, const std::string& source) {
    std::fprintf(stderr,
                 "velmorrow: the OpenGL ES driver refused the layer's %s for the state \"%s\" (key 0x%08x): %s\n%s",
                 what, describeShaderKey(key).c_str(), key, log.c_str(), source.c_str());
    std::exit(1);
}

// Returns only a shader that compiled. The key is passed along just so that a failure can name the
// state behind it.
GLuint compileShader(GLenum type, const std::string& source, ShaderKey key) {
    const GLuint shader = es.CreateShader(type);
    const GLchar* text = source.c_str();
    // A null length array tells ES the text is zero-terminated. ES copies it, so the source need
    // not outlive the call.
    es.ShaderSource(shader, 1, &text, nullptr);
    es.CompileShader(shader);
    GLint compiled = 0;
    es.GetShaderiv(shader, ES_COMPILE_STATUS, &compiled);
    if (!compiled) {
        refused(key, type == ES_VERTEX_SHADER ? "vertex shader" : "fragment shader", infoLog(shader, false), source);
    }
    return shader;
}

// Reads the locations of every uniform the shaders may declare.
void findUniforms(Program& program) {
    const GLuint id = program.id;
    // A uniform that is not declared, or that the compiler dropped as unused, gives -1, and ES
    // ignores uploads to that location.
    program.modelViewProjection = es.GetUniformLocation(id, "uModelViewProjection");
    program.modelView = es.GetUniformLocation(id, "uModelView");
    program.normalMatrix = es.GetUniformLocation(id, "uNormalMatrix");
    program.textureMatrix = es.GetUniformLocation(id, "uTextureMatrix");
    program.sceneAmbient = es.GetUniformLocation(id, "uSceneAmbient");
    program.materialAmbient = es.GetUniformLocation(id, "uMaterialAmbient");
    program.materialDiffuse = es.GetUniformLocation(id, "uMaterialDiffuse");
    for (int i = 0; i < kMaxLights; ++i) {
        const std::string index = std::to_string(i);
        // The names must match those the shader generator writes: light 1 has "uLightPosition1".
        program.lightPosition[i] = es.GetUniformLocation(id, ("uLightPosition" + index).c_str());
        program.lightAmbient[i] = es.GetUniformLocation(id, ("uLightAmbient" + index).c_str());
        program.lightDiffuse[i] = es.GetUniformLocation(id, ("uLightDiffuse" + index).c_str());
    }
    program.textureSize = es.GetUniformLocation(id, "uTextureSize");
    program.fogColor = es.GetUniformLocation(id, "uFogColor");
    program.fogEnd = es.GetUniformLocation(id, "uFogEnd");
    program.fogScale = es.GetUniformLocation(id, "uFogScale");
}

// The linked program for `key`. The sampler needs no uniform call: it starts
// at 0, texture unit 0, the one unit the layer uses.
GLuint linkProgram(ShaderKey key) {
    const std::string vertexSource = vertexShaderSource(key);
    const std::string fragmentSource = fragmentShaderSource(key);
    const GLuint vertex = compileShader(ES_VERTEX_SHADER, vertexSource, key);
    const GLuint fragment = compileShader(ES_FRAGMENT_SHADER, fragmentSource, key);
    const GLuint program = es.CreateProgram();
    es.AttachShader(program, vertex);
    es.AttachShader(program, fragment);
    // Attribute bindings take effect at the next link, so they must come before it. Fixed slots
    // let the same vertex set-up serve every program.
    es.BindAttribLocation(program, kAttribPosition, "aPosition");
    es.BindAttribLocation(program, kAttribNormal, "aNormal");
    es.BindAttribLocation(program, kAttribColor, "aColor");
    es.BindAttribLocation(program, kAttribTexCoord, "aTexCoord");
    es.LinkProgram(program);
    // Attached shaders are only marked for deletion here; ES frees them when the program goes.
    es.DeleteShader(vertex);
    es.DeleteShader(fragment);
    GLint linked = 0;
    es.GetProgramiv(program, ES_LINK_STATUS, &linked);
    if (!linked) {
        refused(key, "program", infoLog(program, true), vertexSource + fragmentSource);
    }
    return program;
}

}  // namespace

Program& ProgramCache::programFor(ShaderKey key) {
    const auto found = programs_.find(key);
    if (found != programs_.end()) {
        return found->second;
    }
    // Counts cache misses, so a number that keeps rising during steady drawing means new state
    // combinations keep appearing.
    ++compiles_;
    Program program;
    program.id = linkProgram(key);
    findUniforms(program);
    // The map keeps its elements in place when it grows, so the returned reference stays valid
    // until forget() clears it. Callers can update the upload versions through it.
    return programs_.emplace(key, program).first->second;
}

void ProgramCache::forget() {
    programs_.clear();
    compiles_ = 0;
}

}  // namespace fixedgl
