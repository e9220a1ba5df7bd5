#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Bad options and script lines are named, give status 2 and start nothing;
# an output file that cannot be opened gives status 1. Each refusal is one
# line, and what it echoes of the input is quoted, shortened and escaped.
source_dir=$(cd "$2" && pwd)
source "$(dirname "$0")/headless_lib.bash"
cp "$default_speed" .

expect_status() {
  local expected=$1 named=$2
  shift 2
  local words="$*"
  words=${words:0:200}
  timeout 20 "$run_dir/periwoxs" "$@" >out.txt 2>err.txt
  local status=$?
  [ "$status" = "$expected" ] || fail "$words: status $status, not $expected"
  grep -qF -- "$named" err.txt || fail "$words: the message does not name '$named': $(head -c 300 err.txt)"
  [ ! -e trace.txt ] || fail "$words: the program ran (a trace was written)"
}
expect_refused() { expect_status 2 "$@"; }

printf '100 key Esc\n+50 press Enter\n' >bad.script
printf '100 key Escape\n' >badkey.script
printf '1 snapshot a\n2 snapshot b\n3 snapshot a\n' >twice.script
expect_refused "--bogus" --bogus
expect_refused "--time" --headless --time 7 --trace trace.txt
expect_refused "--volume" --volume 200
expect_refused "bad.script:2: unknown event 'press'" --headless --script bad.script --trace trace.txt
expect_refused "badkey.script:1: unknown key 'Escape'" --headless --script badkey.script --trace trace.txt
expect_refused "twice.script:3: snapshot 'a' is taken already at line 1: each snapshot needs a name of its own" \
  --headless --script twice.script --trace trace.txt
expect_refused "missing.script" --headless --script missing.script --trace trace.txt
expect_refused "--snapshot-dir" --headless --snapshot-dir no-such-folder --trace trace.txt
expect_refused "--script needs --headless" --script bad.script
expect_status 1 "/nonexistent-folder/x.wav" --headless --wav /nonexistent-folder/x.wav --trace trace.txt
expect_status 1 "/dev/full" --headless --wav /dev/full

# Scripts that are no scripts: refused at once, neither read for ever nor
# waited on.
mkfifo fifo.script
head -c 1100000 /dev/zero | tr '\0' '#' >huge.script
expect_refused "fifo.script: is not a regular file" --headless --script fifo.script --trace trace.txt
expect_refused "/dev/zero: is not a regular file" --headless --script /dev/zero --trace trace.txt
expect_refused "huge.script: over 1 MiB" --headless --script huge.script --trace trace.txt

# Echoed input: control characters and a NUL escaped, a long word cut short.
printf '100 key \033[31mred\000x\n' >escape.script
expect_refused "escape.script:1: unknown key '\x1B[31mred\x00x'" --headless --script escape.script --trace trace.txt
[ "$(wc -l <err.txt)" = 1 ] || fail "the refusal is not one line: $(cat err.txt)"
{ printf '100 key '; head -c 500000 /dev/zero | tr '\0' 'k'; printf '\n'; } >long.script
expect_refused "long.script:1: unknown key 'kkkk" --headless --script long.script --trace trace.txt
[ "$(stat -c %s err.txt)" -lt 300 ] || fail "a long word gives a message of $(stat -c %s err.txt) bytes"
expect_refused "--time: '\x1B]0;title\x07\nx'" --headless --time "$(printf '\033]0;title\007\nx')" --trace trace.txt
expect_refused "--bogus\x1B[2J" "--bogus$(printf '\033[2J')"

"$run_dir/periwoxs" --help >help.txt 2>&1 || fail "--help: status $?"
for option in --headless --script --time --snapshot-dir --trace --sound-log --wav --volume --mute --fullscreen; do
  grep -qF -- "$option" help.txt || fail "--help does not list $option"
done

# The options page lists the options exactly as --help does.
sed -n '/^Options:$/,/^$/p' help.txt | sed '1d;/^$/d' >help_options.txt
awk '/^## Options/ { f = 1 } f && /^periwoxs \[options\]$/ { g = 1; next } g && /^```$/ { exit } g' \
  "$source_dir/doc/options.md" >doc_options.txt
[ -s help_options.txt ] || fail "--help lists no options"
diff doc_options.txt help_options.txt >options.diff || fail "doc/options.md's options differ from --help: $(cat options.diff)"
"$run_dir/periwoxs" --version >version.txt || fail "--version: status $?"
grep -qE '^periwoxs [0-9]+\.[0-9]+' version.txt || fail "--version says: $(cat version.txt)"
