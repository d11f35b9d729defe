# Debian's hardening of the Linux program (what dpkg-buildflags gives with
# hardening=+all, and stack clash protection): checked buffer functions,
# stack protector and stack clash probes, a read-only relocation table bound
# at start-up, and a position-independent program. lintian checks the
# package's program for them.
#
# Only for a Linux program: not for the Windows cross build (mingw-w64 would
# need libssp beside the program) nor a WebAssembly one (its linker knows no
# -z now), and not for a sanitizer build, which checks memory its own way
# (AddressSanitizer does not support _FORTIFY_SOURCE).
include_guard(GLOBAL)

if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  return()
endif()

# A position-independent program: -fPIE for every object, -pie for the link
# (Debian's compiler does so by default; said here for any other). Not
# CMake's POSITION_INDEPENDENT_CODE, which compiles the static libraries with
# -fPIC: slower code in a program that links them, for no gain.
add_compile_options(-fPIE)
add_link_options(-pie)

# _FORTIFY_SOURCE needs the optimiser: a Debug build (-O0) would only warn.
add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
add_compile_options(-fstack-protector-strong -fstack-clash-protection -Wformat -Werror=format-security)
add_link_options(LINKER:-z,relro LINKER:-z,now)
