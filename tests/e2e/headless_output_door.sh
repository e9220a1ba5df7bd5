#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The outputs as a run meets them in the wild: a reader of the narration that
# goes away (`| head -1`) stops the narration, not the game; a pipe with no
# reader is refused at once; /dev/stdout is written where it stands, in a
# pipe and redirected to a file; a second run on the same recording is
# refused while the first writes it; a run killed while it records leaves
# its recording in whole lines and the old one kept aside; a run that types
# without end makes a recording that replays.
source_dir=$(cd "$2" && pwd)
source "$(dirname "$0")/headless_lib.bash"
case_dir="$source_dir/tests/game/replays/one_player"
cp "$run_dir/periwoxs" "$run_dir/CREDIT.EXE" "$default_speed" .
grep -v snapshot "$case_dir/script" >game.script

# The narration's reader has gone before the game writes to it (as after
# `| head -n 1`, once the pipe's buffer is full): a pipe whose reading end is
# closed.
python3 -c '
import os, subprocess, sys
r, w = os.pipe()
os.close(r)
sys.exit(subprocess.run(sys.argv[1:], stdout=w, stderr=open("err.txt", "w")).returncode)
' ./periwoxs --headless --time 10:00:00.00 --script game.script --narration - --record piped.rec
status=$?
[ "$status" = 0 ] || fail "a narration reader that went away: status $status: $(cat err.txt)"
[ "$(cat err.txt)" = "periwoxs: standard output: the narration's reader has gone; the game goes on without it" ] ||
  fail "a narration reader that went away: $(cat err.txt)"
[ "$(tail -n 1 piped.rec)" = "# end" ] || fail "a narration reader that went away: the recording ends '$(tail -n 1 piped.rec)'"

# A pipe that nothing reads: refused at once, the pipe left as it was.
mkfifo pipe
for option in --record --trace --narration --digests; do
  timeout 10 ./periwoxs --headless --time 10:00:00.00 --script game.script "$option" pipe >out.txt 2>err.txt
  status=$?
  [ "$status" = 1 ] || fail "$option onto a pipe with no reader: status $status: $(cat err.txt)"
  grep -qF "pipe: a pipe that nothing reads (start its reader first)" err.txt || fail "$option onto a pipe: $(cat err.txt)"
  [ -p pipe ] || fail "$option: the pipe is gone"
done

# /dev/stdout: through a pipe, and into a file that the narration shares.
./periwoxs --headless --time 10:00:00.00 --script game.script --trace /dev/stdout 2>err.txt | tail -n 1 >last.txt
[ "$(cut -f2- last.txt)" = "$(printf 'end\t0')" ] || fail "--trace /dev/stdout in a pipe: $(cat last.txt) $(cat err.txt)"
./periwoxs --headless --time 10:00:00.00 --script game.script --trace /dev/stdout --narration - >both.txt 2>err.txt ||
  fail "--trace /dev/stdout with the narration: $(cat err.txt)"
grep -qP '^\d+\tend\t0$' both.txt && grep -qF "Off to Periwox's House" both.txt ||
  fail "--trace /dev/stdout with the narration: one of them is lost: $(head -n 3 both.txt)"

# Recording onto an old recording: a second run on it is refused while the
# first writes it; the first, killed part way, leaves its lines whole and
# the old recording aside.
./periwoxs --headless --time 10:00:00.00 --script game.script --record old.rec 2>err.txt || fail "the first recording: $(cat err.txt)"
cp old.rec kept.rec
# A die rolling at the SPEED that makes it compute the most lasts seconds.
printf '0 key Space\n+100 key 1\n@rollPlayer1Die+900000 key x\n' >long.script
mkdir slow && cp periwoxs CREDIT.EXE slow/ && echo 200 >slow/SPEED
(cd slow && exec ./periwoxs --headless --script ../long.script --record ../old.rec >out.txt 2>err.txt) &
pid=$!
for _ in $(seq 100); do [ -s old.rec ] && [ -e old.rec~ ] && break; sleep 0.05; done
./periwoxs --headless --time 10:00:00.00 --script game.script --record old.rec >out2.txt 2>err2.txt
status=$?
[ "$status" = 1 ] && grep -qF "old.rec: another run of the game is writing it" err2.txt ||
  fail "a second run on one recording: status $status: $(cat err2.txt)"
kill -KILL "$pid"
wait "$pid" 2>/dev/null
cmp -s old.rec~ kept.rec || fail "the old recording was not kept aside"
[ -z "$(tail -c 1 old.rec)" ] || fail "the killed run's recording ends mid-line"
./periwoxs --headless --script old.rec >out.txt 2>err.txt || fail "the killed run's recording does not replay: $(cat err.txt)"
grep -qF "the recording stops before the run's end" err.txt || fail "the killed run's recording: $(cat err.txt)"

# Typing without end: the recording stops at the limit of a script, says
# so, and replays.
for i in $(seq 3000); do printf '+1 text %s\n' "$(printf 'abcdefghij%.0s' $(seq 30))"; done >typing.script
./periwoxs --headless --script typing.script --record typing.rec >out.txt 2>err.txt
status=$?
[ "$status" = 1 ] && grep -qF "typing.rec: the recording reached its limit of 1 MiB" err.txt ||
  fail "a recording at its limit: status $status: $(cat err.txt)"
[ "$(stat -c %s typing.rec)" -le 1048576 ] || fail "the recording is over 1 MiB"
./periwoxs --headless --script typing.rec >out.txt 2>err.txt || fail "the recording at its limit does not replay: $(cat err.txt)"
exit 0
