#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the libFuzzer harnesses of a fuzzing build for a while each.
#
# Usage: run_fuzzers.sh BUILD_DIR SECONDS [JOBS] [HARNESS ...]
#
# Each harness starts from the corpus kept in tests/fuzz/corpus/<name> (with
# the words of tests/fuzz/dict/<name>.dict, where there is one) and grows a
# working copy in BUILD_DIR/fuzz/corpus/<name>. What it finds (crashes, leaks,
# time-outs, with the input) goes to BUILD_DIR/fuzz/findings/<name>/, its log
# to BUILD_DIR/fuzz/<name>.log, and one line per harness (CPU time, last
# status line, findings) to standard output. JOBS harnesses run at a time,
# each on one core at low priority. The exit status is 1 when anything was
# found.
set -u
build_dir=$(cd "$1" && pwd)
seconds=$2
jobs=${3:-2}
shift 3 2>/dev/null || shift $#
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  for dir in "$source_dir"/tests/fuzz/corpus/*/; do harnesses+=("$(basename "$dir")"); done
fi

out="$build_dir/fuzz"
mkdir -p "$out"
run_one() {
  local name=$1
  local program="$build_dir/tests/fuzz/fuzz_$name"
  [ -x "$program" ] || { echo "no harness $program" >&2; return 1; }
  mkdir -p "$out/corpus/$name" "$out/findings/$name"
  local dict=()
  [ -f "$source_dir/tests/fuzz/dict/$name.dict" ] && dict=(-dict="$source_dir/tests/fuzz/dict/$name.dict")
  # -fork keeps going after a finding, so one known fault does not end the run.
  local TIMEFORMAT="%U %S"
  { time nice -n 10 "$program" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=3 \
    -artifact_prefix="$out/findings/$name/" "${dict[@]}" \
    "$out/corpus/$name" "$source_dir/tests/fuzz/corpus/$name" >"$out/$name.log" 2>&1; } 2>"$out/$name.cpu"
  local found cpu
  found=$(find "$out/findings/$name" -type f | wc -l)
  cpu=$(tail -n 1 "$out/$name.cpu" | awk '{printf "%d", $1 + $2}')
  echo "$name: ${cpu} s of CPU; $(grep -a '^#' "$out/$name.log" | tail -n1); $found finding(s) in $out/findings/$name"
  [ "$found" -eq 0 ]
}

status=0
running=0
for name in "${harnesses[@]}"; do
  run_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
