#include "platform/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

namespace platform {

namespace {

// Writes all of data to fd; false on error.
bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool childProcessesAvailable() {
    return true;
}

// The child is a fork: it sends its bytes back through a pipe and exits
// without running the parent's exit handlers.
bool runInChildProcess(const std::function<bool(std::vector<uint8_t>&)>& work, std::vector<uint8_t>& result) {
    int fds[2];
    if (pipe(fds) != 0) {
        return false;
    }
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (child == 0) {
        close(fds[0]);
        std::vector<uint8_t> bytes;
        const bool ok = work(bytes) && writeAll(fds[1], bytes.data(), bytes.size());
        close(fds[1]);
        _exit(ok ? 0 : 1);
    }
    close(fds[1]);
    result.clear();
    uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        result.insert(result.end(), buffer, buffer + n);
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace platform
