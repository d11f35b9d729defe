#include "app/show_directory.h"

#include "core/utf8_path.h"
#include "platform/program_location.h"

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Paths made from the UTF-8 strings the program holds them in.
fs::path pathOf(const std::string& utf8) {
    return pathFromUtf8(utf8);
}

ShowDirectorySearch lastSearch;
bool searched = false;

// The first model and the first picture that start-up loads (the intro's
// chamfered cube and its environment map): a data/ folder holding both is
// this show's. A folder that lacks one could not start the show anyway.
const char* const kFirstLoadedFiles[] = {"chamfer.3ds", "env_chamfer.jpg"};

// True when both names lead to the same directory.
bool sameDirectory(const std::string& a, const std::string& b) {
    std::error_code error;
    return a == b || fs::equivalent(pathOf(a), pathOf(b), error);
}

// True when dir is one of those already looked in.
bool alreadyLookedIn(const ShowDirectorySearch& search, const std::string& dir) {
    for (const std::string& seen : search.lookedIn) {
        if (sameDirectory(seen, dir)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Checked by status alone (links followed), so that nothing in data/ is
// opened before start-up opens it.
bool holdsShowData(const std::string& directory) {
    if (directory.empty()) {
        return false;
    }
    const fs::path data = pathOf(directory) / "data";
    std::error_code error;
    if (!fs::is_directory(data, error)) {
        return false;
    }
    for (const char* name : kFirstLoadedFiles) {
        if (!fs::is_regular_file(data / name, error)) {
            return false;
        }
    }
    return true;
}

// PREFIX/bin -> PREFIX/share/velmorrow, PREFIX/games -> PREFIX/share/games/velmorrow.
std::string installedDataDirectory(const std::string& programDirectory) {
    fs::path program = pathOf(programDirectory).lexically_normal();
    if (!program.has_filename()) {
        program = program.parent_path();  // a trailing separator
    }
    const fs::path prefix = program.parent_path();
    if (program.is_relative() || prefix == program) {
        return "";
    }
    if (program.filename() == "bin") {
        return (prefix / "share" / "velmorrow").u8string();
    }
    if (program.filename() == "games") {
        return (prefix / "share" / "games" / "velmorrow").u8string();
    }
    return "";
}

// The working directory first, then the program's own, then its prefix's share/.
ShowDirectorySearch findShowDirectory(const std::string& workingDirectory, const std::string& programDirectory) {
    ShowDirectorySearch search;
    for (const std::string& candidate :
         {workingDirectory, programDirectory, installedDataDirectory(programDirectory)}) {
        if (candidate.empty() || alreadyLookedIn(search, candidate)) {
            continue;
        }
        search.lookedIn.push_back(candidate);
        if (holdsShowData(candidate)) {
            search.found = true;
            search.directory = candidate;
            break;
        }
    }
    return search;
}

// "velmorrow: no data/ folder in A or in B or in C holds the show's
// chamfer.3ds and env_chamfer.jpg", every directory looked in.
std::string missingDataMessage(const ShowDirectorySearch& search) {
    std::string message = "velmorrow: no data/ folder";
    if (search.lookedIn.empty()) {
        return message + ": neither the working directory nor the program's directory is known";
    }
    for (size_t i = 0; i < search.lookedIn.size(); ++i) {
        message += (i == 0 ? " in " : " or in ") + search.lookedIn[i];
    }
    message += " holds the show's ";
    const size_t count = std::size(kFirstLoadedFiles);
    for (size_t i = 0; i < count; ++i) {
        message += std::string(i == 0 ? "" : i + 1 == count ? " and " : ", ") + kFirstLoadedFiles[i];
    }
    return message;
}

// Relative paths are taken from where the user started the program.
std::string anchorUserPath(const std::string& path, const std::string& startDirectory) {
    if (path.empty() || pathOf(path).is_absolute()) {
        return path;
    }
    return (pathOf(startDirectory) / pathOf(path)).lexically_normal().u8string();
}

// Searches, remembers the search and changes to the directory found.
bool enterShowDirectory() {
    std::error_code error;
    const fs::path working = fs::current_path(error);
    lastSearch = findShowDirectory(error ? std::string() : working.u8string(), platform::programDirectory());
    searched = true;
    if (!lastSearch.found) {
        return false;
    }
    fs::current_path(pathOf(lastSearch.directory), error);
    return !error;
}

// The line goes out only after a search that found nothing.
void reportMissingShowData() {
    if (searched && !lastSearch.found) {
        std::fprintf(stderr, "%s\n", missingDataMessage(lastSearch).c_str());
        std::fflush(stderr);
    }
}
