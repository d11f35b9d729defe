// The OpenGL 1.1 calls the show makes, as the fixedgl layer implements them
// on OpenGL ES 3.0. A build on the layer finds this header in place of the
// system's <GL/gl.h>: a call outside this set does not compile there.
// Types and values are OpenGL's own.
#ifndef VELMORROW_FIXEDGL_GL_H
#define VELMORROW_FIXEDGL_GL_H

#ifdef __cplusplus
extern "C" {
#endif

// Declares the C interface through which the show issues its fixed-function calls, with the types
// and constants those calls take. State calls change a record kept by the layer, and drawing then
// works from that record: capabilities ES still has are handed to it, while lighting, fog and
// texture generation select a generated shader. The declarations have C linkage, so C and C++
// callers link to the same unmangled names. Constants must keep OpenGL's values because some go to
// ES unchanged.
typedef unsigned int GLenum;
typedef unsigned char GLboolean;
typedef unsigned int GLbitfield;
typedef void GLvoid;
typedef signed char GLbyte;
typedef short GLshort;
typedef int GLint;
// Signed, so a negative size can be passed and detected; OpenGL answers one with GL_INVALID_VALUE.
typedef int GLsizei;
typedef unsigned char GLubyte;
typedef unsigned short GLushort;
typedef unsigned int GLuint;
typedef float GLfloat;
// A plain float: the name promises a value used within [0, 1], but the type itself does not clamp.
typedef float GLclampf;
typedef double GLdouble;
typedef double GLclampd;

// Booleans and errors
#define GL_FALSE 0
#define GL_TRUE 1
// Zero also means "nothing recorded" in the layer's error slot, which accepts a new code only
// while it holds this value.
#define GL_NO_ERROR 0
#define GL_INVALID_ENUM 0x0500
#define GL_INVALID_VALUE 0x0501
#define GL_INVALID_OPERATION 0x0502
#define GL_STACK_OVERFLOW 0x0503
#define GL_STACK_UNDERFLOW 0x0504
#define GL_OUT_OF_MEMORY 0x0505

// Primitives
#define GL_TRIANGLES 0x0004
// ES 3.0 has no quad primitive, so this mode cannot go to an ES draw as it is. Four corners 0, 1,
// 2, 3 need two triangles, six indices in all.
#define GL_QUADS 0x0007

// Capabilities
#define GL_CULL_FACE 0x0B44
// Not an ES 3.0 capability: it becomes a bit of the shader key, as do colour material, fog,
// normalize and texture generation. Blending, depth test, culling and scissor go to ES under these
// same values.
#define GL_LIGHTING 0x0B50
#define GL_COLOR_MATERIAL 0x0B57
#define GL_FOG 0x0B60
#define GL_DEPTH_TEST 0x0B71
#define GL_NORMALIZE 0x0BA1
#define GL_BLEND 0x0BE2
#define GL_SCISSOR_TEST 0x0C11
#define GL_TEXTURE_GEN_S 0x0C60
#define GL_TEXTURE_GEN_T 0x0C61
#define GL_TEXTURE_2D 0x0DE1
#define GL_LIGHT0 0x4000
// Light names are consecutive, so a light's index is its name minus GL_LIGHT0: 0x4001 - 0x4000 =
// 1.
#define GL_LIGHT1 0x4001

// Blending and depth
#define GL_ZERO 0
#define GL_ONE 1
#define GL_SRC_ALPHA 0x0302
#define GL_ONE_MINUS_SRC_ALPHA 0x0303
#define GL_NEVER 0x0200
#define GL_LESS 0x0201
#define GL_EQUAL 0x0202
#define GL_LEQUAL 0x0203
#define GL_GREATER 0x0204
#define GL_NOTEQUAL 0x0205
#define GL_GEQUAL 0x0206
#define GL_ALWAYS 0x0207

// Faces and buffers
#define GL_CW 0x0900
#define GL_CCW 0x0901
#define GL_FRONT 0x0404
#define GL_BACK 0x0405
#define GL_DEPTH_BUFFER_BIT 0x00000100
// Buffer bits combine with OR: colour and depth together are 0x4100.
#define GL_COLOR_BUFFER_BIT 0x00004000

// Lights and materials
#define GL_AMBIENT 0x1200
#define GL_DIFFUSE 0x1201
#define GL_SPECULAR 0x1202
// The fourth component picks the kind of light: zero makes it directional, anything else places it
// at a point, and the two get different shader code.
#define GL_POSITION 0x1203

// Fog
#define GL_FOG_START 0x0B63
#define GL_FOG_END 0x0B64
#define GL_FOG_MODE 0x0B65
#define GL_FOG_COLOR 0x0B66

// Matrices
#define GL_MODELVIEW 0x1700
#define GL_PROJECTION 0x1701
#define GL_TEXTURE 0x1702

// Queries
#define GL_CURRENT_COLOR 0x0B00
#define GL_CURRENT_NORMAL 0x0B02
#define GL_MATRIX_MODE 0x0BA0
#define GL_VIEWPORT 0x0BA2
#define GL_MODELVIEW_STACK_DEPTH 0x0BA3
#define GL_PROJECTION_STACK_DEPTH 0x0BA4
#define GL_TEXTURE_STACK_DEPTH 0x0BA5
#define GL_MODELVIEW_MATRIX 0x0BA6
#define GL_PROJECTION_MATRIX 0x0BA7
#define GL_TEXTURE_MATRIX 0x0BA8
#define GL_ATTRIB_STACK_DEPTH 0x0BB0
#define GL_UNPACK_ALIGNMENT 0x0CF5
#define GL_PACK_ALIGNMENT 0x0D05
#define GL_TEXTURE_BINDING_2D 0x8069

// The attribute stack
#define GL_ALL_ATTRIB_BITS 0x000FFFFF

// Textures and texture coordinate generation
#define GL_S 0x2000
#define GL_T 0x2001
// The one generation mode the shaders implement; another mode on an enabled coordinate of a
// textured draw is flagged as unsupported.
#define GL_SPHERE_MAP 0x2402
#define GL_TEXTURE_GEN_MODE 0x2500
#define GL_NEAREST 0x2600
// Serves both as a texture filter and as the fog mode, where it is the only one the shaders
// implement.
#define GL_LINEAR 0x2601
#define GL_NEAREST_MIPMAP_NEAREST 0x2700
#define GL_LINEAR_MIPMAP_NEAREST 0x2701
#define GL_NEAREST_MIPMAP_LINEAR 0x2702
#define GL_LINEAR_MIPMAP_LINEAR 0x2703
#define GL_TEXTURE_MAG_FILTER 0x2800
#define GL_TEXTURE_MIN_FILTER 0x2801
#define GL_TEXTURE_WRAP_S 0x2802
#define GL_TEXTURE_WRAP_T 0x2803
// ES 3.0 lacks this wrap mode. With linear magnification the fragment shader imitates its blend
// into the border.
#define GL_CLAMP 0x2900
#define GL_REPEAT 0x2901
#define GL_CLAMP_TO_EDGE 0x812F

// Pixel data
#define GL_UNSIGNED_BYTE 0x1401
#define GL_UNSIGNED_INT 0x1405
#define GL_FLOAT 0x1406
#define GL_RGB 0x1907
#define GL_RGBA 0x1908

// Client-side vertex arrays
#define GL_VERTEX_ARRAY 0x8074
#define GL_NORMAL_ARRAY 0x8075
#define GL_TEXTURE_COORD_ARRAY 0x8078

// Capabilities and whole-pipeline state
void glEnable(GLenum cap);
void glDisable(GLenum cap);
void glBlendFunc(GLenum sfactor, GLenum dfactor);
void glDepthFunc(GLenum func);
void glDepthMask(GLboolean flag);
// Takes doubles, but ES has only a float form, so the range loses precision on its way there.
void glDepthRange(GLclampd zNear, GLclampd zFar);
void glFrontFace(GLenum mode);
void glScissor(GLint x, GLint y, GLsizei width, GLsizei height);
void glViewport(GLint x, GLint y, GLsizei width, GLsizei height);
void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha);
void glClear(GLbitfield mask);
void glPushAttrib(GLbitfield mask);
void glPopAttrib(void);
// Only the first error since the last one was cleared is kept, so a later code does not replace
// the original cause.
GLenum glGetError(void);
void glGetFloatv(GLenum pname, GLfloat* params);
void glGetIntegerv(GLenum pname, GLint* params);
void glFinish(void);
void glFlush(void);

