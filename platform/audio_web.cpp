// The soundtrack in a browser: the page's audio element plays the MP3 beside
// the page, streamed as it plays. Opening waits until the element can play
// it; playing waits until it really plays, so the show's clock, started right
// after, runs with the sound. The browser lets a page play sound after the
// viewer's gesture: the click or key that answered the setup dialog.
#include "platform/audio.h"

#include <emscripten.h>

namespace platform {
namespace {

EM_JS(int, pageCanPlayMp3, (), { return Module.page.audio.canPlayMp3() ? 1 : 0; });

// Loads `file` (relative to the page) into the page's audio element; 1 once
// it can play, 0 when it cannot be loaded or decoded.
EM_ASYNC_JS(int, openPageAudio, (const char* file), {
    return (await Module.page.audio.open(UTF8ToString(file))) ? 1 : 0;
});

// Plays from `seconds`; 1 once the sound plays, 0 when the browser refuses.
EM_ASYNC_JS(int, playPageAudio, (double seconds), {
    return (await Module.page.audio.play(seconds)) ? 1 : 0;
});

EM_JS(void, closePageAudio, (), { Module.page.audio.close(); });

class PageAudio final : public AudioLayer {
public:
    bool versionSupported() override { return pageCanPlayMp3() != 0; }

    // The browser mixes and outputs sound itself: nothing to open.
    bool openDevice(int, int) override {
        deviceOpen_ = true;
        return true;
    }

    bool openStream(const char* file) override {
        streamOpen_ = deviceOpen_ && openPageAudio(file) != 0;
        return streamOpen_;
    }

    bool playStream() override { return playStreamFrom(0.0); }

    bool playStreamFrom(double seconds) override { return streamOpen_ && playPageAudio(seconds) != 0; }

    void closeStream() override {
        if (streamOpen_) {
            closePageAudio();
            streamOpen_ = false;
        }
    }

    void closeDevice() override {
        closeStream();
        deviceOpen_ = false;
    }

private:
    bool deviceOpen_ = false;
    bool streamOpen_ = false;
};

AudioLayer* replacement = nullptr;

}  // namespace

// The system's own layer: here the page's audio element.
AudioLayer& mixerAudio() {
    static PageAudio layer;
    return layer;
}

AudioLayer& audio() {
    return replacement != nullptr ? *replacement : mixerAudio();
}

void setAudioLayer(AudioLayer* layer) {
    replacement = layer;
}

}  // namespace platform
