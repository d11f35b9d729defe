// The part of the fixed-function state that changes the shaders' code, as one
// number, and the GLSL ES 3.00 source written for each such number.
#pragma once

#include "fixedgl/state.h"

#include <cstdint>
#include <string>

namespace fixedgl {

// Bits of a shader key. Bits that cannot matter in a state (a light's bits
// with lighting off) are left clear, so such states share one program.
enum ShaderKeyBit : uint32_t {
    kKeyLighting = 1u << 0,
    kKeyColorMaterial = 1u << 1,
    kKeyNormalize = 1u << 2,
    kKeyTexture = 1u << 3,
    kKeySphereMapS = 1u << 4,
    kKeySphereMapT = 1u << 5,
    kKeyClampBorderS = 1u << 6,
    kKeyClampBorderT = 1u << 7,
    kKeyFogLinear = 1u << 8,
    kKeyLightEnabledShift = 16,    // bits 16..23: light i on
    kKeyLightPositionalShift = 24, // bits 24..31: light i at a point (not at infinity)
};

using ShaderKey = uint32_t;

// The key of `state` drawing with texture object `texture` bound (null: none
// or one without an image). Sets `unsupported` when the state asks for a mode
// the layer does not implement (fog other than linear, texture generation
// other than the sphere map).
ShaderKey shaderKeyFor(const AttribState& state, const TextureInfo* texture, bool& unsupported);

// The state of `key` in words ("lighting, light 0 directional, linear fog").
std::string describeShaderKey(ShaderKey key);

// The vertex and fragment shaders for `key`.
std::string vertexShaderSource(ShaderKey key);
std::string fragmentShaderSource(ShaderKey key);

// Attribute locations, bound before linking.
enum AttributeLocation : unsigned { kAttribPosition = 0, kAttribNormal = 1, kAttribColor = 2, kAttribTexCoord = 3 };

}  // namespace fixedgl
