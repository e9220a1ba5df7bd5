# SPDX-License-Identifier: MIT
# A whole game played in a real window under Xvfb with a game controller
# alone (SDL's virtual joystick, worked through PERIWOXS_VIRTUAL_PAD), heard
# through the narration: A ends the title, A chooses 1 player against the
# computer, A stops every die to a win, A plays another game, Back gives it
# up, B leaves, and Start ends the companion. Every button pressed while
# the token walks or the computer plays is thrown away (the next die rolls
# on until A), and B
# at a die gives nothing up. On the way the controller is unplugged and
# plugged in again, and the query buttons and keys answer without stopping
# the die. Every move the window narrates follows from its roll and from
# where the token stood.
source "$(dirname "$0")/sdl_common.bash"

# The title waits 3.5 s for its key, and a game goes quickly.
echo 12000 >SPEED
mkfifo "$WORK/pad"
narration="$WORK/narration.txt"
: >"$narration"
: >"$WORK/stderr.txt"
PERIWOXS_VIRTUAL_PAD="$WORK/pad" ./periwoxs --mute --narration "$narration" 2>"$WORK/stderr.txt" &
PROGRAM_PID=$!
wait_for 10 grep -q "first frame shown" "$WORK/stderr.txt" || fail "periwoxs showed no frame within 10 s"
WINDOW=$(xdotool search --sync --limit 1 --name "PERIWOX") || fail "no window found"
# (Controllers are heard only by the window that has the focus.)
xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
# Held open for the whole run, the companion's too.
exec 4>"$WORK/pad"
pad() { echo "$*" >&4; }

# expect TEXT [SECONDS]: waits until a narration line after the ones seen
# holds TEXT; the lines seen then end with it.
seen=0
expect() {
  local text=$1 seconds=${2:-20} tries line
  tries=$((seconds * 50))
  for _ in $(seq "$tries"); do
    line=$(tail -n +"$((seen + 1))" "$narration" | grep -n -F -m1 -- "$text" | cut -d: -f1)
    if [ -n "$line" ]; then
      seen=$((seen + line))
      return 0
    fi
    sleep 0.02
  done
  fail "the narration did not say \"$text\" within $seconds s; it said last: $(tail -n 5 "$narration")"
}

# said TEXT: waits until any narration line holds TEXT.
said() { wait_for 10 grep -q -F -- "$1" "$narration" || fail "the narration never said \"$1\""; }
# connections_are N: the narration has told N controllers connected.
connections_are() { [ "$(grep -c -F "Game controller connected: " "$narration")" -eq "$1" ]; }

pad attach
said "Game controller connected: Virtual game controller."
expect "Press any key to go on."
pad press a
expect "1 or 2 players?"
pad press a
expect "1 player: you are player 1."

# Query keys and buttons while a die rolls: answered, and the die goes on.
expect "The die is rolling. Press any key to stop it."
keys F2
expect "Player 1 is in the start area, the computer is in the start area. Player 1's turn."
keys F1
expect "Any key or the left mouse button stops the die."
pad press leftshoulder
expect "On the game controller: A stops the die"
keys F3
expect "The die is rolling. Press any key to stop it."
pad press x
expect "The die is rolling. Press any key to stop it."
# B, next to A, gives nothing up.
pad press b
sleep 0.3
[ "$(tail -n 1 "$narration")" = "The die is rolling. Press any key to stop it." ] ||
  fail "a query or B stopped the die: $(tail -n 3 "$narration")"

