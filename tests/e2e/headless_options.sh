#!/usr/bin/env bash
# Bad options and script lines are named, give status 2 and start nothing.
source "$(dirname "$0")/headless_lib.bash"
cp "$run_dir/SPEED" .

expect_refused() {
  local named=$1
  shift
  "$run_dir/periwoxs" "$@" >out.txt 2>err.txt
  local status=$?
  [ "$status" = 2 ] || fail "$*: status $status, not 2"
  grep -qF -- "$named" err.txt || fail "$*: the message does not name '$named': $(cat err.txt)"
  [ ! -e trace.txt ] || fail "$*: the program ran (a trace was written)"
}

printf '100 key Esc\n+50 press Enter\n' >bad.script
printf '100 key Escape\n' >badkey.script
expect_refused "--bogus" --bogus
expect_refused "--time" --headless --time 7 --trace trace.txt
expect_refused "--volume" --volume 200
expect_refused "bad.script:2: unknown event 'press'" --headless --script bad.script --trace trace.txt
expect_refused "badkey.script:1: unknown key 'Escape'" --headless --script badkey.script --trace trace.txt
expect_refused "missing.script" --headless --script missing.script --trace trace.txt
expect_refused "--snapshot-dir" --headless --snapshot-dir no-such-folder --trace trace.txt
expect_refused "--script needs --headless" --script bad.script

"$run_dir/periwoxs" --help >help.txt 2>&1 || fail "--help: status $?"
for option in --headless --script --time --snapshot-dir --trace --sound-log --wav --volume --mute --fullscreen; do
  grep -qF -- "$option" help.txt || fail "--help does not list $option"
done
