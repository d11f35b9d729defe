#!/usr/bin/env bash
# Builds the reader fuzz targets with clang (libFuzzer, ASan, UBSan) straight
# from the reader sources, writes the seed corpus, and runs each target for a
# while over it. Exit status 0 when no target found a fault; 77 (skipped) when
# clang with libFuzzer is not installed.
# Usage: run_fuzz.sh SOURCE_DIR WORK_DIR SECONDS_PER_TARGET
set -euo pipefail
src=$1
work=$2
seconds=$3
here="$src/tests/fuzz"

if ! command -v clang++ > /dev/null; then
  echo "clang++ not found: fuzz run skipped"
  exit 77
fi
mkdir -p "$work"
sanitize="-fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined"
common="-std=c++17 -g1 -O1 -I$src"

# Whether program $1 is missing or older than any file it is built from (the
# readers, their headers and this folder, this script included): a run with
# nothing changed builds nothing.
stale() {
  [ ! -e "$1" ] || [ -n "$(find "$src/assets" "$src/core" "$here" -newer "$1" -print -quit)" ]
}
if stale "$work/fuzz_model3ds"; then
  clang++ $common $sanitize -o "$work/fuzz_model3ds" "$here/fuzz_model3ds.cpp" \
    "$src/assets/model3ds.cpp" "$src/assets/array_mesh.cpp" "$src/core/shared.cpp" -lGL
fi
if stale "$work/fuzz_jpeg"; then
  clang++ $common $sanitize -o "$work/fuzz_jpeg" "$here/fuzz_jpeg.cpp" "$src/assets/jpeg_reader.cpp" \
    -DVELMORROW_MAX_JPEG_SIDE=1024 -ljpeg
fi
if stale "$work/make_seeds"; then
  clang++ $common -o "$work/make_seeds" "$here/make_seeds.cpp" -ljpeg
fi

rm -rf "$work/seeds"
"$work/make_seeds" "$work/seeds"
status=0
for target in model3ds jpeg; do
  seeds="$work/seeds/3ds"
  extra=(-dict="$here/model3ds.dict")
  if [ "$target" = jpeg ]; then
    seeds="$work/seeds/jpeg"
    extra=()
  fi
  corpus="$work/corpus_$target"
  mkdir -p "$corpus"
  log="$work/fuzz_$target.log"
  echo "fuzz_$target: ${seconds}s over $(ls "$seeds" | wc -l) seeds (log: $log)"
  if ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
     "$work/fuzz_$target" "${extra[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
     -max_len=65536 -artifact_prefix="$work/crash_${target}_" "$corpus" "$seeds" > "$log" 2>&1; then
    grep -E "^Done [0-9]+ runs" "$log" || tail -n 2 "$log"
  else
    echo "fuzz_$target FOUND A FAULT:"
    grep -E "ERROR|SUMMARY|runtime error|Test unit written" "$log" | head -n 20
    status=1
  fi
done
exit $status
