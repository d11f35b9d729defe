/*
 * Starts shell commands as child processes, up to a given number at once, and turns each wait
 * status and captured error output into a RunResult. runInTurn builds on runAll: it packs several
 * jobs onto one command line, cuts the process's error text back into per-job results at the lines
 * printed around each shot, and sends the jobs after a broken one to a new process until none are
 * left. Results are matched to runs and jobs by index, so the order in which processes end does
 * not matter. The sanitizer helpers set up such runs and pick the reports out of their output.
 */
#include "support/program_runs.h"

#include "support/test_files.h"

#include <csignal>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

namespace fs = std::filesystem;

namespace programruns {

namespace {

std::string readFile(const fs::path& path) {
    // A file that cannot be opened reads as empty; finish() relies on this when the shell failed
    // before it created the error file.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Starts one run through the shell with its error output in errorsPath.
pid_t start(const Run& run, const fs::path& errorsPath, int limitSeconds) {
    // exec puts timeout in the shell's place, so the pid from fork is timeout's and so is the wait
    // status that finish() reads. The paths stand in single quotes and must contain none
    // themselves. run.command goes in bare: the shell splits it and honours its quotes, and it has
    // to begin with a program that timeout can start. If cd fails, nothing after && runs and no
    // error file appears.
    const std::string command = "cd '" + run.directory.string() + "' && exec timeout -s KILL " +
                                std::to_string(limitSeconds) + " " + run.command + " >/dev/null 2>'" +
                                errorsPath.string() + "'";
    const pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit skips the exit handlers and buffered output that
        // the child copied from the parent.
        _exit(127);
    }
    return pid;
}

// The result of a finished run from its wait status and error file.
RunResult finish(int status, const fs::path& errorsPath) {
    RunResult result;
    result.errors = readFile(errorsPath);
    fs::remove(errorsPath);
    // timeout ends itself with the signal that ended the program, and kills
    // the program with SIGKILL when its time is up.
    if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
        // Any SIGKILL counts as the time limit, because that is the signal start() tells timeout
        // to send. exitCode stays -1 for a run ended by a signal.
        result.timedOut = result.signal == SIGKILL;
    } else if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    }
    return result;
}

}  // namespace

int workerCount() {
    // hardware_concurrency may return 0 when the number is unknown; runAll needs at least one
    // worker to make progress.
    const unsigned processors = std::thread::hardware_concurrency();
    return processors == 0 ? 1 : static_cast<int>(processors);
}

// Fills a free slot as soon as a child ends. It waits for any child of this process, so two calls
// must not overlap on different threads: one could take the status the other is waiting for.
std::vector<RunResult> runAll(const std::vector<Run>& runs, int workers, int limitSeconds) {
    std::vector<RunResult> results(runs.size());
    const testfiles::ScratchDir scratch("velmorrow-runs");
    if (scratch.path().empty()) {
        for (RunResult& result : results) {
            result.errors = "could not start: no scratch directory for its error output";
        }
        return results;
    }
    // Leads from a child's pid back to its run's index, which names both its result slot and its
    // error file.
    std::map<pid_t, size_t> running;
    auto errorsPath = [&](size_t index) { return scratch.path() / ("errors-" + std::to_string(index)); };
    size_t next = 0;
    while (next < runs.size() || !running.empty()) {
        while (next < runs.size() && static_cast<int>(running.size()) < workers) {
            const pid_t pid = start(runs[next], errorsPath(next), limitSeconds);
            if (pid < 0) {
                // exitCode keeps its -1, and the run is not tried again, since next moves on
                // either way.
                results[next].errors = "could not start";
            } else {
                running[pid] = next;
            }
            ++next;
        }
        if (running.empty()) {
            continue;
        }
        int status = 0;
        const pid_t done = waitpid(-1, &status, 0);
        const auto found = running.find(done);
        // Not one of this call's children, or -1 from an interrupted wait: the loop goes round and
        // waits again.
        if (found == running.end()) {
            continue;
        }
        results[found->second] = finish(status, errorsPath(found->second));
        running.erase(found);
    }
    return results;
}

