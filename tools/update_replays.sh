#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Records the expected files of the game's replay cases anew from a build.
# Read what changed (git diff) before committing it: the trace and the sound
# log must still say what the game should do.
#
# Usage: tools/update_replays.sh [BUILD_DIR] [CASE ...]
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build}
[ $# -gt 0 ] && shift
cmake --build "$build_dir" --target periwoxs credit
bash "$source_dir/tests/e2e/game_replays.sh" "$build_dir/run" "$source_dir" "$@" --record
