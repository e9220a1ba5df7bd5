#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the .deb from the build and runs lintian on it: no error and no
# warning (informational and pedantic notes are shown, not counted). Skips,
# with status 77, where lintian is not installed.
#
#   lintian_test.sh BUILD_DIR
set -u
build_dir=$(cd "$1" && pwd)
if ! command -v lintian >/dev/null; then
  echo "SKIP: lintian is not installed (apt-get install lintian)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build_dir/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { echo "FAIL: cpack: $(cat "$work/cpack.log")" >&2; exit 1; }
debs=("$work"/out/periwoxs_*.deb)
[ -f "${debs[0]}" ] || { echo "FAIL: cpack made no periwoxs_*.deb" >&2; exit 1; }

# --fail-on error,warning: any E: or W: tag fails the test; lintian's note
# about running as root is no tag.
lintian --fail-on error,warning --display-info "${debs[0]}" 2>&1 | grep -v '^running with root privileges' |
  tee "$work/lintian.txt"
status=${PIPESTATUS[0]}
[ "$status" = 0 ] || { echo "FAIL: lintian reports errors or warnings (status $status)" >&2; exit 1; }
echo "ok: lintian accepts $(basename "${debs[0]}")"
