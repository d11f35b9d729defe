// Every writer stopped or raced from outside: --shot, --gallery, --bench
// --json and --render asked to end (Ctrl+C, kill, a closed terminal, Ctrl+\)
// leave the earlier file as it was and nothing beside it, and exit with 128
// + the signal's number; a signal the program was started with ignored
// stays ignored; two runs writing one target each write a file of their own;
// a written file is on disk before its rename and the rename after it.
#include "media_probe.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Named: the suite's files build in batches, and these names are common.
namespace interrupted_writers {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How long the program may take to reach a point on a busy machine: far
// beyond what it needs, only there so a broken run fails instead of hanging.
constexpr double kGenerousSeconds = 120.0;

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string describe(int status) {
    if (WIFSIGNALED(status)) {
        return "killed by signal " + std::to_string(WTERMSIG(status));
    }
    return "exit " + std::to_string(WEXITSTATUS(status));
}

// The program running in the show directory with its stderr on a pipe.
class RunningProgram {
public:
    RunningProgram(const std::vector<std::string>& args, const std::vector<int>& ignored = {}) {
        int errPipe[2];
        if (pipe(errPipe) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(VELMORROW_SHOW_DIR) != 0) _exit(127);
            dup2(errPipe[1], STDERR_FILENO);
            close(errPipe[0]);
            close(errPipe[1]);
            for (int signalNumber : ignored) signal(signalNumber, SIG_IGN);  // as nohup does
            std::vector<char*> argv{const_cast<char*>(VELMORROW_BINARY)};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(VELMORROW_BINARY, argv.data());
            _exit(127);
        }
        close(errPipe[1]);
        err_ = errPipe[0];
    }
    ~RunningProgram() {
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (err_ >= 0) close(err_);
    }

    pid_t pid() const { return pid_; }
    const std::string& err() const { return text_; }

