# SPDX-License-Identifier: MIT
# The companion in a real window under Xvfb: it shows its credits, a
# PrintScreen or Ctrl+F5 saves the picture (Alt+Enter and PrintScreen do not reach the
# program), one key ends it with status 0; SIGTERM and
# SIGINT end it with status 0 too; without a display it says so and gives 1.
# Started on its own it keeps no game and offers none: a game left
# unfinished stays the game's to continue.
source "$(dirname "$0")/sdl_common.bash"

mkdir -p "$XDG_STATE_HOME/periwoxs"
left="$XDG_STATE_HOME/periwoxs/game-20000101-000000-1.rec"
printf '# periwoxs recording 1\n# version: %s\n# time: 12:00:00.00\n# speed: ok "1"\n' \
  "$(./periwoxs --version | head -n 1 | awk '{print $2}')" >"$left"
start CREDIT.EXE
[ "$(ls "$XDG_STATE_HOME/periwoxs")" = "$(basename "$left")" ] || fail "the companion kept a game: $(ls "$XDG_STATE_HOME/periwoxs")"
screenshot screenshot-0001.png
check_page_png screenshot-0001-page.png
check_viewed_png screenshot-0001.png
check_window_picture
# A second screenshot, by Ctrl+F5, gets a name of its own.
screenshot screenshot-0002.png ctrl+F5
cmp -s screenshot-0001.png screenshot-0002.png || fail "two screenshots of the same screen differ"
cmp -s screenshot-0001-page.png screenshot-0002-page.png || fail "two pages of the same screen differ"
# The window's own keys never reach the program (any key would end it).
keys alt+Return
sleep 0.3
keys alt+Return
sleep 0.3
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "Alt+Enter or PrintScreen reached the program"
grep -q "timing: key" "$WORK/stderr.txt" && fail "the program took a key it should not see"
keys space
finish 10
[ "$STATUS" = 0 ] || fail "CREDIT.EXE ended with status $STATUS after a key"

for signal in TERM INT; do
  start CREDIT.EXE
  kill -"$signal" "$PROGRAM_PID"
  finish 10
  [ "$STATUS" = 0 ] || fail "CREDIT.EXE ended with status $STATUS after SIG$signal"
done

# No display: one line naming the cause and --headless, status 1.
# (A display number nobody serves: an unset or empty DISPLAY means ":0" to
# the window system, which may be a real server.)
missing=""
for n in $(seq 300 399); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then missing=":$n"; break; fi
done
[ -n "$missing" ] || fail "no free display number to test without a display"
env -u WAYLAND_DISPLAY DISPLAY="$missing" timeout -s KILL 10 ./CREDIT.EXE >"$WORK/out.txt" 2>"$WORK/nodisplay.txt"
status=$?
[ "$status" = 1 ] || fail "without a display the status is $status"
[ "$(wc -l <"$WORK/nodisplay.txt")" = 1 ] || fail "without a display: $(cat "$WORK/nodisplay.txt")"
grep -q -- "--headless" "$WORK/nodisplay.txt" || fail "the no-display message does not suggest --headless"

echo "ok: CREDIT.EXE in a window"
