// Compiles against the layer's <GL/gl.h>: every call here is in its set.
#include <GL/gl.h>
#include <GL/glu.h>

void drawsWithTheLayer() {
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    gluPerspective(45.0, 1.0, 1.0, 10.0);
}
