#!/usr/bin/env bash
# Installs what is missing, builds, then runs every test under a virtual X
# display. The exit status is the tests'. Skipped tests are named with their
# reasons; under CI (the variable CI set) any skipped test fails the run.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/scripts/setup.sh" all
cd "$root/build"
results="$root/build/Testing/results.xml"
mkdir -p "$(dirname "$results")"
rm -f "$results"
# Tests that need a real X server (the setup dialog, the show window) find it
# through DISPLAY; the rest render offscreen and need none.
status=0
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --output-on-failure --timeout 900 -j "$(nproc)" --output-junit "$results" "$@" || status=$?
under_ci=()
case "${CI:-}" in
''|false|0) ;;
*) under_ci=(--fail) ;;
esac
python3 "$root/scripts/report_skips.py" "$results" "${under_ci[@]}" || { [ "$status" != 0 ] || status=1; }
exit "$status"
