/*
 * Forks a child that sets up its own directory, streams and size limit before becoming the
 * program, while the parent collects its stderr and exit status.
 */
#include "program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace capturetests {

ProgramRun runProgram(const std::vector<std::string>& args, const std::string& directory, long fileSizeLimit) {
    // stderr comes through a pipe, which no file size limit holds back.
    int errPipe[2];
    if (pipe(errPipe) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(directory.c_str()) != 0) _exit(127);
        dup2(errPipe[1], STDERR_FILENO);
        close(errPipe[0]);
        close(errPipe[1]);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDOUT_FILENO);
        if (fileSizeLimit > 0) {
            // An ignored signal stays ignored across execv, so this setting reaches the program.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
        }
        std::vector<char*> argv{const_cast<char*>(VELMORROW_BINARY)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(VELMORROW_BINARY, argv.data());
        // Reached only when execv fails; _exit skips the exit handlers and stdio buffers copied
        // from the test process.
        _exit(127);
    }
    // While the parent holds this write end, read never reports end of file.
    close(errPipe[1]);
    ProgramRun run;
    char buffer[4096];
    ssize_t got = 0;
    // Drained before waitpid, since a child blocked on a full pipe would never exit.
    while ((got = read(errPipe[0], buffer, sizeof buffer)) > 0) {
        run.err.append(buffer, static_cast<size_t>(got));
    }
    close(errPipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by SIGABRT (6) gives 134.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

}  // namespace capturetests
