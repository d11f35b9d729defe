// OpenGL textures made from JPEG files.
#pragma once

#include "core/shared.h"

#include <GL/gl.h>

// True when the picture is square with a side of 2, 4, ..., 1024.
bool isValidTextureSize(int width, int height);

// Creates a texture object from a tightly packed pixel block, with the given
// wrap modes and filters, and uploads it (the full mipmap chain when mipmaps
// is nonzero). Returns the texture name, left bound, or -1 when the size is
// not accepted (no texture object is made then).
TextureId createTexture(GLenum wrapS, GLenum wrapT, GLenum magFilter, GLenum minFilter, int mipmaps, GLenum format,
                        GLenum type, const void* pixels, int internalComponents, int width, int height);

// An RGB texture from a colour JPEG file; -1 on any failure.
TextureId loadTexture(GLenum wrapS, GLenum wrapT, GLenum magFilter, GLenum minFilter, int mipmaps, const char* path);

// An RGBA texture whose alpha is the picture's brightness; -1 on any failure.
TextureId loadTextureAlpha(GLenum wrapS, GLenum wrapT, GLenum magFilter, GLenum minFilter, int mipmaps,
                           const char* path);

// Deletes a texture made by the loaders (one name per call) and marks it
// unloaded; does nothing for -1.
void releaseTexture(TextureId& texture);
