// The console in a browser: the page prints standard output and error itself.
#include "platform/console.h"

namespace platform {

// The page shows what the program prints; nothing needs doing.
void useStartingConsole() {}

}  // namespace platform
