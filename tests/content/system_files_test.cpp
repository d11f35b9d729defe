// The system files the generator reads: when one is missing, the build says
// which Debian package brings it.
#include "content/art/lettering.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The package dpkg says owns each path (one query: dpkg reads its whole file
// lists each time), keyed by path; a path no installed package owns is absent.
std::map<std::string, std::string> owningPackages(const std::vector<std::string>& paths) {
    std::string command = "dpkg-query -S";
    for (const std::string& path : paths) {
        command += " '" + path + "'";
    }
    command += " 2>/dev/null";
    std::map<std::string, std::string> owners;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) {
        return owners;
    }
    char line[1024];
    while (std::fgets(line, sizeof line, pipe.get())) {
        std::string answer(line);  // "pkg: path" or "pkg:arch: path"
        const size_t separator = answer.find(": ");
        if (separator == std::string::npos) {
            continue;
        }
        std::string package = answer.substr(0, separator);
        package = package.substr(0, package.find(':'));
        std::string path = answer.substr(separator + 2);
        path.erase(path.find_last_not_of("\r\n") + 1);
        owners[path] = package;
    }
    return owners;
}

TEST(SystemFiles, EveryFontThisBuildReadsIsThere) {
    EXPECT_TRUE(art::missingFonts().empty()) << art::missingFonts().front();
}

// The package each message names is the one that really installs the file
// (dpkg knows: the build machine has them all).
TEST(SystemFiles, EachFontNamesThePackageThatInstallsIt) {
    std::vector<std::string> paths;
    for (art::Font font : art::kAllFonts) {
        paths.push_back(art::fontPath(font));
    }
    const auto owners = owningPackages(paths);
    for (art::Font font : art::kAllFonts) {
        const std::string path = art::fontPath(font);
        const std::string package = owners.count(path) ? owners.at(path) : "";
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
