#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# How far the speech falls behind the game: a whole one-player game played in
# the window with --speak, under Xvfb and openbox, with speech-dispatcher and
# espeak-ng speaking into a pulseaudio null sink, twice: by a brisk player
# (who stops the die as soon as the turn is told) and by a patient one (who
# waits for silence first). Each then answers N and ends the credits.
#
# The lag of a message is the time from the game making it to the speech
# service beginning to say it (the service's own begin notice, from the
# window's timing lines); hints dropped as stale count for nothing. The
# script prints the largest lag of the game's events and of every message,
# how long the game took, and how long the null sink still carried speech
# after the program had ended (recorded with parec).
#
#   bash bench/speech_lag.sh BUILD_FOLDER [brisk|patient]...
# Needs speech-dispatcher, espeak-ng, parec (pulseaudio-utils) and what
# bench/desktop_common.bash needs.
set -u
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=desktop_common.bash
source "$here/desktop_common.bash" "${1:?usage: $0 BUILD_FOLDER [brisk|patient]...}"
shift
players=("$@")
[ ${#players[@]} -gt 0 ] || players=(brisk patient)
for tool in speech-dispatcher espeak-ng parec python3; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is needed"
done
# The user's own speech settings stay out of it.
unset SPEECHD_ADDRESS

# play STYLE: one whole game; leaves the window's lines in $WORK/STYLE.err.
play() {
  local style=$1 narration="$WORK/$1.narration.txt"
  : >"$narration"
  # The game's own sound is muted so that the sink carries speech alone.
  parec --device=bench_null.monitor --format=s16le --rate=16000 --channels=1 >"$WORK/$style.raw" 2>/dev/null &
  local parec_pid=$!
  start periwoxs --speak --mute --narration "$narration"
  local started_ns
  started_ns=$(date +%s%N)
  lines() { wc -l <"$narration"; }
  # heard_all: the service has begun and ended everything handed to it,
  # and nothing waits (no message made since the last end).
  heard_all() {
    awk -F'\t' '$1 == "speech" && $2 != "held" { last = $2 } END { exit !(last == "ended") }' "$WORK/stderr.txt"
  }
  seen=0
  local deadline=$((SECONDS + 400))
  while [ $SECONDS -lt $deadline ]; do
    kill -0 "$PROGRAM_PID" 2>/dev/null || break
    local count
    count=$(lines)
    if [ "$count" -gt "$seen" ]; then
      local new
      new=$(sed -n "$((seen + 1)),${count}p" "$narration")
      seen=$count
      if grep -q "Press any key to go on" <<<"$new"; then
        [ "$style" = patient ] && wait_for 30 heard_all
        xdotool key space
      fi
      if grep -q "1 or 2 players" <<<"$new"; then
        [ "$style" = patient ] && wait_for 30 heard_all
        xdotool key 1
      fi
      if grep -q "^Player 1's turn" <<<"$new"; then
        if [ "$style" = patient ]; then
          wait_for 30 heard_all
        else
          sleep 0.3
        fi
        xdotool key space
      fi
      if grep -q "Play again" <<<"$new"; then
        [ "$style" = patient ] && wait_for 30 heard_all
        xdotool key n
        await_next_window
      fi
      if grep -q "Thank you for playing" <<<"$new"; then
        [ "$style" = patient ] && wait_for 60 heard_all
        xdotool key space
      fi
    fi
    sleep 0.05
  done
  finish 20
  local ended_ns
  ended_ns=$(date +%s%N)
  # The sink a few seconds more: speech that goes on after the program.
  sleep 8
  kill "$parec_pid" 2>/dev/null
  wait "$parec_pid" 2>/dev/null
  cp "$WORK/stderr.txt" "$WORK/$style.err"
  [ -n "${SPEECH_LAG_KEEP:-}" ] && cp "$WORK/$style.err" "$WORK/$style.narration.txt" "$SPEECH_LAG_KEEP/"
  python3 - "$style" "$WORK/$style.err" "$WORK/$style.raw" "$started_ns" "$ended_ns" <<'EOF'
import array, sys
style, err, raw, started, ended = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
made = []      # (time, kind, text) not handed yet
handed = None  # (made time, kind, text) waiting for its begin
lags = []      # (lag s, kind, text)
held = 0.0
for line in open(err, errors='replace'):
    parts = line.rstrip('\n').split('\t')
    if len(parts) < 3 or parts[0] != 'speech':
        continue
    what, at = parts[1], int(parts[2])
    if what == 'made':
        made.append((at, int(parts[3]), parts[4] if len(parts) > 4 else ''))
    elif what == 'handed':
        text = parts[3] if len(parts) > 3 else ''
        for i, (t, kind, said) in enumerate(made):
            if said == text:
                handed = (t, kind, said)
                del made[:i + 1]
                break
    elif what == 'began' and handed:
        lags.append(((at - handed[0]) / 1e9, handed[1], handed[2]))
        handed = None
    elif what == 'held':
        held += float(parts[3].split()[0]) / 1000
# In play: from the first turn on (the start also waits for the speech
# service to start).
first_turn = next((i for i, l in enumerate(lags) if l[2].startswith("Player 1's turn")), len(lags))
in_play = [l for l in lags[first_turn:] if l[1] == 0]
worst_play = max(in_play, default=(0, 0, ''))
events = [l for l in lags if l[1] == 0]
worst = max(events, default=(0, 0, ''))
worst_any = max(lags, default=(0, 0, ''))
samples = array.array('h', open(raw, 'rb').read())
rate, block = 16000, 320
# The sink's recording starts about when the program does; its last loud
# block, after the program's end.
last_loud = 0
for b in range(0, len(samples) - block, block):
    if max(abs(s) for s in samples[b:b + block]) > 300:
        last_loud = b
game_s = (ended - started) / 1e9
after = max(0.0, last_loud / rate - game_s)
print(f"{style}: game {game_s:.1f} s, {len(lags)} messages spoken, held {held:.1f} s in all for speech")
print(f"{style}: largest lag of an event in play {worst_play[0]:.2f} s ({worst_play[2]!r})")
print(f"{style}: largest lag of an event {worst[0]:.2f} s ({worst[2]!r})")
print(f"{style}: largest lag of any message {worst_any[0]:.2f} s ({worst_any[2]!r})")
print(f"{style}: speech heard {after:.1f} s after the program ended")
EOF
}

# await_next_window: after the hand-off, the companion's window (sets WINDOW).
await_next_window() {
  frames_shown() { [ "$(grep -c "first frame shown" "$WORK/stderr.txt")" -ge 2 ]; }
  wait_for 15 frames_shown || fail "CREDIT.EXE did not show its screen"
  WINDOW=$(xdotool search --sync --limit 1 --name "$WINDOW_NAME") || fail "no window after the hand-off"
  xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true
}

for style in "${players[@]}"; do
  case $style in
    brisk | patient) play "$style" ;;
    *) fail "unknown player $style (brisk or patient)" ;;
  esac
done
