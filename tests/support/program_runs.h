// Runs of the real program from tests: many at a time in separate
// directories, each with its exit status and error output, plus what the
// sanitizers and the kernel say about them.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace programruns {

// One run: a shell command started in `directory`, its error output kept.
struct Run {
    std::filesystem::path directory;
    std::string command;
};

struct RunResult {
    int exitCode = -1;    // when the program exited
    int signal = 0;       // when a signal ended it (a crash, or the time limit)
    bool timedOut = false;
    std::string errors;   // its standard error output
};

// Runs every command, `workers` at a time, each ended after `limitSeconds`;
// results in the order of the runs.
std::vector<RunResult> runAll(const std::vector<Run>& runs, int workers, int limitSeconds);

// How many runs to keep going at once: one per processor.
int workerCount();

// The names of the files under showDirectory/data that the program opens
// while it renders `arguments` there (seen by the kernel, through inotify).
std::set<std::string> filesOpened(const std::filesystem::path& showDirectory, const std::string& program,
                                  const std::string& arguments);

// Environment assignments (NAME=value ...) for a run of a program built with
// AddressSanitizer and UndefinedBehaviorSanitizer: any report ends the run
// with exit code 23, and the GL driver stays loaded to the end so that the
// leak check sees its blocks as reachable.
std::string sanitizerEnvironment();

// The first line of a sanitizer report in text, or "" when there is none.
std::string sanitizerReport(const std::string& text);

// A one-line account of a result for failure messages.
std::string describe(const RunResult& result);

}  // namespace programruns
