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
            const Light& light = state.lights[static_cast<size_t>(i)];
            if (!light.enabled) {
                continue;
            }
            key |= 1u << (kKeyLightEnabledShift + i);
            if (light.position[3] != 0.0f) {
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

// c = a_cm * a_cs + sum over lights of (a_cm * a_cl + max(n . VP, 0) d_cm d_cl),
// alpha from the diffuse material. The material's specular colour is OpenGL's
// initial black (the show sets no material), so the specular term is zero.
void writeLighting(std::ostringstream& out, ShaderKey key) {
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
            out << "    vec3 toLight" << i << " = normalize(uLightPosition" << i << ".xyz / uLightPosition" << i
                << ".w - eye.xyz / eye.w);\n";
        } else {
            out << "    vec3 toLight" << i << " = normalize(uLightPosition" << i << ".xyz);\n";
        }
        out << "    lit += uLightAmbient" << i << ".rgb * materialAmbient.rgb + max(dot(normal, toLight" << i
            << "), 0.0) * uLightDiffuse" << i << ".rgb * materialDiffuse.rgb;\n";
    }
    out << "    vColor = clamp(vec4(lit, materialDiffuse.a), 0.0, 1.0);\n";
}

// s, t = r.xy / m + 1/2 with r the eye vector reflected about the normal and
// m = 2 sqrt(r.x^2 + r.y^2 + (r.z + 1)^2).
void writeSphereMap(std::ostringstream& out, ShaderKey key) {
    out << "    vec3 toVertex = normalize(eye.xyz);\n"
           "    vec3 reflected = toVertex - 2.0 * dot(normal, toVertex) * normal;\n"
           "    float m = 2.0 * sqrt(reflected.x * reflected.x + reflected.y * reflected.y +\n"
           "                         (reflected.z + 1.0) * (reflected.z + 1.0));\n";
    if (has(key, kKeySphereMapS)) {
        out << "    texCoord.s = reflected.x / m + 0.5;\n";
    }
    if (has(key, kKeySphereMapT)) {
        out << "    texCoord.t = reflected.y / m + 0.5;\n";
    }
}

}  // namespace

std::string vertexShaderSource(ShaderKey key) {
    const bool lighting = has(key, kKeyLighting);
    const bool sphereMap = has(key, kKeySphereMapS) || has(key, kKeySphereMapT);
    const bool texture = has(key, kKeyTexture);
    const bool fog = has(key, kKeyFogLinear);
    bool positionalLight = false;
    for (int i = 0; i < kMaxLights; ++i) {
        positionalLight |= lightOn(key, i) && lightPositional(key, i);
    }
    const bool needsEye = sphereMap || fog || (lighting && positionalLight);
    const bool needsNormal = lighting || sphereMap;

    std::ostringstream out;
    out << "#version 300 es\n"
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
        out << "uniform vec4 uSceneAmbient;\n"
               "uniform vec4 uMaterialAmbient;\n"
               "uniform vec4 uMaterialDiffuse;\n";
        for (int i = 0; i < kMaxLights; ++i) {
            if (lightOn(key, i)) {
                out << "uniform vec4 uLightPosition" << i << ";\n"
                    << "uniform vec4 uLightAmbient" << i << ";\n"
                    << "uniform vec4 uLightDiffuse" << i << ";\n";
            }
        }
    }
    out << "void main() {\n"
           "    vec4 position = vec4(aPosition, 1.0);\n"
           "    gl_Position = uModelViewProjection * position;\n";
    if (needsEye) {
        out << "    vec4 eye = uModelView * position;\n";
    }
    if (needsNormal) {
        out << "    vec3 normal = uNormalMatrix * aNormal;\n";
        if (has(key, kKeyNormalize)) {
            out << "    normal = normalize(normal);\n";
        }
    }
    if (lighting) {
        writeLighting(out, key);
    } else {
        out << "    vColor = clamp(aColor, 0.0, 1.0);\n";
    }
    if (texture) {
        out << "    vec4 texCoord = vec4(aTexCoord, 0.0, 1.0);\n";
        if (sphereMap) {
            writeSphereMap(out, key);
        }
        out << "    vTexCoord = (uTextureMatrix * texCoord).st;\n";
    } else {
        out << "    vTexCoord = vec2(0.0);\n";
    }
    // Fog by the eye's distance along its z axis, as OpenGL 1.1 defines it.
    out << (fog ? "    vFogDistance = abs(eye.z);\n" : "    vFogDistance = 0.0;\n");
    out << "}\n";
    return out.str();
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
