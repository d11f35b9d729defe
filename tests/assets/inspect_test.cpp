// velmorrow --inspect: exactly the summary lines on stdout and status 0, or
// one "error:" line and status 1.
#include "asset_fixtures.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <functional>

using namespace fixtures;

namespace {

// The status stays -1 when the pipe can't be opened or the command doesn't exit normally. No case
// expects -1, so such a run fails the test.
struct InspectRun {
    std::string out;
    int status = -1;
};

// Runs the program's inspect mode on a file; stdout only, stderr discarded.
InspectRun inspect(const std::string& path) {
    InspectRun run;
    // Single quotes let both paths contain spaces, but a single quote inside either path would end
    // the quoting early.
    const std::string command = std::string("'") + VELMORROW_BINARY + "' --inspect '" + path + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[256];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, got);
    // Reached only after reading to the end of the output, so the program can't be left blocked on
    // a full pipe. pclose returns a wait status, from which the exit code must be extracted.
    const int wait = pclose(pipe);
    run.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
    return run;
}

// A triangle object with texture coordinates when mapped is set.
Bytes triangle(const std::string& name, const std::string& material, bool mapped) {
    // An unmapped triangle gets empty bytes here, which add nothing in cat, so the mesh has no
    // 0x4140 chunk at all.
    const Bytes uvs = mapped ? texcoordChunk({{0, 0}, {1, 0}, {0, 1}}) : Bytes{};
    return objectChunk(name, meshChunk(cat({vertexChunk({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}), uvs,
                                            faceChunk({{0, 1, 2, 0}}, faceMaterialChunk(material))})));
}

// One file to inspect. The name serves as both the scratch file name and, with dots replaced, the
// test name; write creates the file and returns false if that fails, which stops the test before
// the program runs.
struct InspectCase {
    const char* name;
    std::function<bool(const std::string& path)> write;
    std::string expectedOut;  // exact stdout, or the start of the error line
    int status;
};

class Inspect : public testing::TestWithParam<InspectCase> {};

TEST_P(Inspect, PrintsWhatTheReadersMakeOfTheFile) {
    const InspectCase& c = GetParam();
    const std::string path = scratchPath(c.name);
    ASSERT_TRUE(c.write(path));
    const InspectRun run = inspect(path);
    EXPECT_EQ(run.status, c.status) << run.out;
    if (c.status == 0) {
        EXPECT_EQ(run.out, c.expectedOut);
    } else {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. It leaves room for an ending that varies, such as a path or the decoder's reason.
        EXPECT_EQ(run.out.rfind(c.expectedOut, 0), 0u) << run.out;
        // One line only.
        ASSERT_FALSE(run.out.empty());
        // The first newline must also be the last character. With empty output both sides would
        // wrap to the same value and match, hence the check for emptiness before it.
        EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;
    }
}

// The missing.3ds case writes nothing yet returns true, so the program itself meets the absent
// file. For broken.jpg only "error: " is compared, which ties the test to no particular decoder
// message.
INSTANTIATE_TEST_SUITE_P(
    Files, Inspect,
    testing::Values(
        InspectCase{"model.3ds",
                    [](const std::string& p) {
                        // The lamp has no mesh chunk but still takes index 1, with zero counts and
                        // an empty material. The third object names a material that no material
                        // chunk defines, so the total stays 1, and the quote in its name is
                        // printed with a backslash.
                        return writeFile(p, modelFile(cat({materialChunk("Skin"), triangle("a", "Skin", true),
                                                           objectChunk("lamp", chunk(0x4600, Bytes(12, 0))),
                                                           triangle("b", "Q\"x", false)})));
                    },
                    "objects 3 materials 1\n"
                    "object 0 vertices 3 faces 1 texcoords 3 material \"Skin\"\n"
                    "object 1 vertices 0 faces 0 texcoords 0 material \"\"\n"
                    "object 2 vertices 3 faces 1 texcoords 0 material \"Q\\\"x\"\n",
                    0},
        InspectCase{"empty.3ds", [](const std::string& p) { return writeFile(p, mainChunk({})); },
                    "objects 0 materials 0\n", 0},
        InspectCase{"colour.jpg", [](const std::string& p) { return writeFlatJpeg(p, 24, 8, 3); }, "jpeg 24 8 3\n",
                    0},
        InspectCase{"grey.jpg", [](const std::string& p) { return writeFlatJpeg(p, 7, 5, 1); }, "jpeg 7 5 1\n", 0},
        InspectCase{"bad_index.3ds",
                    [](const std::string& p) {
                        // With one vertex the only valid index is 0, so index 1 is the smallest
                        // that must be refused.
                        return writeFile(p, modelFile(objectChunk(
                                                "o", meshChunk(cat({vertexChunk({{0, 0, 0}}),
                                                                    faceChunk({{0, 0, 1, 0}})})))));
                    },
                    "error: face index at or above the vertex count\n", 1},
        InspectCase{"zero_length.3ds",
                    [](const std::string& p) { return writeFile(p, mainChunk(chunkWithLength(0x3D3D, 0, {}))); },
                    "error: chunk length below 6\n", 1},
        InspectCase{"broken.jpg", [](const std::string& p) { return writeFile(p, Bytes{0xFF, 0xD8, 0x00, 0x01}); },
                    "error: ", 1},
        InspectCase{"notes.txt", [](const std::string& p) { return writeFile(p, cstr("some notes")); },
                    "error: not a JPEG or 3DS file\n", 1},
        InspectCase{"missing.3ds", [](const std::string&) { return true; }, "error: can't open ", 1}),
    [](const testing::TestParamInfo<InspectCase>& testInfo) {
        // GoogleTest accepts only letters, digits and underscores in these names, so model.3ds
        // becomes model_3ds. Names must still differ after the replacement.
        std::string name = testInfo.param.name;
        for (char& ch : name) {
            if (ch == '.') ch = '_';
        }
        return name;
    });

}  // namespace
