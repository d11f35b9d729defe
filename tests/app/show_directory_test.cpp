// Where the show finds its data: the working directory when it has this
// show's data/ folder, else the program's directory, else the share/
// directory of the prefix the program is installed in; a data/ folder that is
// not the show's is passed over; and user file names that keep their meaning
// after the program changes directory.
#include "app/show_directory.h"

#include "support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The first model and picture start-up loads: their presence marks a data/
// folder as the show's.
const char* const kFirstModel = "chamfer.3ds";
const char* const kFirstPicture = "env_chamfer.jpg";

// What a directory holds under the name data.
enum class Holds {
    Nothing,
    ShowData,        // a folder with the show's first model and picture, and more
    LinkedShowData,  // the same files as links to files elsewhere, as in the tests' show copies
    UnrelatedData,   // another program's data folder
    EmptyData,       // an empty folder
    DataAsFile,      // a file named data
    FirstModelOnly,  // the show's first model without its picture
    NamesAsFolders,  // folders under the two names
    DanglingLinks,   // links under the two names to files that do not exist
};

void writeFile(const fs::path& path, const char* text) {
    std::ofstream(path) << text;
}

// Makes dir and fills it as `holds` says; `spare` is a folder for link targets.
void prepare(const fs::path& dir, Holds holds, const fs::path& spare) {
    fs::create_directories(dir);
    const fs::path data = dir / "data";
    switch (holds) {
    case Holds::Nothing:
        break;
    case Holds::ShowData:
        fs::create_directory(data);
        for (const char* name : {kFirstModel, kFirstPicture, "bubble.jpg"}) {
            writeFile(data / name, "show file");
        }
        break;
    case Holds::LinkedShowData:
        fs::create_directory(data);
        fs::create_directories(spare);
        for (const char* name : {kFirstModel, kFirstPicture}) {
            writeFile(spare / name, "show file");
            fs::create_symlink(spare / name, data / name);
        }
        break;
    case Holds::UnrelatedData:
        fs::create_directories(data / "levels");
        writeFile(data / "settings.ini", "[player]");
        writeFile(data / "levels" / "one.map", "map");
        writeFile(data / "title.jpg", "a picture the show has too");
        break;
    case Holds::EmptyData:
        fs::create_directory(data);
        break;
    case Holds::DataAsFile:
        writeFile(data, "not a folder");
        break;
    case Holds::FirstModelOnly:
        fs::create_directory(data);
        writeFile(data / kFirstModel, "show file");
        break;
    case Holds::NamesAsFolders:
        fs::create_directories(data / kFirstModel);
        fs::create_directories(data / kFirstPicture);
        break;
    case Holds::DanglingLinks:
        fs::create_directory(data);
        for (const char* name : {kFirstModel, kFirstPicture}) {
            fs::create_symlink(spare / "gone" / name, data / name);
        }
        break;
    }
}

// The missing-data line names every directory looked in and the files looked for.
void expectMessageNames(const ShowDirectorySearch& search) {
    const std::string message = missingDataMessage(search);
    for (const std::string& dir : search.lookedIn) {
        EXPECT_NE(message.find(" in " + dir), std::string::npos) << message;
    }
    for (const char* name : {kFirstModel, kFirstPicture}) {
        EXPECT_NE(message.find(name), std::string::npos) << message;
    }
}

// ---------------------------------------------------------------------------
// What a working directory's data/ must hold to be taken. The program's own
// directory holds the show's data in every case, so a working directory that
// is passed over leads there.

struct WorkingCase {
    const char* name;
    Holds working;
    bool taken;  // the working directory is the show directory
};

class WorkingDirectoryData : public testing::TestWithParam<WorkingCase> {};

TEST_P(WorkingDirectoryData, IsTakenOnlyWhenItIsTheShows) {
    const WorkingCase& c = GetParam();
    const fs::path root = testfiles::scratchPath(std::string("working_data_") + c.name);
    fs::remove_all(root);
    const fs::path working = root / "working", program = root / "program";
    prepare(working, c.working, root / "elsewhere");
    prepare(program, Holds::ShowData, root / "unused");

    EXPECT_EQ(holdsShowData(working.string()), c.taken);
    const ShowDirectorySearch search = findShowDirectory(working.string(), program.string());
    EXPECT_TRUE(search.found);
    EXPECT_EQ(search.directory, (c.taken ? working : program).string());
    const std::vector<std::string> lookedIn =
        c.taken ? std::vector<std::string>{working.string()}
                : std::vector<std::string>{working.string(), program.string()};
    EXPECT_EQ(search.lookedIn, lookedIn);
    fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(
    Contents, WorkingDirectoryData,
    testing::Values(WorkingCase{"show_data", Holds::ShowData, true},
                    WorkingCase{"show_data_as_links", Holds::LinkedShowData, true},
                    WorkingCase{"unrelated_data", Holds::UnrelatedData, false},
                    WorkingCase{"empty_data", Holds::EmptyData, false},
                    WorkingCase{"file_named_data", Holds::DataAsFile, false},
                    WorkingCase{"no_data", Holds::Nothing, false},
                    WorkingCase{"first_model_without_its_picture", Holds::FirstModelOnly, false},
                    WorkingCase{"folders_under_the_show_names", Holds::NamesAsFolders, false},
                    WorkingCase{"links_to_missing_files", Holds::DanglingLinks, false}),
    [](const testing::TestParamInfo<WorkingCase>& testInfo) { return std::string(testInfo.param.name); });

// The build's own show directory, as the content generator fills it, is the
// show's: a generator that stopped writing the files start-up loads first
// would leave every run without data.
TEST(ShowData, TheGeneratedShowDirectoryIsTheShows) {
    EXPECT_TRUE(holdsShowData(VELMORROW_SHOW_DIR)) << VELMORROW_SHOW_DIR;
}

// Unknown directories hold nothing.
TEST(ShowData, AnUnknownDirectoryIsNotTheShows) {
    EXPECT_FALSE(holdsShowData(""));
}

// ---------------------------------------------------------------------------
// The order of the search: working directory, program directory, prefix share.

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

class ShowDirectory : public testing::TestWithParam<SearchCase> {};

TEST_P(ShowDirectory, WorkingThenProgramThenPrefixShare) {
    const SearchCase& c = GetParam();
    const fs::path root = testfiles::scratchPath(std::string("show_directory_") + c.name);
    fs::remove_all(root);
    // Filled in this order, so a later folder that is the same as an earlier
    // one (the program run from its own directory) keeps the earlier filling.
    prepare(root / "working", c.working, root / "links");
    if (!fs::exists(root / c.programFolder)) {
        prepare(root / c.programFolder, c.program, root / "links");
    }
    prepare(root / c.shareFolder, c.share, root / "links");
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
        expectMessageNames(search);
    }
    fs::remove_all(root);
}

