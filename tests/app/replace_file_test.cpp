// Files replaced whole: a new file takes an earlier one's place completely,
// under a temporary name of its own that nothing else holds, with the earlier
// file's permission bits; the check made before a long run refuses what the
// final rename would.
#include "core/replace_file.h"
#include "platform/replacement_file.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// Reads in binary, so the comparison is byte for byte. A file that cannot be opened reads as an
// empty string, which still fails here because the expected contents are never empty.
std::string wholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Lists one level only, and a link appears under its own name. The set removes the dependence on
// directory order, which is unspecified, so two listings can be compared directly.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(ReplaceFile, ANewFileTakesTheEarlierOnesPlaceWholeAndNothingIsLeftBeside) {
    const testfiles::ScratchDir scratch("velmorrow-replace");
    ASSERT_FALSE(scratch.path().empty());
    const fs::path target = scratch.path() / "report.json";
    // The unnamed stream closes at the end of this statement, so the 34 bytes are on disk before
    // the replacement starts. The new content is only 10 bytes, so a write into the old file
    // without truncation would leave a tail that the comparison shows.
    std::ofstream(target, std::ios::binary) << "an earlier and much longer report\n";

    std::string error;
    // The explicit length keeps the zero byte: 3 + 1 + 6 = 10. Built from the literal alone, the
    // string would end at "new", and a writer that stops at a zero byte would go unnoticed.
    const std::string bytes("new\0report", 10);
    ASSERT_TRUE(replaceFileWith(target, bytes, error)) << error;
    EXPECT_EQ(wholeFile(target), bytes);
    EXPECT_EQ(namesIn(scratch.path()), std::set<std::string>{"report.json"});
}

// What stands beside the target while it is written, and must stay as it is:
// another run's temporary file, or a link planted where the temporary file
// used to be named, pointing at a file of someone else's.
struct BesideCase {
    // Becomes the suffix of the generated test name, so it must be unique in its table and hold
    // only letters, digits and underscores.
    const char* name;
    bool link;  // a link at TARGET.partial to "victim", else a file there
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the same namespace as the struct.
std::ostream& operator<<(std::ostream& out, const BesideCase& c) {
    return out << c.name;
}

class ReplaceFileBeside : public testing::TestWithParam<BesideCase> {};

TEST_P(ReplaceFileBeside, IsNeitherWrittenNorMovedNorRemoved) {
    const BesideCase& c = GetParam();
    const testfiles::ScratchDir scratch("velmorrow-replace");
    ASSERT_FALSE(scratch.path().empty());
    const fs::path target = scratch.path() / "p.png";
    const fs::path beside = scratch.path() / "p.png.partial";
    const fs::path victim = scratch.path() / "victim";
    std::ofstream(victim, std::ios::binary) << "someone else's\n";
    if (c.link) {
        fs::create_symlink(victim, beside);
    } else {
        std::ofstream(beside, std::ios::binary) << "another run's, half written\n";
    }

    std::string error;
    ASSERT_TRUE(replaceFileWith(target, "the picture", error)) << error;
    EXPECT_EQ(wholeFile(target), "the picture");
    // Checked in both cases, but it matters most for the link: a writer that opened TARGET.partial
    // for writing would follow the link and overwrite this file.
    EXPECT_EQ(wholeFile(victim), "someone else's\n");
    if (c.link) {
        EXPECT_TRUE(fs::is_symlink(beside)) << "the planted link was replaced";
    } else {
        EXPECT_EQ(wholeFile(beside), "another run's, half written\n");
    }
    // The exact set also catches a temporary file left under some other name, which would show up
    // as a fourth entry.
    EXPECT_EQ(namesIn(scratch.path()), (std::set<std::string>{"p.png", "p.png.partial", "victim"}));
}

const BesideCase kBesideCases[] = {{"another_runs_temporary_file", false}, {"a_planted_link", true}};

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceFileBeside, testing::ValuesIn(kBesideCases),
                         [](const testing::TestParamInfo<BesideCase>& param) { return param.param.name; });

