// Start-up loading and teardown: the loading card read back from the frame,
// the title and end pictures, and the whole program failing to start when any
// one file that a setup step loads is missing.
#include "app/loading.h"
#include "render/view.h"
#include "scenes/scenes.h"
#include "scenes/shared_resources.h"
#include "support/gl_context.h"
#include "support/program_runs.h"
#include "support/test_files.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Scratch directories named for this suite.
class ScratchDir : public testfiles::ScratchDir {
public:
    ScratchDir() : testfiles::ScratchDir("velmorrow-loading") {}
};

// Runs the test body's code with another working directory, then goes back.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const fs::path& dir) : previous_(fs::current_path()) { fs::current_path(dir); }
    ~WorkingDirectory() { fs::current_path(previous_); }

private:
    fs::path previous_;
};

// A colour JPEG whose top half is one colour and bottom half another.
bool writeTwoToneJpeg(const fs::path& path, int side, const unsigned char top[3], const unsigned char bottom[3]) {
    return testfiles::writeJpeg(path.string(), side, side, 3, [&](int, int y, unsigned char* rgb) {
        const unsigned char* colour = y < side / 2 ? top : bottom;
        rgb[0] = colour[0];
        rgb[1] = colour[1];
        rgb[2] = colour[2];
    });
}

bool isRed(testgl::Rgb p) {
    return p.r > 150 && p.g < 80 && p.b < 80;
}
bool isBlue(testgl::Rgb p) {
    return p.b > 150 && p.r < 80 && p.g < 80;
}
bool isBlack(testgl::Rgb p) {
    return p.r == 0 && p.g == 0 && p.b == 0;
}

class LoadingCard : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testgl::ensureContext());
        glDisable(GL_SCISSOR_TEST);
        ASSERT_TRUE(initGL());  // the start-up projection: 45 degrees, near 5, far 1000
    }
};

// The card is an upright square centred on black. At depth 10 the view spans
// +-10 tan(22.5 deg) = +-4.142 units, so the card's half size 2 is 2 / 4.142 *
// 240 = 115.9 pixels: rows and columns within 116 of the centre.
TEST_F(LoadingCard, UprightSquareCentredOnBlack) {
    ScratchDir dir;
    fs::create_directory(dir.path() / "data");
    const unsigned char red[3] = {230, 20, 20}, blue[3] = {20, 20, 230};
    ASSERT_TRUE(writeTwoToneJpeg(dir.path() / "data/load.jpg", 64, red, blue));

    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_LIGHTING);
    {
        WorkingDirectory in(dir.path());
        ASSERT_TRUE(drawLoadingScreen());
    }
    const testgl::Frame frame(kWidth, kHeight);
    struct Case {
        int dx, dy;  // from the centre, dy downwards
        bool (*expected)(testgl::Rgb);
        const char* what;
    };
    const Case cases[] = {
        {0, -80, isRed, "upper half shows the picture's top"},
        {-100, -100, isRed, "upper left corner"},
        {100, -100, isRed, "upper right corner"},
        {0, 80, isBlue, "lower half shows the picture's bottom"},
        {-100, 100, isBlue, "lower left corner"},
        {0, -125, isBlack, "above the card"},
        {0, 125, isBlack, "below the card"},
        {-125, 0, isBlack, "left of the card"},
        {125, 0, isBlack, "right of the card"},
        {-300, -230, isBlack, "screen corner, no letterbox colour"},
    };
    for (const Case& c : cases) {
        const testgl::Rgb p = frame.at(kWidth / 2 + c.dx, kHeight / 2 + c.dy);
        EXPECT_TRUE(c.expected(p)) << c.what << ": " << int(p.r) << "," << int(p.g) << "," << int(p.b);
    }
    int cardRows = 0;
    for (int y = 0; y < kHeight; ++y) {
        cardRows += isBlack(frame.at(kWidth / 2, y)) ? 0 : 1;
    }
    EXPECT_NEAR(cardRows, 232, 3);  // about 48 % of the height

    // Everything but the matrix is as before: lighting on, texturing off, the
    // old clear colour.
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[1], 0.4f);
    glDisable(GL_LIGHTING);
}

TEST_F(LoadingCard, MissingCardDrawsNothingAndReportsFalse) {
    ScratchDir dir;
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    {
        WorkingDirectory in(dir.path());
        EXPECT_FALSE(drawLoadingScreen());
    }
    const testgl::Frame frame(kWidth, kHeight);
    const testgl::Rgb before = frame.at(0, 0);
    EXPECT_TRUE(frame.rowsAre(0, kHeight, before));
    EXPECT_NEAR(before.g, 102, 1);
}

// ---------------------------------------------------------------------------
// The title and end pictures.

