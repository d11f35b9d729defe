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

TEST(Generator, TwoRunsWriteIdenticalFiles) {
    fs::path first = freshDirectory("a"), second = freshDirectory("b");
    for (const fs::path& dir : {first, second}) {
        std::string command = std::string(VELMORROW_CONTENT_GENERATOR) + " " + dir.string() + " > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    int files = 0;
    for (const auto& entry : fs::directory_iterator(first)) {
        fs::path twin = second / entry.path().filename();
        ASSERT_TRUE(fs::exists(twin)) << twin;
        EXPECT_EQ(readAll(entry.path()), readAll(twin)) << entry.path().filename();
        ++files;
    }
    EXPECT_EQ(files, 69);
    // The build's own data/ came from the same generator.
    for (const auto& entry : fs::directory_iterator(first)) {
        fs::path built = fs::path(VELMORROW_SHOW_DIR) / "data" / entry.path().filename();
        EXPECT_EQ(readAll(entry.path()), readAll(built)) << built;
    }
    fs::remove_all(first);
    fs::remove_all(second);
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
