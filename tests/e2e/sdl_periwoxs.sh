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
check_page_png screenshot-0001.png
keys 1
sleep 1.5
screenshot screenshot-0002.png
check_page_png screenshot-0002.png
cmp -s screenshot-0001.png screenshot-0002.png && fail "the board did not replace the player prompt"
[ "$(colours screenshot-0002.png)" -ne 0 ] && [ "$(colours screenshot-0002.png)" -lt 4 ] \
  && fail "the board shows only $(colours screenshot-0002.png) colours"
check_window_picture

# Give up, decline another game: the companion replaces the game.
keys Escape
sleep 1
keys n
frames_shown() { [ "$(grep -c "first frame shown" "$WORK/stderr.txt")" -ge "$1" ]; }
wait_for 10 frames_shown 2 || fail "CREDIT.EXE did not show its screen"
WINDOW=$(xdotool search --sync --limit 1 --name "PERIWOX") || fail "no window after the hand-off"
xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
screenshot screenshot-0003.png
check_page_png screenshot-0003.png
keys space
finish 10
[ "$STATUS" = 0 ] || fail "the run ended with status $STATUS after the companion's key"

# SIGTERM while the board is up.
start periwoxs
keys space
sleep 0.3
keys 1
sleep 1
kill -TERM "$PROGRAM_PID"
finish 10
[ "$STATUS" = 0 ] || fail "the game ended with status $STATUS after SIGTERM"

echo "ok: periwoxs in a window, hand-off to CREDIT.EXE"
