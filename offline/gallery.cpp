#include "offline/gallery.h"

#include "offline/offscreen.h"
#include "app/timeline.h"
#include "core/png_file.h"
#include "platform/child_process.h"
#include "platform/end_request.h"

#include <cstdio>

namespace {

// One moment of each scene that shows what the scene is about.
const GalleryFrame kFrames[kGalleryFrames] = {
    {1, 22.5f},   // intro: the arms under the rolling sky with the first credit
    {2, 60.0f},   // terrain flight: the title over the landscape
    {3, 115.0f},  // tunnel: the chased object with its sparks
    {4, 145.0f},  // blobs: the chrome blob in its halo
    {5, 182.0f},  // arena: the sculpture rising in the arena
    {6, 250.0f},  // tornado: the column with its rings of chrome pieces
    {7, 320.0f},  // greets: a greeting over the stage
    {8, 364.0f},  // finale: the flight back out of the torus
};

// Sheet background, dark grey.
constexpr uint8_t kBackground = 40;

// The frame at t rendered in a child process, which starts with none of the
// state that rendering earlier frames left in this one.
bool renderInChild(const CommandLine& options, float t, std::vector<uint8_t>& rgb) {
    const auto render = [&options, t](std::vector<uint8_t>& pixels) {
        return renderShot(t, options.width, options.height, options.fps, pixels);
    };
    return platform::runInChildProcess(render, rgb) &&
           rgb.size() == static_cast<size_t>(options.width) * options.height * 3;
}

}  // namespace

const GalleryFrame* galleryFrames() {
    return kFrames;
}

GallerySheet composeGallery(const std::vector<std::vector<uint8_t>>& frames, int width, int height) {
    const int tileWidth = width / 2;
    const int tileHeight = (height - 2 * kLetterboxBar) / 2;
    const int count = static_cast<int>(frames.size());
    const int rows = (count + kGalleryColumns - 1) / kGalleryColumns;
    GallerySheet sheet;
    sheet.width = kGalleryColumns * (tileWidth + kGalleryGap) + kGalleryGap;
    sheet.height = rows * (tileHeight + kGalleryGap) + kGalleryGap;
    sheet.rgb.assign(static_cast<size_t>(sheet.width) * sheet.height * 3, kBackground);
    for (int k = 0; k < count; ++k) {
        const int left = kGalleryGap + (k % kGalleryColumns) * (tileWidth + kGalleryGap);
        const int top = kGalleryGap + (k / kGalleryColumns) * (tileHeight + kGalleryGap);
        for (int y = 0; y < tileHeight; ++y) {
            for (int x = 0; x < tileWidth; ++x) {
                for (int c = 0; c < 3; ++c) {
                    int sum = 0;
                    for (int dy = 0; dy < 2; ++dy) {
                        for (int dx = 0; dx < 2; ++dx) {
                            const size_t row = static_cast<size_t>(kLetterboxBar + 2 * y + dy);
                            sum += frames[k][(row * width + 2 * x + dx) * 3 + c];
                        }
                    }
                    const size_t at = (static_cast<size_t>(top + y) * sheet.width + left + x) * 3 + c;
                    sheet.rgb[at] = static_cast<uint8_t>((sum + 2) / 4);
                }
            }
        }
    }
    return sheet;
}

int runGallery(const CommandLine& options) {
    if (options.height < 2 * kLetterboxBar + 2 || options.width < 2) {
        std::fprintf(stderr, "velmorrow: --gallery needs frames taller than the two %d-pixel bars\n", kLetterboxBar);
        return 1;
    }
    if (!platform::childProcessesAvailable()) {
        std::fprintf(stderr, "velmorrow: --gallery renders each frame in a copy of the process, which this "
                             "system cannot make; the Linux build draws the sheet\n");
        return 1;
    }
    std::vector<std::vector<uint8_t>> frames(kGalleryFrames);
    for (int k = 0; k < kGalleryFrames; ++k) {
        if (platform::endRequested()) {
            return 1;  // asked to end: the earlier sheet stays
        }
        if (!renderInChild(options, kFrames[k].time, frames[k])) {
            std::fprintf(stderr, "velmorrow: the frame at %.1f s could not be rendered\n", kFrames[k].time);
            return 1;
        }
    }
    const GallerySheet sheet = composeGallery(frames, options.width, options.height);
    if (platform::endRequested()) {
        return 1;
    }
    return writePngRgb(options.file, sheet.width, sheet.height, sheet.rgb) ? 0 : 1;
}
