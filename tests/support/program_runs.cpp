#include "support/program_runs.h"

#include <csignal>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

namespace fs = std::filesystem;

namespace programruns {

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Starts one run through the shell with its error output in errorsPath.
pid_t start(const Run& run, const fs::path& errorsPath, int limitSeconds) {
    const std::string command = "cd '" + run.directory.string() + "' && exec timeout -s KILL " +
                                std::to_string(limitSeconds) + " " + run.command + " >/dev/null 2>'" +
                                errorsPath.string() + "'";
    const pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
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
        result.timedOut = result.signal == SIGKILL;
    } else if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    }
    return result;
}

}  // namespace

int workerCount() {
    const unsigned processors = std::thread::hardware_concurrency();
    return processors == 0 ? 1 : static_cast<int>(processors);
}

std::vector<RunResult> runAll(const std::vector<Run>& runs, int workers, int limitSeconds) {
    std::vector<RunResult> results(runs.size());
    std::map<pid_t, size_t> running;
    char pattern[] = "/tmp/velmorrow-runs-XXXXXX";
    const fs::path scratch = mkdtemp(pattern) ? pattern : "/tmp";
    auto errorsPath = [&](size_t index) { return scratch / ("errors-" + std::to_string(index)); };
    size_t next = 0;
    while (next < runs.size() || !running.empty()) {
        while (next < runs.size() && static_cast<int>(running.size()) < workers) {
            const pid_t pid = start(runs[next], errorsPath(next), limitSeconds);
            if (pid < 0) {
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
        if (found == running.end()) {
            continue;
        }
        results[found->second] = finish(status, errorsPath(found->second));
        running.erase(found);
    }
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    return results;
}

std::set<std::string> filesOpened(const fs::path& showDirectory, const std::string& program,
                                  const std::string& arguments) {
    std::set<std::string> names;
    const int watcher = inotify_init1(IN_NONBLOCK);
    if (watcher < 0) {
        return names;
    }
    if (inotify_add_watch(watcher, (showDirectory / "data").c_str(), IN_OPEN) >= 0) {
        const RunResult run = runAll({{showDirectory, "'" + program + "' " + arguments}}, 1, 600)[0];
        alignas(inotify_event) char events[64 * 1024];
        ssize_t length;
        while (run.exitCode == 0 && (length = read(watcher, events, sizeof events)) > 0) {
            for (char* p = events; p < events + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                if (event->len > 0) {
                    names.insert(event->name);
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
    return "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LD_PRELOAD='" +
           preload +
           "' ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1:exitcode=23:abort_on_error=0 "
           "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=23 LSAN_OPTIONS=exitcode=23";
}

std::string sanitizerReport(const std::string& text) {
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
        if (report.empty() || lines.empty() || line.find("    #") == 0) {
            lines.push_back(line);
        }
        at = end + 1;
    }
    const size_t keep = 5;
    const size_t first = report.empty() && lines.size() > keep ? lines.size() - keep : 0;
    text += report.empty() ? "; last errors:" : "; sanitizer report:";
    for (size_t i = first; i < std::min(lines.size(), first + keep); ++i) {
        text += "\n  " + lines[i];
    }
    return text;
}

}  // namespace programruns
