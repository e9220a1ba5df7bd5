#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The start-up check of the companion as distributions meet it: the game and
# CREDIT.EXE stripped the ways packaging tools strip programs (strip, install
# -s, objcopy keeping the debug data apart, eu-strip where it is installed),
# with new file times, start and hand over as the build's pair does. A
# companion whose code or data are altered, one cut short, another program
# or a text is refused: one line naming the file and what to do, nothing of
# the game shown, exit 0.
source "$(dirname "$0")/headless_lib.bash"

cat >game.script <<'SCRIPT'
@askPlayerCount+100 key 1
@rollPlayer1Die+300 key Esc
@playAgainWait+100 key n
@handOff+200 key Space
SCRIPT

# Plays the script in folder $1; sets status.
play() {
  (cd "$1" && ./periwoxs --headless --script ../game.script --trace trace.txt >stdout.txt 2>stderr.txt)
  status=$?
}

strip_with() {
  local how=$1 file=$2
  case $how in
    strip) strip "$file" ;;
    install-s) install -s -m 755 "$file" "$file.installed" && mv "$file.installed" "$file" ;;
    debuglink)
      objcopy --only-keep-debug "$file" "$file.debug" &&
        strip --remove-section=.comment --remove-section=.note --strip-unneeded "$file" &&
        objcopy --add-gnu-debuglink="$file.debug" "$file" && rm "$file.debug" ;;
    eu-strip) eu-strip "$file" ;;
  esac
}

ways=(strip install-s debuglink)
command -v eu-strip >/dev/null && ways+=(eu-strip)
for how in "${ways[@]}"; do
  mkdir "$how"
  cp "$run_dir/periwoxs" "$run_dir/CREDIT.EXE" "$default_speed" "$how/"
  for program in periwoxs CREDIT.EXE; do
    strip_with "$how" "$how/$program" || fail "$how: could not strip $program"
    touch -d 2001-02-03 "$how/$program"
  done
  ! cmp -s "$run_dir/CREDIT.EXE" "$how/CREDIT.EXE" || [ "$how" = eu-strip ] ||
    fail "$how: the companion came out unchanged, so nothing was tried"
  play "$how"
  [ "$status" = 0 ] || fail "$how: status $status: $(cat "$how/stderr.txt")"
  [ ! -s "$how/stderr.txt" ] || fail "$how: unexpected messages: $(cat "$how/stderr.txt")"
  grep -qP '^\d+\texec\tCREDIT.EXE$' "$how/trace.txt" || fail "$how: no hand-off: $(cat "$how/trace.txt")"
done

# Where a section of the build's companion lies in the file.
section_offset() { echo $((0x$(objdump -h "$run_dir/CREDIT.EXE" | awk -v name="$1" '$2 == name { print $6 }'))); }
flip_byte() {
  local file=$1 at=$2 byte
  byte=$(od -An -tu1 -j "$at" -N1 "$file" | tr -d ' ')
  printf "$(printf '\\%03o' $((byte ^ 1)))" | dd of="$file" bs=1 seek="$at" conv=notrunc status=none
}
text_at=$(($(section_offset .text) + 64))
data_at=$(($(section_offset .rodata) + 16))
[ "$text_at" -gt 64 ] && [ "$data_at" -gt 16 ] || fail "no .text or .rodata in CREDIT.EXE"

for case in code data cut game text; do
  mkdir "$case"
  cp "$run_dir/periwoxs" "$run_dir/CREDIT.EXE" "$default_speed" "$case/"
  companion=$case/CREDIT.EXE
  strip "$companion"
  case $case in
    code) flip_byte "$companion" "$text_at" ;;
    data) flip_byte "$companion" "$data_at" ;;
    cut) truncate -s $(($(stat -c %s "$companion") / 3)) "$companion" ;;
    game) cp "$case/periwoxs" "$companion" ;;
    text) printf '#!/bin/sh\necho credits\n' >"$companion" ;;
  esac
  play "$case"
  [ "$status" = 0 ] || fail "$case: status $status: $(cat "$case/stderr.txt")"
  [ "$(wc -l <"$case/stderr.txt")" = 1 ] &&
    grep -qF "periwoxs: CREDIT.EXE in $work/$case is not the one this game was built with (" "$case/stderr.txt" &&
    grep -q 'reinstall the game, or rebuild it.$' "$case/stderr.txt" || fail "$case: the refusal: $(cat "$case/stderr.txt")"
  [ "$(cut -f2 "$case/trace.txt" | tr '\n' ' ')" = "startUp end " ] ||
    fail "$case: the game went on: $(cat "$case/trace.txt")"
done
