// --render in a build without video capture: the capture and its encoder
// need FFmpeg, which this build was made without.
#include "app/offline_modes.h"
#include "offline/capture/capture.h"

#include <cstdio>

bool videoCaptureAvailable() {
    return false;
}

int runRender(const CommandLine&) {
    std::fprintf(stderr, "velmorrow: this build has no video capture; --render needs the Linux build\n");
    return 2;
}

int runJoin(const CommandLine&) {
    std::fprintf(stderr, "velmorrow: this build has no video capture; --join needs the Linux build\n");
    return 2;
}

int runListSegments(const CommandLine&) {
    std::fprintf(stderr, "velmorrow: this build has no video capture; --list-segments needs the Linux build\n");
    return 2;
}

int runCheckSegments(const CommandLine&) {
    std::fprintf(stderr, "velmorrow: this build has no video capture; --check-segments needs the Linux build\n");
    return 2;
}