class FinalePictures : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(testgl::ensureContext()); }
    void TearDown() override { releaseFinalePictures(); }

    // A scratch show with only the given lettering pictures, copied from the
    // generated data.
    static void copyPictures(const fs::path& dir, std::initializer_list<const char*> names) {
        fs::create_directory(dir / "data");
        for (const char* name : names) {
            fs::copy_file(fs::path(VELMORROW_SHOW_DIR) / "data" / name, dir / "data" / name);
        }
    }
};

// Mipmapped RGBA textures with repeat wrap and trilinear minification.
TEST_F(FinalePictures, AllFourLoadedWithAlphaAndMipmaps) {
    ScratchDir dir;
    copyPictures(dir.path(), {"title.jpg", "end1.jpg", "end2.jpg", "end3.jpg"});
    {
        WorkingDirectory in(dir.path());
        ASSERT_TRUE(setupFinalePictures());
    }
    const TextureId textures[] = {titleTexture, endTexture1, endTexture2, endTexture3};
    for (TextureId texture : textures) {
        ASSERT_NE(texture, -1);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
        EXPECT_EQ(value, GL_REPEAT);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &value);
        EXPECT_EQ(value, GL_REPEAT);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
        EXPECT_EQ(value, GL_LINEAR);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
        EXPECT_EQ(value, GL_LINEAR_MIPMAP_LINEAR);
        GLint alphaBits = 0, level1Width = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE, &alphaBits);
        EXPECT_GT(alphaBits, 0);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &level1Width);
        EXPECT_GT(level1Width, 0) << "no mipmap levels";
    }
    std::set<TextureId> distinct(std::begin(textures), std::end(textures));
    EXPECT_EQ(distinct.size(), 4u);

    releaseFinalePictures();
    for (TextureId texture : textures) {
        EXPECT_FALSE(glIsTexture(static_cast<GLuint>(texture)));
    }
    EXPECT_EQ(titleTexture, -1);
    EXPECT_EQ(endTexture3, -1);
}

// Without end2.jpg the title and the first end picture are loaded, the third
// (present) is never attempted, and the step fails.
TEST_F(FinalePictures, StopsAtTheFirstMissingPicture) {
    ScratchDir dir;
    copyPictures(dir.path(), {"title.jpg", "end1.jpg", "end3.jpg"});
    {
        WorkingDirectory in(dir.path());
        EXPECT_FALSE(setupFinalePictures());
    }
    EXPECT_NE(titleTexture, -1);
    EXPECT_NE(endTexture1, -1);
    EXPECT_EQ(endTexture2, -1);
    EXPECT_EQ(endTexture3, -1);
}

// ---------------------------------------------------------------------------
// The whole program's start-up, watched: which data files it opens, in which
// order. (That it refuses to start, cleanly, without any one of them is the
// sanitized suite's bad-data matrix, which removes each in turn.)

// The program's single-frame mode at show time `time` in dir, writing the
// frame to picture; environment is put before the command (NAME=value ...).
programruns::RunResult runShot(const fs::path& dir, const std::string& environment = "",
                               const std::string& time = "0", const std::string& picture = "frame.png") {
    return programruns::runAll({{dir, environment + " '" VELMORROW_BINARY "' --shot " + time + " '" + picture + "'"}},
                               1, 600)[0];
}

// A private copy of the show's data, and every data file a complete start-up
// opens, in order (seen by the kernel, through inotify).
class MissingFile : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        show = new ScratchDir;
        ASSERT_FALSE(show->path().empty()) << "no scratch directory";
        fs::copy(fs::path(VELMORROW_SHOW_DIR) / "data", show->path() / "data");
        // The copy holds no music.mp3: with music off it is never looked for.
        openOrder = programruns::filesOpened(show->path(), VELMORROW_BINARY, "--shot 0 frame.png");
        ASSERT_FALSE(openOrder.empty()) << "the watched start-up failed";
        std::printf("start-up opened %zu data files\n", openOrder.size());
    }
    static void TearDownTestSuite() {
        delete show;
        show = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(show != nullptr && !openOrder.empty()) << "the watched start-up failed"; }

    // Moves a data file of the show copy out of data/ and back.
    static void setAside(const std::string& name) {
        fs::rename(show->path() / "data" / name, show->path() / (name + ".aside"));
    }
    static void putBack(const std::string& name) {
        fs::rename(show->path() / (name + ".aside"), show->path() / "data" / name);
    }

    static ScratchDir* show;
    static std::vector<std::string> openOrder;  // every open, in order
};
ScratchDir* MissingFile::show = nullptr;
std::vector<std::string> MissingFile::openOrder;

