#!/usr/bin/env bash
# Installs what is missing, builds, then runs every test under a virtual X
# display. The exit status is the tests'.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/scripts/setup.sh"
cd "$root/build"
# Tests that need a real X server (the setup dialog, the show window) find it
# through DISPLAY; the rest render offscreen and need none.
exec xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --output-on-failure --timeout 900 -j "$(nproc)" "$@"
