#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Files that never end (a link to /dev/zero) are read no further than what
# can matter: SPEED as far as its start (all NULs, which are left out: an
# empty file), CREDIT.EXE as far as any companion can be long (so not the
# build's one). The run ends at once either way. (What it costs in memory:
# bench/headless_extremes.sh.)
source "$(dirname "$0")/headless_lib.bash"
cp "$run_dir/periwoxs" "$run_dir/CREDIT.EXE" "$default_speed" .
printf '500 key x\n' >key.script

for case in "SPEED:Input past end of file" "CREDIT.EXE:is not the one this game was built with"; do
  file=${case%%:*} named=${case#*:}
  mv "$file" "$file.saved"
  ln -s /dev/zero "$file"
  timeout 60 ./periwoxs --headless --script key.script >out.txt 2>err.txt
  status=$?
  rm "$file"
  mv "$file.saved" "$file"
  [ "$status" = 0 ] || fail "$file as /dev/zero: status $status: $(head -c 300 err.txt)"
  grep -qF "$named" err.txt || fail "$file as /dev/zero: the message does not say '$named': $(head -c 300 err.txt)"
done