// The files each setup step loads, in the order it loads them, and the steps
// in the order start-up runs them; the title and end pictures come last.
struct SetupFiles {
    const char* step;
    std::vector<std::string> files;
};
const SetupFiles kLoadingOrder[] = {
    {"intro", {"chamfer.3ds", "env_chamfer.jpg", "bubble.jpg", "intro_sky_bk.jpg", "intro_sky_dn.jpg",
               "intro_sky_fr.jpg", "intro_sky_lf.jpg", "intro_sky_rt.jpg", "intro_sky_up.jpg", "credit_flare.jpg",
               "credit_code.jpg", "credit_gfx.jpg", "credit_music.jpg", "vekto.jpg", "quib.jpg", "dorpi.jpg"}},
    {"terrain flight", {"map.jpg", "tex_terrain.jpg", "terrain_sky_bk.jpg", "terrain_sky_up.jpg", "flare.jpg",
                        "tor.3ds", "tex_tor.jpg", "tex_tornebel.jpg", "tex_twirl.jpg"}},
    {"tunnel", {"tunnel.3ds", "tex_tunnel.jpg", "tex_tunnel_glanz.jpg", "geo.3ds"}},
    {"blobs", {"blob.jpg", "fog_particle.jpg"}},
    {"arena", {"arena.3ds", "tennis.3ds", "tex_tennis.jpg", "tex_arena.jpg", "tex_arena_coin.jpg", "arena_sky_bk.jpg",
               "arena_sky_dn.jpg", "arena_sky_fr.jpg", "arena_sky_lf.jpg", "arena_sky_rt.jpg", "arena_sky_up.jpg",
               "arena_fog.jpg"}},
    {"tornado", {"tex_tornado.jpg", "tex_twirlflare.jpg", "sphere.3ds"}},
    {"greets", {"beam.3ds", "greets.3ds", "lotr.3ds", "lotr2.3ds", "lotr3.3ds", "lotr_env.jpg",
                "tex_greets_podest.jpg", "tex_greets_stange.jpg", "tex_beam.jpg", "greets_arvok.jpg",
                "greets_belmish.jpg", "greets_corvant.jpg", "greets_dulvex.jpg", "greets_eskarn.jpg",
                "greets_gorrim.jpg", "greets_haldo.jpg", "greets_fennow.jpg", "greets_ixtrel.jpg"}},
    {"finale paths", {}},
    {"title and end pictures", {"title.jpg", "end1.jpg", "end2.jpg", "end3.jpg"}},
};

// Start-up opens the files scene by scene in loading order: a setup step
// that loads in another order, loads a file another step loads, or runs
// earlier than its place fails here, naming the step and the first file out
// of place.
TEST_F(MissingFile, StartUpOpensEachFileOnceSceneBySceneInLoadingOrder) {
    size_t position = 0;
    for (const SetupFiles& setup : kLoadingOrder) {
        for (const std::string& file : setup.files) {
            ASSERT_LT(position, openOrder.size()) << setup.step << ": " << file << " was never opened";
            ASSERT_EQ(openOrder[position], file) << setup.step << ": open number " << position + 1;
            ++position;
        }
    }
    EXPECT_EQ(openOrder.size(), position) << "opened after the last step: " << openOrder.back();
}

// The loading card is optional: the show starts without it.
TEST_F(MissingFile, MissingLoadingCardIsNoError) {
    setAside("load.jpg");
    const programruns::RunResult run = runShot(show->path());
    putBack("load.jpg");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("Failed to init."), std::string::npos);
}

// ---------------------------------------------------------------------------
// A whole run loads every file, replays the first frame of every scene and
// frees everything: LeakSanitizer, preloaded into the program, must find no
// lost block. The GL driver and EGL are preloaded as well so that they stay
// mapped until the end and their own long-lived blocks count as reachable.

std::string firstExisting(std::initializer_list<const char*> candidates) {
    for (const char* path : candidates) {
        if (fs::exists(path)) {
            return path;
        }
    }
    return "";
}

TEST(WholeRun, LoadsDrawsAndFreesWithoutLeaks) {
    const std::string sanitizer =
        firstExisting({"/usr/lib/x86_64-linux-gnu/liblsan.so.0", "/usr/lib/aarch64-linux-gnu/liblsan.so.0"});
    if (sanitizer.empty()) {
        GTEST_SKIP() << "liblsan.so.0 is not installed";
    }
    std::string preload = sanitizer;
    for (const char* library : {"dri/swrast_dri.so", "libEGL_mesa.so.0", "libGLX_mesa.so.0"}) {
        const std::string path = fs::path(sanitizer).parent_path() / library;
        if (fs::exists(path)) {
            preload += " " + path;
        }
    }
    ScratchDir out;
    // Without a display address: frames need none, and libdbus would otherwise
    // start a session bus through X11 and keep its connection to the end.
    const programruns::RunResult run = runShot(VELMORROW_SHOW_DIR,
                                  "env -u DISPLAY -u WAYLAND_DISPLAY LD_PRELOAD='" + preload + "' LSAN_OPTIONS=exitcode=23",
                                  "370", (out.path() / "frame.png").string());
    if (run.errors.find("LeakSanitizer has encountered a fatal error") != std::string::npos) {
        GTEST_SKIP() << "LeakSanitizer cannot run here: " << run.errors;
    }
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("detected memory leaks"), std::string::npos) << run.errors;
}

}  // namespace