namespace {

// The lines the program prints around shot `number` (counted from 1 in each
// process) when it takes several in turn.
std::string startLine(size_t number) {
    // The text after the number is part of the match, so shot 1 is not found in the line of shot
    // 12.
    return "velmorrow: shot " + std::to_string(number) + " at ";
}
std::string endLine(size_t number) {
    return "velmorrow: shot " + std::to_string(number) + ": exit ";
}

// Splits one process's error output over the jobs [first, last) it ran;
// returns how many of them it finished.
size_t shareOut(const RunResult& process, size_t first, size_t last, std::vector<RunResult>& results) {
    if (last - first == 1 && process.errors.find(startLine(1)) == std::string::npos) {
        results[first] = process;  // a single shot, printed without the lines
        return 1;
    }
    // Moves past the end line of each finished job, so the search for the next one cannot match
    // earlier output.
    size_t at = 0;
    size_t index = first;
    for (; index < last; ++index) {
        const size_t number = index - first + 1;
        const size_t begin = process.errors.find(startLine(number), at);
        if (begin == std::string::npos) {
            // The process ended before it began this one: its end is this one's.
            results[index] = process;
            results[index].errors = "(the process ended before this shot began)\n" + process.errors.substr(at);
            return index - first;
        }
        const size_t body = std::min(process.errors.find('\n', begin) + 1, process.errors.size());
        const size_t close = process.errors.find(endLine(number), body);
        if (close == std::string::npos) {
            // The process ended in this one.
            results[index] = process;
            results[index].errors = process.errors.substr(body);
            return index - first;
        }
        results[index].errors = process.errors.substr(body, close - body);
        // atoi reads the digits right after the end line's "exit ". signal and timedOut keep their
        // defaults for a job that finished.
        results[index].exitCode = std::atoi(process.errors.c_str() + close + endLine(number).size());
        at = process.errors.find('\n', close);
        at = at == std::string::npos ? process.errors.size() : at + 1;
    }
    // What follows the last job (a leak check at exit), and an end that no
    // job's exit code accounts for, belong to every job the process ran.
    const std::string after = process.errors.substr(at);
    // Codes 0 and 1 count as ordinary ends, as the jobs' own codes were read above. A code such as
    // the sanitizers' 23 replaces the code of every job in the range.
    const bool endedBadly = process.signal != 0 || process.timedOut || process.exitCode > 1;
    if (endedBadly || !sanitizerReport(after).empty()) {
        for (size_t i = first; i < last; ++i) {
            results[i].exitCode = process.exitCode;
            results[i].signal = process.signal;
            results[i].timedOut = process.timedOut;
            results[i].errors += "\n(as the process ended, after this job and others)\n" + after;
        }
    }
    return last - first;
}

}  // namespace

std::vector<RunResult> runInTurn(const fs::path& directory, const std::string& command,
                                 const std::vector<std::string>& jobs, int workers, int limitSeconds) {
    std::vector<RunResult> results(jobs.size());
    // The jobs not yet run, as [first, last) ranges, one per process.
    std::vector<std::pair<size_t, size_t>> pending;
    const size_t workerCount = static_cast<size_t>(std::max(workers, 1));
    // Rounded up: 10 jobs over 4 workers give (10 + 3) / 4 = 3 per process, so the ranges are [0,
    // 3), [3, 6), [6, 9) and [9, 10).
    const size_t share = std::max<size_t>((jobs.size() + workerCount - 1) / workerCount, 1);
    for (size_t first = 0; first < jobs.size(); first += share) {
        pending.emplace_back(first, std::min(first + share, jobs.size()));
    }
    // Each round takes at least one job off every range, so the loop ends even if every process
    // crashes.
    while (!pending.empty()) {
        std::vector<Run> runs;
        for (const auto& [first, last] : pending) {
            std::string line = command;
            for (size_t i = first; i < last; ++i) {
                line += " " + jobs[i];
            }
            runs.push_back({directory, line});
        }
        const std::vector<RunResult> processes = runAll(runs, workers, limitSeconds);
        std::vector<std::pair<size_t, size_t>> next;
        for (size_t p = 0; p < pending.size(); ++p) {
            const auto [first, last] = pending[p];
            // The job the process ended in has its result; the rest go on.
            const size_t resume = first + shareOut(processes[p], first, last, results) + 1;
            // If [3, 6) ends in job 4, shareOut returns 1 and resume is 3 + 1 + 1 = 5, leaving [5,
            // 6). If all three finish, resume is 7 and nothing is left.
            if (resume < last) {
                next.emplace_back(resume, last);
            }
        }
        pending = next;
    }
    return results;
}