// Interleaves two writers: both files exist and are filled before either is committed. Had they
// shared a name, the second write would have mixed with the first, or the first commit would have
// moved the second's file away.
TEST(ReplacementFile, TwoWritersOfOneTargetHoldFilesOfTheirOwnAndTheLastRenameWins) {
    const testfiles::ScratchDir scratch("velmorrow-replace");
    ASSERT_FALSE(scratch.path().empty());
    const fs::path target = scratch.path() / "two.mp4";
    platform::ReplacementFile first, second;
    std::string error;
    ASSERT_TRUE(first.create(target, error)) << error;
    ASSERT_TRUE(second.create(target, error)) << error;
    EXPECT_NE(first.path(), second.path());
    // The temporary file has to be in the target's own folder, because a rename cannot cross from
    // one file system to another.
    EXPECT_EQ(first.path().parent_path(), scratch.path());
    ASSERT_TRUE(first.write("first", 5, error)) << error;
    ASSERT_TRUE(second.write("second", 6, error)) << error;
    ASSERT_TRUE(first.commit(error)) << error;
    EXPECT_EQ(wholeFile(target), "first");
    EXPECT_EQ(wholeFile(second.path()), "second") << "the first run's rename took the second's file";
    ASSERT_TRUE(second.commit(error)) << error;
    EXPECT_EQ(wholeFile(target), "second");
    EXPECT_EQ(namesIn(scratch.path()), std::set<std::string>{"two.mp4"});
}

// Traces one file position: 8 bytes go in, the seek returns to 0, and "head" overwrites the four
// dots, giving "headbody". The end is then still at 8, not 12, which shows that the second write
// replaced bytes instead of appending them.
TEST(ReplacementFile, ALongFormatFillsInItsHeaderAfterItsData) {
    const testfiles::ScratchDir scratch("velmorrow-replace");
    ASSERT_FALSE(scratch.path().empty());
    const fs::path target = scratch.path() / "video.mp4";
    platform::ReplacementFile file;
    std::string error;
    ASSERT_TRUE(file.create(target, error)) << error;
    ASSERT_TRUE(file.write("....body", 8, error)) << error;
    EXPECT_EQ(file.seek(0, SEEK_SET), 0);
    ASSERT_TRUE(file.write("head", 4, error)) << error;
    EXPECT_EQ(file.seek(0, SEEK_END), 8);
    ASSERT_TRUE(file.commit(error)) << error;
    EXPECT_EQ(wholeFile(target), "headbody");
}

// Each inner block ends the life of one writer without a commit. The first must take its file with
// it; the second, after keep(), must leave its file under the temporary name while the target
// stays absent.
TEST(ReplacementFile, NotCommittedItIsRemovedOrKeptAsAsked) {
    const testfiles::ScratchDir scratch("velmorrow-replace");
    ASSERT_FALSE(scratch.path().empty());
    const fs::path target = scratch.path() / "out.mp4";
    fs::path kept;
    std::string error;
    {
        platform::ReplacementFile dropped;
        ASSERT_TRUE(dropped.create(target, error)) << error;
        EXPECT_TRUE(fs::exists(dropped.path()));
    }
    EXPECT_TRUE(fs::is_empty(scratch.path()));
    {
        platform::ReplacementFile finished;
        ASSERT_TRUE(finished.create(target, error)) << error;
        ASSERT_TRUE(finished.write("video", 5, error)) << error;
        finished.keep();
        // Copied out while the writer still exists, since the file is looked at after the block
        // has destroyed it.
        kept = finished.path();
    }
    EXPECT_EQ(wholeFile(kept), "video");
    EXPECT_FALSE(fs::exists(target));
}

// The earlier file's permission bits, whatever the umask says; a new file
// gets the usual 0666 less the umask.
struct BitsCase {
    const char* name;
    int earlierMode;  // -1: no earlier file
    int expectedMode;
};

std::ostream& operator<<(std::ostream& out, const BitsCase& c) {
    return out << c.name;
}

class ReplaceFileBits : public testing::TestWithParam<BitsCase> {};

TEST_P(ReplaceFileBits, AreTheEarlierFilesOrTheUsualOnes) {
    const BitsCase& c = GetParam();
    const testfiles::ScratchDir scratch("velmorrow-replace");
    ASSERT_FALSE(scratch.path().empty());
    const fs::path target = scratch.path() / "shot.png";
    if (c.earlierMode >= 0) {
        std::ofstream(target) << "earlier";
        // Set with chmod because the mode given at creation is cut down by the umask; 0775 could
        // not be relied on otherwise.
        ASSERT_EQ(chmod(target.c_str(), static_cast<mode_t>(c.earlierMode)), 0);
    }
    // The umask belongs to the whole process. It is fixed at 022 so that the expected bits do not
    // depend on the caller's shell, and put back before the assertion below, which would leave the
    // function on failure.
    const mode_t umaskBefore = umask(022);
    std::string error;
    const bool written = replaceFileWith(target, "new", error);
    umask(umaskBefore);
    ASSERT_TRUE(written) << error;
    struct stat now {};
    ASSERT_EQ(stat(target.c_str(), &now), 0);
    // The mask drops the file type that st_mode also carries and keeps the permission bits
    // together with set-user-ID, set-group-ID and sticky.
    EXPECT_EQ(now.st_mode & 07777, static_cast<mode_t>(c.expectedMode)) << std::oct << (now.st_mode & 07777);
}

