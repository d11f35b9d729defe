// Shader keys from fixed-function state, and the shaders written for them:
// OpenGL 1.1's per-vertex lighting, sphere-map generation, texture matrix,
// MODULATE texturing and linear fog, each emitted only where its key bit is
// set.
#include "fixedgl/shader_key.h"

#include <sstream>

namespace fixedgl {

ShaderKey shaderKeyFor(const AttribState& state, const TextureInfo* texture, bool& unsupported) {
    unsupported = false;
    ShaderKey key = 0;
    if (state.lighting) {
        key |= kKeyLighting;
        if (state.colorMaterial) {
            key |= kKeyColorMaterial;
        }
        for (int i = 0; i < kMaxLights; ++i) {
            if (!state.lightEnabled[static_cast<size_t>(i)]) {
                continue;
            }
            key |= 1u << (kKeyLightEnabledShift + i);
            if (state.lights->each[static_cast<size_t>(i)].position[3] != 0.0f) {
                key |= 1u << (kKeyLightPositionalShift + i);
            }
        }
    }
    if (state.texture2D && texture && texture->hasImage) {
        key |= kKeyTexture;
        if (state.texGenS) {
            key |= kKeySphereMapS;
            unsupported |= state.texGenModeS != GL_SPHERE_MAP;
        }
        if (state.texGenT) {
            key |= kKeySphereMapT;
            unsupported |= state.texGenModeT != GL_SPHERE_MAP;
        }
        if (texture->linearMagnify) {
            key |= texture->clampS ? kKeyClampBorderS : 0u;
            key |= texture->clampT ? kKeyClampBorderT : 0u;
        }
    }
    if (state.fog) {
        key |= kKeyFogLinear;
        unsupported |= state.fogMode != GL_LINEAR;
    }
    // The normal matters to lighting and to the sphere map only.
    if (state.normalize && (key & (kKeyLighting | kKeySphereMapS | kKeySphereMapT))) {
        key |= kKeyNormalize;
    }
    return key;
}

namespace {

bool has(ShaderKey key, uint32_t bit) {
    return (key & bit) != 0;
}

bool lightOn(ShaderKey key, int i) {
    return has(key, 1u << (kKeyLightEnabledShift + i));
}

bool lightPositional(ShaderKey key, int i) {
    return has(key, 1u << (kKeyLightPositionalShift + i));
}

// The vertex shader's body as it is written: the eye-space position and
// normal are declared the first time a part of it needs them, as Mesa's
// fixed-function program builder does, so no part can use one that was not
// made and none is made that nothing uses.
class VertexBody {
public:
    explicit VertexBody(ShaderKey key) : key_(key) {}

    std::ostringstream& out() { return out_; }

    // "eye", the vertex in eye space.
    const char* eye() {
        if (!haveEye_) {
            out_ << "    vec4 eye = uModelView * position;\n";
            haveEye_ = true;
        }
        return "eye";
    }

