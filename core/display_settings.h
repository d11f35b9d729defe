// The stored choices of the setup dialog that every layer reads: the size of
// the picture, its colour depth, fullscreen and music.
#pragma once

#include <cstdint>

// Fixed before the window exists and read-only after.
struct DisplaySettings {
    int32_t width = 640;
    int32_t height = 480;
    int32_t colorDepth = 16;
    bool fullscreen = false;
    bool music = false;
};

extern DisplaySettings displaySettings;
