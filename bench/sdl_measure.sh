# SPDX-License-Identifier: MIT
# Measures the SDL2 host on a desktop like a player's (Xvfb at 1920 x 1080
# with openbox, SDL's software renderer, pulseaudio into a null sink): CPU
# while the program waits for a key, start-up from launch to the first
# picture shown (with the time of each step on the way), key press to the
# program taking it, and (when built) the frame conversion benchmark.
#   bash bench/sdl_measure.sh [build folder] [start-up runs]
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
SOURCE=$(dirname "$HERE")
BUILD=$(cd "${1:-$SOURCE/build}" && pwd) || { echo "no build folder" >&2; exit 1; }
RUNS=${2:-9}
source "$HERE/desktop_common.bash" "$BUILD"

median() { sort -n | awk '{a[NR] = $1} END {if (NR == 0) print "-"; else print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

echo "== CPU while CREDIT.EXE waits for a key (10 s)"
start CREDIT.EXE
sleep 1
cpu_over 10 "CREDIT.EXE waiting (target < 1 %)"
keys space
finish 10

echo "== start-up: launch to first picture shown ($RUNS runs of CREDIT.EXE)"
: >"$WORK/steps.txt"
for _ in $(seq "$RUNS"); do
  launched=$(date +%s%N)
  start CREDIT.EXE
  # Every step as "name<TAB>ms after launch".
  sed -n 's/^timing: start-up \(.*\) (realtime \([0-9]*\) ns)$/\1\t\2/p; s/^timing: \(first frame shown\).*(realtime \([0-9]*\) ns)$/\1\t\2/p' \
    "$WORK/stderr.txt" | awk -F'\t' -v t0="$launched" '{printf "%s\t%.1f\n", $1, ($2 - t0) / 1e6}' >>"$WORK/steps.txt"
  keys space
  finish 10
done
# The steps in the order of their medians.
awk -F'\t' '{print $1}' "$WORK/steps.txt" | sort -u | while read -r step; do
  values=$(awk -F'\t' -v s="$step" '$1 == s {print $2}' "$WORK/steps.txt")
  printf '%s\t%s\t%s\n' "$(echo "$values" | median)" "$step" "$(echo $values)"
done | sort -n | awk -F'\t' '{printf "  %-26s median %6s ms after launch  (runs: %s)\n", $2, $1, $3}'
echo "start-up: first picture shown median $(awk -F'\t' '$1 == "first frame shown" {print $2}' "$WORK/steps.txt" | median) ms after launch (target < 50 ms)"

echo "== key press to takeKey at the player prompt (20 keys)"
start periwoxs
keys space
sleep 1.5
for _ in $(seq 20); do
  keys x
  sleep 0.15
done
stop_program
grep -o 'key 120/45 taken [0-9]* us' "$WORK/stderr.txt" | awk '{print $4}' >"$WORK/keys.txt"
[ -s "$WORK/keys.txt" ] || fail "no key timings"
echo "key latency: median $(median <"$WORK/keys.txt") us, worst $(sort -n "$WORK/keys.txt" | tail -n1) us" \
  "over $(wc -l <"$WORK/keys.txt") keys (target < 2 ms)"

echo "== frame conversion"
bench=$(find "$BUILD" -name bench_sdl_frame_conversion -type f | head -n1)
if [ -n "$bench" ]; then
  "$bench" --benchmark_filter='convertOnePage/640' 2>/dev/null | grep convertOnePage
else
  echo "(bench_sdl_frame_conversion not built)"
fi
