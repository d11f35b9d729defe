// Scene 1: eighteen swaying chrome arms before a rolling sky, rising bubbles,
// the credits as captions and bursting sprite clouds, and the quick camera
// cuts into the first white flash.
#include "scenes/scenes.h"
#include "scenes/intro.h"

#include "core/show_time.h"
#include "render/view.h"
#include "assets/array_mesh.h"
#include "assets/jpeg_reader.h"
#include "assets/model3ds.h"
#include "assets/texture.h"
#include "render/camera_path.h"
#include "render/draw_helpers.h"
#include "render/gl_enums.h"
#include "render/skybox.h"
#include "scenes/intro_math.h"
#include "scenes/shared_resources.h"
#include "scenes/sprite_batch.h"

#include <GL/gl.h>
#include <GL/glu.h>

// Loads the credit flare, captions and handle clouds; false at the first failure.
bool buildCreditClouds();
// Draws the selected arms (four about z, two about y), each turned by the
// extra rotation (degrees, axis).
void drawChamferArms(bool zArm0, bool zArm1, bool zArm2, bool zArm3, bool yArm0, bool yArm1, float angle,
                     float axisX, float axisY, float axisZ);

Skybox* introSkybox = nullptr;
TextureId bubbleTexture = -1;

namespace {

constexpr int kCreditCount = 3;
constexpr int kArmCopies = 14;
constexpr int kZArms = 4;
constexpr int kYArms = 2;

ArrayMeshSet* chamferMeshes = nullptr;
TextureId chamferEnvTexture = -1;
TextureId introSkyTextures[6] = {-1, -1, -1, -1, -1, -1};  // back, down, front, left, right, up
TextureId creditFlareTexture = -1;
TextureId captionTextures[kCreditCount] = {-1, -1, -1};
CreditCloud creditClouds[kCreditCount];
IntroShortcuts introShortcuts;
bool introFirstFrame = true;

// Sky faces sample their own edge texels at the cube's edges: GL_CLAMP would
// blend in the black border colour there and draw a dark seam along every edge.
void clampSkyFaceToEdge(TextureId face) {
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(face));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Loads a picture with brightness alpha, clamped, mipmapped.
TextureId loadGlowTexture(const char* path) {
    return loadTextureAlpha(GL_CLAMP, GL_CLAMP, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, 1, path);
}

// Reads a handle picture into its sprite cloud; false when it is not a colour JPEG.
bool loadCreditCloud(const char* path, CreditCloud& cloud) {
    Image image;
    if (!readJpegRgb(path, image)) {
        return false;
    }
    cloud = buildCreditCloud(image.pixels, image.width, image.height);
    releaseImage(image);
    return true;
}

// The lasting state of the scene (kept by the later scenes too).
void setIntroLastingState() {
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_NORMALIZE);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    enableMeshArrays();
}

// The rolling sky: drawn wide-angle and unlit behind everything.
void drawIntroSky(float t) {
    glDisable(GL_LIGHTING);
    glPushMatrix();
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    setPerspective(150.0f, 1.0f, 1000.0f);
    glRotatef(10.0f * t, 0.0f, 0.0f, 1.0f);
    introSkybox->drawSkybox();
    setPerspective(90.0f, 0.1f, 1000.0f);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glPopMatrix();
    glEnable(GL_LIGHTING);
}

// Translucent chrome: sphere-mapped, 60 % alpha, additive.
void drawChamferStar() {
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(chamferEnvTexture));
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glColor4f(1.0f, 1.0f, 1.0f, 0.6f);
    // Re-enabling colour material copies the current colour into the material
    // now: Mesa does not resume tracking after a fade overlay's glColor inside
    // glPushAttrib/glPopAttrib, which left the arms with the overlay's alpha.
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_COLOR_MATERIAL);
    drawChamferArms(true, true, true, true, true, true, 0.0f, 0.0f, 0.0f, 0.0f);
    drawChamferArms(true, true, true, true, false, false, 45.0f, 0.0f, 0.0f, 1.0f);
    drawChamferArms(true, false, true, false, true, true, 45.0f, 0.0f, 1.0f, 0.0f);
    drawChamferArms(false, true, false, true, true, true, 45.0f, 1.0f, 0.0f, 0.0f);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_LIGHTING);
}

