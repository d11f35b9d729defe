#include "support/program_shots.h"

#include "support/program_runs.h"
#include "support/test_files.h"

#include <cstdio>
#include <string>

namespace testshots {

std::vector<std::vector<uint8_t>> shotsAt(const std::vector<float>& times, int width, int height) {
    std::vector<std::vector<uint8_t>> frames(times.size());
    const testfiles::ScratchDir scratch("velmorrow-shots");
    if (scratch.path().empty()) {
        return frames;
    }
    const std::string size = " --size " + std::to_string(width) + "x" + std::to_string(height);
    std::vector<programruns::Run> runs;
    for (size_t i = 0; i < times.size(); ++i) {
        char time[32];
        std::snprintf(time, sizeof time, "%.9g", times[i]);  // the same float when read back
        const std::string file = (scratch.path() / ("shot" + std::to_string(i) + ".png")).string();
        runs.push_back({VELMORROW_SHOW_DIR, std::string("'" VELMORROW_BINARY "' --shot ") + time + " '" + file + "'" + size});
    }
    const std::vector<programruns::RunResult> results = programruns::runAll(runs, programruns::workerCount(), 600);
    for (size_t i = 0; i < times.size(); ++i) {
        if (results[i].exitCode == 0) {
            int w = 0, h = 0;
            frames[i] = testfiles::readRgbPng((scratch.path() / ("shot" + std::to_string(i) + ".png")).string(), w,
                                              h, width, height);
        } else {
            std::fprintf(stderr, "the shot at %g s failed: %s\n", times[i], programruns::describe(results[i]).c_str());
        }
    }
    return frames;
}

std::vector<uint8_t> shotAt(float t, int width, int height) {
    return shotsAt({t}, width, height)[0];
}

}  // namespace testshots
