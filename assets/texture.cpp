// OpenGL texture creation from decoded JPEG pictures.
#include "assets/texture.h"

#include "assets/jpeg_reader.h"

#include <GL/glu.h>

// True for square pictures with a power-of-two side from 2 to 1024.
bool isValidTextureSize(int width, int height) {
    if (width != height) return false;
    for (int side = 2; side <= 1024; side *= 2) {
        if (width == side) return true;
    }
    return false;
}

// Generates, configures and fills one texture object.
TextureId createTexture(GLenum wrapS, GLenum wrapT, GLenum magFilter, GLenum minFilter, int mipmaps, GLenum format,
                        GLenum type, const void* pixels, int internalComponents, int width, int height) {
    if (!isValidTextureSize(width, height)) return -1;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrapT));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));

    // Rows are tightly packed: with the default 4-byte alignment a 2-pixel RGB
    // row (6 bytes) would be read as 8 and the upload would run past the
    // block. Byte alignment for the upload, the caller's value restored after.
    GLint savedAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &savedAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (mipmaps != 0) {
        gluBuild2DMipmaps(GL_TEXTURE_2D, internalComponents, width, height, format, type, pixels);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, internalComponents, width, height, 0, format, type, pixels);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, savedAlignment);
    return static_cast<TextureId>(name);
}

// RGB texture from a colour JPEG file.
TextureId loadTexture(GLenum wrapS, GLenum wrapT, GLenum magFilter, GLenum minFilter, int mipmaps, const char* path) {
    Image image;
    if (!readJpegRgb(path, image)) return -1;
    const TextureId name = createTexture(wrapS, wrapT, magFilter, minFilter, mipmaps, GL_RGB, GL_UNSIGNED_BYTE,
                                         image.pixels, image.components, image.width, image.height);
    releaseImage(image);
    return name;
}

// RGBA texture from a colour JPEG file, alpha = brightness.
TextureId loadTextureAlpha(GLenum wrapS, GLenum wrapT, GLenum magFilter, GLenum minFilter, int mipmaps,
                           const char* path) {
    Image image;
    if (!readJpegRgba(path, image)) return -1;
    const TextureId name = createTexture(wrapS, wrapT, magFilter, minFilter, mipmaps, GL_RGBA, GL_UNSIGNED_BYTE,
                                         image.pixels, image.components, image.width, image.height);
    releaseImage(image);
    return name;
}

void releaseTexture(TextureId& texture) {
    if (texture != -1) {
        const GLuint name = static_cast<GLuint>(texture);
        glDeleteTextures(1, &name);
        texture = -1;
    }
}
