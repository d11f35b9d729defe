// How the show drives the sound library: never with music off, in the right
// order with music on, failing start-up before any scene file when the
// soundtrack is missing, and really playing on SDL's dummy audio driver.
#include "app/launch_options.h"
#include "app/loading.h"
#include "app/music.h"
#include "platform/audio.h"
#include "support/gl_context.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Records every call into the sound layer. Answers from a script of results,
// or passes the call on to SDL2_mixer.
class RecordingAudio final : public platform::AudioLayer {
public:
    // With passThrough false nothing reaches SDL: the two play calls answer playResult and the
    // other bool calls answer true. With true, the real mixer's answer is returned after the call
    // is recorded.
    explicit RecordingAudio(bool passThrough) : passThrough_(passThrough) {}

    std::vector<std::string> calls;
    bool playResult = true;  // scripted answer of playStream

    bool versionSupported() override {
        calls.push_back("versionSupported");
        // The short-circuit keeps scripted mode away from the real library; openDevice and
        // openStream use the same pattern.
        return !passThrough_ || platform::mixerAudio().versionSupported();
    }
    bool openDevice(int rate, int mixChannels) override {
        calls.push_back("openDevice " + std::to_string(rate) + " " + std::to_string(mixChannels));
        return !passThrough_ || platform::mixerAudio().openDevice(rate, mixChannels);
    }
    bool openStream(const char* file) override {
        calls.push_back(std::string("openStream ") + file);
        return !passThrough_ || platform::mixerAudio().openStream(file);
    }
    bool playStream() override {
        calls.push_back("playStream");
        return passThrough_ ? platform::mixerAudio().playStream() : playResult;
    }
    bool playStreamFrom(double seconds) override {
        // std::to_string prints a double with six decimals, so 95.5 is recorded as "playStreamFrom
        // 95.500000".
        calls.push_back("playStreamFrom " + std::to_string(seconds));
        return passThrough_ ? platform::mixerAudio().playStreamFrom(seconds) : playResult;
    }
    void closeStream() override {
        calls.push_back("closeStream");
        if (passThrough_) platform::mixerAudio().closeStream();
    }
    void closeDevice() override {
        calls.push_back("closeDevice");
        if (passThrough_) platform::mixerAudio().closeDevice();
    }

private:
    bool passThrough_;
};

// Every file name under data/ that the show may open: the generated ones in
// the show directory and every "data/..." literal in the scenes' sources.
std::set<std::string> sceneFileNames() {
    // A set, because a generated file is often also named in a scene source and should be created
    // once.
    std::set<std::string> names;
    const fs::path generated = fs::path(VELMORROW_SHOW_DIR) / "data";
    // Without generated content this directory may not exist, and directory_iterator would throw;
    // the literals in the sources then supply the names alone.
    if (fs::is_directory(generated)) {
        for (const auto& entry : fs::directory_iterator(generated)) {
            names.insert(entry.path().filename().string());
        }
    }
    // Group 1 is the bare file name. The character class has no slash, so a literal that names a
    // subdirectory of data/ does not match.
    const std::regex literal("\"data/([A-Za-z0-9_.]+)\"");
    for (const auto& entry : fs::directory_iterator(fs::path(VELMORROW_SOURCE_DIR) / "scenes")) {
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The iterator refers to both text and literal, so they have to outlive the loop. The
        // default-constructed end marks the end of the matches.
        for (std::sregex_iterator m(text.begin(), text.end(), literal), end; m != end; ++m) {
            names.insert((*m)[1].str());
        }
    }
    return names;
}

// Skips a test that needs the generated soundtrack in a build without content.
#ifdef VELMORROW_HAVE_SOUNDTRACK
#define REQUIRE_SOUNDTRACK()
#else
// GTEST_SKIP returns from the function it stands in, so the macro belongs directly in the test
// body, ahead of the steps that need the file.
#define REQUIRE_SOUNDTRACK() GTEST_SKIP() << "built without the generated content"
#endif

