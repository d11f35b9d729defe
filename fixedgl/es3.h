// The OpenGL ES 3.0 entry points and values the layer draws with, reached
// through function pointers that the context's lookup fills in.
#pragma once

#include <GL/gl.h>

#include <cstddef>

namespace fixedgl {

using GLchar = char;
using GLsizeiptr = std::ptrdiff_t;

// ES 3.0 values beyond OpenGL 1.1 (fixed by OpenGL ES itself).
constexpr GLenum ES_ARRAY_BUFFER = 0x8892;
// While a buffer is bound to this target, the last argument of DrawElements is a byte offset into
// that buffer and not an address in client memory: with 32-bit indices, offset 12 starts at index
// number 3. ES keeps this binding in the current vertex array object, unlike that of
// ES_ARRAY_BUFFER, which is context state that VertexAttribPointer captures when it is called.
constexpr GLenum ES_ELEMENT_ARRAY_BUFFER = 0x8893;
// A usage hint for BufferData: contents written once and drawn a few times at most. BufferData
// replaces the buffer's whole store, and the table below has no call for a partial update, so an
// upload through it must pass everything the following draws read.
constexpr GLenum ES_STREAM_DRAW = 0x88E0;
// The two stages CreateShader accepts here. An ES program needs one of each, or LinkProgram fails.
constexpr GLenum ES_FRAGMENT_SHADER = 0x8B30;
constexpr GLenum ES_VERTEX_SHADER = 0x8B31;
// CompileShader returns nothing and a source error does not show up in GetError, so this value,
// read with GetShaderiv, is how a failed compile is noticed; GL_FALSE means it failed.
constexpr GLenum ES_COMPILE_STATUS = 0x8B81;
// The counterpart for programs, read with GetProgramiv. The two are not interchangeable: asking a
// shader for the link status raises GL_INVALID_ENUM and leaves the output integer unwritten, so
// that integer needs a starting value.
constexpr GLenum ES_LINK_STATUS = 0x8B82;
// Valid for shaders and programs alike. The length includes the terminating null, so a log of 20
// characters reports 21, and it is 0 when there is no log; a buffer of the reported size holds the
// whole text.
constexpr GLenum ES_INFO_LOG_LENGTH = 0x8B84;
// Texture units are numbered upwards from here, so unit 1 is ES_TEXTURE0 + 1, or 0x84C1.
// ActiveTexture takes this form, but a sampler uniform set with Uniform1i takes the bare unit
// number, 0 or 1.
constexpr GLenum ES_TEXTURE0 = 0x84C0;
// The value is the same in OpenGL 1.1 and ES. ES has no quad or polygon mode, so such shapes have
// to arrive as triangles: a quad with corners 0 to 3 becomes 0, 1, 2 and 0, 2, 3, six indices for
// four vertices.
constexpr GLenum ES_TRIANGLES = GL_TRIANGLES;

// name, return type, parameter list: every ES entry point the layer calls.
#define FIXEDGL_ES_FUNCTIONS(X)                                                                                      \
    X(Enable, void, (GLenum))                                                                                        \
    X(Disable, void, (GLenum))                                                                                       \
    X(BlendFunc, void, (GLenum, GLenum))                                                                             \
    X(DepthFunc, void, (GLenum))                                                                                     \
    X(DepthMask, void, (GLboolean))                                                                                  \
    X(DepthRangef, void, (GLfloat, GLfloat))                                                                         \
    X(FrontFace, void, (GLenum))                                                                                     \
    X(Scissor, void, (GLint, GLint, GLsizei, GLsizei))                                                               \
    X(Viewport, void, (GLint, GLint, GLsizei, GLsizei))                                                              \
    X(ClearColor, void, (GLfloat, GLfloat, GLfloat, GLfloat))                                                        \
    X(Clear, void, (GLbitfield))                                                                                     \
    X(GetError, GLenum, (void))                                                                                      \
    X(GetIntegerv, void, (GLenum, GLint*))                                                                           \
    X(Finish, void, (void))                                                                                          \
    X(Flush, void, (void))                                                                                           \
    X(PixelStorei, void, (GLenum, GLint))                                                                            \
    X(ReadBuffer, void, (GLenum))                                                                                    \
    X(ReadPixels, void, (GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*))                                     \
    X(GenTextures, void, (GLsizei, GLuint*))                                                                         \
    X(DeleteTextures, void, (GLsizei, const GLuint*))                                                                \
    X(BindTexture, void, (GLenum, GLuint))                                                                           \
    X(ActiveTexture, void, (GLenum))                                                                                 \
    X(TexParameteri, void, (GLenum, GLenum, GLint))                                                                  \
    X(TexImage2D, void, (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*))                \
    X(CreateShader, GLuint, (GLenum))                                                                                \
    X(ShaderSource, void, (GLuint, GLsizei, const GLchar* const*, const GLint*))                                     \
    X(CompileShader, void, (GLuint))                                                                                 \
    X(GetShaderiv, void, (GLuint, GLenum, GLint*))                                                                   \
    X(GetShaderInfoLog, void, (GLuint, GLsizei, GLsizei*, GLchar*))                                                  \
    X(DeleteShader, void, (GLuint))                                                                                  \
    X(CreateProgram, GLuint, (void))                                                                                 \
    X(AttachShader, void, (GLuint, GLuint))                                                                          \
    X(BindAttribLocation, void, (GLuint, GLuint, const GLchar*))                                                     \
    X(LinkProgram, void, (GLuint))                                                                                   \
    X(GetProgramiv, void, (GLuint, GLenum, GLint*))                                                                  \
    X(GetProgramInfoLog, void, (GLuint, GLsizei, GLsizei*, GLchar*))                                                 \
    X(DeleteProgram, void, (GLuint))                                                                                 \
    X(UseProgram, void, (GLuint))                                                                                    \
    X(GetUniformLocation, GLint, (GLuint, const GLchar*))                                                            \
    X(Uniform1i, void, (GLint, GLint))                                                                               \
    X(Uniform1f, void, (GLint, GLfloat))                                                                             \
    X(Uniform2f, void, (GLint, GLfloat, GLfloat))                                                                    \
    X(Uniform3fv, void, (GLint, GLsizei, const GLfloat*))                                                            \
    X(Uniform4fv, void, (GLint, GLsizei, const GLfloat*))                                                            \
    X(UniformMatrix3fv, void, (GLint, GLsizei, GLboolean, const GLfloat*))                                           \
    X(UniformMatrix4fv, void, (GLint, GLsizei, GLboolean, const GLfloat*))                                           \
    X(GenBuffers, void, (GLsizei, GLuint*))                                                                          \
    X(BindBuffer, void, (GLenum, GLuint))                                                                            \
    X(BufferData, void, (GLenum, GLsizeiptr, const void*, GLenum))                                                   \
    X(EnableVertexAttribArray, void, (GLuint))                                                                       \
    X(DisableVertexAttribArray, void, (GLuint))                                                                      \
    X(VertexAttribPointer, void, (GLuint, GLint, GLenum, GLboolean, GLsizei, const void*))                           \
    X(VertexAttrib4fv, void, (GLuint, const GLfloat*))                                                               \
    X(DrawArrays, void, (GLenum, GLint, GLsizei))                                                                    \
    X(DrawElements, void, (GLenum, GLsizei, GLenum, const void*))

// The context's entry points, one pointer each.
struct Es3 {
// Turns one row of the list into a member: X(DepthFunc, void, (GLenum)) becomes void(*DepthFunc)
// (GLenum) = nullptr. The parameter list keeps its own parentheses so that its commas stay inside
// one macro argument. The null default is what a table holds until loadEs3 succeeds, and calling
// through it then is undefined.
#define FIXEDGL_ES_POINTER(name, result, parameters) result(*name) parameters = nullptr;
    // The same list drives the lookups in loadEs3, so a new row adds both the pointer and its
    // loading. It also makes that entry point mandatory: a context without it fails the whole
    // load, and because loadEs3 fills a local copy first, the caller's table then keeps its
    // previous contents. The row's name must be the exact ES name without its gl prefix, since the
    // lookup string is built from it.
    FIXEDGL_ES_FUNCTIONS(FIXEDGL_ES_POINTER)
#undef FIXEDGL_ES_POINTER
};

// The entry points of the context the layer draws into.
extern Es3 es;

// Fills `table` from the lookup; false (naming the first missing one on
// stderr) when an entry point is missing.
bool loadEs3(void* (*lookup)(const char* name), Es3& table);

}  // namespace fixedgl
