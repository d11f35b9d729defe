// Drawing: glBegin/glEnd and glDrawElements become ES draws of triangles
// whose vertices are streamed through buffers (one reused for immediate
// mode, a few kept by content for client arrays), with the program of the
// state's shader key and the uniforms that changed since it last drew.
//
// Immediate-mode draws are held and joined: a glEnd whose program and
// uniform values are those of the draw held before it adds its triangles to
// that draw, so a run of glBegin/glEnd pairs in one state costs ES one
// upload and one draw. Anything that could change how the held triangles
// come out (a state ES keeps, a texture, a clear, a read-back, glFlush,
// glFinish, another kind of draw) first sends them, so the order of
// drawing is the program's own. ES state the layer set is remembered and
// not set again: the program in use, the bound buffers, each attribute's
// array or value.
#include "fixedgl/draw.h"

#include "fixedgl/call_check.h"
#include "fixedgl/es3.h"
#include "fixedgl/program_cache.h"
#include "fixedgl/shader_key.h"
#include "fixedgl/state.h"

#include <algorithm>
#include <cstring>

namespace fixedgl {

namespace {

GLuint vertexBuffer = 0;

constexpr int kAttributeCount = 4;

// What one vertex attribute is fed from now: an array in a buffer, or one
// value for every vertex (unknown until the layer sets it).
struct AttributeFeed {
    bool fromArray = false;
    GLuint buffer = 0;
    int size = 0;
    int stride = 0;
    size_t offset = 0;
    bool valueKnown = false;
    std::array<float, 4> value{};
};

// The ES state the draws set, as it stands.
struct DrawBindings {
    GLuint program = 0;
    GLuint arrayBuffer = 0;
    GLuint elementBuffer = 0;
    AttributeFeed attributes[kAttributeCount];
};
DrawBindings bindings;

// Buffers kept by their content: the show draws the same meshes from client
// arrays many times a frame, and a draw whose bytes one of these holds
// already uploads nothing. The least recently used one takes new bytes.
class ContentBuffers {
public:
    ContentBuffers(GLenum target, GLuint DrawBindings::*bound) : target_(target), bound_(bound) {}

