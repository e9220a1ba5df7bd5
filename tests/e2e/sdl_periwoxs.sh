# SPDX-License-Identifier: MIT
# The game in a real window under Xvfb: past the title, one player, the board
# on the graphics page; Esc gives up, "n" hands over to CREDIT.EXE in the
# same process and window host, whose key ends the run with status 0. A
# second run ends by SIGTERM on the board, also with status 0.
source "$(dirname "$0")/sdl_common.bash"

# colours FILE: how many colours a picture uses (0 without ImageMagick).
colours() { if command -v identify >/dev/null 2>&1; then identify -format '%k' "$1"; else echo 0; fi; }

start periwoxs
# Any key ends the title (at the prompt it is ignored); then one player.
keys space
wait_for 5 grep -q "key 32/57 taken" "$WORK/stderr.txt" || fail "the title did not take the key"
sleep 0.3
screenshot screenshot-0001.png
check_page_png screenshot-0001-page.png
keys 1
sleep 1.5
screenshot screenshot-0002.png
check_page_png screenshot-0002-page.png
cmp -s screenshot-0001-page.png screenshot-0002-page.png && fail "the board did not replace the player prompt"
[ "$(colours screenshot-0002-page.png)" -ne 0 ] && [ "$(colours screenshot-0002-page.png)" -lt 4 ] \
  && fail "the board shows only $(colours screenshot-0002-page.png) colours"
check_window_picture

# The player makes the window smaller; the companion opens as it was.
xdotool windowsize --sync "$WINDOW" 1000 750 || fail "could not resize the window"
sleep 0.3

# Give up, decline another game: the companion replaces the game.
keys Escape
sleep 1
keys n
await_companion
screenshot screenshot-0003.png
check_page_png screenshot-0003-page.png
window_size() { xdotool getwindowgeometry "$WINDOW" | awk '/Geometry:/ { print $2 }'; }
[ "$(window_size)" = 1000x750 ] || fail "CREDIT.EXE opened at $(window_size), not as the game's window was (1000x750)"
keys space
finish 10
[ "$STATUS" = 0 ] || fail "the run ended with status $STATUS after the companion's key"

# The window's size is kept for the next run, in the settings file.
settings="$XDG_CONFIG_HOME/periwoxs/settings"
grep -qx "width=1000" "$settings" && grep -qx "height=750" "$settings" || fail "the settings file says: $(cat "$settings")"

# SIGTERM while the board is up; the window opens as the last run left it.
start periwoxs
[ "$(window_size)" = 1000x750 ] || fail "the next run opened at $(window_size), not 1000x750"
keys space
sleep 0.3
keys 1
sleep 1
kill -TERM "$PROGRAM_PID"
finish 10
[ "$STATUS" = 0 ] || fail "the game ended with status $STATUS after SIGTERM"

echo "ok: periwoxs in a window, hand-off to CREDIT.EXE"
