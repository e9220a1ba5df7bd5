# SPDX-License-Identifier: MIT
# The window host beside a bare SDL program, in one run on a desktop like a
# player's (Xvfb at 1920 x 1080 with openbox, SDL's window surface, sound
# through pulseaudio into a null sink). CPU of the whole program as a share
# of one core over SECONDS (default 20) in each state:
#   - the die rolling in the default window, and the bare program
#     (bench_bare_window) redrawing the die's block every 27 ms;
#   - the game at the player-count prompt, at the Y/N question after a
#     given-up game, and CREDIT.EXE waiting for its key, and the bare
#     program showing a still window.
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

# measure KEY LABEL: CPU over SECONDS_EACH, the whole program's share kept
# as KEY in the table and the per-thread lines printed after it.
declare -A SHARE
measure() {
  cpu_over "$SECONDS_EACH" "$2" >"$WORK/cpu.txt"
  SHARE[$1]=$(head -n1 "$WORK/cpu.txt" | sed 's/.*: \([0-9.]*\) %.*/\1/')
  cat "$WORK/cpu.txt" >>"$WORK/threads.txt"
}

bare() {
  WINDOW_NAME="bare die window" start "$BARE" "$@"
  sleep 1
}

# wait_for_silence: until the audio thread is at rest (the title's last tune
# plays on at the prompt): fewer than 10 runs in a second, 40 s at most.
wait_for_silence() {
  for _ in $(seq 40); do
    runs=$(thread_deltas 1 | awk '$2 == "SDLAudioP2" {n += $7 - $4} END {print n + 0}')
    [ "$runs" -lt 10 ] && return 0
  done
  fail "the sound did not fall silent"
}

game_at_prompt() {
  start periwoxs
  keys space
  wait_for 5 grep -q "key 32/57 taken" "$WORK/stderr.txt" || fail "the title did not take the key"
  wait_for_silence
}

: >"$WORK/threads.txt"
bare
measure bare_rolling "bare program, the die's block every 27 ms"
stop_program

game_at_prompt
measure prompt "game at the player-count prompt"
keys 1
# The board is drawn, then the die rolls until a key.
sleep 3
measure rolling "game, the die rolling"
# Esc gives the game up: the Y/N question.
keys Escape
sleep 2
measure yes_no "game at the Y/N question"
stop_program

bare --still
measure bare_still "bare program, still window"
stop_program

start CREDIT.EXE
sleep 1
measure credit "CREDIT.EXE waiting for its key"
stop_program

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f x", a / b; else print "-"}'; }
echo "== CPU, % of one core over $SECONDS_EACH s each (one run)"
printf '  %-34s %8s %8s %9s\n' "state" "program" "bare" "ratio"
printf '  %-34s %8s %8s %9s\n' "die rolling (target <= 1.2 x bare)" "${SHARE[rolling]}" "${SHARE[bare_rolling]}" \
  "$(ratio "${SHARE[rolling]}" "${SHARE[bare_rolling]}")"
for state in prompt yes_no credit; do
  case $state in
    prompt) label="player-count prompt (< 0.2)" ;;
    yes_no) label="Y/N question (< 0.2)" ;;
    credit) label="CREDIT.EXE's key (< 0.2)" ;;
  esac
  printf '  %-34s %8s %8s %9s\n' "$label" "${SHARE[$state]}" "${SHARE[bare_still]}" \
    "$(ratio "${SHARE[$state]}" "${SHARE[bare_still]}")"
done
echo "== per thread"
cat "$WORK/threads.txt"