// Bubbles: every fourth point of the shared particle cloud as a rising
// camera-facing sprite.
void drawBubbles(float t) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthMask(GL_FALSE);
    setPerspective(45.0f, 0.1f, 1000.0f);
    float camera[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, camera);
    glLoadIdentity();
    glColor4f(0.9f, 0.9f, 1.0f, 0.99f);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bubbleTexture));
    beginSprites();
    for (size_t i = 0; i < particleCloud.size(); i += 4) {
        Vec3 v = particleCloud[i];
        transformPoint(v, camera);
        addSprite(v.x, risingSpriteY(v.y, t), v.z, 1.2f);
    }
    endSprites();
    glDepthMask(GL_TRUE);
    glPopAttrib();
}

// One handle cloud: gathering, then bursting apart and fading. The sprites
// leave out the dark border of their picture, which adds less than a level
// wherever it falls but is over half of each sprite's area.
void drawCreditCloud(const CreditCloud& cloud, const CloudLook& look) {
    glColor4f(1.0f, 1.0f, 1.0f, look.alpha);
    // Under additive blending a sprite whose clamped alpha is 0 adds nothing.
    if (look.alpha <= 0.0f) {
        return;
    }
    glPushMatrix();
    glTranslatef(3.5f, -2.5f, -10.0f);
    const float inset = introShortcuts.croppedCreditFlares ? kCreditFlareInset : 0.0f;
    beginSprites();
    for (size_t k = 0; k < cloud.home.size(); ++k) {
        const Vec3 p = look.bursting ? burstPosition(cloud.home[k], static_cast<int>(k), look.burstTime)
                                     : cloud.home[k];
        addSprite(p.x, p.y, p.z, look.halfSize, inset);
    }
    endSprites();
    glPopMatrix();
}

// The credits: handle clouds, then the captions, unlit and additive.
void drawCredits(float t) {
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(creditFlareTexture));
    glLoadIdentity();
    for (int c = 0; c < kCreditCount; ++c) {
        const CloudLook look = creditCloudLook(c, t);
        if (look.visible) {
            drawCreditCloud(creditClouds[c], look);
        }
    }
    for (int c = 0; c < kCreditCount; ++c) {
        float alpha = 0.0f;
        if (!captionAlpha(c, t, alpha)) {
            continue;
        }
        const Vec3 at = captionPosition(c);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(captionTextures[c]));
        glColor4f(1.0f, 1.0f, 1.0f, alpha);
        glPushMatrix();
        glTranslatef(at.x, at.y, at.z);
        drawQuad(0.0f, 0.0f, 0.0f, 1.0f);
        glPopMatrix();
    }
}

}  // namespace

bool setupIntro() {
    Model3ds* model = new Model3ds;
    if (!loadModel3ds("data/chamfer.3ds", model)) {
        freeModel3ds(model);
        return false;
    }
    chamferMeshes = new ArrayMeshSet(*model);
    freeModel3ds(model);

    chamferEnvTexture = loadTexture(GL_CLAMP, GL_CLAMP, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, 1, "data/env_chamfer.jpg");
    if (chamferEnvTexture == -1) {
        return false;
    }
    bubbleTexture = loadGlowTexture("data/bubble.jpg");
    if (bubbleTexture == -1) {
        return false;
    }
    const char* skyFiles[6] = {"data/intro_sky_bk.jpg", "data/intro_sky_dn.jpg", "data/intro_sky_fr.jpg",
                               "data/intro_sky_lf.jpg", "data/intro_sky_rt.jpg", "data/intro_sky_up.jpg"};
    for (int face = 0; face < 6; ++face) {
        introSkyTextures[face] = loadTexture(GL_CLAMP, GL_CLAMP, GL_LINEAR, GL_LINEAR, 0, skyFiles[face]);
        if (introSkyTextures[face] == -1) {
            return false;
        }
        clampSkyFaceToEdge(introSkyTextures[face]);
    }
    introSkybox = new Skybox(500.0f, introSkyTextures[0], introSkyTextures[1], introSkyTextures[2],
                             introSkyTextures[3], introSkyTextures[4], introSkyTextures[5]);
    return buildCreditClouds();
}

