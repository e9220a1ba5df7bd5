# SPDX-License-Identifier: MIT
# Shared by the desktop measuring scripts (sourced): a private X desktop
# (Xvfb at 1920 x 1080 with the openbox window manager), a private pulseaudio
# server whose only sink is a null sink, a copy of the run folder, and
# helpers to start a program in its window and read per-thread CPU time.
#   source desktop_common.bash BUILD_FOLDER
set -u

BUILD=${1:?usage: source desktop_common.bash <build folder>}
RUN_DIR="$BUILD/run"
[ -x "$RUN_DIR/periwoxs" ] || { echo "no $RUN_DIR/periwoxs: build first" >&2; exit 1; }
for tool in Xvfb openbox xdotool pulseaudio pactl; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is needed (apt-get install xvfb openbox xdotool pulseaudio)" >&2; exit 1; }
done

WORK=$(mktemp -d /tmp/periwoxs-bench.XXXXXX)
XVFB_PID=""
WM_PID=""
PULSE_PID=""
DBUS_PID=""
PROGRAM_PID=""

fail() {
  echo "FAIL: $*" >&2
  if [ -f "$WORK/stderr.txt" ]; then
    echo "--- program's standard error:" >&2
    cat "$WORK/stderr.txt" >&2
  fi
  exit 1
}

cleanup() {
  if [ -n "$PROGRAM_PID" ] && kill -0 "$PROGRAM_PID" 2>/dev/null; then kill -KILL "$PROGRAM_PID" 2>/dev/null; fi
  for pid in "$PULSE_PID" "$DBUS_PID" "$WM_PID" "$XVFB_PID"; do
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; fi
  done
  rm -rf "$WORK"
}
trap cleanup EXIT

wait_for() {
  local seconds=$1
  shift
  local tries=$((seconds * 20))
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

# --- the desktop
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
wait_for 5 test -s "$WORK/display" || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
export DISPLAY=":$(head -n1 "$WORK/display")"
mkdir -p "$WORK/home" "$WORK/runtime" "$WORK/config"
chmod 700 "$WORK/runtime"
export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/runtime" XDG_CONFIG_HOME="$WORK/config" XDG_STATE_HOME="$WORK/state"
openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
WM_PID=$!
wait_for 5 bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window' \
  || fail "openbox did not start: $(cat "$WORK/openbox.log")"
# openbox names itself before it takes over the screen: give it a moment.
sleep 1

# --- a session bus, as a desktop session has (without one, SDL tries to
# start one for its input-method support at every launch)
if command -v dbus-daemon >/dev/null 2>&1; then
  DBUS_SESSION_BUS_ADDRESS=$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=3 3>"$WORK/dbus.pid" </dev/null 2>/dev/null | head -n1)
  DBUS_PID=$(cat "$WORK/dbus.pid" 2>/dev/null)
  export DBUS_SESSION_BUS_ADDRESS
fi

# --- the sound server: one null sink, reached through a socket of our own
PULSE_SOCKET="$WORK/runtime/pulse.socket"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --log-target=file:"$WORK/pulse.log" \
  --load="module-null-sink sink_name=bench_null" \
  --load="module-native-protocol-unix auth-anonymous=1 socket=$PULSE_SOCKET" >/dev/null 2>&1 &
PULSE_PID=$!
export PULSE_SERVER="unix:$PULSE_SOCKET"
wait_for 10 pactl info >/dev/null 2>&1 || fail "pulseaudio did not start: $(cat "$WORK/pulse.log" 2>/dev/null)"
pactl set-default-sink bench_null >/dev/null 2>&1

# The software renderer, as on a machine without a graphics processor.
unset SDL_RENDER_DRIVER
export PERIWOXS_SDL_TIMING=1
unset SDL_AUDIODRIVER SDL_VIDEODRIVER

mkdir "$WORK/run"
cp -r "$RUN_DIR"/. "$WORK/run/"
cd "$WORK/run" || fail "no run folder copy"

# start PROGRAM ARGS...: starts it (from the run folder unless PROGRAM is a
# path) and waits for its first frame and its window, found by WINDOW_NAME.
WINDOW_NAME=PERIWOX
start() {
  local program=$1
  [[ $program == */* ]] || program="./$program"
  : >"$WORK/stderr.txt"
  "$program" "${@:2}" 2>"$WORK/stderr.txt" &
  PROGRAM_PID=$!
  wait_for 10 grep -q "first frame shown" "$WORK/stderr.txt" || fail "$1 showed no frame within 10 s"
  WINDOW=$(xdotool search --sync --limit 1 --name "$WINDOW_NAME") || fail "no window found"
  xdotool windowactivate --sync "$WINDOW" 2>/dev/null || xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
}

# finish SECONDS: waits for the program to end.
finish() {
  local seconds=$1
  wait_for "$seconds" bash -c "! kill -0 $PROGRAM_PID 2>/dev/null" || fail "the program did not end within $seconds s"
  wait "$PROGRAM_PID"
  PROGRAM_PID=""
}

stop_program() {
  [ -n "$PROGRAM_PID" ] || return 0
  kill -TERM "$PROGRAM_PID" 2>/dev/null
  finish 10
}

keys() { xdotool key --window "$WINDOW" --delay 30 "$@"; }

# thread_times FILE [PID]: one line per thread of the program (or of PID):
# id, name, exact run time in ns and the number of times it was run
# (schedstat).
thread_times() {
  for task in /proc/"${2:-$PROGRAM_PID}"/task/*; do
    printf '%s %s %s\n' "$(basename "$task")" "$(tr ' ' '_' <"$task/comm")" "$(cut -d' ' -f1,3 "$task/schedstat")"
  done | sort >"$1"
}

# thread_deltas SECONDS: each thread's id, name, run time before and after
# SECONDS of the program running.
thread_deltas() {
  thread_times "$WORK/before.txt"
  sleep "$1"
  thread_times "$WORK/after.txt"
  join "$WORK/before.txt" "$WORK/after.txt"
}

# cpu_over SECONDS LABEL: per-thread and whole CPU of the program over
# SECONDS, as a share of one core.
cpu_over() {
  local seconds=$1 label=$2
  thread_deltas "$seconds" | awk -v s="$seconds" -v label="$label" '
    {ns = $6 - $3; runs = $7 - $4; total += ns; all += runs
     line[NR] = sprintf("    %-16s %6.2f %%  %6.0f runs/s", $2, ns / s / 1e7, runs / s)}
    END {printf "%s: %.2f %% of one core, %.0f runs/s\n", label, total / s / 1e7, all / s
         for (i = 1; i <= NR; ++i) print line[i]}'
}

# thread_cpu_over SECONDS NAME: the CPU share of the one thread named NAME.
thread_cpu_over() {
  local seconds=$1 name=$2
  thread_deltas "$seconds" | awk -v s="$seconds" -v name="$name" '
    $2 == name {ns += $6 - $3} END {printf "%.2f\n", ns / s / 1e7}'
}
