#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every window game is kept in the state folder as it goes. A game played by
# synthetic keys and killed with SIGKILL is offered at the next start
# ("Continue the game you left? (Y/N)", before the title): y continues it,
# its trace starting with the killed run's; played to the end it is
# finished and not offered again. A window closed mid-game is offered too;
# n sets it aside and starts afresh. Two windows at once keep a game each,
# neither offering the other's. A kept game that cannot be continued is set
# aside with a one-line note, and the game starts afresh.
source "$(dirname "$0")/sdl_common.bash"
cp "$SOURCE_DIR/tests/game/replays/one_player/SPEED" SPEED
kept="$XDG_STATE_HOME/periwoxs"

kill_program() {
  kill "-$1" "$PROGRAM_PID"
  wait "$PROGRAM_PID" 2>/dev/null
  PROGRAM_PID=""
}
games() { find "$kept" -maxdepth 1 -name "$1-*.rec" | sort; }
# The question is up: a picture, and the game not started (its trace empty).
asked() {
  sleep 0.5
  [ ! -s "$1" ] || fail "the game started without asking: $(head -n 2 "$1")"
}

start periwoxs --trace killed.trace --narration killed.narration
to_the_computers_die killed.trace
kill_program KILL
[ "$(games game | wc -l)" = 1 ] || fail "not one kept game: $(ls -a "$kept")"
game=$(games game)
grep -q '^# end' "$game" && fail "the killed game is marked finished"

start periwoxs --trace continued.trace --narration continued.narration
asked continued.trace
grep -q "Continue the game you left?" continued.narration || fail "the question was not narrated: $(cat continued.narration)"
keys y
await_step rollPlayer1Die 2 continued.trace
cmp -s <(head -c "$(stat -c %s killed.trace)" continued.trace) killed.trace ||
  fail "the continued trace does not start with the killed run's: $(diff killed.trace continued.trace | head -5)"
grep -q "timing: continued game caught up" "$WORK/stderr.txt" || fail "no catching up"
sleep 0.3
keys Escape
await_step playAgainWait 1 continued.trace
keys n
await_companion
keys space
finish 10
[ "$STATUS" = 0 ] || fail "the continued run ended with status $STATUS"
[ "$(tail -n 1 "$game")" = "# end" ] || fail "the game played to its end is not finished: $(tail -n 2 "$game")"

# Finished: not offered again (the title comes at once), and filed away.
start periwoxs --trace fresh.trace
await_step titleScreen 1 fresh.trace
[ "$(games finished | wc -l)" = 1 ] || fail "the finished game was not filed: $(ls -a "$kept")"
# Closed mid-game (a stop signal, as closing the window): offered again.
keys Return
await_step askPlayerCount 1 fresh.trace
kill_program TERM
start periwoxs --trace again.trace
asked again.trace
# A second window meanwhile neither offers nor touches the first's game.
first_pid=$PROGRAM_PID
: >"$WORK/stderr2.txt"
./periwoxs --trace second.trace 2>"$WORK/stderr2.txt" &
second_pid=$!
wait_for 10 grep -qs $'\ttitleScreen\t' second.trace || fail "the second window asked or did not start: $(cat "$WORK/stderr2.txt")"
[ "$(games game | wc -l)" = 2 ] || fail "two windows do not keep two games: $(ls -a "$kept")"
kill -KILL "$second_pid"
wait "$second_pid" 2>/dev/null
PROGRAM_PID=$first_pid
xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
keys n
await_step titleScreen 1 again.trace
[ "$(games set-aside | wc -l)" = 1 ] || fail "n did not set the game aside: $(ls -a "$kept")"
kill_program KILL

# A kept game of another version: named in one line and set aside.
for g in $(games game); do mv "$g" "${g%.rec}.old"; done
printf '# periwoxs recording 1\n# version: 0.1\n# time: 12:00:00.00\n# speed: ok "1"\n10 key a\n' >"$kept/game-20000101-000000-1.rec"
start periwoxs --trace damaged.trace
await_step titleScreen 1 damaged.trace
grep -q "game-20000101-000000-1.rec:2: a recording made by version 0.1.*set aside as .*set-aside-20000101-000000-1.rec" \
  "$WORK/stderr.txt" || fail "no note of the game set aside"
[ -f "$kept/set-aside-20000101-000000-1.rec" ] || fail "the damaged game is not kept aside: $(ls -a "$kept")"
kill_program KILL
echo "kept games in the window: all passed"
