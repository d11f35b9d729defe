#!/usr/bin/env bash
# The .deb that cpack makes of this build, checked by Debian's own checker:
# lintian with its pedantic checks must report no error and no warning, and
# no hardening tag of any kind (the program is built with Debian's hardening
# flags: hardening-no-bindnow, hardening-no-fortify-functions, ... are info).
# Other tags of the kinds info and pedantic are printed, and do not fail the
# test.
# The package is made in a scratch folder, so the build tree's own .deb and
# CPack's staging folder are left alone.
# Usage: lintian_test.sh CPACK LINTIAN BUILD_DIR
set -u
cpack=$1
lintian=$2
build=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp" >"$tmp/log" 2>&1 || { cat "$tmp/log"; fail "cpack failed"; }
debs=("$tmp"/velmorrow_*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no velmorrow_*.deb"
status=0
"$lintian" --pedantic --display-info --fail-on error,warning "${debs[0]}" >"$tmp/tags" 2>"$tmp/err" || status=$?
cat "$tmp/tags"
[ "$status" = 0 ] || { cat "$tmp/err"; fail "lintian found errors or warnings in $(basename "${debs[0]}") (exit $status)"; }
# Lines like "I: velmorrow: hardening-no-bindnow [usr/games/velmorrow]".
if grep -qE '^[A-Z]: [^ ]+: hardening-' "$tmp/tags"; then
  fail "the program lacks Debian's hardening: $(grep -E '^[A-Z]: [^ ]+: hardening-' "$tmp/tags" | tr '\n' ' ')"
fi
echo PASS
