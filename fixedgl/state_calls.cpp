// The GL 1.1 calls that set and read state, in the order <GL/gl.h> lists
// them: capabilities and whole-pipeline state (with the attribute stack and
// the queries), matrices, the current vertex attributes, lights and fog, and
// texture coordinate generation. State that ES keeps itself goes straight
// through; the rest lives in the layer's record for the shaders, changed
// through its versioned values so that the programs see every change.
#include "fixedgl/call_check.h"
#include "fixedgl/draw.h"
#include "fixedgl/es3.h"
#include "fixedgl/state.h"

#include <GL/gl.h>

#include <algorithm>

using namespace fixedgl;

namespace {

AttribState& state() {
    return layer.current;
}

// The index of the light a GL_LIGHTi value names, or -1.
int lightIndex(GLenum name) {
    if (name < GL_LIGHT0 || name >= GL_LIGHT0 + kMaxLights) {
        return -1;
    }
    return static_cast<int>(name - GL_LIGHT0);
}

// The switch behind an emulated capability, or null for one ES keeps.
bool* emulatedCapability(GLenum capability) {
    const int light = lightIndex(capability);
    if (light >= 0) {
        return &state().lightEnabled[static_cast<size_t>(light)];
    }
    switch (capability) {
    case GL_LIGHTING:
        return &state().lighting;
    case GL_COLOR_MATERIAL:
        return &state().colorMaterial;
    case GL_NORMALIZE:
        return &state().normalize;
    case GL_FOG:
        return &state().fog;
    case GL_TEXTURE_2D:
        return &state().texture2D;
    case GL_TEXTURE_GEN_S:
        return &state().texGenS;
    case GL_TEXTURE_GEN_T:
        return &state().texGenT;
    default:
        return nullptr;
    }
}

// The switch behind a capability ES keeps, or null.
bool* passedCapability(GLenum capability) {
    switch (capability) {
    case GL_BLEND:
        return &state().blend;
    case GL_DEPTH_TEST:
        return &state().depthTest;
    case GL_CULL_FACE:
        return &state().cullFace;
    case GL_SCISSOR_TEST:
        return &state().scissorTest;
    default:
        return nullptr;
    }
}

// With colour material on, the current colour is the material's ambient and
// diffuse colour from now on.
void trackColorMaterial() {
    if (state().colorMaterial) {
        Material& material = state().material.edit();
        material.ambient = state().color;
        material.diffuse = state().color;
    }
}

void setCapability(GLenum capability, bool on) {
    if (bool* emulated = emulatedCapability(capability)) {
        *emulated = on;
        if (capability == GL_COLOR_MATERIAL) {
            // Enabling copies the current colour in at once; the material
            // it leaves behind is what lighting uses once it is off.
            trackColorMaterial();
        }
        return;
    }
    if (bool* passed = passedCapability(capability)) {
        if (*passed != on) {
            sendHeldDraws();
            *passed = on;
            (on ? es.Enable : es.Disable)(capability);
        }
        return;
    }
    recordError(GL_INVALID_ENUM);
}

bool validDepthFunc(GLenum func) {
    return func >= GL_NEVER && func <= GL_ALWAYS;
}

bool validBlendFactor(GLenum factor) {
    return factor == GL_ZERO || factor == GL_ONE || factor == GL_SRC_ALPHA || factor == GL_ONE_MINUS_SRC_ALPHA;
}

void copyColor(Color& to, const GLfloat* from) {
    std::copy(from, from + 4, to.begin());
}

}  // namespace

