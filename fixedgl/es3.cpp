// The ES 3.0 entry-point table, filled from the context's proc-address lookup.
#include "fixedgl/es3.h"

#include <cstdio>

namespace fixedgl {

Es3 es;

// Looks every entry point up by its ES name ("gl" + the member's name).
bool loadEs3(void* (*lookup)(const char* name), Es3& table) {
    Es3 loaded;
#define FIXEDGL_ES_LOAD(name, result, parameters)                                                  \
    loaded.name = reinterpret_cast<result(*) parameters>(lookup("gl" #name));                      \
    if (!loaded.name) {                                                                            \
        std::fprintf(stderr, "velmorrow: the OpenGL ES context has no gl" #name "\n");             \
        return false;                                                                              \
    }
    FIXEDGL_ES_FUNCTIONS(FIXEDGL_ES_LOAD)
#undef FIXEDGL_ES_LOAD
    table = loaded;
    return true;
}

}  // namespace fixedgl
