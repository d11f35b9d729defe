#include "app/music.h"

#include "platform/audio.h"

namespace {

constexpr int kMixingRate = 44100;
constexpr int kMixingChannels = 32;
constexpr const char* kMusicFile = "music.mp3";

}  // namespace

// Version, device, stream, in that order; stops at the first failure and
// leaves what was opened for the process exit that follows.
bool openMusic() {
    platform::AudioLayer& audio = platform::audio();
    return audio.versionSupported() && audio.openDevice(kMixingRate, kMixingChannels) &&
           audio.openStream(kMusicFile);
}

// Plays the stream (from its start, or from a later point for a show started
// late); when it cannot start, the library is shut down here,
// because the show ends without running freeDemo.
bool startMusic(double fromSeconds) {
    platform::AudioLayer& audio = platform::audio();
    const bool playing = fromSeconds > 0.0 ? audio.playStreamFrom(fromSeconds) : audio.playStream();
    if (!playing) {
        audio.closeDevice();
        return false;
    }
    return true;
}

// Closes the stream, then the library.
void stopMusic() {
    platform::AudioLayer& audio = platform::audio();
    audio.closeStream();
    audio.closeDevice();
}
