#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The title at the default SPEED: 6410 passes of 2.25 ms, twelve tunes that
# start 535 passes apart and never wait for room in the sound queue, so the
# wait lasts exactly its passes (and one 1 us keyboard poll each); a key ends
# it within one pass.
source "$(dirname "$0")/headless_lib.bash"
cp "$default_speed" .
[ "$(cat SPEED)" = 50000 ] || fail "the default SPEED is $(cat SPEED), not 50000"

entered() {  # the time of the first entry into a step, from trace.txt
  awk -F'\t' -v step="$1" '$2 == step { print $1; exit }' trace.txt
}

printf '20000 close\n' >whole.script
"$run_dir/periwoxs" --headless --script whole.script --trace trace.txt --sound-log sound.log 2>err.txt ||
  fail "status $?: $(cat err.txt)"
# 6410 * 2250 us + 6410 * 1 us = 14428.91 ms.
[ "$(entered askPlayerCount)" = 14428 ] || fail "the title lasted $(entered askPlayerCount) ms, not 14428"
tunes=$(awk -F'\t' '$2 == "play"' sound.log | wc -l)
# The twelve tunes whole: 166 entries of the tone queue.
[ "$tunes" = 166 ] || fail "$tunes entries of the title's tunes were played, not 166"

printf '5000 key Space\n+100 close\n' >key.script
"$run_dir/periwoxs" --headless --script key.script --trace trace.txt 2>err.txt || fail "status $?: $(cat err.txt)"
at=$(entered askPlayerCount)
[ "$at" -ge 5000 ] && [ "$at" -le 5003 ] || fail "a key at 5000 ms ended the title at $at ms"
