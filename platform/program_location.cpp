#include "platform/program_location.h"

#include <SDL.h>

namespace platform {

// SDL asks the system (/proc/self/exe on Linux, the module's wide file name
// on Windows) and returns the directory in UTF-8 with a trailing separator
// ('/' or '\\'), which is dropped here.
std::string programDirectory() {
    char* base = SDL_GetBasePath();
    if (base == nullptr) {
        return "";
    }
    std::string directory = base;
    SDL_free(base);
    while (directory.size() > 1 && (directory.back() == '/' || directory.back() == '\\')) {
        directory.pop_back();
    }
    return directory;
}

}  // namespace platform
