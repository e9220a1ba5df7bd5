#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# With its script used up, a program that only waits for a key ends after 10
# virtual minutes, quickly and with status 0; keys and snapshots on the
# companion's character screen come from the script.
source "$(dirname "$0")/headless_lib.bash"

printf '250 snapshot waiting\n' >wait.script
start=$(date +%s)
"$run_dir/CREDIT.EXE" --headless --script wait.script --trace trace.txt >out.txt 2>err.txt
status=$?
elapsed=$(($(date +%s) - start))
[ "$status" = 0 ] || fail "status $status: $(cat err.txt)"
[ "$elapsed" -lt 30 ] || fail "ten virtual minutes took $elapsed s"
end_ms=$(awk -F'\t' '$2 == "end" { print $1 }' trace.txt)
[ -n "$end_ms" ] || fail "no end line: $(cat trace.txt)"
[ "$end_ms" = 600250 ] || fail "ended at $end_ms ms, not 10 minutes after the last event (600250)"
[ -s waiting.png ] && [ -s waiting.txt ] || fail "no snapshot"

# Every way of waiting for input ends the same way: a die that rolls (its
# faces paced, or at SPEED 0 unpaced), also when the pause is too long for
# virtual time to hold (SPEED 1e30). A run that waits in vain for an event of
# its script says so.
cp "$run_dir/periwoxs" "$run_dir/CREDIT.EXE" .
run_game() {  # SPEED, script text, then what the trace's end line must show
  local speed=$1 script=$2
  echo "$speed" >SPEED
  printf "$script" >game.script
  rm -f trace.txt
  timeout 120 ./periwoxs --headless --script game.script --trace trace.txt >out.txt 2>err.txt
  status=$?
  [ "$status" = 0 ] || fail "SPEED $speed, script '$script': status $status: $(cat err.txt)"
  end_ms=$(awk -F'\t' '$2 == "end" { print $1 }' trace.txt)
  [ -n "$end_ms" ] || fail "SPEED $speed, script '$script': no end line: $(tail -n 3 trace.txt)"
}
run_game 3000 '500 key 1\n'
[ "$end_ms" = 600504 ] || fail "the rolling die's run ended at $end_ms ms, not 600504"
[ ! -s err.txt ] || fail "unexpected messages: $(cat err.txt)"
# The key above ends the title and the prompt waits; here a second key
# answers it, and player 1's die rolls until the idle end.
run_game 3000 '500 key Space\n+500 key 1\n'
grep -qP '^1000\trollPlayer1Die' trace.txt || fail "the die never rolled: $(cat trace.txt)"
[ "$end_ms" = 601000 ] || fail "the rolling die's run ended at $end_ms ms, not 601000"
[ ! -s err.txt ] || fail "unexpected messages: $(cat err.txt)"
run_game 3000 '500 key 1\n@rollPlayer2Die+100 key x\n'
grep -qF "game.script:2: the event never came due: no entry into rollPlayer2Die" err.txt ||
  fail "no warning for the event that never came due: $(cat err.txt)"
run_game 1e30 '100 key 1\n200 key 1\n'
grep -qP '^\d+\trollPlayer1Die' trace.txt || fail "SPEED 1e30: the die never rolled: $(cat trace.txt)"
for speed in 0 -5; do
  run_game "$speed" '100 key 1\n200 key 1\n5000 close\n'
  [ "$end_ms" = 5000 ] || fail "SPEED $speed: ended at $end_ms ms, not at the close"
  grep -qP '^\d+\trollComputerDie' trace.txt || fail "SPEED $speed: the computer never rolled"
done

# The farthest time a script may give, waited for at the prompt: the game
# takes the key at that time and goes on, with a sound file too (full at
# 4 GiB of silence, which it says).
run_game 3000 '999999999999 key 1\n'
grep -qP '^999999999999\tsetUpGraphics' trace.txt || fail "the far-off key did not come at its time: $(cat trace.txt)"
rm -f far.wav
timeout 120 ./periwoxs --headless --script game.script --wav far.wav >out.txt 2>err.txt
status=$?
[ "$status" = 1 ] || fail "the far-off key with a sound file: status $status, not 1: $(cat err.txt)"
grep -qF "far.wav: sound file full (4 GiB)" err.txt || fail "no word of the full sound file: $(cat err.txt)"
rm -f far.wav

# A far-off time while the die rolls (each of its milliseconds computed):
# the run waits for it as long as runs in seconds, then says so and ends.
run_game 50000 '0 key Space\n+100 key 1\n@rollPlayer1Die+999999999999 key Space\n'
grep -qF "game.script:3: the event at 1000000000099 ms is too far off while the game does not pause for it (a die rolling): the run waits at most 1000000 ms so, and ends here" err.txt ||
  fail "no word of the far-off time: $(cat err.txt)"
[ "$end_ms" = 1000126 ] || fail "the far-off time's run ended at $end_ms ms, not 1000126"