    // "normal", the normal in eye space (normalised under GL_NORMALIZE).
    const char* normal() {
        if (!haveNormal_) {
            out_ << "    vec3 normal = uNormalMatrix * aNormal;\n";
            if (has(key_, kKeyNormalize)) {
                out_ << "    normal = normalize(normal);\n";
            }
            haveNormal_ = true;
        }
        return "normal";
    }

private:
    ShaderKey key_;
    std::ostringstream out_;
    bool haveEye_ = false;
    bool haveNormal_ = false;
};

// c = a_cm * a_cs + sum over lights of (a_cm * a_cl + max(n . VP, 0) d_cm d_cl),
// alpha from the diffuse material. No specular term: the material's specular
// colour is black (see Lights).
void writeLighting(VertexBody& body, ShaderKey key) {
    std::ostringstream& out = body.out();
    if (has(key, kKeyColorMaterial)) {
        out << "    vec4 materialAmbient = aColor;\n"
               "    vec4 materialDiffuse = aColor;\n";
    } else {
        out << "    vec4 materialAmbient = uMaterialAmbient;\n"
               "    vec4 materialDiffuse = uMaterialDiffuse;\n";
    }
    out << "    vec3 lit = uSceneAmbient.rgb * materialAmbient.rgb;\n";
    for (int i = 0; i < kMaxLights; ++i) {
        if (!lightOn(key, i)) {
            continue;
        }
        if (lightPositional(key, i)) {
            const char* eye = body.eye();
            out << "    vec3 toLight" << i << " = normalize(uLightPosition" << i << ".xyz / uLightPosition" << i
                << ".w - " << eye << ".xyz / " << eye << ".w);\n";
        } else {
            out << "    vec3 toLight" << i << " = normalize(uLightPosition" << i << ".xyz);\n";
        }
        const char* normal = body.normal();
        out << "    lit += uLightAmbient" << i << ".rgb * materialAmbient.rgb + max(dot(" << normal << ", toLight" << i
            << "), 0.0) * uLightDiffuse" << i << ".rgb * materialDiffuse.rgb;\n";
    }
    out << "    vColor = clamp(vec4(lit, materialDiffuse.a), 0.0, 1.0);\n";
}

// s, t = r.xy / m + 1/2 with r the eye vector reflected about the normal and
// m = 2 sqrt(r.x^2 + r.y^2 + (r.z + 1)^2).
void writeSphereMap(VertexBody& body, ShaderKey key) {
    const char* eye = body.eye();
    const char* normal = body.normal();
    std::ostringstream& out = body.out();
    out << "    vec3 toVertex = normalize(" << eye << ".xyz);\n"
        << "    vec3 reflected = toVertex - 2.0 * dot(" << normal << ", toVertex) * " << normal << ";\n"
        << "    float m = 2.0 * sqrt(reflected.x * reflected.x + reflected.y * reflected.y +\n"
           "                         (reflected.z + 1.0) * (reflected.z + 1.0));\n";
    if (has(key, kKeySphereMapS)) {
        out << "    texCoord.s = reflected.x / m + 0.5;\n";
    }
    if (has(key, kKeySphereMapT)) {
        out << "    texCoord.t = reflected.y / m + 0.5;\n";
    }
}

}  // namespace

std::string describeShaderKey(ShaderKey key) {
    std::string words;
    auto add = [&words](const std::string& word) { words += (words.empty() ? "" : ", ") + word; };
    if (has(key, kKeyLighting)) {
        add("lighting");
        for (int i = 0; i < kMaxLights; ++i) {
            if (lightOn(key, i)) {
                add("light " + std::to_string(i) + (lightPositional(key, i) ? " at a point" : " directional"));
            }
        }
    }
    if (has(key, kKeyColorMaterial)) add("colour material");
    if (has(key, kKeyNormalize)) add("normalize");
    if (has(key, kKeyTexture)) add("2D texture");
    if (has(key, kKeySphereMapS)) add("sphere map s");
    if (has(key, kKeySphereMapT)) add("sphere map t");
    if (has(key, kKeyClampBorderS)) add("clamp s");
    if (has(key, kKeyClampBorderT)) add("clamp t");
    if (has(key, kKeyFogLinear)) add("linear fog");
    return words.empty() ? "no emulated state" : words;
}

std::string vertexShaderSource(ShaderKey key) {
    const bool lighting = has(key, kKeyLighting);
    const bool sphereMap = has(key, kKeySphereMapS) || has(key, kKeySphereMapT);
    const bool texture = has(key, kKeyTexture);
    const bool fog = has(key, kKeyFogLinear);

    std::ostringstream head;
    head << "#version 300 es\n"
            "in vec3 aPosition;\n"
            "in vec3 aNormal;\n"
            "in vec4 aColor;\n"
            "in vec2 aTexCoord;\n"
            "uniform mat4 uModelViewProjection;\n"
            "uniform mat4 uModelView;\n"
            "uniform mat3 uNormalMatrix;\n"
            "uniform mat4 uTextureMatrix;\n"
            "out vec4 vColor;\n"
            "out vec2 vTexCoord;\n"
            "out float vFogDistance;\n";
    if (lighting) {
        head << "uniform vec4 uSceneAmbient;\n"
                "uniform vec4 uMaterialAmbient;\n"
                "uniform vec4 uMaterialDiffuse;\n";
        for (int i = 0; i < kMaxLights; ++i) {
            if (lightOn(key, i)) {
                head << "uniform vec4 uLightPosition" << i << ";\n"
                     << "uniform vec4 uLightAmbient" << i << ";\n"
                     << "uniform vec4 uLightDiffuse" << i << ";\n";
            }
        }
    }
    head << "void main() {\n"
            "    vec4 position = vec4(aPosition, 1.0);\n"
            "    gl_Position = uModelViewProjection * position;\n";

    VertexBody body(key);
    std::ostringstream& out = body.out();
    if (lighting) {
        writeLighting(body, key);
    } else {
        out << "    vColor = clamp(aColor, 0.0, 1.0);\n";
    }
    if (texture) {
        out << "    vec4 texCoord = vec4(aTexCoord, 0.0, 1.0);\n";
        if (sphereMap) {
            writeSphereMap(body, key);
        }
        out << "    vTexCoord = (uTextureMatrix * texCoord).st;\n";
    } else {
        out << "    vTexCoord = vec2(0.0);\n";
    }
    // Fog by the eye's distance along its z axis, as OpenGL 1.1 defines it.
    if (fog) {
        const char* eye = body.eye();
        out << "    vFogDistance = abs(" << eye << ".z);\n";
    } else {
        out << "    vFogDistance = 0.0;\n";
    }
    out << "}\n";
    return head.str() + out.str();
}

std::string fragmentShaderSource(ShaderKey key) {
    const bool texture = has(key, kKeyTexture);
    const bool clampS = has(key, kKeyClampBorderS);
    const bool clampT = has(key, kKeyClampBorderT);
    std::ostringstream out;
    out << "#version 300 es\n"
           "precision highp float;\n"
           "in vec4 vColor;\n"
           "in vec2 vTexCoord;\n"
           "in float vFogDistance;\n"
           "uniform sampler2D uTexture;\n"
           "uniform vec2 uTextureSize;\n"
           "uniform vec4 uFogColor;\n"
           "uniform float uFogEnd;\n"
           "uniform float uFogScale;\n"
           "out vec4 fragColor;\n"
           "void main() {\n"
           "    vec4 color = vColor;\n";
    if (texture) {
        out << "    vec2 st = vTexCoord;\n"
               "    float inside = 1.0;\n";
        // GL_CLAMP: the coordinate is clamped to [0, 1] and the filter's
        // footprint reaches half a texel into the clear black border there.
        // ES samples the edge texel instead; scaling by the share of the
        // footprint inside the image gives the same result.
        if (clampS) {
            out << "    st.s = clamp(st.s, 0.0, 1.0);\n"
                   "    inside *= min(min(st.s * uTextureSize.x + 0.5, (1.0 - st.s) * uTextureSize.x + 0.5), 1.0);\n";
        }
        if (clampT) {
            out << "    st.t = clamp(st.t, 0.0, 1.0);\n"
                   "    inside *= min(min(st.t * uTextureSize.y + 0.5, (1.0 - st.t) * uTextureSize.y + 0.5), 1.0);\n";
        }
        out << "    color *= texture(uTexture, st) * inside;\n";
    }
    if (has(key, kKeyFogLinear)) {
        out << "    float fogFactor = clamp((uFogEnd - vFogDistance) * uFogScale, 0.0, 1.0);\n"
               "    color.rgb = mix(uFogColor.rgb, color.rgb, fogFactor);\n";
    }
    out << "    fragColor = color;\n"
           "}\n";
    return out.str();
}

}  // namespace fixedgl