// With umask 022 a new file gets 0666 & ~022 = 0644. The last row tells copying from creating:
// 0775 passed through the umask would come out as 0755.
const BitsCase kBitsCases[] = {
    {"a_new_file", -1, 0644},
    {"private", 0600, 0600},
    {"group_readable", 0640, 0640},
    {"executable_and_wider_than_the_umask", 0775, 0775},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceFileBits, testing::ValuesIn(kBitsCases),
                         [](const testing::TestParamInfo<BitsCase>& param) { return param.param.name; });

TEST(ReplaceFile, ALinkAtTheTargetIsReplacedByTheFileAndWhatItPointedToStays) {
    const testfiles::ScratchDir scratch("velmorrow-replace");
    ASSERT_FALSE(scratch.path().empty());
    const fs::path pointedTo = scratch.path() / "elsewhere.png";
    const fs::path target = scratch.path() / "latest.png";
    std::ofstream(pointedTo, std::ios::binary) << "the linked picture";
    ASSERT_EQ(chmod(pointedTo.c_str(), 0640), 0);
    fs::create_symlink(pointedTo, target);

    std::string error;
    ASSERT_TRUE(replaceFileWith(target, "the new picture", error)) << error;
    // Needed before the mode check below: stat follows links, so a link left in place would report
    // 0640 from the old file and that check would pass.
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(wholeFile(target), "the new picture");
    EXPECT_EQ(wholeFile(pointedTo), "the linked picture");
    struct stat now {};
    ASSERT_EQ(stat(target.c_str(), &now), 0);
    EXPECT_EQ(now.st_mode & 07777, 0640u) << "the bits of the file the link led to";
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

// Asks the check first and then performs the real write on the same place, so the two answers are
// compared under equal conditions. The check must not change the folder, or the write would be
// judged on something else.
TEST_P(ReplaceablePlace, IsJudgedAsTheWriteWouldBeAndLeavesNothingBehind) {
    const PlaceCase& c = GetParam();
    const testfiles::ScratchDir scratch("velmorrow-place");
    ASSERT_FALSE(scratch.path().empty());
    const fs::path folder = scratch.path();
    if (std::string(c.prepare) == "folder") {
        fs::create_directories(folder / "place");
    } else if (std::string(c.prepare) == "file") {
        std::ofstream(folder / "place") << "earlier";
    }
    const std::set<std::string> before = namesIn(folder);
    const fs::path target = folder / c.target;

    std::string error;
    EXPECT_EQ(canReplaceFile(target, error), c.replaceable) << error;
    // The error text must be empty exactly when the place is replaceable, so a refusal without a
    // reason fails as well.
    EXPECT_EQ(error.empty(), c.replaceable) << "the reason: " << error;
    // The same answer as the write itself, which keeps whatever stood there.
    std::string writeError;
    EXPECT_EQ(replaceFileWith(target, "new", writeError), c.replaceable) << writeError;
    std::set<std::string> after = namesIn(folder);
    // A successful write to a new name adds "place" itself. Putting it in both sets hides that one
    // permitted difference; every other new name still fails, including a "missing" folder created
    // on the way.
    after.insert("place");
    std::set<std::string> expected = before;
    expected.insert("place");
    EXPECT_EQ(after, expected) << "a temporary file was left behind";
    if (!c.replaceable && std::string(c.prepare) == "file") {
        EXPECT_EQ(wholeFile(folder / "place"), "earlier");
    }
    // A refused write must not have put its file inside the folder that occupies the target's
    // name, which the listing of the outer folder would not show.
    if (fs::is_directory(folder / "place")) {
        EXPECT_TRUE(fs::is_empty(folder / "place"));
    }
}

// Two places succeed and three are refused, each for a different obstacle: a folder under the
// target's name, a parent that does not exist, and a parent that is a regular file.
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
