#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# No output lands on an input or on another output: each clash, however the
# path is spelt (a link, ./x, a path through the folder above), is refused
# with status 2 and one line naming both, and no file is touched. A run that
# cannot start keeps every file that was already there; a run that ends
# replaces them whole.
source "$(dirname "$0")/headless_lib.bash"
cp "$default_speed" "$run_dir/CREDIT.EXE" "$run_dir/periwoxs" .
printf '0 key Space\n+100 key 1\n@rollPlayer1Die+10 key Esc\n+2000 key n\n' >s.script
printf '0 snapshot t\n+100 close\n' >snap.script
ln -s s.script link.script
here=$(basename "$work")

digest() { sha256sum SPEED CREDIT.EXE periwoxs s.script snap.script; }
before=$(digest)

# The options after --headless, and the two parties the message must name.
while IFS='|' read -r options first second; do
  rm -f x y t.png t.txt
  options=${options//HERE/$here}
  # shellcheck disable=SC2086
  ./periwoxs --headless $options >out.txt 2>err.txt
  status=$?
  [ "$status" = 2 ] || fail "$options: status $status, not 2: $(cat err.txt)"
  [ "$(wc -l <err.txt)" = 1 ] || fail "$options: not one line: $(cat err.txt)"
  grep -qF -- "$first and $second are one file" err.txt || fail "$options: the message is $(cat err.txt)"
  [ "$(digest)" = "$before" ] || fail "$options: an input was changed"
  [ ! -e x ] && [ ! -e y ] && [ ! -e t.png ] || fail "$options: an output was written"
done <<'CASES'
--script s.script --trace s.script|--trace|--script
--script s.script --wav s.script|--wav|--script
--script s.script --sound-log link.script|--sound-log|--script
--script link.script --trace s.script|--trace|--script
--script s.script --trace ../HERE/s.script|--trace|--script
--script s.script --wav CREDIT.EXE|--wav|the companion CREDIT.EXE
--script s.script --trace SPEED|--trace|the SPEED file
--script s.script --sound-log ./periwoxs|--sound-log|the program itself
--script s.script --trace x --wav x|--wav|--trace
--script s.script --trace y --sound-log ./y|--trace|--sound-log
--script snap.script --trace t.png|--trace|the script's snapshot 't'
CASES

# A run that cannot start (its WAV has no folder) keeps the files that were
# there, and leaves nothing of its own.
echo precious >keep.trace
echo precious >keep.slog
listed=$(ls -A)
./periwoxs --headless --script s.script --trace keep.trace --sound-log keep.slog --wav /nonexistent/x.wav >out.txt 2>err.txt
[ $? = 1 ] || fail "a run that cannot start: status not 1: $(cat err.txt)"
[ "$(ls -A)" = "$listed" ] || fail "files came or went: $(ls -A)"
[ "$(cat keep.trace keep.slog)" = "$(printf 'precious\nprecious')" ] || fail "an existing output was changed"

# A run that ends replaces them whole, through a link too, and the link stays.
ln -s keep.trace trace.link
./periwoxs --headless --script s.script --trace trace.link --sound-log keep.slog >out.txt 2>err.txt ||
  fail "the run failed: $(cat err.txt)"
[ -L trace.link ] || fail "the link to the trace was replaced"
[ "$(tail -n 1 keep.trace | cut -f2-)" = "$(printf 'end\t0')" ] || fail "the trace is not the new one"
grep -q precious keep.slog && fail "the sound log is not the new one"
ls -A | grep -q '\.part$\|\.new$' && fail "temporary files left: $(ls -A)"
exit 0
