// Must not compile against the layer's <GL/gl.h>: glLineWidth is a GL 1.1
// call the show does not make, so the layer does not offer it.
#include <GL/gl.h>

void drawsWithTheLayer() {
    glEnable(GL_FOG);
    glLineWidth(2.0f);
}
