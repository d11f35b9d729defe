// Files replaced whole: a new file takes an earlier one's place completely,
// and the check made before a long run refuses what the final rename would.
#include "core/replace_file.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string wholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ReplaceFile, ANewFileTakesTheEarlierOnesPlaceWholeAndNothingIsLeftBeside) {
    const fs::path folder = testfiles::scratchPath("replace");
    fs::create_directories(folder);
    const fs::path target = folder / "report.json";
    std::ofstream(target, std::ios::binary) << "an earlier and much longer report\n";

    std::string error;
    const std::string bytes("new\0report", 10);
    ASSERT_TRUE(replaceFileWith(target, bytes, error)) << error;
    EXPECT_EQ(wholeFile(target), bytes);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// A place for the target and whether a file can replace what is there.
struct PlaceCase {
    const char* name;
    const char* prepare;  // "folder", "file", "nothing": what stands at "place"
    const char* target;   // relative to the scratch folder
    bool replaceable;
};

std::ostream& operator<<(std::ostream& out, const PlaceCase& c) {
    return out << c.name;
}

class ReplaceablePlace : public testing::TestWithParam<PlaceCase> {};

TEST_P(ReplaceablePlace, IsJudgedAsTheWriteWouldBeAndLeavesNothingBehind) {
    const PlaceCase& c = GetParam();
    const fs::path folder = testfiles::scratchPath(std::string("place_") + c.name);
    fs::create_directories(folder);
    if (std::string(c.prepare) == "folder") {
        fs::create_directories(folder / "place");
    } else if (std::string(c.prepare) == "file") {
        std::ofstream(folder / "place") << "earlier";
    }
    const fs::path target = folder / c.target;

    std::string error;
    EXPECT_EQ(canReplaceFile(target, error), c.replaceable) << error;
    EXPECT_EQ(error.empty(), c.replaceable) << "the reason: " << error;
    // The same answer as the write itself, which keeps whatever stood there.
    std::string writeError;
    EXPECT_EQ(replaceFileWith(target, "new", writeError), c.replaceable) << writeError;
    EXPECT_FALSE(fs::exists(replacementPath(target)));
    if (!c.replaceable && std::string(c.prepare) == "file") {
        EXPECT_EQ(wholeFile(folder / "place"), "earlier");
    }
}

const PlaceCase kPlaces[] = {
    {"a_new_name", "nothing", "place", true},
    {"over_an_earlier_file", "file", "place", true},
    {"a_folder_in_its_place", "folder", "place", false},
    {"in_a_missing_folder", "nothing", "missing/place", false},
    {"under_a_file", "file", "place/inner", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceablePlace, testing::ValuesIn(kPlaces),
                         [](const testing::TestParamInfo<PlaceCase>& param) { return param.param.name; });

}  // namespace
