# SPDX-License-Identifier: MIT
# Measures the SDL2 host's CPU while the die rolls, on a desktop like a
# player's: Xvfb at 1920 x 1080 with openbox, SDL's software renderer, sound
# through pulseaudio into a null sink. Per thread, from schedstat, over
# SECONDS (default 10) each:
#   - the die rolling in the default 1280 x 960 window,
#   - the same window minimised,
#   - the die rolling fullscreen (1920 x 1080),
#   - CREDIT.EXE waiting for a key (sound silent): the audio thread alone.
#   bash bench/sdl_die_cpu.sh [build folder] [seconds]
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
SOURCE=$(dirname "$HERE")
BUILD=$(cd "${1:-$SOURCE/build}" && pwd) || { echo "no build folder" >&2; exit 1; }
SECONDS_EACH=${2:-10}
source "$HERE/desktop_common.bash" "$BUILD"

window_size() { xdotool getwindowgeometry "$WINDOW" | awk '/Geometry/ {print $2}'; }

# roll_die ARGS...: starts the game, past the title, one player: the die rolls.
roll_die() {
  start periwoxs "$@"
  keys space
  wait_for 5 grep -q "key 32/57 taken" "$WORK/stderr.txt" || fail "the title did not take the key"
  sleep 0.5
  keys 1
  # The board is drawn, then the die rolls until a key.
  sleep 3
}

echo "== the die rolling, default window ($SECONDS_EACH s each)"
roll_die
echo "window: $(window_size)"
cpu_over "$SECONDS_EACH" "die rolling, window $(window_size)"
xdotool windowminimize --sync "$WINDOW" 2>/dev/null || xdotool windowminimize "$WINDOW"
sleep 1
echo "window state: $(xprop -id "$WINDOW" _NET_WM_STATE WM_STATE 2>/dev/null | tr '\n' ' ')"
cpu_over "$SECONDS_EACH" "die rolling, window minimised"
stop_program

echo "== the die rolling, fullscreen"
roll_die --fullscreen
echo "window: $(window_size)"
cpu_over "$SECONDS_EACH" "die rolling, fullscreen $(window_size)"
stop_program

echo "== CREDIT.EXE waiting for a key: sound silent"
start CREDIT.EXE
sleep 1
cpu_over "$SECONDS_EACH" "CREDIT.EXE waiting"
stop_program
