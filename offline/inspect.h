// velmorrow --inspect FILE: what the program's own readers make of a picture
// or model file, for content work and bug reports.
#pragma once

#include <string>

// Prints one summary of a .jpg or .3ds file on stdout and returns 0, or one
// "error: REASON" line and returns 1 when the reader refuses the file.
int runInspect(const std::string& file);