bool buildCreditClouds() {
    creditFlareTexture = loadGlowTexture("data/credit_flare.jpg");
    if (creditFlareTexture == -1) {
        return false;
    }
    const char* captionFiles[kCreditCount] = {"data/credit_code.jpg", "data/credit_gfx.jpg", "data/credit_music.jpg"};
    for (int c = 0; c < kCreditCount; ++c) {
        captionTextures[c] = loadGlowTexture(captionFiles[c]);
        if (captionTextures[c] == -1) {
            return false;
        }
    }
    const char* handleFiles[kCreditCount] = {"data/vekto.jpg", "data/quib.jpg", "data/dorpi.jpg"};
    for (int c = 0; c < kCreditCount; ++c) {
        if (!loadCreditCloud(handleFiles[c], creditClouds[c])) {
            return false;
        }
    }
    return true;
}

void drawChamferArms(bool zArm0, bool zArm1, bool zArm2, bool zArm3, bool yArm0, bool yArm1, float angle,
                     float axisX, float axisY, float axisZ) {
    const float t = sceneTime;
    const bool zArms[kZArms] = {zArm0, zArm1, zArm2, zArm3};
    const bool yArms[kYArms] = {yArm0, yArm1};
    // Four arms in the xy plane, then two about the y axis.
    auto drawArm = [&](float armAngle, float armX, float armY, float armZ) {
        glPushMatrix();
        for (int j = 1; j <= kArmCopies; ++j) {
            const float scale = armCopyScale(j);
            glPushMatrix();
            glRotatef(armSwayDegrees(t, j), 1.0f, 1.0f, 1.0f);
            glRotatef(angle, axisX, axisY, axisZ);
            glRotatef(armAngle, armX, armY, armZ);
            glTranslatef(static_cast<float>(j) + 0.5f, 0.0f, 0.0f);
            glScalef(scale, scale, scale);
            drawArrayMeshSet(*chamferMeshes);
            glPopMatrix();
        }
        glPopMatrix();
    };
    for (int i = 0; i < kZArms; ++i) {
        if (zArms[i]) {
            drawArm(90.0f * static_cast<float>(i), 0.0f, 0.0f, 1.0f);
        }
    }
    for (int i = 0; i < kYArms; ++i) {
        if (yArms[i]) {
            drawArm(180.0f * static_cast<float>(i) + 90.0f, 0.0f, 1.0f, 0.0f);
        }
    }
}

void drawIntro(float /*start*/) {
    const float t = sceneTime;
    if (introFirstFrame) {
        setIntroLastingState();
        introFirstFrame = false;
    }

    const LookAt view = introCamera(t);
    gluLookAt(view.eye.x, view.eye.y, view.eye.z, view.centre.x, view.centre.y, view.centre.z, 0.0, 1.0, 0.0);

    drawIntroSky(t);
    drawChamferStar();
    drawBubbles(t);
    drawCredits(t);
}

void releaseIntro() {
    delete chamferMeshes;
    chamferMeshes = nullptr;
    delete introSkybox;
    introSkybox = nullptr;
    releaseTexture(chamferEnvTexture);
    releaseTexture(bubbleTexture);
    for (TextureId& id : introSkyTextures) {
        releaseTexture(id);
    }
    releaseTexture(creditFlareTexture);
    for (TextureId& id : captionTextures) {
        releaseTexture(id);
    }
    for (CreditCloud& cloud : creditClouds) {
        cloud.home.clear();
    }
    introFirstFrame = true;
}

void setIntroShortcuts(const IntroShortcuts& shortcuts) {
    introShortcuts = shortcuts;
}
