#include "platform/console.h"

namespace platform {

// A Linux program inherits its terminal's standard streams as they are.
void useStartingConsole() {}

}  // namespace platform
