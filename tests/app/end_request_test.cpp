// End requests: the signals that ask the show to end only raise a flag, a
// second one of any kind ends the process at once, one the program was
// started with ignored stays ignored, and the show's own end dies of the
// signal that asked for it; crash signals keep their default action. Each
// case runs in a child process, whose signal dispositions it changes.
#include "platform/end_request.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>

namespace {

// Exit codes of a child that was not ended by a signal where it should be.
constexpr int kNoFlag = 10;
constexpr int kStillAlive = 11;

// Runs `body` in a child with the end requests caught and returns its wait
// status (no core file from the signals that dump one).
int waitStatusOfChild(const std::function<void()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        platform::catchEndRequests();
        body();
        _exit(kStillAlive);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

std::string describe(int status) {
    if (WIFSIGNALED(status)) {
        return "killed by signal " + std::to_string(WTERMSIG(status));
    }
    return "exit " + std::to_string(WEXITSTATUS(status));
}

struct EndSignal {
    const char* name;
    int number;
};

const EndSignal kEndSignals[] = {{"sigint", SIGINT}, {"sigterm", SIGTERM}, {"sighup", SIGHUP}, {"sigquit", SIGQUIT}};

class EndSignals : public testing::TestWithParam<EndSignal> {};

TEST_P(EndSignals, OneRaisesTheFlagAndTheEndDiesOfIt) {
    const int signalNumber = GetParam().number;
    const int status = waitStatusOfChild([signalNumber] {
        std::raise(signalNumber);  // caught: the child goes on
        if (!platform::endRequested()) {
            _exit(kNoFlag);
        }
        platform::endAsRequested();
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << describe(status);
}

TEST_P(EndSignals, ASecondEndsTheProcessAtOnce) {
    const int signalNumber = GetParam().number;
    const int status = waitStatusOfChild([signalNumber] {
        std::raise(signalNumber);
        std::raise(signalNumber);  // a program that no longer reads the flag
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << describe(status);
}

// A signal the program was started with ignored (nohup's SIGHUP, a script's
// background job's SIGINT) stays ignored: it neither raises the flag nor
// ends the program, and the others are still caught.
TEST_P(EndSignals, StaysIgnoredWhenTheProgramWasStartedIgnoringIt) {
    const int signalNumber = GetParam().number;
    const int other = signalNumber == SIGTERM ? SIGINT : SIGTERM;
    const pid_t child = fork();
    if (child == 0) {
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        std::signal(signalNumber, SIG_IGN);
        platform::catchEndRequests();
        std::raise(signalNumber);
        std::raise(signalNumber);
        if (platform::endRequested()) {
            _exit(kNoFlag);
        }
        std::raise(other);  // still caught
        _exit(platform::endRequested() ? kStillAlive : kNoFlag);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kStillAlive) << describe(status);
}

INSTANTIATE_TEST_SUITE_P(Cases, EndSignals, testing::ValuesIn(kEndSignals),
                         [](const testing::TestParamInfo<EndSignal>& param) { return param.param.name; });

// A second request of another kind (Ctrl+C, then kill; SIGHUP, then the
// SIGCONT-and-SIGTERM of a closing terminal) ends the program at once by
// the second's default action, and the flag keeps the first.
struct SignalPair {
    const char* name;
    int first;
    int second;
};

class SecondRequest : public testing::TestWithParam<SignalPair> {};

TEST_P(SecondRequest, OfAnotherKindEndsTheProcessAtOnce) {
    const SignalPair pair = GetParam();
    const int status = waitStatusOfChild([pair] {
        std::raise(pair.first);
        std::raise(pair.second);
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == pair.second) << describe(status);
}

TEST_P(SecondRequest, KeepsTheFirstAsTheReasonToEnd) {
    const SignalPair pair = GetParam();
    const int status = waitStatusOfChild([pair] {
        std::raise(pair.first);
        _exit(platform::endRequestExitStatus() == 128 + pair.first ? kStillAlive : kNoFlag);
    });
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kStillAlive) << describe(status);
}

const SignalPair kSignalPairs[] = {
    {"interrupt_then_terminate", SIGINT, SIGTERM},
    {"hang_up_then_terminate", SIGHUP, SIGTERM},
    {"terminate_then_interrupt", SIGTERM, SIGINT},
    {"interrupt_then_quit", SIGINT, SIGQUIT},
    {"quit_then_hang_up", SIGQUIT, SIGHUP},
};

INSTANTIATE_TEST_SUITE_P(Cases, SecondRequest, testing::ValuesIn(kSignalPairs),
                         [](const testing::TestParamInfo<SignalPair>& param) { return param.param.name; });

TEST(EndRequest, NoRequestLeavesTheFlagDownAndTheEndReturns) {
    const int status = waitStatusOfChild([] {
        if (platform::endRequested()) {
            _exit(kNoFlag);
        }
        platform::endAsRequested();
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kStillAlive) << describe(status);
}

TEST(EndRequest, CrashSignalsEndTheProcessWithoutAFlag) {
    for (int signalNumber : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) {
        SCOPED_TRACE(signalNumber);
        const int status = waitStatusOfChild([signalNumber] {
            // A handler left from before (a library's) must not survive.
            std::signal(signalNumber, [](int) {});
            platform::catchEndRequests();
            std::raise(signalNumber);
        });
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << describe(status);
    }
}

}  // namespace
