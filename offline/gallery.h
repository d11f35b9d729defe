// --gallery: one frame of every scene on one contact sheet, for the README.
#pragma once

#include "app/command_line.h"

#include <cstdint>
#include <vector>

// The show time of each scene's picture on the sheet, in show order.
struct GalleryFrame {
    int scene;
    float time;
};
constexpr int kGalleryFrames = 8;
const GalleryFrame* galleryFrames();

// Sheet layout: columns of tiles, the gap around and between them.
constexpr int kGalleryColumns = 4;
constexpr int kGalleryGap = 8;

// An RGB picture, rows top to bottom.
struct GallerySheet {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// Lays the frames (each width x height RGB, rows top to bottom) out in rows of
// kGalleryColumns on dark grey: each frame without its letterbox bars, at half
// size (every 2 x 2 block averaged).
GallerySheet composeGallery(const std::vector<std::vector<uint8_t>>& frames, int width, int height);

// Renders every gallery frame at the command line's size, each in a fresh
// process so it carries exactly the state a --shot of that time carries, and
// writes the sheet to the command line's file. Returns the exit code.
int runGallery(const CommandLine& options);
