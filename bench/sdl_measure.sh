# Measures the SDL2 host under Xvfb: CPU while the program waits for a key,
# start-up to the first frame shown, key press to the program taking it,
# and (when built) the frame conversion benchmark.
#   bash bench/sdl_measure.sh [build folder]   (default: build)
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
SOURCE=$(dirname "$HERE")
BUILD=$(cd "${1:-$SOURCE/build}" && pwd) || { echo "no build folder" >&2; exit 1; }
source "$SOURCE/tests/e2e/sdl_common.bash" "$BUILD/run" "$SOURCE"

ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
median() { sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

echo "== CPU while CREDIT.EXE waits for a key (10 s)"
start CREDIT.EXE
sleep 1
# Per thread: ticks from stat, and the exact run time (ns) and runs from schedstat.
thread_ticks() {
  for task in /proc/"$PROGRAM_PID"/task/*; do
    echo "$(basename "$task") $(cat "$task/comm") $(awk '{print $14 + $15}' "$task/stat") $(cut -d' ' -f1,3 "$task/schedstat")"
  done
}
before=$(cpu_ticks "$PROGRAM_PID")
thread_ticks >"$WORK/threads-before.txt"
sleep 10
after=$(cpu_ticks "$PROGRAM_PID")
thread_ticks >"$WORK/threads-after.txt"
awk -v t=$((after - before)) -v hz="$ticks_per_second" \
  'BEGIN {printf "cpu: %.2f %% of one core (%d ticks of 1/%d s in 10 s; target < 1 %%)\n", 100 * t / hz / 10, t, hz}'
join "$WORK/threads-before.txt" "$WORK/threads-after.txt" | awk '
  {ns += $8 - $4; printf "  thread %s %s: %d ticks, %.3f %% exact, %d wake-ups/s\n", $1, $2, $7 - $3, ($8 - $4) / 1e8, ($9 - $5) / 10}
  END {printf "cpu (exact, from schedstat): %.2f %% of one core\n", ns / 1e8}'
keys space
finish 10

echo "== start-up: launch to first frame shown (5 runs)"
for _ in 1 2 3 4 5; do
  launched=$(date +%s%N)
  start CREDIT.EXE
  shown=$(grep -o 'realtime [0-9]*' "$WORK/stderr.txt" | head -n1 | cut -d' ' -f2)
  echo $(((shown - launched) / 1000))
  keys space
  finish 10
done >"$WORK/startup.txt"
echo "start-up: median $(median <"$WORK/startup.txt" | awk '{printf "%.1f", $1 / 1000}') ms," \
  "runs (us): $(tr '\n' ' ' <"$WORK/startup.txt")(target < 150 ms)"

echo "== key press to takeKey at the player prompt (20 keys)"
start periwoxs
keys space
sleep 1.5
for _ in $(seq 20); do
  keys x
  sleep 0.15
done
kill -TERM "$PROGRAM_PID"
finish 10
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
