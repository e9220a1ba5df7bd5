#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A click with no hold time (press and release at the same moment, between two
# polls of the die loop) stops player 1's die, as the left button does.
source "$(dirname "$0")/headless_lib.bash"
cp "$default_speed" .
printf '100 key Space\n+50 text 1\n@rollPlayer1Die+200 mouse 1\n+0 mouse 0\n+3000 close\n' >click.script
"$run_dir/periwoxs" --headless --script click.script --trace trace.txt 2>err.txt || fail "status $?: $(cat err.txt)"
# player1Move entered with lastKey Enter (0D), the left button's key.
awk -F'\t' '$2 == "player1Move" && $6 == "0D" { found = 1 } END { exit !found }' trace.txt ||
  fail "the click did not stop the die: $(cat trace.txt)"
