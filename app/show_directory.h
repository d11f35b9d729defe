// The show reads "data/..." and "music.mp3" by relative names. They resolve
// against the working directory when it holds this show's data/ folder;
// otherwise the program changes to its own directory (the build's show/, where
// the data is put beside the executable) or, for an installed program, to the
// share/ directory of the prefix it was installed in. The prefix is taken from
// the program's own location, so a moved prefix still finds its data.
//
// A data/ folder is this show's when it holds the first files start-up loads
// (the intro's model and its environment picture): a data/ folder of some
// other program in the working directory is passed over, not taken and then
// failed on.
#pragma once

#include <string>
#include <vector>

struct ShowDirectorySearch {
    bool found = false;
    std::string directory;              // the one whose data/ the show reads
    std::vector<std::string> lookedIn;  // every directory checked, in order
};

// Where an installed program's data lives, from the directory it runs from:
// PREFIX/share/velmorrow for PREFIX/bin, PREFIX/share/games/velmorrow for
// PREFIX/games; empty for a program in any other directory.
std::string installedDataDirectory(const std::string& programDirectory);

// True when directory/data is a folder holding the files the show loads
// first, as files or links to files. Only their names are checked: nothing
// is opened.
bool holdsShowData(const std::string& directory);

// The first of the working directory, the program's directory and
// installedDataDirectory(programDirectory) that holdsShowData; not found
// otherwise. Unknown (empty) and repeated directories are skipped.
ShowDirectorySearch findShowDirectory(const std::string& workingDirectory, const std::string& programDirectory);

// One line for the user naming the directories that were looked in and the
// files that were looked for.
std::string missingDataMessage(const ShowDirectorySearch& search);

// A path the user gave on the command line, made absolute against the
// directory the program was started in (empty and absolute paths unchanged),
// so that it still means the same file after a change of directory.
std::string anchorUserPath(const std::string& path, const std::string& startDirectory);

// Finds the show directory for this run and makes it the working directory.
// Returns false when the show's data/ was not found; the search is kept for
// reportMissingShowData.
bool enterShowDirectory();

// Prints the missing-data line on stderr when the last enterShowDirectory
// found no data/ folder of the show; called before a failed start-up is
// reported.
void reportMissingShowData();
