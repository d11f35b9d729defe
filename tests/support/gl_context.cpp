/*
 * Keeps one offscreen context for the test program and reads pictures back from it. Two flags
 * remember whether the context is open and whether the last show load into it succeeded, so tests
 * can share a show or force a fresh one. Frame copies the back buffer when constructed, and its
 * queries work on that copy.
 */
#include "support/gl_context.h"

#include "offline/offscreen.h"
#include "platform/video.h"

#include <GL/gl.h>

#include <cstddef>

namespace testgl {

namespace {
bool open = false;
bool showInContext = false;
}  // namespace

bool ensureContext() {
    open = open || openOffscreen(kContextWidth, kContextHeight);
    return open;
}

bool loadFreshShow() {
    if (open) {
        closeOffscreen();
        open = false;
    }
    // If the load fails the context stays open but the flag is false, so ensureShowLoaded starts
    // again from a new context.
    showInContext = ensureContext() && loadOffscreenShow();
    return showInContext;
}

bool loadShowBefore(float t, float framesPerSecond) {
    if (!loadFreshShow()) {
        return false;
    }
    replayStateBefore(t, framesPerSecond);
    return true;
}

std::vector<uint8_t> frameDrawnAt(float t) {
    renderFrameAt(t);
    return platform::readBackBuffer(kContextWidth, kContextHeight);
}

bool ensureShowLoaded() {
    return showInContext || loadFreshShow();
}

unsigned int makeNearestTexture2x2(const unsigned char texels[12]) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // A row is 2 * 3 = 6 bytes. With GL's default alignment of 4 the second row would be read from
    // byte 8 instead of byte 6.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, 3, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The default minifying filter needs mipmaps, which this texture does not have.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnable(GL_TEXTURE_2D);
    return name;
}

Frame::Frame(int width, int height) : width_(width), height_(height), rgb_(platform::readBackBuffer(width, height)) {}

Rgb Frame::at(int x, int y) const {
    // No bounds check: x and y must lie inside the picture.
    const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 3;
    return Rgb{rgb_[i], rgb_[i + 1], rgb_[i + 2]};
}

bool Frame::rowsAre(int top, int bottom, Rgb c) const {
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < width_; ++x) {
            if (!(at(x, y) == c)) {
                return false;
            }
        }
    }
    return true;
}

double Frame::meanLevel(int top, int bottom) const {
    double sum = 0.0;
    std::size_t count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < width_; ++x) {
            const Rgb p = at(x, y);
            sum += (p.r + p.g + p.b) / 3.0;
            ++count;
        }
    }
    // An empty row range gives 0 instead of a division by zero.
    return count ? sum / count : 0.0;
}

}  // namespace testgl
