// The capture and start options: what they parse to, and the argument errors
// that must stop the program before it does anything.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks parseCommandLine from both sides: argument lists it must accept, with the values they
// must yield, and lists it must refuse, with text the reason must contain. Two tables feed one
// parameterised test each, so a new case is a new row, and its name becomes part of the test's
// name. Options that a flat row cannot hold, such as frame ranges, join segments and repeated
// shots or directories, get plain tests at the end. Those use one parsed result over several calls
// or look into its lists.
struct AcceptedCase {
    // Goes into the test name, so it must be unique in its table and use only letters, digits and
    // underscores.
    const char* name;
    // The arguments alone, without the program's name in front.
    std::vector<std::string> args;
    RunMode mode;
    int width, height;
    // Compared exactly, without a tolerance, so give values a float holds exactly, such as 380.5
    // or 95.5.
    float fps, from, to, start;
    int crf;
};

// GoogleTest prints a failing parameter through this; without it the report would show the
// struct's raw bytes. It must stay in the struct's namespace to be found.
std::ostream& operator<<(std::ostream& out, const AcceptedCase& c) {
    return out << c.name;
}

class CommandLineAccepts : public testing::TestWithParam<AcceptedCase> {};

TEST_P(CommandLineAccepts, ParsesEveryValue) {
    const AcceptedCase& c = GetParam();
    CommandLine parsed;
    std::string error;
    // Stops here on a refusal, because the comparisons below mean nothing for a failed parse.
    ASSERT_TRUE(parseCommandLine(c.args, parsed, error)) << error;
    EXPECT_EQ(parsed.mode, c.mode);
    EXPECT_EQ(parsed.width, c.width);
    EXPECT_EQ(parsed.height, c.height);
    EXPECT_EQ(parsed.fps, c.fps);
    EXPECT_EQ(parsed.from, c.from);
    EXPECT_EQ(parsed.to, c.to);
    EXPECT_EQ(parsed.start, c.start);
    EXPECT_EQ(parsed.crf, c.crf);
}

// Each row lists every expected field, so options not given show their defaults: 640 x 480, 60
// fps, 0 to 381 s, start 0, crf 18. An end of exactly 381 is accepted, though a start there is
// refused below. A shot's own time has no column: the 380.99 row proves only that it is accepted
// and leaves the range alone.
const AcceptedCase kAccepted[] = {
    {"render_with_defaults", {"--render", "a.mp4"}, RunMode::Render, 640, 480, 60.0f, 0.0f, 381.0f, 0.0f, 18},
    {"render_everything_given",
     {"--render", "a.mp4", "--size", "1024x768", "--fps", "30", "--from", "43", "--to", "95", "--crf", "23"},
     RunMode::Render, 1024, 768, 30.0f, 43.0f, 95.0f, 0.0f, 23},
    {"render_to_the_very_end", {"--render", "a.mp4", "--from", "380.5", "--to", "381"}, RunMode::Render, 640, 480,
     60.0f, 380.5f, 381.0f, 0.0f, 18},
    {"render_lossless_and_worst_quality_bounds", {"--render", "a.mp4", "--crf", "0"}, RunMode::Render, 640, 480,
     60.0f, 0.0f, 381.0f, 0.0f, 0},
    {"start_mid_show", {"--start", "95.5"}, RunMode::Show, 640, 480, 60.0f, 0.0f, 381.0f, 95.5f, 18},
    {"start_at_zero", {"--start", "0"}, RunMode::Show, 640, 480, 60.0f, 0.0f, 381.0f, 0.0f, 18},
    {"shot_just_before_the_end", {"--shot", "380.99", "a.png"}, RunMode::Shot, 640, 480, 60.0f, 0.0f, 381.0f, 0.0f,
     18},
    {"bench_over_the_last_second", {"--bench", "--from", "380", "--to", "381"}, RunMode::Bench, 640, 480, 60.0f,
     380.0f, 381.0f, 0.0f, 18},
};

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineAccepts, testing::ValuesIn(kAccepted),
                         [](const testing::TestParamInfo<AcceptedCase>& param) { return param.param.name; });

