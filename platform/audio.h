// The soundtrack's output, on SDL2_mixer: a version check, the output device
// with its mixing channels, one MP3 stream played from its start, and closing.
//
// The show reaches the sound library only through audio(), so a test can put
// a recording layer in its place and see every call the show makes.
#pragma once

namespace platform {

// The calls the show makes into the sound library, in the order it makes them.
class AudioLayer {
public:
    virtual ~AudioLayer() = default;

    // True when the linked library is at least the version we were built against.
    virtual bool versionSupported() = 0;

    // Starts the library and opens the output device: `rate` Hz, stereo,
    // `mixChannels` mixing channels. Leaves nothing open when it fails.
    virtual bool openDevice(int rate, int mixChannels) = 0;

    // Opens `file` as a stream, decoded while it plays.
    virtual bool openStream(const char* file) = 0;

    // Plays the opened stream once from its start, its stereo left as recorded.
    virtual bool playStream() = 0;

    // Plays the opened stream once from `seconds` into it, like playStream.
    virtual bool playStreamFrom(double seconds) = 0;

    // Stops and frees the stream.
    virtual void closeStream() = 0;

    // Closes the device and shuts the library down, freeing a stream still open.
    virtual void closeDevice() = 0;
};

// The layer the show uses: SDL2_mixer unless a test replaced it.
AudioLayer& audio();

// The SDL2_mixer layer itself (a recording layer can pass calls on to it).
AudioLayer& mixerAudio();

// Puts `layer` in place of SDL2_mixer; nullptr puts SDL2_mixer back.
void setAudioLayer(AudioLayer* layer);

}  // namespace platform
