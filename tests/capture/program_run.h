// One run of the program from a capture-suite test: its exit status and what
// it wrote on stderr, optionally with a limit on the size of the files it writes.
#pragma once

#include <string>
#include <vector>

namespace capturetests {

struct ProgramRun {
    int status = -1;  // exit status, or 128 + signal
    std::string err;  // everything written on stderr
};

// Runs the program with `args` in `directory`, stderr captured. A
// `fileSizeLimit` above 0 (bytes) makes every write past it fail as on a full
// disk: root is bound by it too, and SIGXFSZ is ignored so the write fails
// with EFBIG instead of ending the program.
ProgramRun runProgram(const std::vector<std::string>& args, const std::string& directory = VELMORROW_SHOW_DIR,
                      long fileSizeLimit = 0);

}  // namespace capturetests
