// farm_check JOINED REFERENCE FRAMES FPS: the farm's joined video against a
// one-machine render of the same stretch. Checks one H.264 and one AAC
// stream, the frame rate FPS/1, FRAMES frames at i/FPS decoding to exactly
// the reference's pictures, sound within one frame of the stretch's length,
// and not one warning from FFmpeg while reading it. Prints each fault; exit
// status 0 when there is none.
#include "media_probe.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int faults = 0;

void fault(const std::string& what) {
    std::printf("FAIL: %s\n", what.c_str());
    ++faults;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: farm_check JOINED REFERENCE FRAMES FPS\n");
        return 2;
    }
    const long frames = std::atol(argv[3]);
    const int fps = std::atoi(argv[4]);
    const probe::Video joined = probe::readVideo(argv[1], true, true);
    const probe::Video reference = probe::readVideo(argv[2], true, false);
    if (!joined.ok || !reference.ok) {
        fault("cannot read " + std::string(joined.ok ? argv[2] : argv[1]) + ": " +
              (joined.ok ? reference.error : joined.error));
        return 1;
    }
    for (const std::string& warning : joined.warnings) fault("FFmpeg warns: " + warning);
    if (joined.streams.size() != 2 || joined.streams[0].codec != "h264" || joined.streams[1].codec != "aac") {
        fault("the streams are not one H.264 and one AAC");
        return 1;
    }
    const probe::StreamInfo& video = joined.streams[0];
    if (video.rateNum != fps || video.rateDen != 1) {
        fault("frame rate " + std::to_string(video.rateNum) + "/" + std::to_string(video.rateDen));
    }
    if (static_cast<long>(joined.frameTimes.size()) != frames) {
        fault(std::to_string(joined.frameTimes.size()) + " frames, not " + std::to_string(frames));
    }
    if (joined.rgb.size() != reference.rgb.size()) {
        fault("the reference has " + std::to_string(reference.rgb.size()) + " frames");
    }
    for (size_t i = 0; i < joined.frameTimes.size(); ++i) {
        if (std::fabs(joined.frameTimes[i] - static_cast<double>(i) / fps) > 1e-6) {
            fault("frame " + std::to_string(i) + " at " + std::to_string(joined.frameTimes[i]) + " s");
        }
        if (i < reference.rgb.size() && joined.rgb[i] != reference.rgb[i]) {
            fault("frame " + std::to_string(i) + " differs from the one-machine render's");
        }
    }
    const double length = static_cast<double>(frames) / fps;
    const double sound = static_cast<double>(joined.left.size()) / joined.sampleRate;
    if (std::fabs(sound - length) > 1.0 / fps) {
        fault("sound of " + std::to_string(sound) + " s for " + std::to_string(length) + " s of video");
    }
    if (faults == 0) std::printf("joined video: %ld frames at %d/1, the one-machine render's, sound %.4f s\n", frames, fps, sound);
    return faults == 0 ? 0 : 1;
}
