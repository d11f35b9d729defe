// The greets scene refuses a stage model with fewer than 19 objects and a
// ring model with fewer than 7 (it draws objects 0..18 and 0..6), the arena
// an arena model with fewer than 25 (it moves objects 22 and 24) and a tennis
// model with fewer than 2 (its static base): start-up then ends with
// "Failed to init." instead of drawing past the mesh set.
#include "asset_fixtures.h"
#include "support/program_runs.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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

// Show directories whose data/ links every generated file except the models
// replaced, each with the given number of objects.
class ShortModel : public ::testing::Test {
protected:
    struct Replacement {
        const char* model;
        int objects;
    };

    // A show directory under the scratch directory, `replaced` written there.
    fs::path makeShow(const std::string& name, const std::vector<Replacement>& replaced) {
        const fs::path show = scratch_.path() / name;
        fs::create_directories(show / "data");
        for (const auto& entry : fs::directory_iterator(fs::path(VELMORROW_SHOW_DIR) / "data")) {
            fs::create_symlink(entry.path(), show / "data" / entry.path().filename());
        }
        for (const Replacement& r : replaced) {
            fs::remove(show / "data" / r.model);
            EXPECT_TRUE(fixtures::writeFile((show / "data" / r.model).string(), modelWithObjects(r.objects)));
        }
        return show;
    }

    // The program's single-frame mode at show time `time` in each show.
    static std::vector<programruns::RunResult> runShots(const std::vector<fs::path>& shows, const char* time = "0") {
        std::vector<programruns::Run> runs;
        for (const fs::path& show : shows) {
            runs.push_back({show, std::string("'" VELMORROW_BINARY "' --shot ") + time + " frame.png"});
        }
        return programruns::runAll(runs, programruns::workerCount(), 600);
    }

    void SetUp() override { ASSERT_FALSE(scratch_.path().empty()) << "no scratch directory"; }

    testfiles::ScratchDir scratch_{"velmorrow-greets"};
};

TEST_F(ShortModel, EnoughObjectsStartUp) {
    const fs::path show = makeShow("enough", {{"greets.3ds", 19}, {"lotr3.3ds", 7}, {"arena.3ds", 25}, {"tennis.3ds", 2}});
    // A frame of the arena's fourth shot: the lift, dome and sculpture drawn
    // from the smallest models it accepts.
    const programruns::RunResult run = runShots({show}, "198.5")[0];
    EXPECT_EQ(run.exitCode, 0) << programruns::describe(run);
    EXPECT_EQ(run.errors.find("Failed to init."), std::string::npos) << run.errors;
}

TEST_F(ShortModel, OneObjectTooFewEndsStartUp) {
    const Replacement cases[] = {{"greets.3ds", 18}, {"lotr.3ds", 6},   {"lotr2.3ds", 6},
                                 {"lotr3.3ds", 6},   {"arena.3ds", 24}, {"tennis.3ds", 1}};
    std::vector<fs::path> shows;
    for (const Replacement& c : cases) {
        shows.push_back(makeShow(c.model, {c}));
    }
    const std::vector<programruns::RunResult> runs = runShots(shows);
    for (size_t i = 0; i < shows.size(); ++i) {
        SCOPED_TRACE(std::string(cases[i].model) + " with " + std::to_string(cases[i].objects) + " objects");
        EXPECT_EQ(runs[i].exitCode, 1) << programruns::describe(runs[i]);
        EXPECT_NE(runs[i].errors.find("Failed to init."), std::string::npos) << runs[i].errors;
    }
}

}  // namespace
