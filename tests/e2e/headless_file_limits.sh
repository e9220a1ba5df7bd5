#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Under a file-size limit (ulimit -f) the run is not killed: each write that
# does not fit is reported, the run ends with status 1, and every file left
# behind is whole: no PNG without its end, no cut-off text snapshot, no
# temporary files, a WAV whose header says what it holds.
source "$(dirname "$0")/headless_lib.bash"
cp "$run_dir/periwoxs" "$default_speed" .

cat >limits.script <<'SCRIPT'
100 snapshot title
200 key 1
300 key 1
+1000 snapshot board
+100 close
SCRIPT
(
  ulimit -f 4  # 4 KiB: the title's PNG fits, its 10000-byte text and the board do not
  ./periwoxs --headless --script limits.script --wav sound.wav >out.txt 2>err.txt
)
status=$?
[ "$status" = 1 ] || fail "status $status, not 1: $(cat err.txt)"
for named in title.txt board.png sound.wav; do
  grep -qF "$named" err.txt || fail "no message names $named: $(cat err.txt)"
done
[ "$(wc -l <err.txt)" = 3 ] || fail "not one line per failed file: $(cat err.txt)"

ls ./*.part >/dev/null 2>&1 && fail "temporary files left: $(ls ./*.part)"
[ ! -e title.txt ] || fail "a cut-off title.txt was left ($(stat -c %s title.txt) bytes)"
[ ! -e board.png ] || fail "a cut-off board.png was left ($(stat -c %s board.png) bytes)"
[ -s title.png ] || fail "the title's PNG, which fits, was not written"
[ "$(tail -c 8 title.png | od -An -tx1 | tr -d ' \n')" = 49454e44ae426082 ] || fail "title.png does not end with IEND"

size=$(stat -c %s sound.wav)
riff=$(od -An -tu4 -j4 -N4 sound.wav | tr -d ' ')
data=$(od -An -tu4 -j40 -N4 sound.wav | tr -d ' ')
[ "$size" -gt 44 ] || fail "sound.wav holds no sound ($size bytes)"
[ "$data" = $((size - 44)) ] && [ "$riff" = $((size - 8)) ] ||
  fail "sound.wav has $size bytes, its header says $riff (RIFF) and $data (data)"
