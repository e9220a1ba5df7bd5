#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What the headless host's extreme cases cost: wall time of runs whose
# virtual time is huge or whose pauses are nil, and the memory of runs given
# files that never end. Each run is cut off after LIMIT seconds (default 60),
# so a build that does not cope shows as "cut off".
#
#   bash bench/headless_extremes.sh [RUN_FOLDER]   (default build/run)
set -u
run_dir=$(cd "${1:-build/run}" && pwd)
limit=${LIMIT:-60}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
default_speed=$(cd "$(dirname "$0")/../apps" && pwd)/SPEED
cp "$run_dir/periwoxs" "$run_dir/CREDIT.EXE" "$default_speed" .
timer=""
[ -x /usr/bin/time ] && timer="/usr/bin/time -f %e:%M -o measured.txt"

measure() {  # label, then the command line
  local label=$1
  shift
  rm -f measured.txt
  local start end status
  start=$(date +%s.%N)
  $timer timeout "$limit" "$@" >out.txt 2>err.txt
  status=$?
  end=$(date +%s.%N)
  local rss="?"
  [ -s measured.txt ] && rss="$(cut -d: -f2 measured.txt | tail -n 1) KB"
  local verdict="status $status"
  [ "$status" = 124 ] && verdict="cut off after $limit s"
  printf '%-48s %8.2f s  %12s max RSS  (%s)\n' "$label" "$(echo "$end - $start" | bc)" "$rss" "$verdict"
}

printf '100 key 1\n200 key 1\n' >die.script
printf '100 key 1\n200 key 1\n5000 close\n' >five.script
printf '500 key 1\n' >rolling.script
printf '500 key x\n' >key.script
printf '999999999999 key 1\n' >far.script
printf '0 key Space\n100 key 1\n@rollPlayer1Die+10000000 key Space\n+1000 close\n' >turning.script

echo 1e30 >SPEED
measure "SPEED 1e30, the first die face's pause" ./periwoxs --headless --script die.script
echo 0 >SPEED
measure "SPEED 0, 5 virtual s (the computer's roll)" ./periwoxs --headless --script five.script
echo -5 >SPEED
measure "SPEED -5, 5 virtual s (the computer's roll)" ./periwoxs --headless --script five.script
cp "$default_speed" SPEED
measure "a rolling die, 10 virtual minutes to the end" ./periwoxs --headless --script rolling.script
measure "a key 999999999999 ms away at the prompt" ./periwoxs --headless --script far.script
measure "the same with --wav (4 GiB of silence, full)" ./periwoxs --headless --script far.script --wav far.wav
rm -f far.wav
measure "a rolling die, 10^7 virtual ms to the key" ./periwoxs --headless --script turning.script
echo 0 >SPEED
measure "SPEED 0, the same (a face every 2 ms)" ./periwoxs --headless --script turning.script
cp "$default_speed" SPEED

mv SPEED SPEED.saved && ln -s /dev/zero SPEED
measure "SPEED a link to /dev/zero" ./periwoxs --headless --script key.script
rm SPEED && mv SPEED.saved SPEED
mv CREDIT.EXE CREDIT.saved && ln -s /dev/zero CREDIT.EXE
measure "CREDIT.EXE a link to /dev/zero" ./periwoxs --headless --script key.script
rm CREDIT.EXE && mv CREDIT.saved CREDIT.EXE
measure "--script /dev/zero" ./periwoxs --headless --script /dev/zero