struct RejectedCase {
    const char* name;
    std::vector<std::string> args;
    // Matched as a substring of the reason. Two rows look for the limit "381" instead of an
    // option.
    const char* mentions;  // the option the reason must name
};

std::ostream& operator<<(std::ostream& out, const RejectedCase& c) {
    return out << c.name;
}

class CommandLineRejects : public testing::TestWithParam<RejectedCase> {};

TEST_P(CommandLineRejects, WithAReasonNamingTheOption) {
    const RejectedCase& c = GetParam();
    CommandLine parsed;
    std::string error;
    // Not an ASSERT, so a wrongly accepted row also shows what the reason held.
    EXPECT_FALSE(parseCommandLine(c.args, parsed, error));
    EXPECT_NE(error.find(c.mentions), std::string::npos) << "reason: " << error;
}

// Most rows break one rule each. --start is refused with a capture whichever of the two comes
// first. 1e13 fits a float but lies past the show, while 1e39 exceeds the float range. Floats near
// 381 are about 0.00003 apart, so 380.99999999 would become 381, the end itself.
const RejectedCase kRejected[] = {
    {"render_without_file", {"--render"}, "--render"},
    {"render_odd_height", {"--render", "a.mp4", "--size", "640x481"}, "--size"},
    {"render_from_at_show_end", {"--render", "a.mp4", "--from", "381", "--to", "382"}, "381"},
    {"render_past_show_end", {"--render", "a.mp4", "--to", "381.5"}, "381"},
    {"crf_above_51", {"--render", "a.mp4", "--crf", "52"}, "--crf"},
    {"crf_negative", {"--render", "a.mp4", "--crf", "-1"}, "--crf"},
    {"crf_not_whole", {"--render", "a.mp4", "--crf", "18.5"}, "--crf"},
    {"start_at_show_end", {"--start", "381"}, "--start"},
    {"start_negative", {"--start", "-2"}, "--start"},
    {"start_not_a_number", {"--start", "soon"}, "--start"},
    {"start_with_a_capture", {"--render", "a.mp4", "--start", "10"}, "--start"},
    {"start_with_a_shot", {"--start", "10", "--shot", "5", "a.png"}, "--start"},
    {"show_directory_without_a_shot", {"--in", "copy"}, "--in"},
    {"show_directory_with_a_benchmark", {"--bench", "--in", "copy"}, "--in"},
    {"show_directory_missing", {"--shot", "5", "a.png", "--in"}, "--in"},
    {"second_shot_without_its_file", {"--shot", "5", "a.png", "--shot", "6"}, "--shot"},
    {"second_shot_at_a_negative_time", {"--shot", "5", "a.png", "--shot", "-1", "b.png"}, "--shot"},
    {"shot_with_a_benchmark", {"--shot", "5", "a.png", "--bench"}, "--bench"},
    // Times the show cannot mean, each refused before it narrows to a float.
    {"shot_far_past_the_show", {"--shot", "1e13", "a.png"}, "--shot"},
    {"shot_at_the_show_end", {"--shot", "381", "a.png"}, "--shot"},
    {"shot_past_the_float_range", {"--shot", "1e39", "a.png"}, "--shot"},
    {"shot_not_a_number", {"--shot", "nan", "a.png"}, "--shot"},
    {"shot_infinite", {"--shot", "inf", "a.png"}, "--shot"},
    {"shot_rounding_up_to_the_end", {"--shot", "380.99999999", "a.png"}, "--shot"},
    {"bench_from_past_the_show", {"--bench", "--from", "500", "--to", "600"}, "--from"},
    {"bench_to_past_the_show", {"--bench", "--to", "1e40"}, "--to"},
    {"bench_from_negative", {"--bench", "--from", "-0.5"}, "--from"},
    {"bench_to_infinite", {"--bench", "--to", "inf"}, "--to"},
    {"start_far_past_the_show", {"--start", "1e13"}, "--start"},
    {"frames_without_a_capture", {"--bench", "--frames", "0-9"}, "--frames"},
    {"frames_backwards", {"--render", "a.mp4", "--frames", "9-0"}, "--frames"},
    {"frames_negative", {"--render", "a.mp4", "--frames", "-1-9"}, "--frames"},
    {"frames_one_number", {"--render", "a.mp4", "--frames", "9"}, "--frames"},
    {"frames_not_numbers", {"--render", "a.mp4", "--frames", "a-b"}, "--frames"},
    {"join_without_segments", {"--join", "a.mp4", "--crf", "0"}, "--join"},
    {"join_odd_width", {"--join", "a.mp4", "s.mp4", "--size", "641x480"}, "--size"},
};

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineRejects, testing::ValuesIn(kRejected),
                         [](const testing::TestParamInfo<RejectedCase>& param) { return param.param.name; });