// A scratch working directory whose data/ holds an empty file for every
// scene file name, watched for opens: the first scene file a setup step
// opens is seen (and then fails to load, so loading stops there).
class ScratchShowDirectory : public ::testing::Test {
protected:
    // The working directory and the settings are saved before the first assertion, because
    // googletest runs TearDown even when SetUp fails and TearDown restores both.
    void SetUp() override {
        previous_ = fs::current_path();
        savedSettings_ = displaySettings;
        ASSERT_TRUE(testgl::ensureContext());
        // The process id keeps test programs running in parallel apart; remove_all then clears
        // what an earlier process with the same id may have left.
        root_ = fs::temp_directory_path() / ("velmorrow_music_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "data");
        for (const std::string& name : sceneFileNames()) {
            // The temporary stream creates the empty file and closes it within the statement. This
            // happens before the watch is added, so these opens are not counted.
            std::ofstream(root_ / "data" / name);
        }
        fs::current_path(root_);
        // Non-blocking, so that sceneFilesOpened() gets an error from read() once the queue is
        // empty instead of waiting for another event.
        watch_ = inotify_init1(IN_NONBLOCK);
        ASSERT_GE(watch_, 0);
        ASSERT_GE(inotify_add_watch(watch_, (root_ / "data").c_str(), IN_OPEN), 0);
        platform::setAudioLayer(&recorder);
    }

    void TearDown() override {
        // The recorder is a member of the fixture and dies with it, so the sound layer must stop
        // pointing to it first.
        platform::setAudioLayer(nullptr);
        // Goes straight to the mixer because a failed initDemo() leaves the device open: the tests
        // below see no closeDevice after a failed openStream.
        platform::mixerAudio().closeDevice();
        displaySettings = savedSettings_;
        if (watch_ >= 0) close(watch_);
        fs::current_path(previous_);
        // root_ is still empty if SetUp stopped at the GL context, and then there is nothing to
        // delete.
        if (!root_.empty()) fs::remove_all(root_);
    }

    // Number of files opened under data/ since the watch began.
    int sceneFilesOpened() {
        // Aligned for inotify_event because the raw bytes are read in place through a pointer to
        // that type.
        alignas(inotify_event) char buffer[4096];
        int opened = 0;
        ssize_t length;
        // Reading consumes the events, so a second call counts only the opens since the first.
        // Events are counted, not distinct files: one file opened twice adds 2.
        while ((length = read(watch_, buffer, sizeof buffer)) > 0) {
            for (char* p = buffer; p < buffer + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                opened += (event->mask & IN_OPEN) ? 1 : 0;
                // Events vary in size: a fixed header is followed by len bytes of padded file
                // name. Stepping by the header alone would land inside the name.
                p += sizeof(inotify_event) + event->len;
            }
        }
        return opened;
    }

    RecordingAudio recorder{true};
    fs::path root_;

private:
    fs::path previous_;
    int watch_ = -1;
    DisplaySettings savedSettings_;
};

TEST_F(ScratchShowDirectory, MusicOffNeverTouchesTheSoundLibrary) {
    displaySettings.music = false;
    // The result is ignored, since the empty scene files make loading fail anyway. What counts is
    // that neither this call nor freeDemo() reaches the recorder.
    initDemo();
    freeDemo();
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty vector.
    EXPECT_TRUE(recorder.calls.empty()) << recorder.calls.front();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    // Loading went on to the scenes: without music the missing soundtrack is never noticed.
    EXPECT_GE(sceneFilesOpened(), 1);
}

TEST_F(ScratchShowDirectory, MissingSoundtrackFailsBeforeAnySceneFile) {
    displaySettings.music = true;
    EXPECT_FALSE(initDemo());
    EXPECT_EQ(sceneFilesOpened(), 0);
    // The list ends at openStream: the failing step is the last call, with no closeDevice after
    // it.
    const std::vector<std::string> expected = {"versionSupported", "openDevice 44100 32", "openStream music.mp3"};
    EXPECT_EQ(recorder.calls, expected);
}

TEST_F(ScratchShowDirectory, UnplayableSoundtrackFailsBeforeAnySceneFile) {
    // The file exists but holds no MP3 data, so this covers a stream that is found and then
    // rejected, unlike the missing file above.
    std::ofstream(root_ / "music.mp3") << "not an mp3 file, just words";
    displaySettings.music = true;
    EXPECT_FALSE(initDemo());
    EXPECT_EQ(sceneFilesOpened(), 0);
    ASSERT_EQ(recorder.calls.size(), 3u);
    EXPECT_EQ(recorder.calls.back(), "openStream music.mp3");
}

TEST_F(ScratchShowDirectory, NoAudioDeviceFailsBeforeAnySceneFile) {
    REQUIRE_SOUNDTRACK();
    // A valid soundtrack is in place so that the device is the only step that can fail.
    fs::copy_file(fs::path(VELMORROW_SHOW_DIR) / "music.mp3", root_ / "music.mp3");
    // Copied into a string because the setenv below may invalidate the pointer getenv returned.
    const std::string previousDriver = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    displaySettings.music = true;
    const bool loaded = initDemo();
    // Put back before the checks, so the tests that follow in this process do not inherit the bad
    // driver name.
    setenv("SDL_AUDIODRIVER", previousDriver.c_str(), 1);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(sceneFilesOpened(), 0);
    const std::vector<std::string> expected = {"versionSupported", "openDevice 44100 32"};
    EXPECT_EQ(recorder.calls, expected);
}

TEST_F(ScratchShowDirectory, WithTheSoundtrackLoadingGoesOnToTheScenesAndStopClosesIt) {
    REQUIRE_SOUNDTRACK();
    fs::copy_file(fs::path(VELMORROW_SHOW_DIR) / "music.mp3", root_ / "music.mp3");
    displaySettings.music = true;
    initDemo();  // fails at the first (empty) scene file
    EXPECT_GE(sceneFilesOpened(), 1);
    freeDemo();
    // No playStream appears: initDemo() only opens the music, and playing is left to startMusic().
    // The stream is closed before the device it plays on.
    const std::vector<std::string> expected = {"versionSupported", "openDevice 44100 32", "openStream music.mp3",
                                               "closeStream", "closeDevice"};
    EXPECT_EQ(recorder.calls, expected);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

// Scripted answers: each failing step stops the sequence right there.
struct StartCase {
    const char* name;
    // The scripted answers in the order openMusic() asks for them.
    bool passVersion, passDevice, passStream;
    std::vector<std::string> expectedCalls;
};

// googletest finds this by argument-dependent lookup and prints the case name in messages instead
// of the object's raw bytes.
void PrintTo(const StartCase& c, std::ostream* out) {
    *out << c.name;
}

class OpenMusicSteps : public ::testing::TestWithParam<StartCase> {};

// Unlike RecordingAudio it never calls SDL and can fail each opening step separately, so these
// tests need neither a device nor a soundtrack.
class ScriptedAudio final : public platform::AudioLayer {
public:
    explicit ScriptedAudio(const StartCase& c) : case_(c) {}
    std::vector<std::string> calls;
    bool versionSupported() override { calls.push_back("version"); return case_.passVersion; }
    bool openDevice(int, int) override { calls.push_back("device"); return case_.passDevice; }
    bool openStream(const char*) override { calls.push_back("stream"); return case_.passStream; }
    bool playStream() override { calls.push_back("play"); return playResult; }
    bool playStreamFrom(double seconds) override {
        calls.push_back("playFrom " + std::to_string(seconds));
        return playResult;
    }
    void closeStream() override { calls.push_back("closeStream"); }
    void closeDevice() override { calls.push_back("closeDevice"); }
    bool playResult = true;

private:
    // Held by value, because the tests below pass a temporary StartCase that is gone after the
    // constructor call.
    StartCase case_;
};

TEST_P(OpenMusicSteps, StopsAtTheFirstFailureWithoutShuttingDown) {
    ScriptedAudio audio(GetParam());
    platform::setAudioLayer(&audio);
    const bool opened = openMusic();
    platform::setAudioLayer(nullptr);
    // Opening succeeds only if all three steps do. For NoDevice that is true && false && true, so
    // false, and the calls end at "device" although the stream would have opened.
    EXPECT_EQ(opened, GetParam().passVersion && GetParam().passDevice && GetParam().passStream);
    EXPECT_EQ(audio.calls, GetParam().expectedCalls);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, OpenMusicSteps,
    ::testing::Values(StartCase{"OldLibrary", false, true, true, {"version"}},
                      StartCase{"NoDevice", true, false, true, {"version", "device"}},
                      StartCase{"NoStream", true, true, false, {"version", "device", "stream"}},
                      StartCase{"AllGood", true, true, true, {"version", "device", "stream"}}),
    [](const ::testing::TestParamInfo<StartCase>& param) { return std::string(param.param.name); });

TEST(MusicPlayback, PlaybackThatCannotStartShutsTheLibraryDown) {
    ScriptedAudio audio(StartCase{"", true, true, true, {}});
    audio.playResult = false;
    platform::setAudioLayer(&audio);
    EXPECT_FALSE(startMusic());
    platform::setAudioLayer(nullptr);
    // No closeStream is expected: when playing fails, startMusic() itself shuts down with
    // closeDevice alone.
    const std::vector<std::string> expected = {"play", "closeDevice"};
    EXPECT_EQ(audio.calls, expected);
}

TEST(MusicPlayback, StopClosesTheStreamThenTheLibrary) {
    ScriptedAudio audio(StartCase{"", true, true, true, {}});
    platform::setAudioLayer(&audio);
    // Called without a time, startMusic() uses playStream; the late-start tests below show that a
    // later time goes to playStreamFrom instead.
    EXPECT_TRUE(startMusic());
    stopMusic();
    platform::setAudioLayer(nullptr);
    const std::vector<std::string> expected = {"play", "closeStream", "closeDevice"};
    EXPECT_EQ(audio.calls, expected);
}

TEST(MusicPlayback, AShowStartedLatePlaysTheStreamFromItsStartTime) {
    ScriptedAudio audio(StartCase{"", true, true, true, {}});
    platform::setAudioLayer(&audio);
    EXPECT_TRUE(startMusic(95.5));
    platform::setAudioLayer(nullptr);
    // Exactly one call: the stream is started at the offset directly, not played from the
    // beginning and then moved.
    const std::vector<std::string> expected = {"playFrom 95.500000"};
    EXPECT_EQ(audio.calls, expected);
}

TEST(MusicPlayback, AStreamThatCannotStartLateShutsTheLibraryDown) {
    ScriptedAudio audio(StartCase{"", true, true, true, {}});
    audio.playResult = false;
    platform::setAudioLayer(&audio);
    EXPECT_FALSE(startMusic(200.0));
    platform::setAudioLayer(nullptr);
    const std::vector<std::string> expected = {"playFrom 200.000000", "closeDevice"};
    EXPECT_EQ(audio.calls, expected);
}

// The real library on SDL's dummy driver (the test environment sets
// SDL_AUDIODRIVER=dummy), with the generated soundtrack in the show directory.
TEST(MusicPlayback, TheSoundtrackOpensAndPlaysOnTheDummyDriver) {
    REQUIRE_SOUNDTRACK();
    // openMusic() opens the relative name "music.mp3", so the result depends on the working
    // directory.
    ASSERT_TRUE(fs::exists("music.mp3")) << "run in the show directory, after the build made music.mp3";
    ASSERT_TRUE(openMusic());
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // Mix_QuerySpec returns how often the device has been opened: 1 here, and 0 after stopMusic().
    ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(channels, 2);
    // An argument of -1 returns the number of mixing channels without changing it. These 32 are
    // separate from the 2 output channels checked above.
    EXPECT_EQ(Mix_AllocateChannels(-1), 32);
    EXPECT_EQ(Mix_PlayingMusic(), 0);

    ASSERT_TRUE(startMusic());
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    // A null argument asks for the type of the music now playing, so this check has to come after
    // startMusic().
    EXPECT_EQ(Mix_GetMusicType(nullptr), MUS_MP3);

    stopMusic();
    EXPECT_EQ(Mix_QuerySpec(&rate, &format, &channels), 0) << "the device is still open";
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST(MusicPlayback, TheSoundtrackPlaysFromALaterPointOnTheDummyDriver) {
    REQUIRE_SOUNDTRACK();
    ASSERT_TRUE(fs::exists("music.mp3")) << "run in the show directory, after the build made music.mp3";
    ASSERT_TRUE(openMusic());
    // Seeks in the real decoder, which the scripted tests cannot cover. Only that playback runs is
    // checked, not the position reached.
    ASSERT_TRUE(startMusic(120.0));
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    stopMusic();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

}  // namespace
