#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A short headless game that gives up and hands over to the companion: the
# companion continues the same timeline (trace, snapshots, keys), and the same
# script gives the same files, bit for bit.
source "$(dirname "$0")/headless_lib.bash"
cp "$run_dir/periwoxs" "$run_dir/CREDIT.EXE" "$default_speed" .

cat >game.script <<'SCRIPT'
# one player, give up at the first die, decline another game
@askPlayerCount+100 key 1
@rollPlayer1Die+500 snapshot board
+1 key Esc
@playAgainWait+100 key n
@handOff+200 snapshot credits
+10 key Space
SCRIPT

play() {
  local out=$1
  mkdir -p "$out"
  ./periwoxs --headless --script game.script --time 10:15:29.50 --snapshot-dir "$out" \
    --trace "$out/trace.txt" --sound-log "$out/sound.log" --wav "$out/sound.wav" >"$out/stdout.txt" 2>"$out/stderr.txt"
  echo $? >"$out/status"
}
play first
play second

[ "$(cat first/status)" = 0 ] || fail "status $(cat first/status): $(cat first/stderr.txt)"
[ ! -s first/stderr.txt ] || fail "unexpected messages: $(cat first/stderr.txt)"
for file in trace.txt sound.log sound.wav board.png credits.png credits.txt; do
  [ -s "first/$file" ] || fail "no $file"
  cmp -s "first/$file" "second/$file" || fail "$file differs between two runs of the same script"
done

# The trace runs on through the hand-off: the companion's end comes after the exec.
exec_ms=$(awk -F'\t' '$2 == "exec" { print $1 }' first/trace.txt)
end_line=$(tail -n 1 first/trace.txt)
[ -n "$exec_ms" ] || fail "no exec line in the trace: $(cat first/trace.txt)"
grep -qP "^\d+\texec\tCREDIT.EXE$" first/trace.txt || fail "exec line: $(grep exec first/trace.txt)"
end_ms=$(cut -f1 <<<"$end_line")
[ "$(cut -f2- <<<"$end_line")" = "$(printf 'end\t0')" ] || fail "last trace line: $end_line"
[ "$end_ms" -ge $((exec_ms + 200)) ] && [ "$end_ms" -lt $((exec_ms + 1000)) ] ||
  fail "the companion ended at $end_ms ms, exec was at $exec_ms ms"

# The companion's screen was snapshotted from the same script.
row_found=0
for row in $(seq 1 25); do
  if snapshot_row_text first/credits.txt "$row" | grep -qF '*** KoRu SOFTWARE ***'; then row_found=1; fi
done
[ "$row_found" = 1 ] || fail "the credits snapshot does not show '*** KoRu SOFTWARE ***'"
[ "$(wc -l <first/credits.txt)" = 25 ] || fail "credits.txt does not have 25 lines"
[ ! -e first/board.txt ] || fail "the graphics page snapshot has a .txt"

# The WAV holds the first program's sound up to the hand-off (16-bit mono, 48 kHz).
wav_bytes=$(stat -c %s first/sound.wav)
expected=$((44 + 2 * (exec_ms * 48)))
[ $((wav_bytes - expected)) -ge -2000 ] && [ $((wav_bytes - expected)) -le 2000 ] ||
  fail "sound.wav has $wav_bytes bytes, expected about $expected"

# A file of the game that could not be written keeps the run's status at 1
# across the hand-off: the companion, which ends the run and writes nothing
# itself, passes it on. (The WAV, cut short by a file-size limit, belongs
# to the game alone.)
grep -v credits game.script >handoff.script
(
  ulimit -f 4
  ./periwoxs --headless --script handoff.script --wav cut.wav --trace trace_cut.txt >cut.out 2>cut.err
)
status=$?
[ "$status" = 1 ] || fail "a WAV cut short: the run ended with status $status, not 1: $(cat cut.err)"
grep -qP "^\d+\texec\tCREDIT.EXE$" trace_cut.txt || fail "a WAV cut short: the game did not hand over"
[ "$(tail -n 1 trace_cut.txt | cut -f2-)" = "$(printf 'end\t0')" ] || fail "the companion did not end the run"
grep -qF "cut.wav" cut.err || fail "no message names cut.wav: $(cat cut.err)"

# The companion is checked again at the hand-off, as the very file that then
# runs: one put in its place during the game (here a script) is refused and
# never runs, status 1.
mkdir swap && cp periwoxs CREDIT.EXE swap/ && cd swap || fail "no folder for the swapped companion"
echo 200 >SPEED  # the die's faces take the most computing: its roll lasts seconds
printf '0 key Space\n+100 key 1\n@rollPlayer1Die+500000 key Esc\n+2000 key n\n' >swap.script
./periwoxs --headless --script swap.script --trace trace.txt >out.txt 2>err.txt &
pid=$!
for _ in $(seq 100); do grep -q rollPlayer1Die trace.txt 2>/dev/null && break; sleep 0.02; done
printf '#!/bin/sh\ntouch ran\n' >CREDIT.new && chmod +x CREDIT.new && mv CREDIT.new CREDIT.EXE
kill -0 "$pid" 2>/dev/null || fail "the game ended before its companion was replaced: $(cat err.txt)"
wait "$pid"
status=$?
[ "$status" = 1 ] || fail "a companion replaced during the game: status $status, not 1: $(cat err.txt)"
[ ! -e ran ] || fail "the replaced companion ran"
grep -qF "CREDIT.EXE in this folder is not the one this game was built with" err.txt ||
  fail "no word of the replaced companion: $(cat err.txt)"
cd ..
