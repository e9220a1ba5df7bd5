#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Recorded whole games: each folder of tests/game/replays is one case, played
# by the real game on the headless host in a copy of the run folder.
#
# A case folder holds:
#   script      the input events (keys, mouse, snapshots) of the headless host
#   SPEED       the pacing setting for the run
#   args        optional: more host options on one line (e.g. --time 10:00:56.00)
#   trace.txt   the expected trace (steps entered, exec, fatal, end)
#   sound.log   the expected sound log
#   narration.txt  the expected narration (the game told in words)
#   *.png *.txt the expected snapshots the script asks for
#
# A case whose output differs writes its actual files beside the expected ones
# (NAME.actual.EXT) and the script exits non-zero. `tools/update_replays.sh`
# records the expected files anew.
#
# Usage: game_replays.sh RUN_DIR SOURCE_DIR [CASE ...] [--record]
set -u

run_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
shift 2
record=0
cases=()
for arg in "$@"; do
  if [ "$arg" = "--record" ]; then record=1; else cases+=("$arg"); fi
done

replays="$source_dir/tests/game/replays"
if [ ${#cases[@]} -eq 0 ]; then
  for dir in "$replays"/*/; do cases+=("$(basename "$dir")"); done
fi

actual_name() {  # trace.txt -> trace.actual.txt
  local name=$1
  echo "${name%.*}.actual.${name##*.}"
}

failed=0
passed=0
for case_name in "${cases[@]}"; do
  case_dir="$replays/$case_name"
  if [ ! -f "$case_dir/script" ]; then
    echo "FAIL $case_name: no script in $case_dir"
    failed=$((failed + 1))
    continue
  fi
  work=$(mktemp -d)
  cp -r "$run_dir"/. "$work"/
  cp "$case_dir/SPEED" "$work/SPEED"
  mkdir -p "$work/snapshots"
  extra=()
  if [ -f "$case_dir/args" ]; then read -r -a extra < "$case_dir/args"; fi
  (cd "$work" && timeout 120 ./periwoxs --headless --script "$case_dir/script" --trace trace.txt \
      --sound-log sound.log --narration narration.txt --snapshot-dir snapshots "${extra[@]}" > stdout.txt 2> stderr.txt)
  status=$?

  produced=()
  for file in "$work/trace.txt" "$work/sound.log" "$work/narration.txt"; do [ -f "$file" ] && produced+=("$file"); done
  for file in "$work"/snapshots/*; do [ -e "$file" ] && produced+=("$file"); done

  rm -f "$case_dir"/*.actual.*
  if [ $record -eq 1 ]; then
    if [ $status -ne 0 ]; then
      echo "FAIL $case_name: exit status $status: $(head -c 300 "$work/stderr.txt")"
      failed=$((failed + 1))
      rm -rf "$work"
      continue
    fi
    rm -f "$case_dir"/*.png "$case_dir"/*.txt "$case_dir/sound.log"
    for file in "${produced[@]}"; do cp "$file" "$case_dir/"; done
    echo "RECORDED $case_name (exit $status)"
    rm -rf "$work"
    continue
  fi

  problems=()
  [ $status -eq 0 ] || problems+=("exit status $status: $(head -c 300 "$work/stderr.txt")")
  # Every produced file must match, and every expected file must be produced.
  for file in "${produced[@]}"; do
    name=$(basename "$file")
    if [ ! -f "$case_dir/$name" ]; then
      problems+=("unexpected output $name")
      cp "$file" "$case_dir/$(actual_name "$name")"
    elif ! cmp -s "$file" "$case_dir/$name"; then
      problems+=("$name differs")
      cp "$file" "$case_dir/$(actual_name "$name")"
    fi
  done
  for expected in "$case_dir"/*; do
    name=$(basename "$expected")
    case "$name" in script | SPEED | args | *.actual.*) continue ;; esac
    if [ "$name" = trace.txt ] || [ "$name" = sound.log ] || [ "$name" = narration.txt ]; then
      [ -f "$work/$name" ] || problems+=("$name not produced")
    else
      [ -f "$work/snapshots/$name" ] || problems+=("snapshot $name not produced")
    fi
  done

  if [ ${#problems[@]} -eq 0 ]; then
    echo "PASS $case_name"
    passed=$((passed + 1))
  else
    echo "FAIL $case_name:"
    for problem in "${problems[@]}"; do echo "  $problem"; done
    if [ -f "$case_dir/$(actual_name trace.txt)" ]; then
      diff "$case_dir/trace.txt" "$case_dir/$(actual_name trace.txt)" | head -20
    fi
    failed=$((failed + 1))
  fi
  rm -rf "$work"
done

if [ $record -eq 1 ]; then [ $failed -eq 0 ]; exit; fi
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
