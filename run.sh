#!/usr/bin/env bash
# Installs what is missing, builds, generates the content and starts the show.
# Arguments go to the program (try ./run.sh --help).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/scripts/setup.sh"
cd "$root/build/show"
exec ./velmorrow "$@"
