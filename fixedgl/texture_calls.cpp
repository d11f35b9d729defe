// Texture objects, pixel storage and reading the framebuffer back, with the
// GL 1.1 meanings ES lacks: GL_CLAMP (emulated in the shaders from the
// texture's recorded size), component counts as internal formats, and
// GL_RGB read-back.
#include "fixedgl/call_check.h"
#include "fixedgl/draw.h"
#include "fixedgl/es3.h"
#include "fixedgl/state.h"

#include <GL/gl.h>

#include <cstring>
#include <vector>

using namespace fixedgl;

namespace {

// The ES format for a GL 1.1 internal format (a component count or a format),
// or 0 when the layer does not take it.
GLenum internalFormatFor(GLint internalformat, GLenum format) {
    // Counts 1 and 2 match neither case, so they pass through as plain enum values and the next
    // test turns them away.
    const GLenum wanted = internalformat == 3 ? GL_RGB : internalformat == 4 ? GL_RGBA : static_cast<GLenum>(internalformat);
    // The image's own format must agree, since this upload converts nothing: 3 with GL_RGB gives
    // GL_RGB, but 3 with GL_RGBA gives 0, which glTexImage2D reports as GL_INVALID_ENUM.
    if ((wanted != GL_RGB && wanted != GL_RGBA) || wanted != format) {
        return 0;
    }
    return wanted;
}

// Bytes from one row's start to the next under an alignment of `alignment`.
size_t rowStride(int width, int components, int alignment) {
    const size_t packed = static_cast<size_t>(width) * static_cast<size_t>(components);
    const size_t align = static_cast<size_t>(alignment);
    // Rounds up to a multiple of the alignment, which must not be 0. Five RGB pixels take 15
    // bytes: at alignment 4 that is (15 + 3) / 4 * 4 = 16, at alignment 1 it stays 15.
    return (packed + align - 1) / align * align;
}

}  // namespace

extern "C" {

void glGenTextures(GLsizei n, GLuint* textures) {
    FIXEDGL_CALL("glGenTextures");
    // The names have no record yet; glBindTexture makes one at the first bind.
    es.GenTextures(n, textures);
}

void glDeleteTextures(GLsizei n, const GLuint* textures) {
    FIXEDGL_CALL("glDeleteTextures");
    // Draws still held may use these textures, so they go out while the objects exist.
    sendHeldDraws();
    for (GLsizei i = 0; i < n; ++i) {
        layer.textures.erase(textures[i]);
        // ES drops a deleted texture from its binding by itself, and the record must follow.
        // Otherwise a later bind of the same name, handed out again, would look redundant in
        // glBindTexture and never reach ES.
        if (layer.current.boundTexture == textures[i]) {
            layer.current.boundTexture = 0;
        }
    }
    es.DeleteTextures(n, textures);
}

void glBindTexture(GLenum target, GLuint texture) {
    FIXEDGL_CALL("glBindTexture");
    if (target != GL_TEXTURE_2D) {
        recordError(GL_INVALID_ENUM);
        return;
    }
    // Binding the same texture again returns before the held draws are sent, so it does not break
    // up a batch.
    if (layer.current.boundTexture == texture) {
        return;
    }
    sendHeldDraws();
    layer.current.boundTexture = texture;
    if (texture != 0) {
        // An existing record is left as it is, so a texture bound again keeps its size and clamp
        // flags. Name 0 gets no record.
        layer.textures.try_emplace(texture);
    }
    es.BindTexture(target, texture);
}

void glTexParameteri(GLenum target, GLenum pname, GLint param) {
    FIXEDGL_CALL("glTexParameteri");
    if (target != GL_TEXTURE_2D || layer.current.boundTexture == 0) {
        recordError(GL_INVALID_OPERATION);
        return;
    }
    sendHeldDraws();
    TextureInfo& info = layer.textures[layer.current.boundTexture];
    if (pname == GL_TEXTURE_WRAP_S || pname == GL_TEXTURE_WRAP_T) {
        // Any other wrap mode clears the flag, so a texture switched from GL_CLAMP to GL_REPEAT
        // loses the border blend.
        const bool clamp = param == GL_CLAMP;
        (pname == GL_TEXTURE_WRAP_S ? info.clampS : info.clampT) = clamp;
        // ES samples the edge texel; the shader adds the border's share.
        es.TexParameteri(target, pname, clamp ? GL_CLAMP_TO_EDGE : param);
        return;
    }
    if (pname == GL_TEXTURE_MAG_FILTER) {
        info.linearMagnify = param == GL_LINEAR;
    }
    es.TexParameteri(target, pname, param);
}

void glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,
                  GLenum format, GLenum type, const GLvoid* pixels) {
    FIXEDGL_CALL("glTexImage2D");
    const GLenum esFormat = internalFormatFor(internalformat, format);
    if (target != GL_TEXTURE_2D || type != GL_UNSIGNED_BYTE || border != 0 || esFormat == 0) {
        recordError(GL_INVALID_ENUM);
        return;
    }
    if (layer.current.boundTexture == 0) {
        recordError(GL_INVALID_OPERATION);
        return;
    }
    sendHeldDraws();
    // Only level 0 sets the recorded size; smaller mipmap levels go to ES without touching the
    // record.
    if (level == 0) {
        TextureInfo& info = layer.textures[layer.current.boundTexture];
        info.version = nextVersion();
        info.hasImage = true;
        info.width = width;
        info.height = height;
    }
    es.TexImage2D(target, level, static_cast<GLint>(esFormat), width, height, 0, format, type, pixels);
}

