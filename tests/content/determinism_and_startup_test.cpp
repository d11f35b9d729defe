// The generator makes the same bytes on every run, and the show's start-up
// loads everything it made.
#include "app/launch_options.h"
#include "app/loading.h"

#include "support/gl_context.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

fs::path freshDirectory(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("velmorrow-content-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    return dir;
}

}  // namespace

// The build's own data/ came from the same generator: a second run writes
// the same 69 files, byte for byte.
TEST(Generator, TwoRunsWriteIdenticalFiles) {
    const fs::path again = freshDirectory("again");
    std::string command = std::string(VELMORROW_CONTENT_GENERATOR) + " " + again.string() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(again)) {
        const fs::path built = fs::path(VELMORROW_SHOW_DIR) / "data" / entry.path().filename();
        ASSERT_TRUE(fs::exists(built)) << built;
        EXPECT_EQ(readAll(entry.path()), readAll(built)) << built;
        ++files;
    }
    EXPECT_EQ(files, 69);
    fs::remove_all(again);
}

TEST(Generator, RefusesAMissingDirectoryArgument) {
    std::string command = std::string(VELMORROW_CONTENT_GENERATOR) + " > /dev/null 2>&1";
    int status = std::system(command.c_str());
    ASSERT_NE(status, -1);
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

// With every file in place, the loading sequence (every scene's setup step
// over its data files) succeeds, music off.
TEST(Startup, LoadsEveryGeneratedFile) {
    ASSERT_TRUE(testgl::ensureContext());
    ASSERT_EQ(chdir(VELMORROW_SHOW_DIR), 0);
    displaySettings.music = false;
    EXPECT_TRUE(initDemo());
    freeDemo();
}
