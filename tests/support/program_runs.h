// Runs of the real program from tests: many at a time in separate
// directories, each with its exit status and error output, plus what the
// sanitizers and the kernel say about them.
#pragma once

#include <filesystem>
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

// Many shots of the program in few processes: `command` is the program with
// the options all shots share, each job adds its own (--shot T FILE, or
// --in DIR after a shared --shot), and the jobs are shared out over
// `workers` processes started in `directory`, each taking its jobs in turn.
// Each job gets the result a run of its own would have had: the exit code
// the program gives it and the messages printed while it ran. A job whose
// process ended in it (a crash, a sanitizer report, the time limit) gets that
// process's end, and the jobs after it go on in a new process. A report made
// as a process exits (the leak check) goes to every job that process ran.
std::vector<RunResult> runInTurn(const std::filesystem::path& directory, const std::string& command,
                                 const std::vector<std::string>& jobs, int workers, int limitSeconds);

// The names of the files under showDirectory/data that the program opens
// while it runs with `arguments` there, every open in order (seen by the
// kernel, through inotify); empty when the run fails.
std::vector<std::string> filesOpened(const std::filesystem::path& showDirectory, const std::string& program,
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
