// The greets scene refuses a stage model with fewer than 19 objects and a
// ring model with fewer than 7 (it draws objects 0..18 and 0..6), the arena
// an arena model with fewer than 25 (it moves objects 22 and 24) and a tennis
// model with fewer than 2 (its static base): start-up then ends with
// "Failed to init." instead of drawing past the mesh set.
#include "asset_fixtures.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A model of `objects` one-triangle objects.
fixtures::Bytes modelWithObjects(int objects) {
    using namespace fixtures;
    Bytes children;
    for (int i = 0; i < objects; ++i) {
        const Bytes mesh = meshChunk(cat({vertexChunk({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), faceChunk({{0, 1, 2, 7}}),
                                          texcoordChunk({{0, 0}, {1, 0}, {0, 1}})}));
        children = cat({children, objectChunk("part" + std::to_string(i), mesh)});
    }
    return modelFile(children);
}

// A show directory whose data/ links every generated file except one model,
// written with the given number of objects.
class ShortModel : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/velmorrow-greets-XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        show_ = made;
        fs::create_directory(show_ / "data");
        for (const auto& entry : fs::directory_iterator(fs::path(VELMORROW_SHOW_DIR) / "data")) {
            fs::create_symlink(entry.path(), show_ / "data" / entry.path().filename());
        }
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(show_, ignored);
    }

    // Replaces data/name with a model of `objects` objects.
    void replaceModel(const std::string& name, int objects) {
        fs::remove(show_ / "data" / name);
        ASSERT_TRUE(fixtures::writeFile((show_ / "data" / name).string(), modelWithObjects(objects)));
    }

    // Runs the program's single-frame mode at show time `time` and returns
    // its exit status; errors receives its error output.
    int runShot(std::string& errors, const char* time = "0") {
        const std::string command = "cd '" + show_.string() + "' && '" VELMORROW_BINARY "' --shot " + time +
                                    " frame.png 2>&1 >/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) {
            return -1;
        }
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            errors += buffer;
        }
        const int status = pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path show_;
};

TEST_F(ShortModel, EnoughObjectsStartUp) {
    struct Case { const char* model; int objects; };
    const Case cases[] = {{"greets.3ds", 19}, {"lotr3.3ds", 7}, {"arena.3ds", 25}, {"tennis.3ds", 2}};
    for (const Case& c : cases) {
        replaceModel(c.model, c.objects);
    }
    std::string errors;
    // A frame of the arena's fourth shot: the lift, dome and sculpture drawn
    // from the smallest models it accepts.
    EXPECT_EQ(runShot(errors, "198.5"), 0) << errors;
    EXPECT_EQ(errors.find("Failed to init."), std::string::npos) << errors;
}

TEST_F(ShortModel, OneObjectTooFewEndsStartUp) {
    struct Case { const char* model; int objects; };
    const Case cases[] = {{"greets.3ds", 18}, {"lotr.3ds", 6},   {"lotr2.3ds", 6},
                          {"lotr3.3ds", 6},   {"arena.3ds", 24}, {"tennis.3ds", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " with " + std::to_string(c.objects) + " objects");
        const fs::path original = fs::read_symlink(show_ / "data" / c.model);
        replaceModel(c.model, c.objects);
        std::string errors;
        EXPECT_EQ(runShot(errors), 1);
        EXPECT_NE(errors.find("Failed to init."), std::string::npos) << errors;
        fs::remove(show_ / "data" / c.model);
        fs::create_symlink(original, show_ / "data" / c.model);
    }
}

}  // namespace
