#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A speech service that hangs never holds the window: with --speak against a
# service that takes the connection and never answers, the game still ends
# at once on SIGTERM; against one that takes every message and never says
# it, the game is held at most a few seconds, tells in the narration that
# speech is not available, and plays on; a SIGTERM then ends it at once too.
source "$(dirname "$0")/sdl_common.bash"
command -v python3 >/dev/null 2>&1 || { echo "skipped: python3 is not installed"; exit 0; }

echo 12000 >SPEED
socket="$WORK/speechd.sock"
export SPEECHD_ADDRESS="unix_socket:$socket"
SERVICE_PID=""
trap 'if [ -n "$SERVICE_PID" ]; then kill "$SERVICE_PID" 2>/dev/null; fi; cleanup' EXIT

# service MODE: "silent" answers nothing; "mute" answers every command and
# takes every message, and never begins saying one.
service() {
  rm -f "$socket"
  python3 - "$socket" "$1" <<'EOF' &
import socket, sys, time
path, mode = sys.argv[1], sys.argv[2]
server = socket.socket(socket.AF_UNIX)
server.bind(path)
server.listen(1)
client, _ = server.accept()
def send(reply):
    try:
        client.sendall(reply)
    except OSError:
        pass
data = b''
receiving = False
while True:
    chunk = client.recv(4096)
    if not chunk:
        break
    if mode == 'silent':
        continue
    data += chunk
    while b'\r\n' in data:
        line, data = data.split(b'\r\n', 1)
        if receiving:
            if line == b'.':
                receiving = False
                send(b'225-1\r\n225 OK MESSAGE QUEUED\r\n')
        elif line == b'SPEAK':
            receiving = True
            send(b'230 OK RECEIVING DATA\r\n')
        else:
            send(b'200 OK\r\n')
time.sleep(3600)
EOF
  SERVICE_PID=$!
  wait_for 5 test -S "$socket" || fail "the test's speech service did not start"
}

# ends_at_once: SIGTERM ends the program within 2 s.
ends_at_once() {
  local before=$SECONDS
  kill -TERM "$PROGRAM_PID"
  finish 2
  echo "  ended $((SECONDS - before)) s after SIGTERM, status $STATUS"
}

# 1. Hung from the first command on.
service silent
start periwoxs --speak --narration narration.txt
sleep 1
ends_at_once
kill "$SERVICE_PID" 2>/dev/null
wait "$SERVICE_PID" 2>/dev/null

# 2. Takes the messages and never says them.
service mute
start periwoxs --speak --narration narration.txt
keys space
wait_for 20 grep -q -F "1 or 2 players?" narration.txt || fail "the game was held: $(tail -n 3 narration.txt)"
wait_for 15 grep -q -F "Speech is not available: the speech service stopped answering." narration.txt ||
  fail "the narration never told that speech is not available: $(cat narration.txt)"
grep -q -F "Speech is not available" "$WORK/stderr.txt" || fail "standard error never told it"
keys 1
wait_for 10 grep -q -F "Player 1's turn" narration.txt || fail "the game did not go on: $(tail -n 3 narration.txt)"
ends_at_once
echo "PASS: a hung speech service never holds the window"
