// Where the show finds its data: the working directory when it has a data/
// folder, else the program's directory; and user file names that keep their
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

// What each of the two directories holds in one case.
enum class Holds { DataFolder, Nothing, DataAsFile };

struct SearchCase {
    const char* name;
    Holds working;
    Holds program;
    bool sameDirectory;  // the program runs from its own directory
    bool found;
    const char* expectedDirectory;                // "working", "program" or ""
    std::vector<const char*> expectedLookedIn;    // in order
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

TEST_P(ShowDirectory, WorkingDirectoryFirstThenProgramDirectory) {
    const SearchCase& c = GetParam();
    const fs::path root = testfiles::scratchPath(std::string("show_directory_") + c.name);
    fs::remove_all(root);
    const fs::path working = root / "working";
    const fs::path program = c.sameDirectory ? working : root / "program";
    prepare(working, c.working);
    if (!c.sameDirectory) {
        prepare(program, c.program);
    }
    auto named = [&](const std::string& which) { return which == "working" ? working.string() : program.string(); };

    const ShowDirectorySearch search = findShowDirectory(working.string(), program.string());
    EXPECT_EQ(search.found, c.found);
    EXPECT_EQ(search.directory, c.found ? named(c.expectedDirectory) : "");
    std::vector<std::string> expected;
    for (const char* which : c.expectedLookedIn) {
        expected.push_back(named(which));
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

INSTANTIATE_TEST_SUITE_P(
    Layouts, ShowDirectory,
    testing::Values(
        SearchCase{"working_has_data", Holds::DataFolder, Holds::DataFolder, false, true, "working", {"working"}},
        SearchCase{"only_program_has_data", Holds::Nothing, Holds::DataFolder, false, true, "program",
                   {"working", "program"}},
        SearchCase{"data_file_is_not_a_folder", Holds::DataAsFile, Holds::DataFolder, false, true, "program",
                   {"working", "program"}},
        SearchCase{"neither_has_data", Holds::Nothing, Holds::Nothing, false, false, "", {"working", "program"}},
        SearchCase{"program_dir_without_data_looked_in_once", Holds::Nothing, Holds::Nothing, true, false, "",
                   {"working"}}),
    [](const testing::TestParamInfo<SearchCase>& testInfo) { return std::string(testInfo.param.name); });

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
