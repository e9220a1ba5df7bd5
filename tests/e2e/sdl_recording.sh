#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A whole game of two players played in a real window under a window manager,
# by synthetic keys and clicks: keys typed ahead while a token moves, quick
# clicks for player 2's die, "n" hands over to CREDIT.EXE, whose key ends the
# run. A plain window game (no option but --trace and --digests, which only
# write what it does): every window game runs on the game's own time and is
# kept as it goes, and its recording replayed headless gives the same trace
# and the same pictures, line for line. Then --replay plays it back in the
# window, and Esc stops watching.
source "$(dirname "$0")/sdl_common.bash"
cp "$SOURCE_DIR/tests/game/replays/two_players/SPEED" SPEED
if command -v openbox >/dev/null 2>&1; then
  openbox >/dev/null 2>&1 &
  WM_PID=$!
  trap 'kill "$WM_PID" 2>/dev/null; cleanup' EXIT
  sleep 0.3
fi

start periwoxs --trace window_trace.txt --digests window_digests.txt
# Answer each step as it is entered (the trace is written as it goes); a
# step that waits for an answer typed ahead gets one after a while if that
# was not taken.
answer() {
  case $1 in
    titleScreen) xdotool key --delay 0 Return 2 ;; # "2" typed ahead for the player count
    askPlayerCount) [ "$2" = again ] && keys 2 ;;
    # Every third die of player 1 typed ahead (a die stopped at once shows
    # the same face each time), the others answered as they roll.
    rollPlayer1Die) [ "$2" = again ] || [ $((rounds % 3)) != 1 ] && keys space ;;
    rollPlayer2Die) xdotool mousemove --window "$WINDOW" 20 20 click 1 ;; # a quick click, on the picture
    player2Move)
      rounds=$((rounds + 1))
      [ $((rounds % 3)) = 1 ] && keys space
      ;;
    playAgainWait) keys n ;;
  esac
}
seen=0
rounds=0
since=$SECONDS
deadline=$((SECONDS + 120))
while ! grep -q $'\texec\t' window_trace.txt; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the game did not end within 120 s: $(tail -n 3 window_trace.txt)"
  lines=$(wc -l <window_trace.txt)
  step=$(tail -n 1 window_trace.txt | cut -f2)
  if [ "$lines" -gt "$seen" ]; then
    seen=$lines
    since=$SECONDS
    answer "$step" first
  elif [ $((SECONDS - since)) -ge 2 ]; then
    since=$SECONDS
    answer "$step" again
  fi
  sleep 0.02
done
await_companion
keys space
finish 10
[ "$STATUS" = 0 ] || fail "the recorded run ended with status $STATUS"
# The game as the window kept it.
kept=$(find "$XDG_STATE_HOME/periwoxs" -maxdepth 1 -name 'game-*.rec')
[ "$(echo "$kept" | wc -w)" = 1 ] || fail "not one kept game: $(ls -a "$XDG_STATE_HOME/periwoxs")"
cp "$kept" game.rec

[ "$(head -n 1 game.rec)" = "# periwoxs recording 1" ] && grep -qx "# host: window" game.rec ||
  fail "not a recording: $(head -n 5 game.rec)"
[ "$(tail -n 1 game.rec)" = "# end" ] || fail "the recording does not end with the run: $(tail -n 2 game.rec)"
grep -q " mouse 1$" game.rec && grep -q " mouse 0$" game.rec || fail "no click recorded: $(cat game.rec)"
# Keys typed ahead: player 1's die while player 2's token moves.
sort -m -n -k1,1 <(awk '/^[0-9]/ && $2 == "key" { print $1, "key" }' game.rec) \
  <(awk -F'\t' '{ print $1, $2 }' window_trace.txt) |
  awk '$2 == "key" && step == "player2Move" { found = 1 } $2 != "key" { step = $2 } END { exit !found }' ||
  fail "no key typed ahead: $(head -n 12 game.rec)"
grep -q $'\tend\t' window_trace.txt || fail "the window's trace has no end: $(tail -n 2 window_trace.txt)"

# Replayed headless, in a folder whose SPEED says otherwise: the same game.
mkdir elsewhere
cp periwoxs CREDIT.EXE elsewhere/
echo 1 >elsewhere/SPEED
(cd elsewhere && ./periwoxs --headless --script ../game.rec --trace trace.txt --digests digests.txt --wav sound.wav) \
  2>headless_err.txt || fail "the headless replay: $(cat headless_err.txt)"
diff window_trace.txt elsewhere/trace.txt >trace.diff || fail "the headless trace differs: $(head -n 8 trace.diff)"
diff window_digests.txt elsewhere/digests.txt >digests.diff ||
  fail "the headless pictures differ: $(head -n 8 digests.diff)"

# Watched again in the window at its pace: the same trace and sound up to
# where Esc stopped it, a second or so in (keys other than Esc count for
# nothing).
start periwoxs --replay game.rec --trace watched.txt --wav watched.wav
title=$(xdotool getwindowname "$WINDOW")
[ "$title" = "OFF TO PERIWOX's HOUSE - watching the recording game.rec (Esc stops)" ] ||
  fail "watching shows no sign of it in the title bar: $title"
keys space 1 2 Return
sleep 1.5
keys Escape
finish 10
[ "$STATUS" = 0 ] || fail "watching ended with status $STATUS"
watched=$(($(wc -l <watched.txt) - 1))
[ "$watched" -ge 3 ] || fail "watching showed too little: $(cat watched.txt)"
head -n "$watched" watched.txt | cmp -s - <(head -n "$watched" window_trace.txt) ||
  fail "watching differs from the game: $(diff <(head -n "$watched" window_trace.txt) watched.txt | head -n 6)"
heard=$(($(stat -c %s watched.wav) - 44))
[ "$heard" -gt 48000 ] || fail "watching made too little sound ($heard bytes)"
cmp -s -i 44 -n "$heard" watched.wav elsewhere/sound.wav || fail "the sound watched is not the game's"
# A recording of another version is refused in one line, before a window.
printf '# periwoxs recording 1\n# version: 0.1\n' >old.rec
./periwoxs --replay old.rec >out.txt 2>err.txt
status=$?
[ "$status" = 2 ] && [ "$(wc -l <err.txt)" = 1 ] && grep -q "old.rec:2: a recording made by version 0.1" err.txt ||
  fail "another version's recording: status $status, $(cat err.txt)"
echo "ok: a window game recorded, replayed headless and watched"
