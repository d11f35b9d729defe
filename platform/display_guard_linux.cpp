// The display guard on Linux: a process started with posix_spawn, a socket
// pair as the link, and the X screen's layout through RandR.
#include "platform/display_guard.h"

#include "platform/desktop_layout_linux.h"

#include <SDL.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace platform {

namespace {

// What travels on the link: the guard says it holds the desktop's mode; the
// program says it put the mode back itself.
constexpr char kGuardReady = 'r';
constexpr char kModeRestored = 'd';
// The guard reads the layout in a few milliseconds; a guard that takes
// longer than this is given up (the show goes on without it).
constexpr int kReadyTimeoutMs = 2000;

// The guard's end of the link in the guard: above stdin, stdout and stderr,
// so nothing the program or a library writes there reaches the guard.
constexpr int kGuardLinkDescriptor = 3;

pid_t guardProcess = -1;
int guardLink = -1;  // the program's end of the link, never 0, 1 or 2

// Sends one byte; false when the other end is gone (no SIGPIPE for that).
bool sendByte(int fd, char byte) {
    for (;;) {
        const ssize_t sent = send(fd, &byte, 1, MSG_NOSIGNAL);
        if (sent == 1) {
            return true;
        }
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        return false;
    }
}

// Reads one byte; false at the end of the link or on an error.
bool receiveByte(int fd, char& byte) {
    for (;;) {
        const ssize_t got = read(fd, &byte, 1);
        if (got == 1) {
            return true;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        return false;
    }
}

// Waits up to kReadyTimeoutMs for the guard's ready byte; false when it
// ended first (it could not read the layout) or did not answer in time.
bool guardAnswersReady(int fd) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kReadyTimeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return false;
        }
        pollfd link{fd, POLLIN, 0};
        const int ready = poll(&link, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        char byte = 0;
        return ready == 1 && receiveByte(fd, byte) && byte == kGuardReady;
    }
}

// Closes the program's end of the link and reaps the guard.
void reapGuard() {
    close(guardLink);
    guardLink = -1;
    while (waitpid(guardProcess, nullptr, 0) < 0 && errno == EINTR) {
    }
    guardProcess = -1;
}

// Moves a descriptor to `lowest` or above (close-on-exec); -1 on failure.
int moveAtLeastTo(int fd, int lowest) {
    if (fd < 0 || fd >= lowest) {
        return fd;
    }
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, lowest);
    close(fd);
    return moved;
}

// Starts this program again as the guard: the link's other end as its
// descriptor 3, in a process group of its own (Ctrl+C at the terminal reaches the
// show, which restores the mode and dismisses the guard), with the default
// signal dispositions. False when it could not start.
bool spawnGuard(int guardEnd, pid_t& process) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_adddup2(&actions, guardEnd, kGuardLinkDescriptor);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char name[] = "velmorrow";
    char option[64];
    std::snprintf(option, sizeof option, "%s", kDisplayGuardOption);
    char* arguments[] = {name, option, nullptr};
    // The running program's own file, even if it was replaced on disk since.
    const int failed = posix_spawn(&process, "/proc/self/exe", &actions, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0;
}

}  // namespace

void startDisplayGuard() {
    // Only X11 keeps a mode after its client is gone: Wayland compositors
    // emulate a client's mode change for its own window and drop it with it.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (guardProcess > 0 || !driver || std::strcmp(driver, "x11") != 0) {
        return;
    }
    int link[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, link) != 0) {
        return;
    }
    // Started with stderr closed, the program's end could be descriptor 2,
    // and its first message would reach the guard. The guard's end goes
    // above 3, so that its move to 3 in the guard is a real one (a
    // descriptor moved onto itself would stay close-on-exec).
    link[0] = moveAtLeastTo(link[0], 3);
    link[1] = moveAtLeastTo(link[1], kGuardLinkDescriptor + 1);
    if (link[0] < 0) {
        if (link[1] >= 0) {
            close(link[1]);
        }
        return;
    }
    pid_t process = -1;
    const bool spawned = link[1] >= 0 && spawnGuard(link[1], process);
    if (link[1] >= 0) {
        close(link[1]);
    }
    if (!spawned) {
        close(link[0]);
        return;
    }
    guardProcess = process;
    guardLink = link[0];
    if (!guardAnswersReady(guardLink)) {
        kill(guardProcess, SIGKILL);
        reapGuard();
    }
}

void dismissDisplayGuard() {
    if (guardProcess <= 0) {
        return;
    }
    sendByte(guardLink, kModeRestored);
    reapGuard();
}

int runDisplayGuard() {
    // Started from /proc/self/exe, the process would be listed as "exe".
    prctl(PR_SET_NAME, "velmorrow-guard");
    // Nothing of the program's is held here but the link: its X connection
    // must close when it dies, whatever this process does.
    closefrom(kGuardLinkDescriptor + 1);
    DesktopLayout desktop;
    if (!readDesktopLayout(desktop) || !sendByte(kGuardLinkDescriptor, kGuardReady)) {
        return 1;
    }
    // Only the program's word that it put the mode back dismisses the guard,
    // and only the end of the link restores: any other byte is ignored.
    char message = 0;
    while (receiveByte(kGuardLinkDescriptor, message)) {
        if (message == kModeRestored) {
            return 0;
        }
    }
    // The program's end closed without a word: it was killed or crashed.
    if (!restoreDesktopLayout(desktop)) {
        std::fprintf(stderr, "velmorrow: the desktop's display mode could not be restored\n");
        return 1;
    }
    return 0;
}

}  // namespace platform
