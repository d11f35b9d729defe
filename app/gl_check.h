// GL error checks: in debug builds a GL error stops the program at the frame
// step that caused it; release builds skip the query (it stalls the pipeline).
#pragma once

#ifdef VELMORROW_GL_CHECKS
// Aborts with `where` and the error code when GL has recorded an error.
void checkGlErrors(const char* where);
#else
inline void checkGlErrors(const char*) {}
#endif