    // A buffer holding `bytes`, bound to the target.
    GLuint holding(const std::vector<unsigned char>& bytes) {
        ++clock_;
        for (Entry& entry : entries_) {
            if (entry.bytes == bytes) {
                entry.lastUse = clock_;
                bind(entry.buffer);
                return entry.buffer;
            }
        }
        Entry* entry = nullptr;
        if (entries_.size() < kBuffers) {
            entries_.emplace_back();
            entry = &entries_.back();
            es.GenBuffers(1, &entry->buffer);
        } else {
            entry = &*std::min_element(entries_.begin(), entries_.end(),
                                       [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
        }
        entry->bytes = bytes;
        entry->lastUse = clock_;
        bind(entry->buffer);
        es.BufferData(target_, static_cast<GLsizeiptr>(bytes.size()), bytes.data(), ES_STREAM_DRAW);
        return entry->buffer;
    }

    // Forgets the buffers without calling ES.
    void forget() { entries_.clear(); }

private:
    static constexpr size_t kBuffers = 16;
    struct Entry {
        GLuint buffer = 0;
        std::vector<unsigned char> bytes;
        uint64_t lastUse = 0;
    };

    void bind(GLuint buffer) {
        GLuint& bound = bindings.*bound_;
        if (bound != buffer) {
            es.BindBuffer(target_, buffer);
            bound = buffer;
        }
    }

    GLenum target_;
    GLuint DrawBindings::*bound_;
    std::vector<Entry> entries_;
    uint64_t clock_ = 0;
};
ContentBuffers arrayData(ES_ARRAY_BUFFER, &DrawBindings::arrayBuffer);
ContentBuffers indexData(ES_ELEMENT_ARRAY_BUFFER, &DrawBindings::elementBuffer);

// The immediate-mode triangles held for one ES draw, with the program whose
// uniforms are already in place for them.
struct HeldDraw {
    const Program* program = nullptr;
    std::vector<Vertex> triangles;
};
HeldDraw held;

// The texture object bound now, when it has an image.
const TextureInfo* boundTextureInfo() {
    const auto found = layer.textures.find(layer.current.boundTexture);
    return found == layer.textures.end() ? nullptr : &found->second;
}

// The versions of the values a program of `key` reads, with the current
// state (0 for what the key does not read).
Program::Uploaded versionsWanted(ShaderKey key, const TextureInfo* texture) {
    const AttribState& state = layer.current;
    Program::Uploaded wanted;
    wanted.modelView = layer.modelView.version();
    wanted.projection = layer.projection.version();
    if (key & kKeyTexture) {
        wanted.textureMatrix = layer.textureMatrix.version();
        wanted.texture = texture->version;
    }
    if (key & kKeyLighting) {
        wanted.lights = state.lights.version();
        if (!(key & kKeyColorMaterial)) {
            wanted.material = state.material.version();
        }
    }
    if (key & kKeyFogLinear) {
        wanted.fog = state.fogParameters.version();
    }
    return wanted;
}

bool sameVersions(const Program::Uploaded& a, const Program::Uploaded& b) {
    return a.modelView == b.modelView && a.projection == b.projection && a.textureMatrix == b.textureMatrix &&
           a.lights == b.lights && a.material == b.material && a.fog == b.fog && a.texture == b.texture;
}

void uploadMatrices(const Program& program, bool modelViewChanged, bool projectionChanged) {
    const Matrix4& modelView = layer.modelView.top();
    if (modelViewChanged || projectionChanged) {
        const Matrix4 modelViewProjection = multiply(layer.projection.top(), modelView);
        es.UniformMatrix4fv(program.modelViewProjection, 1, GL_FALSE, modelViewProjection.data());
    }
    if (modelViewChanged && program.modelView >= 0) {
        es.UniformMatrix4fv(program.modelView, 1, GL_FALSE, modelView.data());
    }
    if (modelViewChanged && program.normalMatrix >= 0) {
        es.UniformMatrix3fv(program.normalMatrix, 1, GL_FALSE, normalMatrix(modelView).data());
    }
}

void uploadLights(const Program& program) {
    const Lights& lights = layer.current.lights.get();
    es.Uniform4fv(program.sceneAmbient, 1, lights.sceneAmbient.data());
    for (int i = 0; i < kMaxLights; ++i) {
        if (program.lightPosition[i] < 0) {
            continue;  // a light the program's key has off
        }
        const Light& light = lights.each[static_cast<size_t>(i)];
        es.Uniform4fv(program.lightPosition[i], 1, light.position.data());
        es.Uniform4fv(program.lightAmbient[i], 1, light.ambient.data());
        es.Uniform4fv(program.lightDiffuse[i], 1, light.diffuse.data());
    }
}

void uploadMaterial(const Program& program) {
    const Material& material = layer.current.material.get();
    es.Uniform4fv(program.materialAmbient, 1, material.ambient.data());
    es.Uniform4fv(program.materialDiffuse, 1, material.diffuse.data());
}

void uploadFog(const Program& program) {
    const FogParameters& fog = layer.current.fogParameters.get();
    es.Uniform4fv(program.fogColor, 1, fog.color.data());
    es.Uniform1f(program.fogEnd, fog.end);
    const float range = fog.end - fog.start;
    es.Uniform1f(program.fogScale, range != 0.0f ? 1.0f / range : 0.0f);
}

// Puts `program` in use with the uniforms that differ from `wanted`.
void useProgram(Program& program, const Program::Uploaded& wanted, const TextureInfo* texture) {
    if (bindings.program != program.id) {
        es.UseProgram(program.id);
        bindings.program = program.id;
    }
    Program::Uploaded& uploaded = program.uploaded;
    uploadMatrices(program, uploaded.modelView != wanted.modelView, uploaded.projection != wanted.projection);
    if (uploaded.textureMatrix != wanted.textureMatrix) {
        es.UniformMatrix4fv(program.textureMatrix, 1, GL_FALSE, layer.textureMatrix.top().data());
    }
    if (uploaded.lights != wanted.lights) {
        uploadLights(program);
    }
    if (uploaded.material != wanted.material) {
        uploadMaterial(program);
    }
    if (uploaded.fog != wanted.fog) {
        uploadFog(program);
    }
    if (uploaded.texture != wanted.texture) {
        es.Uniform2f(program.textureSize, static_cast<float>(texture->width), static_cast<float>(texture->height));
    }
    uploaded = wanted;
}

// The program of the current state and the versions it needs; null when the
// state cannot be drawn (recorded as a GL error).
Program* programForState(Program::Uploaded& wanted, const TextureInfo*& texture) {
    texture = boundTextureInfo();
    bool unsupported = false;
    const ShaderKey key = shaderKeyFor(layer.current, texture, unsupported);
    if (unsupported) {
        recordError(GL_INVALID_OPERATION);
        return nullptr;
    }
    wanted = versionsWanted(key, texture);
    return &programCache.programFor(key);
}

void bindBuffer(GLenum target, GLuint buffer, GLuint& bound) {
    if (bound != buffer) {
        es.BindBuffer(target, buffer);
        bound = buffer;
    }
}

// Feeds one attribute from the bound array buffer at `offset`.
void attributeFromBuffer(GLuint location, int size, int stride, size_t offset) {
    AttributeFeed& feed = bindings.attributes[location];
    if (!feed.fromArray) {
        es.EnableVertexAttribArray(location);
        feed.fromArray = true;
    }
    const GLuint buffer = bindings.arrayBuffer;
    if (feed.buffer != buffer || feed.size != size || feed.stride != stride || feed.offset != offset) {
        es.VertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
        feed.buffer = buffer;
        feed.size = size;
        feed.stride = stride;
        feed.offset = offset;
    }
}

// Feeds one attribute the same value for every vertex.
void attributeConstant(GLuint location, float x, float y, float z, float w) {
    AttributeFeed& feed = bindings.attributes[location];
    if (feed.fromArray) {
        es.DisableVertexAttribArray(location);
        feed.fromArray = false;
    }
    const std::array<float, 4> value{x, y, z, w};
    if (!feed.valueKnown || feed.value != value) {
        es.VertexAttrib4fv(location, value.data());
        feed.value = value;
        feed.valueKnown = true;
    }
}

// Appends the triangles of the gathered immediate-mode vertices to
// `triangles`: each quad split along its 0-2 diagonal into (0 1 2) and
// (0 2 3), as Mesa splits it, so colours that vary across a quad
// interpolate the same way.
void appendTriangles(std::vector<Vertex>& triangles) {
    if (layer.primitive != GL_QUADS) {
        const size_t whole = layer.gathered.size() / 3 * 3;
        triangles.insert(triangles.end(), layer.gathered.begin(), layer.gathered.begin() + static_cast<long>(whole));
        return;
    }
    for (size_t q = 0; q + 3 < layer.gathered.size(); q += 4) {
        const Vertex* v = &layer.gathered[q];
        for (const int corner : {0, 1, 2, 0, 2, 3}) {
            triangles.push_back(v[corner]);
        }
    }
}

// Bytes from the first vertex to the end of vertex `last` of a client array.
size_t arrayBytes(const ClientArray& array, uint32_t last) {
    const size_t element = static_cast<size_t>(array.size) * sizeof(float);
    const size_t stride = array.stride ? static_cast<size_t>(array.stride) : element;
    return stride * last + element;
}

}  // namespace

void createStreamBuffers() {
    es.GenBuffers(1, &vertexBuffer);
    bindings = DrawBindings{};
    held = HeldDraw{};
    arrayData.forget();
    indexData.forget();
}

void forgetStreamBuffers() {
    vertexBuffer = 0;
    bindings = DrawBindings{};
    held = HeldDraw{};
    arrayData.forget();
    indexData.forget();
}

void sendHeldDraws() {
    if (held.triangles.empty()) {
        return;
    }
    bindBuffer(ES_ARRAY_BUFFER, vertexBuffer, bindings.arrayBuffer);
    es.BufferData(ES_ARRAY_BUFFER, static_cast<GLsizeiptr>(held.triangles.size() * sizeof(Vertex)),
                  held.triangles.data(), ES_STREAM_DRAW);
    const int stride = sizeof(Vertex);
    attributeFromBuffer(kAttribPosition, 3, stride, offsetof(Vertex, position));
    attributeFromBuffer(kAttribNormal, 3, stride, offsetof(Vertex, normal));
    attributeFromBuffer(kAttribColor, 4, stride, offsetof(Vertex, color));
    attributeFromBuffer(kAttribTexCoord, 2, stride, offsetof(Vertex, texCoord));
    es.DrawArrays(ES_TRIANGLES, 0, static_cast<GLsizei>(held.triangles.size()));
    held.triangles.clear();
    held.program = nullptr;
}

void drawGathered() {
    const size_t vertices = layer.gathered.size();
    if ((layer.primitive == GL_QUADS ? vertices / 4 : vertices / 3) == 0) {
        return;
    }
    Program::Uploaded wanted;
    const TextureInfo* texture = nullptr;
    Program* program = programForState(wanted, texture);
    if (!program) {
        return;
    }
    const bool joinsHeld = held.program == program && sameVersions(program->uploaded, wanted);
    if (!joinsHeld) {
        sendHeldDraws();
        useProgram(*program, wanted, texture);
        held.program = program;
    }
    appendTriangles(held.triangles);
}

void drawArrayElements(GLsizei count, const uint32_t* indices) {
    sendHeldDraws();
    if (count <= 0 || !layer.vertexArray.enabled) {
        return;
    }
    Program::Uploaded wanted;
    const TextureInfo* texture = nullptr;
    Program* program = programForState(wanted, texture);
    if (!program) {
        return;
    }
    useProgram(*program, wanted, texture);
    const uint32_t last = *std::max_element(indices, indices + count);
    // Every enabled array goes into the vertex buffer, one after another.
    const ClientArray* arrays[] = {&layer.vertexArray, &layer.normalArray, &layer.texCoordArray};
    size_t offsets[3] = {0, 0, 0};
    size_t total = 0;
    for (int a = 0; a < 3; ++a) {
        if (arrays[a]->enabled) {
            offsets[a] = total;
            total += (arrayBytes(*arrays[a], last) + 3) / 4 * 4;
        }
    }
    static std::vector<unsigned char> staging;
    staging.resize(total);
    for (int a = 0; a < 3; ++a) {
        if (arrays[a]->enabled) {
            std::memcpy(staging.data() + offsets[a], arrays[a]->pointer, arrayBytes(*arrays[a], last));
        }
    }
    arrayData.holding(staging);
    const AttribState& current = layer.current;
    attributeFromBuffer(kAttribPosition, layer.vertexArray.size, layer.vertexArray.stride, offsets[0]);
    if (layer.normalArray.enabled) {
        attributeFromBuffer(kAttribNormal, 3, layer.normalArray.stride, offsets[1]);
    } else {
        attributeConstant(kAttribNormal, current.normal[0], current.normal[1], current.normal[2], 0.0f);
    }
    if (layer.texCoordArray.enabled) {
        attributeFromBuffer(kAttribTexCoord, layer.texCoordArray.size, layer.texCoordArray.stride, offsets[2]);
    } else {
        attributeConstant(kAttribTexCoord, current.texCoord[0], current.texCoord[1], 0.0f, 1.0f);
    }
    attributeConstant(kAttribColor, current.color[0], current.color[1], current.color[2], current.color[3]);
    static std::vector<unsigned char> indexBytes;
    const auto* first = reinterpret_cast<const unsigned char*>(indices);
    indexBytes.assign(first, first + static_cast<size_t>(count) * sizeof(uint32_t));
    indexData.holding(indexBytes);
    es.DrawElements(ES_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
}

void clientArrayFor(GLenum array, bool enabled) {
    switch (array) {
    case GL_VERTEX_ARRAY:
        layer.vertexArray.enabled = enabled;
        break;
    case GL_NORMAL_ARRAY:
        layer.normalArray.enabled = enabled;
        break;
    case GL_TEXTURE_COORD_ARRAY:
        layer.texCoordArray.enabled = enabled;
        break;
    default:
        recordError(GL_INVALID_ENUM);
        break;
    }
}

}  // namespace fixedgl

using namespace fixedgl;

extern "C" {

void glBegin(GLenum mode) {
    FIXEDGL_CALL("glBegin");
    if (layer.insideBegin) {
        recordError(GL_INVALID_OPERATION);
        return;
    }
    if (mode != GL_TRIANGLES && mode != GL_QUADS) {
        recordError(GL_INVALID_ENUM);
        return;
    }
    layer.insideBegin = true;
    layer.primitive = mode;
    layer.gathered.clear();
}

void glEnd(void) {
    FIXEDGL_CALL("glEnd");
    if (!layer.insideBegin) {
        recordError(GL_INVALID_OPERATION);
        return;
    }
    layer.insideBegin = false;
    drawGathered();
    layer.gathered.clear();
}

// A vertex takes the current normal, colour and texture coordinate.
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    if (!layer.insideBegin) {
        return;  // outside glBegin/glEnd a vertex does nothing
    }
    const AttribState& current = layer.current;
    Vertex vertex{};
    vertex.position[0] = x;
    vertex.position[1] = y;
    vertex.position[2] = z;
    std::copy(current.normal.begin(), current.normal.end(), vertex.normal);
    std::copy(current.color.begin(), current.color.end(), vertex.color);
    std::copy(current.texCoord.begin(), current.texCoord.end(), vertex.texCoord);
    layer.gathered.push_back(vertex);
}

void glVertex2f(GLfloat x, GLfloat y) {
    glVertex3f(x, y, 0.0f);
}

void glEnableClientState(GLenum array) {
    FIXEDGL_CALL("glEnableClientState");
    clientArrayFor(array, true);
}

void glDisableClientState(GLenum array) {
    FIXEDGL_CALL("glDisableClientState");
    clientArrayFor(array, false);
}

void glVertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
    FIXEDGL_CALL("glVertexPointer");
    if (type != GL_FLOAT || size < 2 || size > 3 || stride < 0) {
        recordError(type != GL_FLOAT ? GL_INVALID_ENUM : GL_INVALID_VALUE);
        return;
    }
    layer.vertexArray.size = size;
    layer.vertexArray.stride = stride;
    layer.vertexArray.pointer = pointer;
}

void glNormalPointer(GLenum type, GLsizei stride, const GLvoid* pointer) {
    FIXEDGL_CALL("glNormalPointer");
    if (type != GL_FLOAT || stride < 0) {
        recordError(type != GL_FLOAT ? GL_INVALID_ENUM : GL_INVALID_VALUE);
        return;
    }
    layer.normalArray.size = 3;
    layer.normalArray.stride = stride;
    layer.normalArray.pointer = pointer;
}

void glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
    FIXEDGL_CALL("glTexCoordPointer");
    if (type != GL_FLOAT || size != 2 || stride < 0) {
        recordError(type != GL_FLOAT ? GL_INVALID_ENUM : GL_INVALID_VALUE);
        return;
    }
    layer.texCoordArray.size = size;
    layer.texCoordArray.stride = stride;
    layer.texCoordArray.pointer = pointer;
}

void glDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices) {
    FIXEDGL_CALL("glDrawElements");
    if (mode != GL_TRIANGLES || type != GL_UNSIGNED_INT) {
        recordError(GL_INVALID_ENUM);
        return;
    }
    if (count < 0) {
        recordError(GL_INVALID_VALUE);
        return;
    }
    drawArrayElements(count, static_cast<const uint32_t*>(indices));
}

}  // extern "C"
