// A GL context for tests: a hidden window on SDL's offscreen driver, with the
// stored display settings at its size.
#pragma once

#include <cstdint>
#include <vector>

namespace testgl {

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// The size of the one context every test program draws into.
constexpr int kContextWidth = 640;
constexpr int kContextHeight = 480;

// Opens the context unless one is open.
bool ensureContext();

// A new context with the whole show loaded into it, as a fresh process would
// have it: any earlier context is closed first, with the show loaded there,
// so nothing that earlier tests of the program drew or set carries over.
bool loadFreshShow();

// A fresh show as above, carrying the GL state the live show carries into
// the frame at show time t (replayStateBefore at framesPerSecond). The replay
// gives that state only to a show that has drawn nothing yet: a second
// replay in the same show starts from what the first left.
bool loadShowBefore(float t, float framesPerSecond);

// The frame at show time t drawn in the loaded show and read back at the
// context's size (RGB, rows as readBackBuffer gives them).
std::vector<uint8_t> frameDrawnAt(float t);

// The show loaded into the open context: loaded fresh as above unless the
// last load is still there (the tests of a suite then share what the earlier
// ones drew).
bool ensureShowLoaded();

// A 2x2 RGB texture with nearest filtering and GL_REPLACE, bound and enabled:
// texels row 0 (bottom) first, left to right. Returns its name.
unsigned int makeNearestTexture2x2(const unsigned char texels[12]);

// The back buffer, rows top to bottom.
class Frame {
public:
    Frame(int width, int height);  // reads the back buffer now
    // Pixel at column x, row y counted from the top.
    Rgb at(int x, int y) const;
    int width() const { return width_; }
    int height() const { return height_; }
    // True when every pixel of rows [top, bottom) is exactly c.
    bool rowsAre(int top, int bottom, Rgb c) const;
    // Mean brightness (0..255) of rows [top, bottom).
    double meanLevel(int top, int bottom) const;

private:
    int width_, height_;
    std::vector<uint8_t> rgb_;
};

}  // namespace testgl
