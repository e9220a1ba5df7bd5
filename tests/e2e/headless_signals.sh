#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SIGTERM and SIGINT end a headless run as a scripted close does: status 0,
# the trace with its end line, the sound log and the snapshots whole. A
# second signal ends a run that does not end on the first at once.
source "$(dirname "$0")/headless_lib.bash"
cp "$run_dir/SPEED" .

# An event far ahead keeps the run going until the signal comes.
printf '100 snapshot title\n200 key 1\n1000000000 key x\n' >long.script
for signal in TERM INT; do
  rm -f trace.txt sound.log title.png title.txt
  set -m  # its own process group: a background job would ignore SIGINT
  "$run_dir/periwoxs" --headless --script long.script --trace trace.txt --sound-log sound.log >out.txt 2>err.txt &
  pid=$!
  set +m
  for _ in $(seq 100); do [ -s title.txt ] && break; sleep 0.05; done
  sleep 0.2
  kill -"$signal" "$pid"
  wait "$pid"
  status=$?
  [ "$status" = 0 ] || fail "SIG$signal: status $status, not 0: $(cat err.txt)"
  [ "$(tail -n 1 trace.txt | cut -f2-)" = "$(printf 'end\t0')" ] || fail "SIG$signal: the trace ends with '$(tail -n 1 trace.txt)'"
  [ "$(tail -c 1 sound.log | od -An -tx1 | tr -d ' ')" = 0a ] || fail "SIG$signal: the sound log ends mid-line"
  [ "$(wc -l <title.txt)" = 25 ] || fail "SIG$signal: title.txt is not whole"
  [ ! -s err.txt ] || fail "SIG$signal: unexpected messages: $(cat err.txt)"
done
