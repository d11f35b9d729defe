// The layer's whole record of OpenGL 1.1 state, in plain sight: what the
// attribute stack saves, the matrix stacks, the client arrays, the texture
// objects and the immediate-mode vertices being gathered.
#pragma once

#include "fixedgl/matrix.h"
#include "fixedgl/versioned.h"

#include <GL/gl.h>

#include <array>
#include <unordered_map>
#include <vector>

namespace fixedgl {

constexpr int kMaxLights = 8;
constexpr int kModelViewStackDepth = 32;
constexpr int kProjectionStackDepth = 32;
constexpr int kTextureStackDepth = 10;
constexpr int kAttribStackDepth = 16;

// OpenGL 1.1 initial values the show never names.
constexpr GLenum kFogModeExp = 0x0800;
constexpr GLenum kTexGenEyeLinear = 0x2400;

using Color = std::array<float, 4>;

struct Light {
    Color ambient{0, 0, 0, 1};
    Color diffuse{0, 0, 0, 1};
    // In eye space, as the modelview matrix stood when it was given.
    std::array<float, 4> position{0, 0, 1, 0};
};

// The lights' uniforms. A light's specular colour is not kept: the
// material's specular colour is OpenGL's initial black (the show sets no
// material), so no specular light ever shows.
struct Lights {
    Color sceneAmbient{0.2f, 0.2f, 0.2f, 1.0f};
    std::array<Light, kMaxLights> each = initialLights();

    // Light 0 shines white by default; the others are dark.
    static std::array<Light, kMaxLights> initialLights() {
        std::array<Light, kMaxLights> lights{};
        lights[0].diffuse = {1, 1, 1, 1};
        return lights;
    }
};

// The material's uniforms, as colour material leaves them.
struct Material {
    Color ambient{0.2f, 0.2f, 0.2f, 1.0f};
    Color diffuse{0.8f, 0.8f, 0.8f, 1.0f};
};

// Linear fog's uniforms.
struct FogParameters {
    float start = 0.0f;
    float end = 1.0f;
    Color color{0, 0, 0, 0};
};

// Everything glPushAttrib(GL_ALL_ATTRIB_BITS) saves and glPopAttrib puts back.
struct AttribState {
    // Current vertex attributes
    Color color{1, 1, 1, 1};
    std::array<float, 3> normal{0, 0, 1};
    std::array<float, 2> texCoord{0, 0};

    // Fragment operations, passed through to ES as they are set
    bool blend = false;
    GLenum blendSource = GL_ONE;
    GLenum blendDestination = GL_ZERO;
    bool depthTest = false;
    GLenum depthFunc = GL_LESS;
    bool depthMask = true;
    float depthNear = 0.0f;
    float depthFar = 1.0f;
    bool cullFace = false;
    GLenum frontFace = GL_CCW;
    bool scissorTest = false;
    std::array<int, 4> scissor{0, 0, 0, 0};
    std::array<int, 4> viewport{0, 0, 0, 0};
    Color clearColor{0, 0, 0, 0};

    // Vertex processing, emulated by the layer's shaders
    GLenum matrixMode = GL_MODELVIEW;
    bool normalize = false;
    bool lighting = false;
    bool colorMaterial = false;
    std::array<bool, kMaxLights> lightEnabled{};
    Versioned<Lights> lights;
    Versioned<Material> material;
    bool texGenS = false;
    bool texGenT = false;
    GLenum texGenModeS = kTexGenEyeLinear;
    GLenum texGenModeT = kTexGenEyeLinear;

    // Fragment colouring, emulated by the layer's shaders
    bool texture2D = false;
    GLuint boundTexture = 0;
    bool fog = false;
    GLenum fogMode = kFogModeExp;
    Versioned<FogParameters> fogParameters;
};

// A client-side array given with gl*Pointer.
struct ClientArray {
    bool enabled = false;
    int size = 0;  // components per vertex
    int stride = 0;  // bytes between vertices (0: tightly packed)
    const void* pointer = nullptr;
};

// What the layer knows of a texture object. Its version changes with each
// image given to level 0, and a deleted name comes back as a new object.
struct TextureInfo {
    Version version = nextVersion();
    bool hasImage = false;
    int width = 0;  // level 0
    int height = 0;
    bool clampS = false;  // GL_CLAMP: the edge blends with the (black, clear) border
    bool clampT = false;
    bool linearMagnify = true;
};

// One gathered immediate-mode vertex, laid out as the stream buffer takes it.
struct Vertex {
    float position[3];
    float normal[3];
    float color[4];
    float texCoord[2];
};

struct LayerState {
    AttribState current;
    std::vector<AttribState> attribStack;
    MatrixStack modelView{kModelViewStackDepth};
    MatrixStack projection{kProjectionStackDepth};
    MatrixStack textureMatrix{kTextureStackDepth};
    ClientArray vertexArray;
    ClientArray normalArray;
    ClientArray texCoordArray;
    int unpackAlignment = 4;
    int packAlignment = 4;
    std::unordered_map<GLuint, TextureInfo> textures;
    GLenum error = GL_NO_ERROR;

    // Between glBegin and glEnd
    bool insideBegin = false;
    GLenum primitive = 0;
    std::vector<Vertex> gathered;
};

// The state of the context the layer draws into.
extern LayerState layer;

// Records `error` unless an earlier one is still unread, as GL keeps only
// the first.
void recordError(GLenum error);

// The matrix stack glMatrixMode selected.
MatrixStack& currentMatrixStack();

// The layer's state back to OpenGL 1.1's initial values, with the viewport
// and scissor box at the drawable's size.
void resetLayerState(int drawableWidth, int drawableHeight);

// Sends every piece of state that ES keeps itself (blending, depth, culling,
// scissor, viewport, clear colour, the bound texture) to ES.
void applyPassThroughState();

}  // namespace fixedgl
