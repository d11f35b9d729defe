#!/usr/bin/env bash
# Installs what the show needs, builds the program and generates its content
# (no test suites), and starts the show.
# Arguments go to the program (try ./run.sh --help).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/scripts/setup.sh" show
# From the caller's directory: file names given to --shot and the others are
# the caller's; the program finds its data beside itself.
exec "$root/build/show/velmorrow" "$@"