void glPixelStorei(GLenum pname, GLint param) {
    FIXEDGL_CALL("glPixelStorei");
    if (pname != GL_UNPACK_ALIGNMENT && pname != GL_PACK_ALIGNMENT) {
        recordError(GL_INVALID_ENUM);
        return;
    }
    if (param != 1 && param != 2 && param != 4 && param != 8) {
        recordError(GL_INVALID_VALUE);
        return;
    }
    (pname == GL_UNPACK_ALIGNMENT ? layer.unpackAlignment : layer.packAlignment) = param;
    es.PixelStorei(pname, param);
}

void glReadBuffer(GLenum mode) {
    FIXEDGL_CALL("glReadBuffer");
    sendHeldDraws();
    es.ReadBuffer(mode);
}

// ES reads RGBA bytes; GL_RGB keeps three of each four, rows packed at the
// caller's pack alignment.
void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, GLvoid* pixels) {
    FIXEDGL_CALL("glReadPixels");
    if (type != GL_UNSIGNED_BYTE || (format != GL_RGB && format != GL_RGBA)) {
        recordError(GL_INVALID_ENUM);
        return;
    }
    if (width < 0 || height < 0) {
        recordError(GL_INVALID_VALUE);
        return;
    }
    sendHeldDraws();
    // The sizes were checked for negatives above, as the casts here would turn one into a huge
    // allocation.
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // RGBA rows are multiples of 4 bytes, so alignment 4 adds no padding and the buffer fits
    // exactly. With the caller's alignment at 8, a row 3 pixels wide would grow from 12 to 16
    // bytes and overrun it.
    es.PixelStorei(GL_PACK_ALIGNMENT, 4);
    es.ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // Puts back the alignment that glPixelStorei recorded, so ES and the record agree again.
    es.PixelStorei(GL_PACK_ALIGNMENT, layer.packAlignment);
    const int components = format == GL_RGB ? 3 : 4;
    const size_t stride = rowStride(width, components, layer.packAlignment);
    auto* out = static_cast<unsigned char*>(pixels);
    for (GLsizei row = 0; row < height; ++row) {
        const unsigned char* from = rgba.data() + static_cast<size_t>(row) * static_cast<size_t>(width) * 4;
        // Rows start a full stride apart in the caller's memory; padding bytes between them are
        // not written.
        unsigned char* to = out + static_cast<size_t>(row) * stride;
        for (GLsizei column = 0; column < width; ++column) {
            std::memcpy(to + column * components, from + column * 4, static_cast<size_t>(components));
        }
    }
}

}  // extern "C"
