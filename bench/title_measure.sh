# SPDX-License-Identifier: MIT
# Measures the title in a real window under Xvfb with openbox, at the
# default SPEED: how long it stays with no key (the whole song: 6410 passes
# of 2.25 ms, 14.4 s), and how long a key takes to end it (within a pass).
#   bash bench/title_measure.sh [build folder]   (default: build)
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
SOURCE=$(dirname "$HERE")
BUILD=$(cd "${1:-$SOURCE/build}" && pwd) || { echo "no build folder" >&2; exit 1; }
source "$SOURCE/tests/e2e/sdl_common.bash" "$BUILD/run" "$SOURCE"

if command -v openbox >/dev/null 2>&1; then
  openbox >"$WORK/openbox.log" 2>&1 &
  OPENBOX_PID=$!
  trap 'kill "$OPENBOX_PID" 2>/dev/null; cleanup' EXIT
  sleep 0.5
fi
echo "SPEED $(cat SPEED)"

# picture_times: the times (ms after start) of the pictures the program made.
picture_times() { grep -o 'new picture [0-9.]* ms' "$WORK/stderr.txt" | awk '{print $3}'; }

echo "== the title with no key"
start periwoxs
wait_for 30 bash -c "[ \$(grep -c 'new picture' '$WORK/stderr.txt') -ge 2 ]" || fail "the title did not end within 30 s"
read -r title prompt < <(picture_times | head -n2 | tr '\n' ' ')
awk -v a="$title" -v b="$prompt" 'BEGIN {printf "title shown for %.3f s (from its picture to the prompt; designed 14.42 s)\n", (b - a) / 1000}'
kill -TERM "$PROGRAM_PID"
finish 10

echo "== a key at the title (5 runs)"
for run in 1 2 3 4 5; do
  start periwoxs
  sleep "$((run % 3 + 2)).$((run * 17 % 10))"
  keys space
  wait_for 5 bash -c "[ \$(grep -c 'new picture' '$WORK/stderr.txt') -ge 2 ]" || fail "the key did not end the title"
  arrived=$(grep -o 'key arrived [0-9.]* ms' "$WORK/stderr.txt" | head -n1 | awk '{print $3}')
  prompt=$(picture_times | sed -n 2p)
  awk -v a="$arrived" -v b="$prompt" 'BEGIN {printf "%.2f\n", b - a}'
  kill -TERM "$PROGRAM_PID"
  finish 10
done >"$WORK/key.txt"
echo "key to the prompt's picture (ms): $(tr '\n' ' ' <"$WORK/key.txt")(a pass is 2.25 ms)"
