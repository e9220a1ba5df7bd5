# SPDX-License-Identifier: MIT
# The window host beside a bare SDL program (bench_bare_window), both
# running at the same time on one desktop like a player's (Xvfb at
# 1920 x 1080 with openbox, SDL's window surface, sound through pulseaudio
# into a null sink), so that both meet the same machine. CPU of each whole
# program as a share of one core over the same SECONDS (default 20):
#   - the die rolling in the default window, beside the bare program
#     redrawing the die's block every 27 ms;
#   - the game at the player-count prompt (once the title's tune has
#     ended), at the Y/N question after a given-up game, and CREDIT.EXE
#     waiting for its key, beside the bare program showing a still window.
# Per-thread figures follow the table.
#   bash bench/sdl_floor.sh [build folder] [seconds]
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
SOURCE=$(dirname "$HERE")
BUILD=$(cd "${1:-$SOURCE/build}" && pwd) || { echo "no build folder" >&2; exit 1; }
SECONDS_EACH=${2:-20}
BARE=$(find "$BUILD" -name bench_bare_window -type f | head -n1)
[ -n "$BARE" ] || { echo "no bench_bare_window in $BUILD: build it first" >&2; exit 1; }
source "$HERE/desktop_common.bash" "$BUILD"

BARE_PID=""
stop_bare() {
  [ -n "$BARE_PID" ] || return 0
  kill -TERM "$BARE_PID" 2>/dev/null
  wait "$BARE_PID" 2>/dev/null
  BARE_PID=""
}
trap 'stop_bare; cleanup' EXIT

# bare ARGS...: the bare program in its window, beside whatever runs.
bare() {
  stop_bare
  WINDOW_NAME="bare die window" "$BARE" "$@" 2>"$WORK/bare.txt" &
  BARE_PID=$!
  wait_for 10 grep -q "first frame shown" "$WORK/bare.txt" || fail "the bare program showed no frame"
  sleep 1
}

# per_thread FILE_BEFORE FILE_AFTER LABEL: the whole program's share and its
# threads', from two thread_times readings SECONDS_EACH apart.
per_thread() {
  join "$1" "$2" | awk -v s="$SECONDS_EACH" -v label="$3" '
    {ns = $6 - $3; runs = $7 - $4; total += ns; all += runs
     line[NR] = sprintf("    %-16s %6.2f %%  %6.0f runs/s", $2, ns / s / 1e7, runs / s)}
    END {printf "%s: %.2f %% of one core, %.0f runs/s\n", label, total / s / 1e7, all / s
         for (i = 1; i <= NR; ++i) print line[i]}'
}

# measure KEY LABEL: both programs over the same SECONDS_EACH; the whole
# programs' shares are kept as KEY in the table.
declare -A GAME_SHARE BARE_SHARE
: >"$WORK/threads.txt"
measure() {
  thread_times "$WORK/game0.txt"
  thread_times "$WORK/bare0.txt" "$BARE_PID"
  sleep "$SECONDS_EACH"
  thread_times "$WORK/game1.txt"
  thread_times "$WORK/bare1.txt" "$BARE_PID"
  per_thread "$WORK/game0.txt" "$WORK/game1.txt" "$2" >"$WORK/game.txt"
  per_thread "$WORK/bare0.txt" "$WORK/bare1.txt" "  beside it, the bare program" >"$WORK/bare.txt.cpu"
  GAME_SHARE[$1]=$(head -n1 "$WORK/game.txt" | sed 's/.*: \([0-9.]*\) %.*/\1/')
  BARE_SHARE[$1]=$(head -n1 "$WORK/bare.txt.cpu" | sed 's/.*: \([0-9.]*\) %.*/\1/')
  cat "$WORK/game.txt" "$WORK/bare.txt.cpu" >>"$WORK/threads.txt"
}

# wait_for_silence: until the audio thread is at rest (the title's last tune
# plays on at the prompt): fewer than 10 runs in each of 3 seconds in a row,
# 60 s at most.
wait_for_silence() {
  local quiet=0
  for _ in $(seq 60); do
    runs=$(thread_deltas 1 | awk '$2 == "SDLAudioP2" {n += $7 - $4} END {print n + 0}')
    if [ "$runs" -lt 10 ]; then quiet=$((quiet + 1)); else quiet=0; fi
    [ "$quiet" -ge 3 ] && return 0
  done
  fail "the sound did not fall silent"
}

bare --still
start periwoxs
keys space
wait_for 5 grep -q "key 32/57 taken" "$WORK/stderr.txt" || fail "the title did not take the key"
wait_for_silence
measure prompt "game at the player-count prompt"

keys 1
# The board is drawn, then the die rolls until a key.
sleep 3
bare
measure rolling "game, the die rolling"

# Esc gives the game up: the Y/N question.
keys Escape
bare --still
sleep 1
measure yes_no "game at the Y/N question"
stop_program

start CREDIT.EXE
sleep 1
measure credit "CREDIT.EXE waiting for its key"
stop_program
stop_bare

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f x", a / b; else print "-"}'; }
echo "== CPU, % of one core, both programs over the same $SECONDS_EACH s in each state (one run)"
printf '  %-40s %8s %8s %9s\n' "state (target)" "program" "bare" "ratio"
for state in rolling prompt yes_no credit; do
  case $state in
    rolling) label="die rolling (<= 1.2 x bare)" ;;
    prompt) label="player-count prompt (< 0.2)" ;;
    yes_no) label="Y/N question (< 0.2)" ;;
    credit) label="CREDIT.EXE's key (< 0.2)" ;;
  esac
  printf '  %-40s %8s %8s %9s\n' "$label" "${GAME_SHARE[$state]}" "${BARE_SHARE[$state]}" \
    "$(ratio "${GAME_SHARE[$state]}" "${BARE_SHARE[$state]}")"
done
echo "(the bare program redraws the die's block beside the rolling die, and shows a still window beside the waits)"
echo "== per thread"
cat "$WORK/threads.txt"