extern "C" {

// ---------------------------------------------------------------------------
// Capabilities and whole-pipeline state
// ---------------------------------------------------------------------------

void glEnable(GLenum cap) {
    FIXEDGL_CALL("glEnable");
    setCapability(cap, true);
}

void glDisable(GLenum cap) {
    FIXEDGL_CALL("glDisable");
    setCapability(cap, false);
}

void glBlendFunc(GLenum sfactor, GLenum dfactor) {
    FIXEDGL_CALL("glBlendFunc");
    if (!validBlendFactor(sfactor) || !validBlendFactor(dfactor)) {
        recordError(GL_INVALID_ENUM);
        return;
    }
    if (state().blendSource == sfactor && state().blendDestination == dfactor) {
        return;
    }
    sendHeldDraws();
    state().blendSource = sfactor;
    state().blendDestination = dfactor;
    es.BlendFunc(sfactor, dfactor);
}

void glDepthFunc(GLenum func) {
    FIXEDGL_CALL("glDepthFunc");
    if (!validDepthFunc(func)) {
        recordError(GL_INVALID_ENUM);
        return;
    }
    if (state().depthFunc == func) {
        return;
    }
    sendHeldDraws();
    state().depthFunc = func;
    es.DepthFunc(func);
}

void glDepthMask(GLboolean flag) {
    FIXEDGL_CALL("glDepthMask");
    if (state().depthMask == (flag != GL_FALSE)) {
        return;
    }
    sendHeldDraws();
    state().depthMask = flag != GL_FALSE;
    es.DepthMask(flag);
}

void glDepthRange(GLclampd zNear, GLclampd zFar) {
    FIXEDGL_CALL("glDepthRange");
    sendHeldDraws();
    state().depthNear = static_cast<float>(std::clamp(zNear, 0.0, 1.0));
    state().depthFar = static_cast<float>(std::clamp(zFar, 0.0, 1.0));
    es.DepthRangef(state().depthNear, state().depthFar);
}

void glFrontFace(GLenum mode) {
    FIXEDGL_CALL("glFrontFace");
    if (mode != GL_CW && mode != GL_CCW) {
        recordError(GL_INVALID_ENUM);
        return;
    }
    sendHeldDraws();
    state().frontFace = mode;
    es.FrontFace(mode);
}

void glScissor(GLint x, GLint y, GLsizei width, GLsizei height) {
    FIXEDGL_CALL("glScissor");
    if (width < 0 || height < 0) {
        recordError(GL_INVALID_VALUE);
        return;
    }
    sendHeldDraws();
    state().scissor = {x, y, width, height};
    es.Scissor(x, y, width, height);
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    FIXEDGL_CALL("glViewport");
    if (width < 0 || height < 0) {
        recordError(GL_INVALID_VALUE);
        return;
    }
    sendHeldDraws();
    state().viewport = {x, y, width, height};
    es.Viewport(x, y, width, height);
}

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
    FIXEDGL_CALL("glClearColor");
    sendHeldDraws();
    state().clearColor = {std::clamp(red, 0.0f, 1.0f), std::clamp(green, 0.0f, 1.0f), std::clamp(blue, 0.0f, 1.0f),
                          std::clamp(alpha, 0.0f, 1.0f)};
    es.ClearColor(state().clearColor[0], state().clearColor[1], state().clearColor[2], state().clearColor[3]);
}

void glClear(GLbitfield mask) {
    FIXEDGL_CALL("glClear");
    sendHeldDraws();
    es.Clear(mask);
}

// The whole record at once, which is all the show asks. The versioned
// values come back with the versions they had, so the programs upload them
// again only where they differ from what they hold.
void glPushAttrib(GLbitfield mask) {
    FIXEDGL_CALL("glPushAttrib");
    if (mask != GL_ALL_ATTRIB_BITS) {
        recordError(GL_INVALID_VALUE);
        return;
    }
    if (static_cast<int>(layer.attribStack.size()) >= kAttribStackDepth) {
        recordError(GL_STACK_OVERFLOW);
        return;
    }
    layer.attribStack.push_back(layer.current);
}

void glPopAttrib(void) {
    FIXEDGL_CALL("glPopAttrib");
    if (layer.attribStack.empty()) {
        recordError(GL_STACK_UNDERFLOW);
        return;
    }
    sendHeldDraws();
    layer.current = layer.attribStack.back();
    layer.attribStack.pop_back();
    if (es.Enable) {
        applyPassThroughState();
    }
}

// The layer's own error first (GL keeps one), then ES's, with the held
// draws sent.
GLenum glGetError(void) {
    sendHeldDraws();
    if (layer.error != GL_NO_ERROR) {
        const GLenum error = layer.error;
        layer.error = GL_NO_ERROR;
        return error;
    }
    return es.GetError ? es.GetError() : GL_NO_ERROR;
}

