#!/usr/bin/env bash
# With its script used up, a program that only waits for a key ends after 10
# virtual minutes, quickly and with status 0; keys and snapshots on the
# companion's character screen come from the script.
source "$(dirname "$0")/headless_lib.bash"

printf '250 snapshot waiting\n' >wait.script
start=$(date +%s)
"$run_dir/CREDIT.EXE" --headless --script wait.script --trace trace.txt >out.txt 2>err.txt
status=$?
elapsed=$(($(date +%s) - start))
[ "$status" = 0 ] || fail "status $status: $(cat err.txt)"
[ "$elapsed" -lt 30 ] || fail "ten virtual minutes took $elapsed s"
end_ms=$(awk -F'\t' '$2 == "end" { print $1 }' trace.txt)
[ -n "$end_ms" ] || fail "no end line: $(cat trace.txt)"
[ "$end_ms" -ge 600250 ] && [ "$end_ms" -le 600300 ] || fail "ended at $end_ms ms, not 10 minutes after the last event"
[ -s waiting.png ] && [ -s waiting.txt ] || fail "no snapshot"