std::vector<std::string> filesOpened(const fs::path& showDirectory, const std::string& program,
                                     const std::string& arguments) {
    std::vector<std::string> names;
    // Non-blocking, so the read loop below stops once the queue is drained instead of waiting for
    // more events.
    const int watcher = inotify_init1(IN_NONBLOCK);
    if (watcher < 0) {
        return names;
    }
    // The watch has to be in place before the program starts; the kernel queues the events while
    // runAll waits. It covers the entries directly in data/, not those of directories below it.
    if (inotify_add_watch(watcher, (showDirectory / "data").c_str(), IN_OPEN) >= 0) {
        const RunResult run = runAll({{showDirectory, "'" + program + "' " + arguments}}, 1, 600)[0];
        alignas(inotify_event) char events[64 * 1024];
        ssize_t length;
        while (run.exitCode == 0 && (length = read(watcher, events, sizeof events)) > 0) {
            for (char* p = events; p < events + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                // An open of data/ itself carries no name. len includes the padding after a name,
                // so it also gives the step to the next event.
                if (event->len > 0) {
                    names.push_back(event->name);
                }
                p += sizeof(inotify_event) + event->len;
            }
        }
    }
    close(watcher);
    return names;
}

std::string sanitizerEnvironment() {
    std::string preload;
    // The first directory that holds any of the libraries supplies them all.
    for (const char* dir : {"/usr/lib/x86_64-linux-gnu", "/usr/lib/aarch64-linux-gnu", "/usr/lib64", "/usr/lib"}) {
        for (const char* library : {"dri/swrast_dri.so", "libEGL_mesa.so.0", "libGLX_mesa.so.0"}) {
            const fs::path path = fs::path(dir) / library;
            if (fs::exists(path)) {
                preload += (preload.empty() ? "" : " ") + path.string();
            }
        }
        if (!preload.empty()) {
            break;
        }
    }
    // Begins with env because start() puts the command after timeout, which would take a bare
    // assignment for the program's name. verify_asan_link_order=0 is needed because the preloaded
    // libraries come ahead of the AddressSanitizer runtime, which otherwise refuses to start.
    return "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LD_PRELOAD='" +
           preload +
           "' ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1:exitcode=23:abort_on_error=0 "
           "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=23 LSAN_OPTIONS=exitcode=23";
}

std::string sanitizerReport(const std::string& text) {
    // The order of the markers decides, not their place in the text: an AddressSanitizer error
    // wins over a "runtime error:" printed before it.
    for (const char* marker : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                               "SUMMARY: UndefinedBehaviorSanitizer", "SUMMARY: AddressSanitizer"}) {
        const size_t at = text.find(marker);
        if (at != std::string::npos) {
            const size_t lineStart = text.rfind('\n', at);
            const size_t begin = lineStart == std::string::npos ? 0 : lineStart + 1;
            return text.substr(begin, text.find('\n', at) - begin);
        }
    }
    return "";
}

std::string describe(const RunResult& result) {
    std::string text;
    // Tested before the signal, since a run that timed out has SIGKILL there as well.
    if (result.timedOut) {
        text = "did not finish in time (a hang)";
    } else if (result.signal != 0) {
        text = "ended by signal " + std::to_string(result.signal);
    } else {
        text = "exit code " + std::to_string(result.exitCode);
    }
    // The report's first line and the top of its stack, or the last lines.
    const std::string report = sanitizerReport(result.errors);
    std::vector<std::string> lines;
    size_t from = report.empty() ? 0 : result.errors.find(report);
    for (size_t at = from; at < result.errors.size();) {
        const size_t end = std::min(result.errors.find('\n', at), result.errors.size());
        const std::string line = result.errors.substr(at, end - at);
        // With a report, only its first line and stack frame lines are kept; without one, every
        // line is.
        if (report.empty() || lines.empty() || line.find("    #") == 0) {
            lines.push_back(line);
        }
        at = end + 1;
    }
    const size_t keep = 5;
    // Without a report, 12 lines give first = 7 and the last five are shown. With one, counting
    // starts at the report line, followed by up to four frames.
    const size_t first = report.empty() && lines.size() > keep ? lines.size() - keep : 0;
    text += report.empty() ? "; last errors:" : "; sanitizer report:";
    for (size_t i = first; i < std::min(lines.size(), first + keep); ++i) {
        text += "\n  " + lines[i];
    }
    return text;
}

}  // namespace programruns
