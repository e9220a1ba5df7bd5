# SPDX-License-Identifier: MIT
# The window host's output files: a WAV that cannot be opened stops the run
# in one line with status 1 before the window opens (both programs); a WAV
# cut short by a file-size limit ends the run with status 1, also when the
# companion, which writes nothing itself, ends it after the hand-off. Without
# a sound card only the game's own line says so.
source "$(dirname "$0")/sdl_common.bash"

for program in periwoxs CREDIT.EXE; do
  timeout -s KILL 20 "./$program" --wav /nonexistent-folder/x.wav >"$WORK/out.txt" 2>"$WORK/refused.txt"
  status=$?
  [ "$status" = 1 ] || fail "$program --wav /nonexistent-folder/x.wav: status $status, not 1"
  [ "$(wc -l <"$WORK/refused.txt")" = 1 ] || fail "$program: not one line (or the window opened): $(cat "$WORK/refused.txt")"
  grep -qF "/nonexistent-folder/x.wav" "$WORK/refused.txt" || fail "$program: the message does not name the file"
done

# A file-size limit for the game and, through the hand-off, its companion
# (2 KB; their standard error goes to the test's file through a pipe, out of
# the limit's reach).
cat >limited <<'SCRIPT'
#!/bin/bash
set -o pipefail
(ulimit -f 2; exec ./periwoxs "$@") 2>&1 | cat >&2
SCRIPT
chmod +x limited
start limited --wav sound.wav
keys space
wait_for 5 grep -q "key 32/57 taken" "$WORK/stderr.txt" || fail "the title did not take the key"
sleep 0.3
keys 1
sleep 1.5
keys Escape
sleep 1
keys n
await_companion
keys space
finish 10
[ "$STATUS" = 1 ] || fail "a WAV cut short: the run ended with status $STATUS, not 1"
grep -qF "sound.wav: could not write all of the sound" "$WORK/stderr.txt" || fail "no message names sound.wav"
size=$(stat -c %s sound.wav)
data=$(od -An -tu4 -j40 -N4 sound.wav | tr -d ' ')
[ "$data" = $((size - 44)) ] || fail "sound.wav has $size bytes, its header says $data bytes of data"

# No sound card: the game says so in its own line, and the sound library's
# raw messages stay off the terminal.
SDL_AUDIODRIVER=alsa AUDIODEV=hw:99 start periwoxs
wait_for 10 grep -q "no audio device" "$WORK/stderr.txt" || fail "no word of the missing sound card"
xdotool windowclose "$WINDOW" 2>/dev/null || kill "$PROGRAM_PID"
finish 10
! grep -q "^ALSA lib" "$WORK/stderr.txt" || fail "the sound library's messages reached the terminal"

echo "ok: the window host's output files, and no sound card"