// A segment's frames and a join's segments, with the options around them.
TEST(CommandLineSegments, FramesAndSegmentsAreKeptBesideTheCaptureOptions) {
    CommandLine parsed;
    std::string error;
    ASSERT_TRUE(parseCommandLine({"--render", "s.mp4", "--frames", "600-1199", "--crf", "0"}, parsed, error)) << error;
    EXPECT_EQ(parsed.mode, RunMode::Render);
    // Both numbers are kept as typed: the last stays 1199 and is not turned into a count or an end
    // of 1200.
    EXPECT_EQ(parsed.firstFrame, 600);
    EXPECT_EQ(parsed.lastFrame, 1199);
    EXPECT_EQ(parsed.crf, 0);

    ASSERT_TRUE(parseCommandLine({"--render", "s.mp4"}, parsed, error)) << error;
    // The same object held 600 from the call before, so -1 shows that each parse starts from the
    // defaults and that no range was given.
    EXPECT_EQ(parsed.firstFrame, -1);

    // The first word after --join is the output and the following ones are segments, until the
    // next option: --to ends the list and still takes its own value.
    ASSERT_TRUE(parseCommandLine({"--fps", "30", "--join", "a.mp4", "s0.mp4", "s1.mp4", "--to", "20"}, parsed, error))
        << error;
    EXPECT_EQ(parsed.mode, RunMode::Join);
    EXPECT_EQ(parsed.file, "a.mp4");
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(parsed.segments, (std::vector<std::string>{"s0.mp4", "s1.mp4"}));
    EXPECT_EQ(parsed.fps, 30.0f);
    EXPECT_EQ(parsed.to, 20.0f);
}

// Several --shot and --in options: every shot, in order, in every directory,
// in order; the first shot is also the single shot's time and file.
TEST(CommandLineShots, KeepsEveryShotAndDirectoryInOrder) {
    CommandLine parsed;
    std::string error;
    ASSERT_TRUE(parseCommandLine({"--shot", "1.5", "a.png", "--in", "one", "--size", "96x64", "--shot", "378",
                                  "b.png", "--in", "two"},
                                 parsed, error))
        << error;
    EXPECT_EQ(parsed.mode, RunMode::Shot);
    // Must hold before the elements are indexed below.
    ASSERT_EQ(parsed.shots.size(), 2u);
    EXPECT_EQ(parsed.shots[0].time, 1.5f);
    EXPECT_EQ(parsed.shots[0].file, "a.png");
    EXPECT_EQ(parsed.shots[1].time, 378.0f);
    EXPECT_EQ(parsed.shots[1].file, "b.png");
    // The first shot's time, not overwritten by the later 378.
    EXPECT_EQ(parsed.time, 1.5f);
    EXPECT_EQ(parsed.file, "a.png");
    EXPECT_EQ(parsed.showDirectories, (std::vector<std::string>{"one", "two"}));
    // --size stood between the shots, so options mixed in among them still count.
    EXPECT_EQ(parsed.width, 96);
}

}  // namespace
