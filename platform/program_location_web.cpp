// The program's place in a browser: the root of the virtual file system,
// where the page writes the show's data before loading reads it.
#include "platform/program_location.h"

namespace platform {

std::string programDirectory() {
    return "/";
}

}  // namespace platform
