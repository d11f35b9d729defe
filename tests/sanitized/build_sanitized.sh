#!/usr/bin/env bash
# Builds the program with AddressSanitizer and UndefinedBehaviorSanitizer into
# its own build directory (configured once, then rebuilt incrementally), with
# the same compilers as the main build. Neither tests nor content are built
# there: the sanitized program runs over the main build's data. Line tables
# (-g1) are all a report's stack needs to name file and line, and build a
# quarter faster than full debug information.
# Usage: build_sanitized.sh SOURCE_DIR BUILD_DIR CXX CC [COMPILER_LAUNCHER]
set -euo pipefail
src=$1
build=$2
cxx=$3
cc=$4
launcher=${5:-}

sanitize="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$src" -B "$build" \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" \
    ${launcher:+-DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" -DCMAKE_C_COMPILER_LAUNCHER="$launcher"} \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" \
    -DCMAKE_CXX_FLAGS="$sanitize" -DCMAKE_C_FLAGS="$sanitize" \
    -DCMAKE_EXE_LINKER_FLAGS="$sanitize" \
    -DVELMORROW_BUILD_TESTS=OFF -DVELMORROW_BUILD_CONTENT=OFF > /dev/null
fi
cmake --build "$build" --target velmorrow --parallel "$(nproc)"
