#include "render/fades.h"

#include <GL/gl.h>

namespace {

enum class FadeBlend { Additive, Over };

// One overlay quad at depth 10 that covers the whole view of a 45-degree
// projection; every attribute and the matrix are restored afterwards. Once
// its alpha has run down to 0 (the timeline draws some fades on past their
// end, the finale's for 20 seconds) the quad would change no pixel, so it is
// not drawn.
void drawFadeQuad(FadeBlend blend, float red, float green, float blue, bool rising, float duration, float t,
                  float start) {
    const float e = (t - start) / duration;
    const float alpha = rising ? e : 1.0f - e;
    if (alpha <= 0.0f) {
        return;
    }
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushMatrix();
    glLoadIdentity();

    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    if (blend == FadeBlend::Additive) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    } else {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    glColor4f(red, green, blue, alpha);
    glBegin(GL_QUADS);
    glVertex3f(-14.0f, -10.0f, -10.0f);
    glVertex3f(14.0f, -10.0f, -10.0f);
    glVertex3f(14.0f, 10.0f, -10.0f);
    glVertex3f(-14.0f, 10.0f, -10.0f);
    glEnd();

    glPopMatrix();
    glPopAttrib();
}

}  // namespace

void whiteFade(bool rising, float duration, float t, float start) {
    drawFadeQuad(FadeBlend::Additive, 1.0f, 1.0f, 1.0f, rising, duration, t, start);
}

void blackFade(bool rising, float duration, float t, float start) {
    drawFadeQuad(FadeBlend::Over, 0.0f, 0.0f, 0.0f, rising, duration, t, start);
}

