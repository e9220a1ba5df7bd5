#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SIGTERM, SIGINT and SIGHUP (the terminal closed) end a headless run as a
# scripted close does: status 0, the trace with its end line, the sound log,
# the recording (to its end line) and the snapshots whole. A second signal
# ends a run that does not end on the first at once.
source "$(dirname "$0")/headless_lib.bash"
cp "$run_dir/periwoxs" "$default_speed" .

# A die turning until an event far ahead keeps the run going until the
# signal comes (a wait that only waits would be over at once): at SPEED 200
# its faces take the most computing, so the longest such wait the run
# allows lasts seconds.
echo 200 >SPEED
printf '100 snapshot title\n200 key 1\n300 key 1\n900000000 key x\n' >long.script
for signal in TERM INT HUP; do
  rm -f trace.txt sound.log title.png title.txt run.rec
  set -m  # its own process group: a background job would ignore SIGINT
  ./periwoxs --headless --script long.script --trace trace.txt --sound-log sound.log --record run.rec \
    >out.txt 2>err.txt &
  pid=$!
  set +m
  for _ in $(seq 100); do [ -s title.txt ] && break; sleep 0.05; done
  sleep 0.2
  kill -0 "$pid" 2>/dev/null || fail "SIG$signal: the run ended before the signal: $(cat err.txt)"
  kill -"$signal" "$pid"
  wait "$pid"
  status=$?
  [ "$status" = 0 ] || fail "SIG$signal: status $status, not 0: $(cat err.txt)"
  [ "$(tail -n 1 trace.txt | cut -f2-)" = "$(printf 'end\t0')" ] || fail "SIG$signal: the trace ends with '$(tail -n 1 trace.txt)'"
  [ "$(tail -c 1 sound.log | od -An -tx1 | tr -d ' ')" = 0a ] || fail "SIG$signal: the sound log ends mid-line"
  [ "$(wc -l <title.txt)" = 25 ] || fail "SIG$signal: title.txt is not whole"
  [ "$(tail -n 1 run.rec)" = "# end" ] || fail "SIG$signal: the recording ends with '$(tail -n 1 run.rec)'"
  [ ! -s err.txt ] || fail "SIG$signal: unexpected messages: $(cat err.txt)"
done

# With a sound file too, a stop stops at once: the die turns for many
# minutes of virtual time, the signal comes a second in. The file holds the
# sound up to where the game stopped, its header matching it.
printf '0 key Space\n100 key 1\n@rollPlayer1Die+900000000 key Space\n' >roll.script
for signal in TERM INT; do
  rm -f trace.txt sound.wav
  set -m
  ./periwoxs --headless --script roll.script --trace trace.txt --wav sound.wav >out.txt 2>err.txt &
  pid=$!
  set +m
  sleep 1
  kill -0 "$pid" 2>/dev/null || fail "SIG$signal: the run with a sound file ended before the signal: $(cat err.txt)"
  started=$(date +%s%N)
  kill -"$signal" "$pid"
  wait "$pid"
  status=$?
  took_ms=$((($(date +%s%N) - started) / 1000000))
  [ "$status" = 0 ] || fail "SIG$signal with a sound file: status $status, not 0: $(cat err.txt)"
  [ "$took_ms" -lt 2000 ] || fail "SIG$signal with a sound file: the run took $took_ms ms to end"
  [ ! -s err.txt ] || fail "SIG$signal with a sound file: unexpected messages: $(cat err.txt)"
  size=$(stat -c %s sound.wav)
  riff=$(od -An -tu4 -j4 -N4 sound.wav | tr -d ' ')
  data=$(od -An -tu4 -j40 -N4 sound.wav | tr -d ' ')
  [ "$riff" = $((size - 8)) ] && [ "$data" = $((size - 44)) ] ||
    fail "SIG$signal: sound.wav has $size bytes, its header says $riff (RIFF) and $data (data)"
  end_ms=$(tail -n 1 trace.txt | cut -f1)
  [ "$(tail -n 1 trace.txt | cut -f2-)" = "$(printf 'end\t0')" ] || fail "SIG$signal: the trace ends with '$(tail -n 1 trace.txt)'"
  # 48 samples of 2 bytes a millisecond, to the game's last millisecond.
  [ $((data / 96)) = "$end_ms" ] || fail "SIG$signal: sound.wav holds $((data / 96)) ms, the game stopped at $end_ms ms"
done
