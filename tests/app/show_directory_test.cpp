// Where the show finds its data: the working directory when it has a data/
// folder, else the program's directory, else the share/ directory of the
// prefix the program is installed in; and user file names that keep their
// meaning after the program changes directory.
#include "app/show_directory.h"

#include "support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What each directory holds in one case.
enum class Holds { DataFolder, Nothing, DataAsFile };

// Folders under the case's root. The working directory is "working"; the
// program runs from programFolder; shareFolder is filled as `share` says.
// Looked-in and found directories are named by folder.
struct SearchCase {
    const char* name;
    Holds working;
    const char* programFolder;
    Holds program;
    const char* shareFolder;
    Holds share;
    bool found;
    const char* expectedDirectory;              // a folder, "" when not found
    std::vector<const char*> expectedLookedIn;  // folders, in order
};

// Makes dir and fills it as the case says.
void prepare(const fs::path& dir, Holds holds) {
    fs::create_directories(dir);
    if (holds == Holds::DataFolder) {
        fs::create_directory(dir / "data");
    } else if (holds == Holds::DataAsFile) {
        std::ofstream(dir / "data") << "not a folder";
    }
}

class ShowDirectory : public testing::TestWithParam<SearchCase> {};

TEST_P(ShowDirectory, WorkingThenProgramThenPrefixShare) {
    const SearchCase& c = GetParam();
    const fs::path root = testfiles::scratchPath(std::string("show_directory_") + c.name);
    fs::remove_all(root);
    // Filled in this order, so a later folder that is the same as an earlier
    // one (the program run from its own directory) keeps the earlier filling.
    prepare(root / "working", c.working);
    if (!fs::exists(root / c.programFolder)) {
        prepare(root / c.programFolder, c.program);
    }
    prepare(root / c.shareFolder, c.share);
    auto named = [&](const std::string& folder) { return (root / folder).string(); };

    const ShowDirectorySearch search = findShowDirectory(named("working"), named(c.programFolder));
    EXPECT_EQ(search.found, c.found);
    EXPECT_EQ(search.directory, c.found ? named(c.expectedDirectory) : "");
    std::vector<std::string> expected;
    for (const char* folder : c.expectedLookedIn) {
        expected.push_back(named(folder));
    }
    EXPECT_EQ(search.lookedIn, expected);
    if (!c.found) {
        const std::string message = missingDataMessage(search);
        for (const std::string& dir : expected) {
            EXPECT_NE(message.find(dir), std::string::npos) << message;
        }
    }
    fs::remove_all(root);
}

constexpr Holds kData = Holds::DataFolder;
constexpr Holds kNone = Holds::Nothing;

INSTANTIATE_TEST_SUITE_P(
    Layouts, ShowDirectory,
    testing::Values(
        // A program beside its data, as in the build's show/.
        SearchCase{"working_has_data", kData, "program", kData, "share/velmorrow", kNone, true, "working", {"working"}},
        SearchCase{"only_program_has_data", kNone, "program", kData, "share/velmorrow", kNone, true, "program",
                   {"working", "program"}},
        SearchCase{"data_file_is_not_a_folder", Holds::DataAsFile, "program", kData, "share/velmorrow", kNone, true,
                   "program", {"working", "program"}},
        SearchCase{"neither_has_data", kNone, "program", kNone, "share/velmorrow", kNone, false, "",
                   {"working", "program"}},
        SearchCase{"program_dir_without_data_looked_in_once", kNone, "working", kNone, "share/velmorrow", kNone, false,
                   "", {"working"}},
        // A program outside bin/ and games/ has no prefix: a share/ folder
        // beside it is not its data.
        SearchCase{"share_beside_a_plain_folder_is_not_looked_in", kNone, "program", kNone, "share/velmorrow", kData,
                   false, "", {"working", "program"}},
        // Installed programs: PREFIX/bin and PREFIX/games.
        SearchCase{"bin_finds_prefix_share", kNone, "prefix/bin", kNone, "prefix/share/velmorrow", kData, true,
                   "prefix/share/velmorrow", {"working", "prefix/bin", "prefix/share/velmorrow"}},
        SearchCase{"games_finds_prefix_share_games", kNone, "prefix/games", kNone, "prefix/share/games/velmorrow",
                   kData, true, "prefix/share/games/velmorrow",
                   {"working", "prefix/games", "prefix/share/games/velmorrow"}},
        SearchCase{"working_before_prefix_share", kData, "prefix/bin", kNone, "prefix/share/velmorrow", kData, true,
                   "working", {"working"}},
        SearchCase{"program_dir_before_prefix_share", kNone, "prefix/bin", kData, "prefix/share/velmorrow", kData,
                   true, "prefix/bin", {"working", "prefix/bin"}},
        SearchCase{"bin_does_not_read_share_games", kNone, "prefix/bin", kNone, "prefix/share/games/velmorrow", kData,
                   false, "", {"working", "prefix/bin", "prefix/share/velmorrow"}},
        SearchCase{"games_does_not_read_share", kNone, "prefix/games", kNone, "prefix/share/velmorrow", kData, false,
                   "", {"working", "prefix/games", "prefix/share/games/velmorrow"}}),
    [](const testing::TestParamInfo<SearchCase>& testInfo) { return std::string(testInfo.param.name); });

