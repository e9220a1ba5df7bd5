# SPDX-License-Identifier: MIT
# Shared by the SDL2 end-to-end scripts (sourced, not a test of its own):
# a private Xvfb display, a copy of the run folder, and helpers to start a
# program in the window, type at it and check what it shows.
set -u

RUN_DIR=${1:?usage: $0 <run folder> <source folder>}
SOURCE_DIR=${2:-}

fail() {
  echo "FAIL: $*" >&2
  if [ -n "${WORK:-}" ] && [ -f "$WORK/stderr.txt" ]; then
    echo "--- program's standard error:" >&2
    cat "$WORK/stderr.txt" >&2
  fi
  # A display that went away mid-test says why, as far as Xvfb told.
  if [ -n "${XVFB_PID:-}" ] && ! kill -0 "$XVFB_PID" 2>/dev/null; then
    echo "--- Xvfb has ended; its log:" >&2
    tail -n 20 "$WORK/xvfb.log" >&2
  fi
  exit 1
}

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "skipped: Xvfb is not installed"
  exit 0
fi
command -v xdotool >/dev/null 2>&1 || fail "xdotool is needed to type at the window (apt-get install xdotool)"

WORK=$(mktemp -d /tmp/periwoxs-sdl-e2e.XXXXXX)
XVFB_PID=""
PROGRAM_PID=""
cleanup() {
  if [ -n "$PROGRAM_PID" ] && kill -0 "$PROGRAM_PID" 2>/dev/null; then kill -KILL "$PROGRAM_PID" 2>/dev/null; fi
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null; wait "$XVFB_PID" 2>/dev/null; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

# A display of our own: Xvfb picks a free number and writes it to fd 3. It
# never resets: a server resets when its last client leaves, and a program
# started in that moment finds no display (a test that starts one program
# after another ends there often).
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do
  [ -s "$WORK/display" ] && break
  sleep 0.05
done
[ -s "$WORK/display" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
export DISPLAY=":$(head -n1 "$WORK/display")"
# The display named is one that takes a connection before any test starts.
for _ in $(seq 100); do
  xdotool getdisplaygeometry >/dev/null 2>&1 && break
  sleep 0.05
done
xdotool getdisplaygeometry >/dev/null 2>&1 || fail "the display $DISPLAY takes no connection: $(cat "$WORK/xvfb.log")"
export SDL_AUDIODRIVER=dummy
# The window's settings go to the scratch folder, never to the user's own.
export XDG_CONFIG_HOME="$WORK/config"
# So do the games it keeps.
export XDG_STATE_HOME="$WORK/state"
export PERIWOXS_SDL_TIMING=1

mkdir "$WORK/run"
cp -r "$RUN_DIR"/. "$WORK/run/"
# The default SPEED, whatever a player made of the run folder's.
cp "$(dirname "${BASH_SOURCE[0]}")/../../apps/SPEED" "$WORK/run/SPEED"
cd "$WORK/run" || fail "no run folder copy"

# wait_for SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds.
wait_for() {
  local seconds=$1
  shift
  local tries=$((seconds * 20))
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

# start PROGRAM ARGS...: starts it in the window and waits for its first frame.
# (With job control on, the program does not inherit the ignored SIGINT of
# a background job, so it sees Ctrl+C as from a terminal.)
start() {
  : >"$WORK/stderr.txt"
  set -m
  "./$1" "${@:2}" 2>"$WORK/stderr.txt" &
  PROGRAM_PID=$!
  set +m
  wait_for 10 grep -q "first frame shown" "$WORK/stderr.txt" || fail "$1 showed no frame within 10 s"
  WINDOW=$(xdotool search --sync --limit 1 --name "PERIWOX") || fail "no window found"
  xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
}

# finish SECONDS: waits for the program to end; sets STATUS.
finish() {
  local seconds=$1
  wait_for "$seconds" bash -c "! kill -0 $PROGRAM_PID 2>/dev/null" || fail "the program did not end within $seconds s"
  wait "$PROGRAM_PID"
  STATUS=$?
  PROGRAM_PID=""
}

keys() { xdotool key --delay 30 "$@"; }

# await_companion: after the hand-off, waits for CREDIT.EXE's first frame and
# its window, and gives that window the focus (sets WINDOW).
await_companion() {
  frames_shown() { [ "$(grep -c "first frame shown" "$WORK/stderr.txt")" -ge "$1" ]; }
  wait_for 10 frames_shown 2 || fail "CREDIT.EXE did not show its screen"
  WINDOW=$(xdotool search --sync --limit 1 --name "PERIWOX") || fail "no window after the hand-off"
  xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
}

# screenshot NAME [KEY]: PrintScreen (or KEY) in the window, which must write
# NAME (the picture as seen) and NAME-page.png (the page).
screenshot() {
  local name=$1 key=${2:-Print}
  keys "$key"
  wait_for 5 grep -q "saved as $name" "$WORK/stderr.txt" || fail "PrintScreen did not write $name"
  grep -qF "saved as $name, the page itself as ${name%.png}-page.png, in $PWD" "$WORK/stderr.txt" ||
    fail "the screenshot's message names no folder: $(grep 'saved as' "$WORK/stderr.txt")"
  test -s "$name" || fail "$name is empty"
  test -s "${name%.png}-page.png" || fail "${name%.png}-page.png is empty"
}

# check_viewed_png FILE: an 8-bit RGB 1280 x 960 PNG (the picture as seen).
check_viewed_png() {
  local file=$1 header
  header=$(od -An -tx1 -j16 -N10 "$file" | tr -d ' \n')
  # width 1280, height 960, bit depth 8, colour type 2 (RGB)
  [ "$header" = "00000500000003c00802" ] || fail "$file is not a 1280 x 960 RGB picture (header $header)"
}

# check_page_png FILE: an indexed 640 x 350 PNG with more than a blank page.
check_page_png() {
  local file=$1
  [ "$(head -c 8 "$file" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "$file is not a PNG"
  local header
  header=$(od -An -tx1 -j16 -N10 "$file" | tr -d ' \n')
  # width 640, height 350, bit depth 4, colour type 3 (palette)
  [ "$header" = "000002800000015e0403" ] || fail "$file is not a 640 x 350 indexed picture (header $header)"
  [ "$(stat -c %s "$file")" -gt 600 ] || fail "$file looks blank ($(stat -c %s "$file") bytes)"
}

# check_window_picture: what the window really shows (when ImageMagick is
# there): the default 1280 x 960 window with more than one colour.
check_window_picture() {
  command -v import >/dev/null 2>&1 || { echo "note: ImageMagick missing, window picture not checked"; return 0; }
  import -window "$WINDOW" "$WORK/window.png" 2>/dev/null || fail "could not capture the window"
  local size colours
  size=$(identify -format '%wx%h' "$WORK/window.png")
  [ "$size" = "1280x960" ] || fail "window is $size, expected 1280x960"
  colours=$(identify -format '%k' "$WORK/window.png")
  [ "$colours" -ge 2 ] || fail "the window shows a blank picture"
}

# button_centre WINDOW: where to click the lowest button of a dialog, found
# in the window's own picture whatever its fonts and theme: the lowest band of
# rows that differ from the window's background (the colour at its top left
# corner). Prints "X Y WIDTH HEIGHT" in the window's own coordinates.
button_centre() {
  import -window "$1" "$WORK/dialog.png" 2>/dev/null || return 1
  convert "$WORK/dialog.png" -depth 8 txt:- 2>/dev/null | awk -F'[,: ]+' '
    NR == 1 { next }
    {
      colour = $0
      sub(/^[^:]*:/, "", colour)
      if (NR == 2) background = colour
      if (colour != background) {
        marked[$2] = 1
        if (!($2 in left) || $1 < left[$2]) left[$2] = $1
        if ($1 > right[$2]) right[$2] = $1
      }
      if ($2 > last_row) last_row = $2
    }
    END {
      for (bottom = last_row; bottom >= 0 && !(bottom in marked); bottom--) {}
      if (bottom < 0) exit 1
      for (top = bottom; (top - 1) in marked; top--) {}
      x0 = left[bottom]
      x1 = right[bottom]
      for (y = top; y <= bottom; y++) {
        if (left[y] < x0) x0 = left[y]
        if (right[y] > x1) x1 = right[y]
      }
      printf "%d %d %d %d\n", int((x0 + x1) / 2), int((top + bottom) / 2), x1 - x0 + 1, bottom - top + 1
    }'
}

# await_step STEP N TRACE: waits until the trace has entered STEP N times
# (the trace is written as the game goes).
await_step() {
  wait_for 30 bash -c "[ \"\$(grep -c \$'\t$1\t' \"\$0\")\" -ge $2 ]" "$3" || fail "no entry $2 into $1: $(tail -n 3 "$3")"
}

# to_the_computers_die TRACE: from the title, a one-player game played to the
# computer's first die: the title ended, 1, player 1's die stopped.
to_the_computers_die() {
  await_step titleScreen 1 "$1"
  keys Return
  await_step askPlayerCount 1 "$1"
  keys 1
  await_step rollPlayer1Die 1 "$1"
  sleep 0.3
  keys space
  await_step rollComputerDie 1 "$1"
}
