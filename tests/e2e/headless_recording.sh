#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# --record writes the run's input as it goes: replaying the recording gives
# the same run (trace and sound, across the hand-off to the companion),
# wherever it is replayed; one cut short replays up to its cut; one of
# another version or damaged is refused in one line before anything runs.
source_dir=$(cd "$2" && pwd)
source "$(dirname "$0")/headless_lib.bash"
replays="$source_dir/tests/game/replays"
cp "$run_dir"/periwoxs "$run_dir"/CREDIT.EXE .

for case_dir in "$replays"/*/; do
  name=$(basename "$case_dir")
  cp "$case_dir/SPEED" SPEED
  extra=()
  if [ -f "$case_dir/args" ]; then read -r -a extra <"$case_dir/args"; fi
  rm -f trace.txt sound.log "$name.rec"
  ./periwoxs --headless --script "$case_dir/script" --trace trace.txt --sound-log sound.log \
    --record "$name.rec" "${extra[@]}" >out.txt 2>err.txt || fail "$name: the recorded run: $(cat err.txt)"
  cmp -s trace.txt "$case_dir/trace.txt" || fail "$name: recording changed the run"
  grep -q '^# version: ' "$name.rec" && grep -q '^# speed: ok "' "$name.rec" || fail "$name: header: $(head -5 "$name.rec")"
  # Replayed in a folder whose SPEED says otherwise, with no --time: the
  # recording brings both along.
  mkdir -p elsewhere && cp periwoxs CREDIT.EXE elsewhere/ && echo 1 >elsewhere/SPEED
  (cd elsewhere && rm -f trace.txt sound.log &&
    ../periwoxs --headless --script "../$name.rec" --trace trace.txt --sound-log sound.log >out.txt 2>err.txt) ||
    fail "$name: the replay: $(cat elsewhere/err.txt)"
  cmp -s elsewhere/trace.txt trace.txt || fail "$name: the replay's trace differs: $(diff trace.txt elsewhere/trace.txt | head -5)"
  cmp -s elsewhere/sound.log sound.log || fail "$name: the replay's sound differs"
done

# Cut at a random byte after the header: a warning names where, the replay
# stops right after the last event kept (a button held then does not play
# on for ever) and its trace is the whole run's up to that event.
rec=two_players.rec
cp "$replays/two_players/SPEED" SPEED
./periwoxs --headless --script "$replays/two_players/script" --trace full.txt --record "$rec" >/dev/null 2>&1
[ "$(tail -n 1 "$rec")" = "# end" ] || fail "the whole run's recording does not end so: $(tail -n 2 "$rec")"
header_bytes=$(head -n 5 "$rec" | wc -c)
size=$(stat -c %s "$rec")
cut=${CUT_AT:-$((header_bytes + RANDOM % (size - header_bytes - 6)))}
head -c "$cut" "$rec" >cut.rec
timeout 60 ./periwoxs --headless --script cut.rec --trace cut.txt >out.txt 2>err.txt || fail "cut at $cut: $(cat err.txt)"
if [ -n "$(tail -c 1 cut.rec)" ]; then
  grep -q "cut.rec:[0-9]*: the recording ends in a line cut short" err.txt || fail "cut at $cut: no warning: $(cat err.txt)"
  sed '$d' cut.rec >kept.rec
else
  grep -q "cut.rec:[0-9]*: the recording stops before the run's end" err.txt || fail "cut at $cut: no warning: $(cat err.txt)"
  cp cut.rec kept.rec
fi
last_ms=$(awk '/^[0-9]/ { t = $1 } END { print int(t) }' kept.rec)
awk -F'\t' -v until="$last_ms" '$1 < until' full.txt >full_until.txt
awk -F'\t' -v until="$last_ms" '$1 < until' cut.txt >cut_until.txt
cmp -s full_until.txt cut_until.txt || fail "cut at $cut: the trace up to $last_ms ms differs"

# Refusals, each one line naming the file and line, status 2, nothing run.
refuse() {  # what, recording text, expected message
  printf '%b' "$2" >bad.rec
  rm -f trace.txt
  ./periwoxs --headless --script bad.rec --trace trace.txt >out.txt 2>err.txt
  status=$?
  [ "$status" = 2 ] || fail "$1: status $status"
  [ "$(wc -l <err.txt)" = 1 ] && grep -qF "$3" err.txt || fail "$1: $(cat err.txt)"
  [ ! -s trace.txt ] || fail "$1: the run started"
}
head_lines='# periwoxs recording 1\n# version: '"$(./periwoxs --version | head -n 1 | cut -d' ' -f2)"'\n'
refuse "another version" '# periwoxs recording 1\n# version: 0.1\n# time: 12:00:00.00\n' \
  "bad.rec:2: a recording made by version 0.1 of the game, not this version"
refuse "another kind" '# periwoxs recording 7\n' "bad.rec:1: a recording of another kind"
refuse "a damaged time" "$head_lines"'# time: 25:00:00.00\n# speed: ok "1"\n' "bad.rec:3: damaged recording: the time of day"
refuse "no speed" "$head_lines"'# time: 12:00:00.00\n10 key a\n' "bad.rec:4: damaged recording: no speed line"
refuse "a damaged event" "$head_lines"'# time: 12:00:00.00\n# speed: ok "1"\n10 key a\n2x0 key b\n' \
  "bad.rec:6: damaged recording: bad time '2x0'"

# A recording whose run found no SPEED replays so, and says it of the
# recording, not of this folder (which has one).
printf '%b' "$head_lines"'# time: 12:00:00.00\n# speed: not-found\n# end\n' >nospeed.rec
./periwoxs --headless --script nospeed.rec >out.txt 2>err.txt
grep -qF "periwoxs: SPEED was missing in the run nospeed.rec recorded, and its replay runs as that run did" err.txt &&
  ! grep -q "SPEED is not in" err.txt || fail "a recording without SPEED: $(cat err.txt)"

# A recording that cannot be made stops the run before it starts.
./periwoxs --headless --record no/such/folder/r.rec --trace trace2.txt >out.txt 2>err.txt
status=$?
[ "$status" = 1 ] && grep -q "no/such/folder/r.rec: No such file" err.txt || fail "unopenable: $status $(cat err.txt)"
[ ! -e trace2.txt ] || fail "unopenable: the run started"
# Nor does recording over the script being replayed, which stays as it was.
cp kept.rec same.rec
./periwoxs --headless --script same.rec --record ./same.rec >out.txt 2>err.txt
status=$?
[ "$status" = 2 ] && grep -q -- "--record and --script are one file" err.txt || fail "over the script: $status $(cat err.txt)"
cmp -s same.rec kept.rec || fail "over the script: the script was changed"
echo "recording: all passed"
