// Draws one small fixture of fixed-function state into an offscreen context
// and writes the frame as a PNG file. Built twice from this source: against
// the system's OpenGL 1.1 and against the fixedgl layer on OpenGL ES 3.0, so
// a test can hold the two pictures side by side.
//
//   fixedgl_fixture_gl|fixedgl_fixture_es NAME OUT.png [--without]
//   fixedgl_fixture_gl --list
//
// --without draws the fixture with its state left out, which must change the
// picture: a fixture that cannot tell its state from none proves nothing.
#include "fixtures.h"

#include "core/png_file.h"
#include "platform/video.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Opens a hidden window with a context of the fixture size.
bool openContext() {
    if (!platform::initVideo(platform::VideoTarget::Offscreen) || !platform::requestPixelFormat(32)) {
        return false;
    }
    const platform::WindowDesc desc{"fixture", kFixtureSize, kFixtureSize, false, 32, true};
    return platform::createWindow(desc) == platform::WindowResult::Created && platform::createContext() &&
           platform::makeContextCurrent();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const Fixture& fixture : fixtures()) {
            std::printf("%s\n", fixture.name);
        }
        return 0;
    }
    if (argc < 3 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "--without") != 0)) {
        std::fprintf(stderr, "usage: %s NAME OUT.png [--without] | --list\n", argv[0]);
        return 2;
    }
    const Fixture* fixture = findFixture(argv[1]);
    if (!fixture) {
        std::fprintf(stderr, "no fixture named %s\n", argv[1]);
        return 2;
    }
    if (!openContext()) {
        std::fprintf(stderr, "no offscreen GL context\n");
        return 1;
    }
    prepareFixtureFrame();
    fixture->draw(argc != 4);
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        std::fprintf(stderr, "%s: GL error 0x%04x\n", fixture->name, error);
        return 1;
    }
    const std::vector<uint8_t> rgb = platform::readBackBuffer(kFixtureSize, kFixtureSize);
    platform::releaseWindow();
    platform::shutdownVideo();
    return writePngRgb(argv[2], kFixtureSize, kFixtureSize, rgb) ? 0 : 1;
}