    // Waits until the program catches the signal (its handler is in place),
    // as the kernel lists it; false when it never does.
    bool waitUntilCaught(int signalNumber) {
        const Clock::time_point start = Clock::now();
        while (std::chrono::duration<double>(Clock::now() - start).count() < kGenerousSeconds) {
            std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
            std::string line;
            while (std::getline(status, line)) {
                if (line.rfind("SigCgt:", 0) == 0) {
                    const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
                    if (caught & (1ull << (signalNumber - 1))) return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // Reads stderr until `count` more lines holding `text` came; false at its end.
    bool readLinesWith(const std::string& text, int count = 1) {
        std::string line;
        char c = 0;
        while (count > 0 && read(err_, &c, 1) == 1) {
            text_ += c;
            line += c;
            if (c == '\n') {
                if (line.find(text) != std::string::npos) --count;
                line.clear();
            }
        }
        return count == 0;
    }

    // Reads stderr to its end and waits for the program; its wait status.
    int finish() {
        char buffer[4096];
        ssize_t got = 0;
        while ((got = read(err_, buffer, sizeof buffer)) > 0) text_.append(buffer, static_cast<size_t>(got));
        int status = 0;
        waitpid(pid_, &status, 0);
        waited_ = true;
        return status;
    }

private:
    pid_t pid_ = -1;
    int err_ = -1;
    bool waited_ = false;
    std::string text_;
};

// A writer asked to end as soon as it catches end requests, while it loads.
struct StopCase {
    const char* name;
    std::vector<std::string> args;  // "TARGET" stands for the target's path
    int signal;
};

std::ostream& operator<<(std::ostream& out, const StopCase& c) {
    return out << c.name;
}

const char kEarlierText[] = "the earlier output\n";

class InterruptedWriter : public testing::TestWithParam<StopCase> {};

TEST_P(InterruptedWriter, KeepsTheEarlierFileLeavesNothingBesideAndExitsWith128PlusTheSignal) {
    const StopCase& c = GetParam();
    const testfiles::ScratchDir scratch("velmorrow-interrupted");
    ASSERT_FALSE(scratch.path().empty());
    const fs::path target = scratch.path() / "result";
    std::ofstream(target, std::ios::binary) << kEarlierText;
    std::vector<std::string> args = c.args;
    for (std::string& arg : args) {
        if (arg == "TARGET") arg = target.string();
    }

    RunningProgram program(args);
    ASSERT_GT(program.pid(), 0);
    const Clock::time_point start = Clock::now();
    ASSERT_TRUE(program.waitUntilCaught(c.signal)) << "the program never caught signal " << c.signal;
    std::printf("signal %d caught %.3f s after the start\n", c.signal,
                std::chrono::duration<double>(Clock::now() - start).count());
    kill(program.pid(), c.signal);
    const int status = program.finish();

    ASSERT_TRUE(WIFEXITED(status)) << describe(status) << "\n" << program.err();
    EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal) << program.err();
    EXPECT_TRUE(fileText(target) == kEarlierText) << "the earlier file was replaced";
    EXPECT_EQ(namesIn(scratch.path()), std::vector<std::string>{"result"}) << "something was left beside";
    // Stopped where it was: no frame was rendered, and a stop is no failure.
    EXPECT_EQ(program.err().find("frames"), std::string::npos) << program.err();
    EXPECT_EQ(program.err().find("Failed"), std::string::npos) << program.err();
}

const StopCase kStopCases[] = {
    {"shot_interrupted", {"--shot", "60", "TARGET", "--size", "160x120"}, SIGINT},
    {"shot_terminated", {"--shot", "60", "TARGET", "--size", "160x120"}, SIGTERM},
    {"shots_in_turn_quit", {"--shot", "60", "TARGET", "--shot", "61", "TARGET", "--size", "160x120"}, SIGQUIT},
    {"gallery_interrupted", {"--gallery", "TARGET", "--size", "192x144"}, SIGINT},
    {"bench_hung_up", {"--bench", "--from", "10", "--to", "20", "--size", "64x48", "--json", "TARGET"}, SIGHUP},
    {"bench_quit", {"--bench", "--from", "10", "--to", "20", "--size", "64x48", "--json", "TARGET"}, SIGQUIT},
    {"render_interrupted_while_loading",
     {"--render", "TARGET", "--from", "10", "--to", "10.5", "--size", "64x48", "--fps", "10"}, SIGINT},
    {"render_quit_while_loading",
     {"--render", "TARGET", "--from", "10", "--to", "10.5", "--size", "64x48", "--fps", "10"}, SIGQUIT},
};

INSTANTIATE_TEST_SUITE_P(Cases, InterruptedWriter, testing::ValuesIn(kStopCases),
                         [](const testing::TestParamInfo<StopCase>& param) { return param.param.name; });

// nohup velmorrow --render: a logout's SIGHUP does not stop the capture; a
// later SIGTERM does, with a shorter video.
TEST(IgnoredSignal, AHangUpDoesNotStopACaptureStartedUnderNohup) {
    const testfiles::ScratchDir scratch("velmorrow-nohup");
    ASSERT_FALSE(scratch.path().empty());
    const std::string file = (scratch.path() / "out.mp4").string();
    RunningProgram program({"--render", file, "--size", "64x48", "--fps", "30"}, {SIGHUP});
    ASSERT_GT(program.pid(), 0);
    // The progress line ("[###...] 12/11430 frames  show ..."), which comes
    // every few seconds while the capture runs, and once more at its end.
    const std::string progress = " frames  show ";
    ASSERT_TRUE(program.readLinesWith(progress)) << program.err();
    kill(program.pid(), SIGHUP);
    // Two more: one could be the last; two mean it still ran after the signal.
    ASSERT_TRUE(program.readLinesWith(progress, 2)) << "the capture ended on SIGHUP:\n" << program.err();
    EXPECT_EQ(program.err().find("wrote"), std::string::npos) << program.err();
    kill(program.pid(), SIGTERM);
    const int status = program.finish();
    ASSERT_TRUE(WIFEXITED(status)) << describe(status);
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM) << program.err();
    const probe::Video video = probe::readVideo(file, false, false);
    EXPECT_TRUE(video.ok) << video.error;
}

// Two captures to one target at once: each writes a file of its own, and the
// target is one whole video.
TEST(SharedTarget, TwoCapturesAtOnceLeaveOneWholeVideo) {
    const testfiles::ScratchDir scratch("velmorrow-shared-target");
    ASSERT_FALSE(scratch.path().empty());
    const std::string file = (scratch.path() / "two.mp4").string();
    const std::vector<std::string> args = {"--render", file, "--from", "10", "--to", "12", "--size", "64x48",
                                           "--fps", "10"};
    RunningProgram first(args);
    RunningProgram second(args);
    const int firstStatus = first.finish();
    const int secondStatus = second.finish();
    EXPECT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0) << describe(firstStatus) << first.err();
    EXPECT_TRUE(WIFEXITED(secondStatus) && WEXITSTATUS(secondStatus) == 0) << describe(secondStatus) << second.err();
    const probe::Video video = probe::readVideo(file, false, true);
    ASSERT_TRUE(video.ok) << video.error;
    EXPECT_EQ(video.frameTimes.size(), 20u);
    EXPECT_EQ(namesIn(scratch.path()), std::vector<std::string>{"two.mp4"});
}

// Each writer's system calls, as strace sees them: the temporary file made
// new beside the target (O_EXCL, O_NOFOLLOW), synced before its rename, and
// the folder synced after it.
struct WriterCase {
    const char* name;
    std::vector<std::string> args;  // "TARGET" stands for the target's path
};

std::ostream& operator<<(std::ostream& out, const WriterCase& c) {
    return out << c.name;
}

class FileWriting : public testing::TestWithParam<WriterCase> {};

// The writer of case C run in the show directory under strace with
// STRACE_OPTIONS, writing TARGET, its stderr dropped.
std::string underStrace(const std::string& straceOptions, const WriterCase& c, const fs::path& target) {
    std::string command = "cd '" VELMORROW_SHOW_DIR "' && strace " + straceOptions + " '" VELMORROW_BINARY "'";
    for (const std::string& arg : c.args) command += " '" + (arg == "TARGET" ? target.string() : arg) + "'";
    return command + " 2>/dev/null";
}

TEST_P(FileWriting, IsOnDiskBeforeTheRenameAndTheRenameAfterIt) {
    const WriterCase& c = GetParam();
    const testfiles::ScratchDir scratch("velmorrow-fsync");
    ASSERT_FALSE(scratch.path().empty());
    const fs::path folder = scratch.path() / "out";
    fs::create_directories(folder);
    const fs::path target = folder / "result";
    const fs::path trace = scratch.path() / "trace";
    const std::string command = underStrace(
        "-f -qq -o '" + trace.string() + "' -e trace=openat,fsync,fdatasync,rename,renameat,renameat2", c, target);
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ASSERT_TRUE(fs::exists(target));

    // The calls on the temporary file and the folder, in order.
    const std::string text = fileText(trace);
    const auto quoted = [](const std::string& plain) {
        return std::regex_replace(plain, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
    };
    const std::string quotedTarget = quoted(target.string());
    const std::regex create("openat\\(AT_FDCWD, \"(" + quotedTarget +
                            "\\.[A-Za-z0-9]{6}\\.partial)\", ([A-Z_|]+)(, 0[0-7]+)?\\) = ([0-9]+)");
    // The temporary file that takes the target's place (--bench --json makes
    // one at its start too, only to see that it can, and removes it).
    std::string flags, descriptor;
    size_t created = std::string::npos, renameAt = std::string::npos;
    for (std::sregex_iterator made(text.begin(), text.end(), create), end; made != end; ++made) {
        const std::regex renamed("rename(at2?)?\\((AT_FDCWD, )?\"" + quoted((*made)[1]) + "\", (AT_FDCWD, )?\"" +
                                 quotedTarget + "\"(, 0)?\\) = 0");
        std::smatch rename;
        const std::string after = text.substr(static_cast<size_t>(made->position(0)));
        if (std::regex_search(after, rename, renamed)) {
            flags = (*made)[2];
            descriptor = (*made)[4];
            created = static_cast<size_t>(made->position(0));
            renameAt = created + static_cast<size_t>(rename.position(0));
            break;
        }
    }
    ASSERT_NE(created, std::string::npos) << "no temporary file beside the target renamed over it:\n" << text;
    for (const char* flag : {"O_CREAT", "O_EXCL", "O_NOFOLLOW"}) {
        EXPECT_NE(flags.find(flag), std::string::npos) << flags;
    }
    const size_t synced = text.find("fsync(" + descriptor + ")", created);
    EXPECT_LT(synced, renameAt) << "the file is not synced before its rename:\n" << text;
    const std::regex folderOpen("openat\\(AT_FDCWD, \"" + quoted(folder.string()) +
                                "\", O_RDONLY[A-Z_|]*O_DIRECTORY[A-Z_|]*\\) = ([0-9]+)");
    std::smatch opened;
    const std::string afterRename = text.substr(renameAt);
    ASSERT_TRUE(std::regex_search(afterRename, opened, folderOpen)) << "the folder is not opened after the rename:\n"
                                                                   << text;
    EXPECT_NE(afterRename.find("fsync(" + std::string(opened[1]) + ")", static_cast<size_t>(opened.position(0))),
              std::string::npos)
        << "the folder is not synced after the rename:\n" << text;
}

const WriterCase kWriterCases[] = {
    {"shot", {"--shot", "60", "TARGET", "--size", "64x48"}},
    {"gallery", {"--gallery", "TARGET", "--size", "192x144"}},
    {"bench_json", {"--bench", "--from", "10", "--to", "10.2", "--size", "64x48", "--json", "TARGET"}},
    {"render", {"--render", "TARGET", "--from", "10", "--to", "10.3", "--size", "64x48", "--fps", "10"}},
};

// A request that comes as the finished file is renamed into place (strace
// delivers SIGTERM as the program enters the rename, which then completes)
// stops nothing: the new file is there whole, nothing beside it, and the run
// ends with 0, not with the status of a run that wrote nothing.
TEST_P(FileWriting, ARequestAsTheFileIsRenamedIntoPlaceStopsNothing) {
    const WriterCase& c = GetParam();
    const testfiles::ScratchDir scratch("velmorrow-late-request");
    ASSERT_FALSE(scratch.path().empty());
    const fs::path folder = scratch.path() / "out";
    fs::create_directories(folder);
    const fs::path target = folder / "result";
    std::ofstream(target, std::ios::binary) << kEarlierText;
    const std::string renames = "rename,renameat,renameat2";
    const std::string command =
        underStrace("-qq -o /dev/null -e trace=" + renames + " -e inject=" + renames + ":signal=SIGTERM", c, target);
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(WEXITSTATUS(status), 0) << command;
    EXPECT_TRUE(fs::file_size(target) > 0 && fileText(target) != kEarlierText) << "the new file is not in place";
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"result"}) << "something was left beside";
}

INSTANTIATE_TEST_SUITE_P(Cases, FileWriting, testing::ValuesIn(kWriterCases),
                         [](const testing::TestParamInfo<WriterCase>& param) { return param.param.name; });

}  // namespace interrupted_writers