void glGetFloatv(GLenum pname, GLfloat* params) {
    FIXEDGL_CALL("glGetFloatv");
    switch (pname) {
    case GL_MODELVIEW_MATRIX:
        std::copy(layer.modelView.top().begin(), layer.modelView.top().end(), params);
        break;
    case GL_PROJECTION_MATRIX:
        std::copy(layer.projection.top().begin(), layer.projection.top().end(), params);
        break;
    case GL_TEXTURE_MATRIX:
        std::copy(layer.textureMatrix.top().begin(), layer.textureMatrix.top().end(), params);
        break;
    case GL_CURRENT_NORMAL:
        std::copy(state().normal.begin(), state().normal.end(), params);
        break;
    case GL_CURRENT_COLOR:
        std::copy(state().color.begin(), state().color.end(), params);
        break;
    default:
        recordError(GL_INVALID_ENUM);
        break;
    }
}

void glGetIntegerv(GLenum pname, GLint* params) {
    FIXEDGL_CALL("glGetIntegerv");
    switch (pname) {
    case GL_VIEWPORT:
        std::copy(state().viewport.begin(), state().viewport.end(), params);
        break;
    case GL_TEXTURE_BINDING_2D:
        params[0] = static_cast<GLint>(state().boundTexture);
        break;
    case GL_UNPACK_ALIGNMENT:
        params[0] = layer.unpackAlignment;
        break;
    case GL_PACK_ALIGNMENT:
        params[0] = layer.packAlignment;
        break;
    case GL_MATRIX_MODE:
        params[0] = static_cast<GLint>(state().matrixMode);
        break;
    case GL_MODELVIEW_STACK_DEPTH:
        params[0] = layer.modelView.depth();
        break;
    case GL_PROJECTION_STACK_DEPTH:
        params[0] = layer.projection.depth();
        break;
    case GL_TEXTURE_STACK_DEPTH:
        params[0] = layer.textureMatrix.depth();
        break;
    case GL_ATTRIB_STACK_DEPTH:
        params[0] = static_cast<GLint>(layer.attribStack.size());
        break;
    default:
        recordError(GL_INVALID_ENUM);
        break;
    }
}

void glFinish(void) {
    FIXEDGL_CALL("glFinish");
    sendHeldDraws();
    es.Finish();
}

void glFlush(void) {
    FIXEDGL_CALL("glFlush");
    sendHeldDraws();
    es.Flush();
}

// ---------------------------------------------------------------------------
// Matrices
// ---------------------------------------------------------------------------

void glMatrixMode(GLenum mode) {
    FIXEDGL_CALL("glMatrixMode");
    if (mode != GL_MODELVIEW && mode != GL_PROJECTION && mode != GL_TEXTURE) {
        recordError(GL_INVALID_ENUM);
        return;
    }
    state().matrixMode = mode;
}

void glLoadIdentity(void) {
    FIXEDGL_CALL("glLoadIdentity");
    currentMatrixStack().load(identityMatrix());
}

void glPushMatrix(void) {
    FIXEDGL_CALL("glPushMatrix");
    if (!currentMatrixStack().push()) {
        recordError(GL_STACK_OVERFLOW);
    }
}

void glPopMatrix(void) {
    FIXEDGL_CALL("glPopMatrix");
    if (!currentMatrixStack().pop()) {
        recordError(GL_STACK_UNDERFLOW);
    }
}

void glMultMatrixf(const GLfloat* m) {
    FIXEDGL_CALL("glMultMatrixf");
    Matrix4 matrix;
    std::copy(m, m + 16, matrix.begin());
    currentMatrixStack().multiplyBy(matrix);
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    FIXEDGL_CALL("glTranslatef");
    currentMatrixStack().multiplyBy(translationMatrix(x, y, z));
}

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    FIXEDGL_CALL("glRotatef");
    currentMatrixStack().multiplyBy(rotationMatrix(angle, x, y, z));
}

