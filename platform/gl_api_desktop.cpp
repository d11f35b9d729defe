// The desktop program draws with the system's OpenGL 1.1 directly: the
// default context serves it and there is nothing to start.
#include "platform/gl_api.h"

namespace platform {

bool requestGlApi() {
    return true;
}

bool startGlApi() {
    return true;
}

void stopGlApi() {}

}  // namespace platform