constexpr Holds kShow = Holds::ShowData;
constexpr Holds kNone = Holds::Nothing;
constexpr Holds kOther = Holds::UnrelatedData;

INSTANTIATE_TEST_SUITE_P(
    Layouts, ShowDirectory,
    testing::Values(
        // A program beside its data, as in the build's show/.
        SearchCase{"working_has_data", kShow, "program", kShow, "share/velmorrow", kNone, true, "working", {"working"}},
        SearchCase{"only_program_has_data", kNone, "program", kShow, "share/velmorrow", kNone, true, "program",
                   {"working", "program"}},
        SearchCase{"neither_has_data", kNone, "program", kNone, "share/velmorrow", kNone, false, "",
                   {"working", "program"}},
        SearchCase{"neither_has_the_shows_data", kOther, "program", Holds::EmptyData, "share/velmorrow", kNone, false,
                   "", {"working", "program"}},
        SearchCase{"program_dir_without_data_looked_in_once", kNone, "working", kNone, "share/velmorrow", kNone, false,
                   "", {"working"}},
        // A program outside bin/ and games/ has no prefix: a share/ folder
        // beside it is not its data.
        SearchCase{"share_beside_a_plain_folder_is_not_looked_in", kNone, "program", kNone, "share/velmorrow", kShow,
                   false, "", {"working", "program"}},
        // Installed programs: PREFIX/bin and PREFIX/games.
        SearchCase{"bin_finds_prefix_share", kNone, "prefix/bin", kNone, "prefix/share/velmorrow", kShow, true,
                   "prefix/share/velmorrow", {"working", "prefix/bin", "prefix/share/velmorrow"}},
        SearchCase{"games_finds_prefix_share_games", kNone, "prefix/games", kNone, "prefix/share/games/velmorrow",
                   kShow, true, "prefix/share/games/velmorrow",
                   {"working", "prefix/games", "prefix/share/games/velmorrow"}},
        SearchCase{"unrelated_working_data_leads_to_prefix_share_games", kOther, "prefix/games", kNone,
                   "prefix/share/games/velmorrow", kShow, true, "prefix/share/games/velmorrow",
                   {"working", "prefix/games", "prefix/share/games/velmorrow"}},
        SearchCase{"working_before_prefix_share", kShow, "prefix/bin", kNone, "prefix/share/velmorrow", kShow, true,
                   "working", {"working"}},
        SearchCase{"program_dir_before_prefix_share", kNone, "prefix/bin", kShow, "prefix/share/velmorrow", kShow,
                   true, "prefix/bin", {"working", "prefix/bin"}},
        SearchCase{"unrelated_prefix_share", kNone, "prefix/games", kNone, "prefix/share/games/velmorrow", kOther,
                   false, "", {"working", "prefix/games", "prefix/share/games/velmorrow"}},
        SearchCase{"bin_does_not_read_share_games", kNone, "prefix/bin", kNone, "prefix/share/games/velmorrow", kShow,
                   false, "", {"working", "prefix/bin", "prefix/share/velmorrow"}},
        SearchCase{"games_does_not_read_share", kNone, "prefix/games", kNone, "prefix/share/velmorrow", kShow, false,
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
    prepare(program, Holds::ShowData, program / "links");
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

// The line read by a user whose start failed: the places, then the files.
TEST(ShowDirectorySearch, MissingDataLineNamesPlacesThenFiles) {
    ShowDirectorySearch search;
    search.lookedIn = {"/home/u", "/usr/games", "/usr/share/games/velmorrow"};
    EXPECT_EQ(missingDataMessage(search),
              "velmorrow: no data/ folder in /home/u or in /usr/games or in /usr/share/games/velmorrow holds the "
              "show's chamfer.3ds and env_chamfer.jpg");
    search.lookedIn.clear();
    EXPECT_EQ(missingDataMessage(search),
              "velmorrow: no data/ folder: neither the working directory nor the program's directory is known");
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