void glScalef(GLfloat x, GLfloat y, GLfloat z) {
    FIXEDGL_CALL("glScalef");
    currentMatrixStack().multiplyBy(scaleMatrix(x, y, z));
}

// ---------------------------------------------------------------------------
// Immediate mode and the current vertex attributes (glBegin, glEnd and
// glVertex are in draw.cpp)
// ---------------------------------------------------------------------------

void glNormal3f(GLfloat nx, GLfloat ny, GLfloat nz) {
    state().normal = {nx, ny, nz};
}

void glNormal3fv(const GLfloat* v) {
    glNormal3f(v[0], v[1], v[2]);
}

void glTexCoord2f(GLfloat s, GLfloat t) {
    state().texCoord = {s, t};
}

void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    state().color = {red, green, blue, alpha};
    trackColorMaterial();
}

void glColor3f(GLfloat red, GLfloat green, GLfloat blue) {
    glColor4f(red, green, blue, 1.0f);
}

void glColor4fv(const GLfloat* v) {
    glColor4f(v[0], v[1], v[2], v[3]);
}

// ---------------------------------------------------------------------------
// Lights and fog
// ---------------------------------------------------------------------------

// Positions are kept in eye space: the modelview matrix of the moment
// carries them there, as GL 1.1 does. A specular colour is taken and has no
// effect (see Lights).
void glLightfv(GLenum light, GLenum pname, const GLfloat* params) {
    FIXEDGL_CALL("glLightfv");
    const int index = lightIndex(light);
    if (index < 0) {
        recordError(GL_INVALID_ENUM);
        return;
    }
    switch (pname) {
    case GL_AMBIENT:
        copyColor(state().lights.edit().each[static_cast<size_t>(index)].ambient, params);
        break;
    case GL_DIFFUSE:
        copyColor(state().lights.edit().each[static_cast<size_t>(index)].diffuse, params);
        break;
    case GL_SPECULAR:
        break;
    case GL_POSITION:
        state().lights.edit().each[static_cast<size_t>(index)].position =
            transformPoint(layer.modelView.top(), params[0], params[1], params[2], params[3]);
        break;
    default:
        recordError(GL_INVALID_ENUM);
        break;
    }
}

void glFogf(GLenum pname, GLfloat param) {
    FIXEDGL_CALL("glFogf");
    switch (pname) {
    case GL_FOG_START:
        state().fogParameters.edit().start = param;
        break;
    case GL_FOG_END:
        state().fogParameters.edit().end = param;
        break;
    case GL_FOG_MODE:
        glFogi(pname, static_cast<GLint>(param));
        break;
    default:
        recordError(GL_INVALID_ENUM);
        break;
    }
}

// Linear fog is the one mode the layer draws.
void glFogi(GLenum pname, GLint param) {
    FIXEDGL_CALL("glFogi");
    if (pname == GL_FOG_MODE) {
        if (param != GL_LINEAR) {
            recordError(GL_INVALID_ENUM);
            return;
        }
        state().fogMode = static_cast<GLenum>(param);
        return;
    }
    glFogf(pname, static_cast<GLfloat>(param));
}

void glFogfv(GLenum pname, const GLfloat* params) {
    FIXEDGL_CALL("glFogfv");
    if (pname != GL_FOG_COLOR) {
        glFogf(pname, params[0]);
        return;
    }
    Color& color = state().fogParameters.edit().color;
    for (size_t i = 0; i < 4; ++i) {
        color[i] = std::clamp(params[i], 0.0f, 1.0f);
    }
}

// ---------------------------------------------------------------------------
// Textures: coordinate generation (the texture objects are in
// texture_calls.cpp)
// ---------------------------------------------------------------------------

// The sphere map is the one generation mode the layer draws.
void glTexGeni(GLenum coord, GLenum pname, GLint param) {
    FIXEDGL_CALL("glTexGeni");
    if ((coord != GL_S && coord != GL_T) || pname != GL_TEXTURE_GEN_MODE || param != GL_SPHERE_MAP) {
        recordError(GL_INVALID_ENUM);
        return;
    }
    (coord == GL_S ? state().texGenModeS : state().texGenModeT) = static_cast<GLenum>(param);
}

}  // extern "C"
