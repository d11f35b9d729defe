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
    // The shots are shared out over one process per processor, each taking
    // its shots in turn from a fresh start-up, as separate runs would: the
    // program's own start-up (linking the GL driver, making a context) is paid
    // once per process rather than once per shot.
    const std::string command = std::string("'" VELMORROW_BINARY "' --size ") + std::to_string(width) + "x" +
                                std::to_string(height);
    std::vector<std::string> jobs;
    for (size_t i = 0; i < times.size(); ++i) {
        char time[32];
        std::snprintf(time, sizeof time, "%.9g", times[i]);  // the same float when read back
        const std::string file = (scratch.path() / ("shot" + std::to_string(i) + ".png")).string();
        jobs.push_back(std::string("--shot ") + time + " '" + file + "'");
    }
    const std::vector<programruns::RunResult> results =
        programruns::runInTurn(VELMORROW_SHOW_DIR, command, jobs, programruns::workerCount(), 600);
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
