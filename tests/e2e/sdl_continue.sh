#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A window game against the computer played by synthetic keys, its program
# killed with SIGKILL during the computer's turn, then continued in a new
# window with --continue: the continued trace and digests start with the
# killed run's, the game goes on to the end (Esc, "n", the credits), and the
# recording gone on in the same file replays headless to the continued
# run's trace and pictures, line for line.
source "$(dirname "$0")/sdl_common.bash"
cp "$SOURCE_DIR/tests/game/replays/one_player/SPEED" SPEED

start periwoxs --record game.rec --trace killed.trace --digests killed.digests
to_the_computers_die killed.trace
sleep 0.5
kill -KILL "$PROGRAM_PID"
wait "$PROGRAM_PID" 2>/dev/null
PROGRAM_PID=""
grep -q '^# end' game.rec && fail "the killed run's recording has an end"
events=$(grep -c '^[0-9]' game.rec)
[ "$events" -ge 3 ] || fail "the killed run recorded $events events: $(cat game.rec)"

start periwoxs --continue game.rec --trace continued.trace --digests continued.digests
grep -q "CREDIT\|recording" "$WORK/stderr.txt" && grep -q "periwoxs:" "$WORK/stderr.txt" && fail "messages at the start"
await_step rollPlayer1Die 2 continued.trace
cmp -s <(head -c "$(stat -c %s killed.trace)" continued.trace) killed.trace ||
  fail "the continued trace does not start with the killed run's: $(diff killed.trace continued.trace | head -5)"
cmp -s <(head -c "$(stat -c %s killed.digests)" continued.digests) killed.digests ||
  fail "the continued digests do not start with the killed run's"
sleep 0.3
keys Escape
await_step playAgainWait 1 continued.trace
keys n
await_companion
keys space
finish 10
[ "$STATUS" = 0 ] || fail "the continued run ended with status $STATUS"
[ "$(tail -n 1 game.rec)" = "# end" ] || fail "the recording gone on does not end with the run: $(tail -n 2 game.rec)"
[ "$(grep -c '^# periwoxs recording' game.rec)" = 1 ] || fail "a second header: $(cat game.rec)"

mkdir elsewhere
cp periwoxs CREDIT.EXE elsewhere/
(cd elsewhere && ./periwoxs --headless --script ../game.rec --trace trace.txt --digests digests.txt) \
  2>headless_err.txt || fail "the headless replay: $(cat headless_err.txt)"
diff continued.trace elsewhere/trace.txt >trace.diff || fail "the headless trace differs: $(head -n 8 trace.diff)"
diff continued.digests elsewhere/digests.txt >digests.diff ||
  fail "the headless pictures differ: $(head -n 8 digests.diff)"
echo "continue in the window: all passed"
