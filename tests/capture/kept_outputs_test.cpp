// Output failures of every offline mode: a folder in the target's place, a
// full disk, a start-up failure, a damaged soundtrack. Each exits 1 and leaves
// the earlier file as it was, or keeps a finished video under its temporary
// name (TARGET.XXXXXX.partial).
#include "media_probe.h"
#include "program_run.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What stands at the target before the run.
enum class Earlier { File, Folder };

// Where the program runs: the real show, one whose start-up fails, or one
// whose soundtrack is damaged a second in.
enum class Show { Real, FailingStart, DamagedMusic };

struct KeptCase {
    const char* name;
    std::vector<std::string> args;  // "TARGET" stands for the target's path
    Show show;
    Earlier earlier;
    long fileSizeLimit;        // bytes a file may grow to, as on a full disk; 0 = none
    const char* message;       // must appear on stderr
    bool keepsFinishedVideo;   // the finished video stays beside, as TARGET.XXXXXX.partial
};

std::ostream& operator<<(std::ostream& out, const KeptCase& c) {
    return out << c.name;
}

const char kEarlierText[] = "the earlier output\n";

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A copy of the soundtrack with its second second overwritten by zeros.
void writeDamagedSoundtrack(const fs::path& to) {
    std::string bytes = fileText(fs::path(VELMORROW_SHOW_DIR) / "music.mp3");
    const size_t perSecond = bytes.size() / 381;
    std::fill(bytes.begin() + static_cast<long>(perSecond), bytes.begin() + static_cast<long>(2 * perSecond), '\0');
    std::ofstream(to, std::ios::binary) << bytes;
}

// A show directory of the given kind under `scratch`, or the real one.
std::string prepareShowDirectory(Show show, const fs::path& scratch) {
    if (show == Show::Real) {
        return VELMORROW_SHOW_DIR;
    }
    const fs::path directory = scratch / "show";
    fs::create_directories(directory / "data");
    const fs::path real(VELMORROW_SHOW_DIR);
    if (show == Show::FailingStart) {
        // The two files that mark data/ as the show's, so the program stays
        // there instead of going on to its own, and nothing else.
        for (const char* first : {"chamfer.3ds", "env_chamfer.jpg"}) {
            fs::copy_file(real / "data" / first, directory / "data" / first);
        }
        fs::copy_file(real / "music.mp3", directory / "music.mp3");
    } else {
        for (const fs::directory_entry& entry : fs::directory_iterator(real / "data")) {
            fs::create_symlink(entry.path(), directory / "data" / entry.path().filename());
        }
        writeDamagedSoundtrack(directory / "music.mp3");
    }
    return directory.string();
}

class KeptOutput : public testing::TestWithParam<KeptCase> {};

