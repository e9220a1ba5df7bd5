#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Which SPEED sets the pace: the build puts the default in the run folder only
# when nothing is there (a player's edit survives every build), and a game
# that reads a SPEED neither beside the program nor in the play folder names
# it in one line.
source "$(dirname "$0")/headless_lib.bash"
source_dir=$2

# The build's copy, as `make play` and every build run it.
mkdir run
echo 7 >run/SPEED
mkdir run/SPEED.d
for target in SPEED SPEED.d missing; do
  cmake -DFROM="$default_speed" -DTO="$work/run/$target" -P "$source_dir/apps/copy_if_missing.cmake" ||
    fail "copying to $target: status $?"
done
[ "$(cat run/SPEED)" = 7 ] || fail "an edited SPEED was overwritten: $(cat run/SPEED)"
[ -d run/SPEED.d ] || fail "a folder in the way was replaced"
cmp -s run/missing "$default_speed" || fail "a missing SPEED was not put in place"

# The note, by where the game runs: beside the program, in the play folder
# the installed command uses, anywhere else.
mkdir -p game data/periwoxs elsewhere
cp "$run_dir/periwoxs" "$run_dir/CREDIT.EXE" game/
echo 2500 >elsewhere/SPEED
cp "$default_speed" game/SPEED
cp "$default_speed" data/periwoxs/SPEED
printf '100 close\n' >close.script
while IFS='|' read -r folder expected; do
  (cd "$folder" && XDG_DATA_HOME="$work/data" "$work/game/periwoxs" --headless --script "$work/close.script") \
    >out.txt 2>err.txt || fail "in $folder: status $?: $(cat err.txt)"
  if [ -z "$expected" ]; then
    [ ! -s err.txt ] || fail "in $folder: unexpected messages: $(cat err.txt)"
  else
    [ "$(wc -l <err.txt)" = 1 ] && grep -qF "$expected" err.txt || fail "in $folder: $(cat err.txt)"
  fi
done <<TABLE
game|
data/periwoxs|
elsewhere|periwoxs: the pace is set by $work/elsewhere/SPEED, not by the SPEED beside the program in $work/game
TABLE

echo "ok: the run folder's SPEED kept, a stray SPEED named"
