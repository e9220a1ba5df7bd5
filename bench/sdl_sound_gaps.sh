# SPDX-License-Identifier: MIT
# What a player hears of the window's sound: the game played in its window
# on a desktop like a player's (Xvfb with openbox, pulseaudio into a 48 kHz
# mono null sink recorded with parec), its --wav file beside what the sound
# card got. Each stretch of sound (between silences of 50 ms or more) of the
# WAV file must come out of the sound card sample for sample, with no gap in
# it: a quick game (keys pressed as soon as they are asked for), then, with
# BUSY given, the same beside `stress -c BUSY` (every core busy).
#   bash bench/sdl_sound_gaps.sh [build folder] [busy workers]
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
SOURCE=$(dirname "$HERE")
BUILD=$(cd "${1:-$SOURCE/build}" && pwd) || { echo "no build folder" >&2; exit 1; }
BUSY=${2:-0}
source "$HERE/desktop_common.bash" "$BUILD"
command -v parec >/dev/null 2>&1 || fail "parec is needed (apt-get install pulseaudio-utils)"

STRESS_PID=""
PAREC_PID=""
stop_helpers() {
  for pid in "$PAREC_PID" "$STRESS_PID"; do
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; fi
  done
  PAREC_PID=""
  STRESS_PID=""
}
trap 'stop_helpers; [ -n "${KEEP:-}" ] && cp "$WORK"/*.wav "$WORK"/*.raw /tmp/ 2>/dev/null; cleanup' EXIT

# A sink that takes the game's samples as they are: 48 kHz, mono, 16 bits.
pactl load-module module-null-sink sink_name=gaps rate=48000 channels=1 format=s16le >/dev/null ||
  fail "no null sink at 48 kHz"
pactl set-default-sink gaps
pactl set-sink-volume gaps 100%

# play LABEL: one quick game, recorded from the sink and written by --wav.
play() {
  local label=$1
  # A state folder of its own: the game stopped before gives no question.
  export XDG_STATE_HOME="$WORK/state-$label"
  parec --device=gaps.monitor --rate=48000 --channels=1 --format=s16le --latency-msec=20 >"$WORK/$label.raw" &
  PAREC_PID=$!
  # (The recording has begun once samples come.)
  wait_for 10 test -s "$WORK/$label.raw" || fail "parec records nothing"
  sleep 1
  start periwoxs --wav "$WORK/$label.wav"
  # The title's song for a few seconds, then one player; each die is
  # stopped as soon as it rolls, the tokens walk with their tones.
  sleep 4
  keys space
  sleep 0.5
  keys 1
  for _ in $(seq 8); do
    sleep 2.5
    keys space
  done
  sleep 4
  stop_program
  sleep 0.5
  kill "$PAREC_PID" 2>/dev/null
  wait "$PAREC_PID" 2>/dev/null
  PAREC_PID=""
  grep "timing: sound " "$WORK/stderr.txt" | sed 's/^timing: /  device: /'
  python3 - "$WORK/$label.wav" "$WORK/$label.raw" "$label" <<'PY'
import array, sys

def samples(path, skip):
    data = array.array("h")
    with open(path, "rb") as f:
        f.seek(skip)
        data.frombytes(f.read())
    return data

def stretches(data, quiet=2400):
    """(start, end) of each run of sound between silences of `quiet` samples."""
    out, start, zeros = [], None, 0
    for i, s in enumerate(data):
        if s == 0:
            zeros += 1
            if start is not None and zeros >= quiet:
                out.append((start, i - zeros + 1))
                start = None
        else:
            if start is None:
                start = i
            zeros = 0
    if start is not None:
        out.append((start, len(data) - zeros))
    return out

wav = samples(sys.argv[1], 44)
heard = samples(sys.argv[2], 0)
made = stretches(wav)
got = stretches(heard)
# The game's last second may be cut off where the game was stopped.
whole = [s for s in made if s[1] < len(wav) - 48000] or made
# Each stretch made, in order, among the stretches heard.
matched, missing, at = 0, [], 0
for a, b in whole:
    found = next((j for j in range(at, len(got)) if heard[got[j][0]:got[j][1]] == wav[a:b]), None)
    if found is None:
        missing.append((a, b))
    else:
        matched += 1
        at = found + 1
seconds = sum(b - a for a, b in whole) / 48000
print(f"{sys.argv[3]}: {len(whole)} stretches of sound ({seconds:.1f} s), {matched} heard sample for sample")
for a, b in missing[:5]:
    print(f"  not heard whole: {(b - a) / 48:.1f} ms of sound at {a / 48000:.2f} s of the game's sound")
sys.exit(0 if not missing else 1)
PY
  RESULT=$?
}

echo "== a quick game"
play quick
quick=$RESULT
busy=0
if [ "$BUSY" -gt 0 ]; then
  command -v stress >/dev/null 2>&1 || fail "stress is needed for a busy machine (apt-get install stress)"
  echo "== the same beside stress -c $BUSY"
  stress -c "$BUSY" >/dev/null 2>&1 &
  STRESS_PID=$!
  play busy
  busy=$RESULT
  stop_helpers
fi
[ "$quick" = 0 ] && [ "$busy" = 0 ] && echo "no gap" || { echo "GAPS"; exit 1; }