struct PrefixCase {
    const char* name;
    const char* programDirectory;
    const char* expected;
};

class InstalledData : public testing::TestWithParam<PrefixCase> {};

// The prefix comes from the program's directory alone, so a moved prefix
// still finds its own share/.
TEST_P(InstalledData, FollowsTheProgramsPrefix) {
    EXPECT_EQ(installedDataDirectory(GetParam().programDirectory), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Prefixes, InstalledData,
    testing::Values(PrefixCase{"usr_bin", "/usr/bin", "/usr/share/velmorrow"},
                    PrefixCase{"usr_local_bin", "/usr/local/bin", "/usr/local/share/velmorrow"},
                    PrefixCase{"usr_games", "/usr/games", "/usr/share/games/velmorrow"},
                    PrefixCase{"moved_prefix", "/home/u/apps/velmorrow/bin", "/home/u/apps/velmorrow/share/velmorrow"},
                    PrefixCase{"root_bin", "/bin", "/share/velmorrow"},
                    PrefixCase{"dotted_path", "/opt/v/lib/../bin", "/opt/v/share/velmorrow"},
                    PrefixCase{"trailing_separator", "/usr/games/", "/usr/share/games/velmorrow"},
                    PrefixCase{"build_show_has_no_prefix", "/home/u/velmorrow/build/show", ""},
                    PrefixCase{"name_only_starts_with_bin", "/usr/binaries", ""},
                    PrefixCase{"filesystem_root", "/", ""},
                    PrefixCase{"unknown", "", ""}),
    [](const testing::TestParamInfo<PrefixCase>& testInfo) { return std::string(testInfo.param.name); });

// The working directory may be unknown (deleted under the program): the
// program's directory is still tried.
TEST(ShowDirectorySearch, UnknownWorkingDirectoryFallsBackToProgram) {
    const fs::path program = testfiles::scratchPath("show_directory_unknown_working");
    fs::remove_all(program);
    fs::create_directories(program / "data");
    const ShowDirectorySearch search = findShowDirectory("", program.string());
    EXPECT_TRUE(search.found);
    EXPECT_EQ(search.directory, program.string());
    EXPECT_EQ(search.lookedIn, std::vector<std::string>{program.string()});
    fs::remove_all(program);
}

// Started from inside its prefix's share/ directory that has no data/, the
// program names that directory once, not again after its own.
TEST(ShowDirectorySearch, PrefixShareThatIsTheWorkingDirectoryIsLookedInOnce) {
    const fs::path prefix = testfiles::scratchPath("show_directory_share_is_working");
    fs::remove_all(prefix);
    const fs::path share = prefix / "share" / "velmorrow";
    fs::create_directories(share);
    fs::create_directories(prefix / "bin");
    const ShowDirectorySearch search = findShowDirectory(share.string(), (prefix / "bin").string());
    EXPECT_FALSE(search.found);
    EXPECT_EQ(search.lookedIn, (std::vector<std::string>{share.string(), (prefix / "bin").string()}));
    fs::remove_all(prefix);
}

struct AnchorCase {
    const char* name;
    const char* path;
    const char* expected;
};

class UserPath : public testing::TestWithParam<AnchorCase> {};

// Names from the command line are taken from /home/u/work, the start directory.
TEST_P(UserPath, KeepsItsMeaningFromTheStartDirectory) {
    EXPECT_EQ(anchorUserPath(GetParam().path, "/home/u/work"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, UserPath,
    testing::Values(AnchorCase{"plain_name", "f.png", "/home/u/work/f.png"},
                    AnchorCase{"sub_folder", "shots/f.png", "/home/u/work/shots/f.png"},
                    AnchorCase{"parent_folder", "../f.png", "/home/u/f.png"},
                    AnchorCase{"absolute_unchanged", "/tmp/f.png", "/tmp/f.png"},
                    AnchorCase{"empty_stays_empty", "", ""}),
    [](const testing::TestParamInfo<AnchorCase>& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