// Matrices
void glMatrixMode(GLenum mode);
void glLoadIdentity(void);
void glPushMatrix(void);
void glPopMatrix(void);
// Sixteen floats, column by column, multiplied on the right of the current matrix. The transform
// issued last therefore acts on the vertex first.
void glMultMatrixf(const GLfloat* m);
void glTranslatef(GLfloat x, GLfloat y, GLfloat z);
void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
void glScalef(GLfloat x, GLfloat y, GLfloat z);

// Immediate mode and the current vertex attributes
void glBegin(GLenum mode);
void glEnd(void);
void glVertex2f(GLfloat x, GLfloat y);
void glVertex3f(GLfloat x, GLfloat y, GLfloat z);
// Sets the current normal, which following vertices take; call it before the glVertex it is meant
// for.
void glNormal3f(GLfloat nx, GLfloat ny, GLfloat nz);
void glNormal3fv(const GLfloat* v);
void glTexCoord2f(GLfloat s, GLfloat t);
void glColor3f(GLfloat red, GLfloat green, GLfloat blue);
void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
void glColor4fv(const GLfloat* v);

// Client-side vertex arrays
void glEnableClientState(GLenum array);
void glDisableClientState(GLenum array);
// A stride of 0 means tightly packed elements. The array stays in the caller's memory and must
// remain valid until the draws that read it.
void glVertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer);
void glNormalPointer(GLenum type, GLsizei stride, const GLvoid* pointer);
void glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer);
void glDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices);

// Lights and fog
void glLightfv(GLenum light, GLenum pname, const GLfloat* params);
void glFogf(GLenum pname, GLfloat param);
void glFogi(GLenum pname, GLint param);
void glFogfv(GLenum pname, const GLfloat* params);

// Textures
void glGenTextures(GLsizei n, GLuint* textures);
void glDeleteTextures(GLsizei n, const GLuint* textures);
void glBindTexture(GLenum target, GLuint texture);
void glTexParameteri(GLenum target, GLenum pname, GLint param);
void glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,
                  GLenum format, GLenum type, const GLvoid* pixels);
void glTexGeni(GLenum coord, GLenum pname, GLint param);
// Alignment applies to the start of each row. At OpenGL's default of 4, a row of three RGB byte
// pixels holds 9 bytes but the next starts 12 bytes on.
void glPixelStorei(GLenum pname, GLint param);

// Reading the framebuffer
void glReadBuffer(GLenum mode);
void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, GLvoid* pixels);

#ifdef __cplusplus
}
#endif

#endif