TEST_P(KeptOutput, ExitsOneAndKeepsTheEarlierFileOrTheFinishedVideo) {
    const KeptCase& c = GetParam();
    const testfiles::ScratchDir scratchDir("velmorrow-kept");
    ASSERT_FALSE(scratchDir.path().empty());
    const fs::path& scratch = scratchDir.path();
    const fs::path out = scratch / "out";
    const fs::path target = out / "result";
    fs::create_directories(out);
    if (c.earlier == Earlier::File) {
        std::ofstream(target, std::ios::binary) << kEarlierText;
    } else {
        fs::create_directories(target);
        std::ofstream(target / "inside", std::ios::binary) << kEarlierText;
    }
    std::vector<std::string> args = c.args;
    for (std::string& arg : args) {
        if (arg == "TARGET") arg = target.string();
    }

    const capturetests::ProgramRun run =
        capturetests::runProgram(args, prepareShowDirectory(c.show, scratch), c.fileSizeLimit);

    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << "stderr: " << run.err;
    // Compared whole but not printed: a video in its place would flood the log.
    const fs::path earlierFile = c.earlier == Earlier::File ? target : target / "inside";
    EXPECT_TRUE(fileText(earlierFile) == kEarlierText)
        << earlierFile << " was changed; it now holds " << fileText(earlierFile).size() << " bytes";
    if (c.earlier == Earlier::Folder) {
        EXPECT_TRUE(fs::is_directory(target));
    }
    // Whatever stands beside the target now: a temporary file of the run.
    std::vector<fs::path> beside;
    for (const fs::directory_entry& entry : fs::directory_iterator(out)) {
        if (entry.path() != target) beside.push_back(entry.path());
    }
    if (c.keepsFinishedVideo) {
        ASSERT_EQ(beside.size(), 1u) << "no finished video was kept beside the target";
        const fs::path partial = beside[0];
        const std::string name = partial.filename().string();
        EXPECT_TRUE(name.rfind("result.", 0) == 0 && name.size() == std::string("result.XXXXXX.partial").size() &&
                    name.substr(name.size() - 8) == ".partial")
            << name;
        EXPECT_NE(run.err.find(partial.string()), std::string::npos) << "where the video is kept is not said";
        const probe::Video video = probe::readVideo(partial.string(), false, true);
        ASSERT_TRUE(video.ok) << video.error;
        EXPECT_EQ(video.streams.size(), 2u);
        EXPECT_EQ(video.frameTimes.size(), 5u);
    } else {
        EXPECT_TRUE(beside.empty()) << "the temporary file " << beside[0] << " was left behind";
    }
}

const std::vector<std::string> kRenderArgs = {"--render", "TARGET", "--from", "10", "--to", "10.5",
                                              "--size", "64x48", "--fps", "10"};
const std::vector<std::string> kBenchArgs = {"--bench", "--from", "10", "--to", "10.2",
                                             "--size", "64x48", "--json", "TARGET"};
const std::vector<std::string> kShotArgs = {"--shot", "60", "TARGET", "--size", "160x120"};
const std::vector<std::string> kGalleryArgs = {"--gallery", "TARGET", "--size", "192x144"};

// A PNG or a JSON report of these runs is larger than these limits.
constexpr long kSmallerThanAPicture = 256;
constexpr long kSmallerThanAReport = 64;
constexpr long kSmallerThanAVideo = 4096;

const KeptCase kKeptCases[] = {
    {"render_into_a_folder", kRenderArgs, Show::Real, Earlier::Folder, 0, "cannot rename", true},
    {"render_on_a_full_disk", kRenderArgs, Show::Real, Earlier::File, kSmallerThanAVideo, "result", false},
    {"render_with_a_damaged_soundtrack",
     {"--render", "TARGET", "--from", "0", "--to", "2", "--size", "64x48", "--fps", "10"}, Show::DamagedMusic,
     Earlier::File, 0, "music.mp3 cannot be decoded at", false},
    {"json_into_a_folder", kBenchArgs, Show::Real, Earlier::Folder, 0, "cannot write", false},
    {"json_on_a_full_disk", kBenchArgs, Show::Real, Earlier::File, kSmallerThanAReport, "cannot write", false},
    {"json_after_a_failed_start", kBenchArgs, Show::FailingStart, Earlier::File, 0, "Failed to init.", false},
    {"shot_into_a_folder", kShotArgs, Show::Real, Earlier::Folder, 0, "cannot write", false},
    {"shot_on_a_full_disk", kShotArgs, Show::Real, Earlier::File, kSmallerThanAPicture, "cannot write", false},
    {"shot_after_a_failed_start", kShotArgs, Show::FailingStart, Earlier::File, 0, "Failed to init.", false},
    {"gallery_on_a_full_disk", kGalleryArgs, Show::Real, Earlier::File, kSmallerThanAPicture, "cannot write", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, KeptOutput, testing::ValuesIn(kKeptCases),
                         [](const testing::TestParamInfo<KeptCase>& param) { return param.param.name; });

}  // namespace
