#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace platform {
namespace {

// Output buffer in sample frames: about 46 ms at 44.1 kHz, short enough for
// the picture and the sound to start together.
constexpr int kOutputBufferFrames = 2048;

class MixerAudio final : public AudioLayer {
public:
    bool versionSupported() override {
        SDL_version compiled;
        SDL_MIXER_VERSION(&compiled);
        const SDL_version* linked = Mix_Linked_Version();
        return linked != nullptr && SDL_VERSIONNUM(linked->major, linked->minor, linked->patch) >=
                                        SDL_VERSIONNUM(compiled.major, compiled.minor, compiled.patch);
    }

    bool openDevice(int rate, int mixChannels) override {
        if (deviceOpen_) {
            return true;
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            return false;
        }
        if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        if (Mix_OpenAudio(rate, MIX_DEFAULT_FORMAT, 2, kOutputBufferFrames) != 0) {
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        Mix_AllocateChannels(mixChannels);
        deviceOpen_ = true;
        return true;
    }

    bool openStream(const char* file) override {
        if (!deviceOpen_ || music_ != nullptr) {
            return false;
        }
        music_ = Mix_LoadMUS(file);
        return music_ != nullptr;
    }

    bool playStream() override {
        // Music has its own stream beside the 32 channels, so it never waits
        // for a free one; no panning is set, the stereo plays as recorded.
        constexpr int kPlayOnce = 0;
        return music_ != nullptr && Mix_PlayMusic(music_, kPlayOnce) == 0;
    }

    bool playStreamFrom(double seconds) override {
        // Started at the position in one step (no fade: 0 ms), so not a
        // sample of the stream's beginning is heard first.
        constexpr int kPlayOnce = 0;
        constexpr int kNoFade = 0;
        return music_ != nullptr && Mix_FadeInMusicPos(music_, kPlayOnce, kNoFade, seconds) == 0;
    }

    void closeStream() override {
        if (music_ != nullptr) {
            Mix_FreeMusic(music_);  // halts it first when it is playing
            music_ = nullptr;
        }
    }

    void closeDevice() override {
        closeStream();
        if (deviceOpen_) {
            Mix_CloseAudio();
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            deviceOpen_ = false;
        }
    }

private:
    bool deviceOpen_ = false;
    Mix_Music* music_ = nullptr;
};

AudioLayer* replacement = nullptr;

}  // namespace

AudioLayer& mixerAudio() {
    static MixerAudio layer;
    return layer;
}

AudioLayer& audio() {
    return replacement != nullptr ? *replacement : mixerAudio();
}

void setAudioLayer(AudioLayer* layer) {
    replacement = layer;
}

}  // namespace platform
