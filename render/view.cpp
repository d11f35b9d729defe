/*
 * Sets the GL viewport and projection matrix; resizeView takes the client size it is given,
 * setPerspective the stored display settings. Both end with the model-view matrix current, so a
 * camera can be placed straight away.
 */
#include "render/view.h"

#include "core/display_settings.h"

#include <GL/gl.h>
#include <GL/glu.h>

void resizeView(int clientWidth, int clientHeight) {
    // A minimised window can report height 0, which would divide by zero in the aspect.
    if (clientHeight == 0) {
        clientHeight = 1;
    }
    glViewport(0, 0, clientWidth, clientHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, static_cast<double>(clientWidth) / static_cast<double>(clientHeight), 5.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

bool initGL() {
    resizeView(displaySettings.width, displaySettings.height);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    return true;
}

void setPerspective(float fieldOfView, float nearPlane, float farPlane) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const float aspect = static_cast<float>(displaySettings.width) / static_cast<float>(displaySettings.height);
    gluPerspective(fieldOfView, aspect, nearPlane, farPlane);
    glMatrixMode(GL_MODELVIEW);
}
