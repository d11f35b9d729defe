// Compiling, linking and caching the programs of the shader keys.
#include "fixedgl/program_cache.h"

#include "fixedgl/es3.h"

#include <cstdio>
#include <string>
#include <vector>

namespace fixedgl {

ProgramCache programCache;

namespace {

// Prints the shader's or program's log under `what`.
void printLog(const char* what, GLuint object, bool isProgram) {
    GLint length = 0;
    (isProgram ? es.GetProgramiv : es.GetShaderiv)(object, ES_INFO_LOG_LENGTH, &length);
    std::vector<GLchar> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
    if (isProgram) {
        es.GetProgramInfoLog(object, length, nullptr, log.data());
    } else {
        es.GetShaderInfoLog(object, length, nullptr, log.data());
    }
    std::fprintf(stderr, "velmorrow: %s failed: %s\n", what, log.data());
}

// A compiled shader of `type`, or 0.
GLuint compileShader(GLenum type, const std::string& source, ShaderKey key) {
    const GLuint shader = es.CreateShader(type);
    const GLchar* text = source.c_str();
    es.ShaderSource(shader, 1, &text, nullptr);
    es.CompileShader(shader);
    GLint compiled = 0;
    es.GetShaderiv(shader, ES_COMPILE_STATUS, &compiled);
    if (!compiled) {
        std::fprintf(stderr, "velmorrow: shader key 0x%08x:\n%s", key, source.c_str());
        printLog(type == ES_VERTEX_SHADER ? "vertex shader" : "fragment shader", shader, false);
        es.DeleteShader(shader);
        return 0;
    }
    return shader;
}

// Reads the locations of every uniform the shaders may declare.
void findUniforms(Program& program) {
    const GLuint id = program.id;
    program.modelViewProjection = es.GetUniformLocation(id, "uModelViewProjection");
    program.modelView = es.GetUniformLocation(id, "uModelView");
    program.normalMatrix = es.GetUniformLocation(id, "uNormalMatrix");
    program.textureMatrix = es.GetUniformLocation(id, "uTextureMatrix");
    program.sceneAmbient = es.GetUniformLocation(id, "uSceneAmbient");
    program.materialAmbient = es.GetUniformLocation(id, "uMaterialAmbient");
    program.materialDiffuse = es.GetUniformLocation(id, "uMaterialDiffuse");
    for (int i = 0; i < kMaxLights; ++i) {
        const std::string index = std::to_string(i);
        program.lightPosition[i] = es.GetUniformLocation(id, ("uLightPosition" + index).c_str());
        program.lightAmbient[i] = es.GetUniformLocation(id, ("uLightAmbient" + index).c_str());
        program.lightDiffuse[i] = es.GetUniformLocation(id, ("uLightDiffuse" + index).c_str());
    }
    program.texture = es.GetUniformLocation(id, "uTexture");
    program.textureSize = es.GetUniformLocation(id, "uTextureSize");
    program.fogColor = es.GetUniformLocation(id, "uFogColor");
    program.fogEnd = es.GetUniformLocation(id, "uFogEnd");
    program.fogScale = es.GetUniformLocation(id, "uFogScale");
}

// The linked program for `key`, or 0.
GLuint linkProgram(ShaderKey key) {
    const GLuint vertex = compileShader(ES_VERTEX_SHADER, vertexShaderSource(key), key);
    const GLuint fragment = compileShader(ES_FRAGMENT_SHADER, fragmentShaderSource(key), key);
    if (!vertex || !fragment) {
        if (vertex) es.DeleteShader(vertex);
        if (fragment) es.DeleteShader(fragment);
        return 0;
    }
    const GLuint program = es.CreateProgram();
    es.AttachShader(program, vertex);
    es.AttachShader(program, fragment);
    es.BindAttribLocation(program, kAttribPosition, "aPosition");
    es.BindAttribLocation(program, kAttribNormal, "aNormal");
    es.BindAttribLocation(program, kAttribColor, "aColor");
    es.BindAttribLocation(program, kAttribTexCoord, "aTexCoord");
    es.LinkProgram(program);
    es.DeleteShader(vertex);
    es.DeleteShader(fragment);
    GLint linked = 0;
    es.GetProgramiv(program, ES_LINK_STATUS, &linked);
    if (!linked) {
        printLog("program link", program, true);
        es.DeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace

Program* ProgramCache::programFor(ShaderKey key) {
    const auto found = programs_.find(key);
    if (found != programs_.end()) {
        return found->second.id ? &found->second : nullptr;
    }
    ++compiles_;
    Program program;
    program.id = linkProgram(key);
    if (program.id) {
        findUniforms(program);
    }
    // A key that failed stays in the cache as failed: it is not retried per draw.
    Program& stored = programs_.emplace(key, program).first->second;
    return stored.id ? &stored : nullptr;
}

void ProgramCache::forget() {
    programs_.clear();
    compiles_ = 0;
}

}  // namespace fixedgl
