// End requests in a browser: a page gets no signals. The viewer ends the show
// with Escape (an event of the page) or by leaving the page, which ends the
// program with it.
#include "platform/end_request.h"

namespace platform {

void catchEndRequests() {}

bool endRequested() {
    return false;
}

int endRequestExitStatus() {
    return 128;
}

void endAsRequested() {}

}  // namespace platform