rolls_told() { grep -c -E "^Player 1 rolled " "$narration"; }
rolls=0
while :; do
  sleep "0.0$((RANDOM % 10))"
  told=$(rolls_told)
  pad press a
  rolls=$((rolls + 1))
  wait_for 5 bash -c "[ \$(grep -c -E '^Player 1 rolled ' '$narration') -gt $told ]" || fail "A did not stop the die: $(tail -n 4 "$narration")"
  # Every button while player 1's token walks: thrown away.
  for button in a b start back; do pad press "$button"; done
  if [ $rolls -eq 3 ]; then
    pad detach
    wait_for 10 grep -q -F "Game controller unplugged: " "$narration" || fail "unplugging was not told"
    pad attach
    wait_for 10 connections_are 2 || fail "plugging in again was not told"
  fi
  [ $rolls -lt 400 ] || fail "no winner after 400 rolls"
  # The computer's turn, or the winner.
  for _ in $(seq 1000); do
    next=$(tail -n +"$((seen + 1))" "$narration" | grep -n -E -m1 "^The computer's turn\.|is visiting Quilloby")
    [ -n "$next" ] && break
    sleep 0.02
  done
  [ -n "$next" ] || fail "the game stopped after roll $rolls: $(tail -n 5 "$narration")"
  seen=$((seen + ${next%%:*}))
  case "$next" in *Quilloby*) break ;; esac
  # Every button while the computer rolls: thrown away. (Its die rolls for
  # seconds, on the clock, unless it starts after second 56.)
  if [ "$(date +%S)" -lt 50 ]; then
    for button in a b start back; do pad press "$button"; done
  fi
  for _ in $(seq 1000); do
    next=$(tail -n +"$((seen + 1))" "$narration" | grep -n -E -m1 "^Player 1's turn, on |is visiting Quilloby")
    [ -n "$next" ] && break
    sleep 0.02
  done
  [ -n "$next" ] || fail "the computer's turn did not end: $(tail -n 5 "$narration")"
  seen=$((seen + ${next%%:*}))
  case "$next" in *Quilloby*) break ;; esac
  told=$(rolls_told)
  sleep 0.3
  [ "$(rolls_told)" = "$told" ] && ! grep -q "^Player 1 gives up" "$narration" ||
    fail "a button pressed during the computer's turn acted at player 1's die: $(tail -n 3 "$narration")"
done

pad press a
expect "A new game, both tokens at the start."
expect "The die is rolling. Press any key to stop it."
pad press back
expect "Player 1 gives up."
expect "Game over."
expect "Play again? Press Y or N."
pad press b
expect "Goodbye. CREDIT.EXE follows."
expect "Thank you for playing. Press any key."
# The companion is a program of its own: the controller is plugged in anew.
WINDOW=$(xdotool search --sync --limit 1 --name "PERIWOX") || fail "no window of the companion found"
xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
pad attach
wait_for 10 connections_are 3 || fail "the companion found no controller"
pad press start
finish 20
[ "$STATUS" = 0 ] || fail "the companion ended with status $STATUS"

# Every move told follows from the roll and from where the token stood.
awk '
  function fail(why) { printf "FAIL: line %d: %s: %s\n", NR, why, $0; bad = 1; exit 1 }
  function square(text) { return text == "start" ? 0 : text + 0 }
  function who(text) { return index(text, "Player 1") == 1 ? 1 : 2 }
  /^A new game,/ { at[1] = 0; at[2] = 0 }
  / rolled [0-9]+: / {
    token = who($0); moves++
    match($0, / rolled [0-9]+: /); die = substr($0, RSTART + 8, RLENGTH - 10) + 0
    n = split(substr($0, RSTART + RLENGTH), w, " ")
    from = square(w[1]); to = w[3]; sub(/[.,]$/, "", to)
    if (from != at[token]) fail("the token was on " at[token])
    if (to != from + die) fail("the roll was " die)
    at[token] = n > 3 ? substr(w[n], 1, length(w[n]) - 1) + 0 : to + 0
  }
  / rolled [0-9]+ but needs / {
    token = who($0); moves++
    match($0, / rolled [0-9]+ /); die = substr($0, RSTART + 8, RLENGTH - 9) + 0
    if (at[token] + die <= 100) fail("a roll of " die " was refused from " at[token])
  }
  / has won and is visiting Quilloby/ { if (at[who($0)] != 100) fail("the winner is on " at[who($0)]) ; won = 1 }
  END { if (!bad && (!won || moves < 10)) { print "FAIL: no whole game told (" moves " rolls)"; exit 1 } }
' "$narration" || fail "the window told moves that do not follow"
echo "PASS: a whole game and the companion by controller alone, $rolls rolls"
