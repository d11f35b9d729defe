# CMake toolchain for the Windows program, cross-built on Debian 12 with
# mingw-w64 (x86_64-w64-mingw32, the posix-thread compilers of
# g++-mingw-w64-x86-64-posix: std::thread and friends need winpthreads).
#
#   cmake -S . -B build-windows \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#     -DCMAKE_PREFIX_PATH="$(scripts/windows-libs.sh | tail -n 1)"
#
# Libraries, headers and packages are looked for only in the MinGW sysroot and
# in the folders of CMAKE_PREFIX_PATH (the prefix that scripts/windows-libs.sh
# fills with SDL2, SDL2_mixer, libjpeg, libpng and zlib); never in the build
# machine's /usr. Programs (generators, windres, pkg-config) come from the
# build machine.
#
# Everything of the compiler's own runtime (libgcc, libstdc++, winpthread) is
# linked statically, so the .exe needs only DLLs that every Windows has.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VELMORROW_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VELMORROW_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELMORROW_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VELMORROW_MINGW_TRIPLE}-windres)
# ar, ranlib, objdump and the rest: CMake takes the compiler's own
# x86_64-w64-mingw32- prefix for them (binutils-mingw-w64-x86-64).

# The compiler's sysroot, then every prefix the configuration was given. A
# prefix has to be a find root as well as a prefix: with the ONLY modes below
# CMake would otherwise look for it under the sysroot.
set(CMAKE_FIND_ROOT_PATH /usr/${VELMORROW_MINGW_TRIPLE})
foreach(prefix IN LISTS CMAKE_PREFIX_PATH)
  list(APPEND CMAKE_FIND_ROOT_PATH "${prefix}")
endforeach()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config: only the prefixes' .pc files, never the build machine's.
set(_velmorrow_pc_dirs "")
foreach(prefix IN LISTS CMAKE_PREFIX_PATH)
  list(APPEND _velmorrow_pc_dirs "${prefix}/lib/pkgconfig")
endforeach()
string(REPLACE ";" ":" _velmorrow_pc_dirs "${_velmorrow_pc_dirs}")
set(ENV{PKG_CONFIG_LIBDIR} "${_velmorrow_pc_dirs}")
set(ENV{PKG_CONFIG_PATH} "")
unset(_velmorrow_pc_dirs)

# Static runtime: -static makes the linker take libgcc, libstdc++ and
# libwinpthread from their .a files; the Windows system libraries have only
# import libraries and stay DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
