// The system files the generator reads: when one is missing, the build says
// which Debian package brings it.
#include "content/art/lettering.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

// The package dpkg says owns `path`, or "" when no installed package does.
std::string owningPackage(const std::string& path) {
    const std::string command = "dpkg-query -S '" + path + "' 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) {
        return "";
    }
    char line[512] = {};
    if (!std::fgets(line, sizeof line, pipe.get())) {
        return "";
    }
    std::string answer(line);
    const size_t colon = answer.find(':');  // "pkg: path" or "pkg:arch: path"
    return colon == std::string::npos ? "" : answer.substr(0, colon);
}

TEST(SystemFiles, EveryFontThisBuildReadsIsThere) {
    EXPECT_TRUE(art::missingFonts().empty()) << art::missingFonts().front();
}

// The package each message names is the one that really installs the file
// (dpkg knows: the build machine has them all).
TEST(SystemFiles, EachFontNamesThePackageThatInstallsIt) {
    for (art::Font font : art::kAllFonts) {
        const std::string path = art::fontPath(font);
        const std::string package = owningPackage(path);
        ASSERT_FALSE(package.empty()) << path << " belongs to no installed package";
        const std::string message = art::missingFontMessage(font);
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_NE(message.find("Debian package " + package + " "), std::string::npos)
            << message << " should name " << package;
    }
}

// A folder with only the core package's fonts: just the two extra faces are
// reported, each naming the package that brings them.
TEST(SystemFiles, AFolderWithoutTheExtraFacesReportsExactlyThose) {
    testfiles::ScratchDir folder("velmorrow-fonts");
    ASSERT_FALSE(folder.path().empty());
    for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif-Bold.ttf"}) {
        std::ofstream(folder.path() / file) << "font";
    }
    const auto messages = art::missingFonts(folder.path().string());
    ASSERT_EQ(messages.size(), 2u);
    for (const std::string& message : messages) {
        EXPECT_NE(message.find("fonts-dejavu-extra"), std::string::npos) << message;
        EXPECT_NE(message.find(folder.path().string()), std::string::npos) << message;
    }
    EXPECT_NE(messages[0].find("DejaVuSansCondensed-Bold.ttf"), std::string::npos) << messages[0];
    EXPECT_NE(messages[1].find("DejaVuSans-ExtraLight.ttf"), std::string::npos) << messages[1];
    EXPECT_EQ(art::missingFonts("/nonexistent-font-folder").size(), std::size(art::kAllFonts));
}

}  // namespace
