#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A recorded run killed with SIGKILL at one point of its game (the title, a
# die rolling, a walk, the computer's turn, the play-again prompt, the
# credits) and continued with --continue and the rest of its script: the
# continued run's trace and digests start with the killed run's and are
# those of the run never cut, and its recording, gone on in the same file,
# is that run's recording. Recordings that cannot go on are refused in one
# line and stay as they were.
source "$(dirname "$0")/headless_lib.bash"
kill_at_output=$3
cp "$run_dir/periwoxs" "$run_dir/CREDIT.EXE" .
echo 17500 >SPEED

# One event a line, each after the one before (an absolute time only first):
# the events left after a cut are the script of what comes after it.
cat >game.script <<'SCRIPT'
3000 key Space
+500 key 1
@rollPlayer1Die+1500 key Space
@rollPlayer1Die+1200 key Space
@rollPlayer1Die+800 key Esc
@playAgainWait+1500 key n
@handOff+2500 key Space
SCRIPT

./periwoxs --headless --script game.script --trace whole.trace --digests whole.digests --record whole.rec \
  --narration whole.narration >/dev/null 2>err.txt || fail "the whole run: $(cat err.txt)"
grep -q $'\texec\tCREDIT.EXE' whole.trace || fail "the whole run did not hand over: $(tail -3 whole.trace)"

# The narration's bytes before the line that starts with $1 (its nth, $2),
# plus all of that line but its newline: a run let write that much waits to
# write the line.
before_line() {
  awk -F'\t' -v text="$1" -v nth="$2" '{ if (index($2, text) == 1 && ++seen == nth) { print total + length($0); exit } total += length($0) + 1 }' whole.narration
}
# The WAV's bytes up to a time in ms: a run let write that much waits in the
# sound it makes after that time.
wav_until() { echo $((44 + 2 * 48 * $1)); }

cut_and_continue() {  # name, output (wav or narration), bytes
  local name=$1 output=$2 bytes=$3
  rm -f cut.* fifo
  mkfifo fifo
  local outputs=(--trace cut.trace --digests cut.digests --record cut.rec)
  if [ "$output" = wav ]; then outputs+=(--wav fifo); else outputs+=(--narration fifo); fi
  "$kill_at_output" fifo "$bytes" cut.out -- ./periwoxs --headless --script game.script "${outputs[@]}" 2>err.txt ||
    fail "$name: not cut off: $(cat err.txt)"
  grep -q '^# end' cut.rec && fail "$name: the killed run's recording has an end"
  cp cut.trace killed.trace
  cp cut.digests killed.digests
  # The script of what came after the cut: the events not yet recorded.
  local taken
  taken=$(grep -c '^[0-9]' cut.rec)
  grep -v '^#' game.script | tail -n +$((taken + 1)) >rest.script
  ./periwoxs --headless --continue cut.rec --script rest.script --trace cut.trace --digests cut.digests >out.txt \
    2>err.txt || fail "$name: the continued run: $(cat err.txt)"
  [ ! -s err.txt ] || fail "$name: messages: $(cat err.txt)"
  [ -s killed.trace ] || fail "$name: the killed run left no trace"
  cmp -s <(head -c "$(stat -c %s killed.trace)" cut.trace) killed.trace ||
    fail "$name: the continued trace does not start with the killed run's: $(diff killed.trace cut.trace | head -5)"
  cmp -s <(head -c "$(stat -c %s killed.digests)" cut.digests) killed.digests ||
    fail "$name: the continued digests do not start with the killed run's"
  cmp -s cut.trace whole.trace || fail "$name: the continued trace differs: $(diff whole.trace cut.trace | head -5)"
  cmp -s cut.digests whole.digests || fail "$name: the continued digests differ"
  cmp -s cut.rec whole.rec || fail "$name: the recording gone on differs: $(diff whole.rec cut.rec | head -5)"
  echo "$name: cut after $(wc -l <killed.trace) trace lines and $taken events"
}

cut_and_continue "the title" wav "$(wav_until 1500)"
cut_and_continue "a die rolling" narration "$(before_line 'The die is rolling' 2)"
cut_and_continue "a walk" wav "$(wav_until 5200)"
cut_and_continue "the computer's turn" narration "$(before_line 'The computer rolled' 2)"
cut_and_continue "the play-again prompt" narration "$(before_line 'Game over. Play again?' 1)"
cut_and_continue "the credits" narration "$(before_line 'Thank you for playing' 1)"

# A line cut short is dropped before the game goes on; a close last (the
# window closed) and its end are taken back, with a note where they stood.
head -n 8 whole.rec >torn.rec
printf '9024.42 ke' >>torn.rec
tail -n +4 game.script >rest.script
./periwoxs --headless --continue torn.rec --script rest.script --trace torn.trace 2>err.txt || fail "torn: $(cat err.txt)"
cmp -s torn.rec whole.rec || fail "torn: the recording gone on differs: $(diff whole.rec torn.rec | head -5)"
cmp -s torn.trace whole.trace || fail "torn: the trace differs"
{ head -n 8 whole.rec && printf '6000 close\n# end\n'; } >closed.rec
./periwoxs --headless --continue closed.rec --script rest.script --trace closed.trace 2>err.txt ||
  fail "closed: $(cat err.txt)"
cmp -s closed.trace whole.trace || fail "closed: the trace differs: $(diff whole.trace closed.trace | head -5)"
grep -q '^# the run stopped at 6000 (closed)' closed.rec && ! grep -q '^6000 close' closed.rec ||
  fail "closed: $(cat closed.rec)"

# Refused in one line, status 2, nothing run and the file as it was.
refuse() {  # what, file, expected message
  cp "$2" before.rec
  rm -f refused.trace
  ./periwoxs --headless --continue "$2" --trace refused.trace >out.txt 2>err.txt
  status=$?
  [ "$status" = 2 ] || fail "$1: status $status: $(cat err.txt)"
  [ "$(wc -l <err.txt)" = 1 ] && grep -qF "$3" err.txt || fail "$1: $(cat err.txt)"
  [ ! -e refused.trace ] || fail "$1: the run started"
  cmp -s "$2" before.rec || fail "$1: the file was changed"
}
refuse "a game over" whole.rec "whole.rec: the game it records is over"
sed 's/^# version: .*/# version: 0.1/' torn.rec >old.rec
refuse "another version" old.rec "old.rec:2: a recording made by version 0.1 of the game"
sed 's/^3500 key 1/35x0 key 1/' torn.rec >damaged.rec
refuse "a damaged event" damaged.rec "damaged.rec:7: damaged recording: bad time"
refuse "a plain script" game.script "game.script:1: not a recording"
head -c 1100000 /dev/zero | tr '\0' '#' >long.rec
refuse "over the reader's limit" long.rec "long.rec: over 1 MiB"
head -n 8 whole.rec >again.rec
./periwoxs --headless --continue again.rec --record other.rec >out.txt 2>err.txt
[ $? = 2 ] && grep -q -- "--continue and --record exclude each other" err.txt || fail "with --record: $(cat err.txt)"
./periwoxs --headless --continue again.rec --trace again.rec >out.txt 2>err.txt
[ $? = 2 ] && grep -q -- "--trace" err.txt || fail "a trace over it: $(cat err.txt)"
echo "continue: all passed"
