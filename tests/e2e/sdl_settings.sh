# SPDX-License-Identifier: MIT
# The window's settings in a real window under Xvfb: a size down to the
# smallest window (320x240) and the mute are kept for the next run; a window
# made smaller than the smallest is not kept; --unmute lifts the mute; with no
# home to keep them in, the run says so once.
source "$(dirname "$0")/sdl_common.bash"

settings="$XDG_CONFIG_HOME/periwoxs/settings"
# A sound driver that is not there: an unmuted run says it plays silently; a
# muted one never asks for a sound device.
export SDL_AUDIODRIVER=no-such-driver
asks_for_sound() { grep -q "no audio device" "$WORK/stderr.txt"; }
window_size() { xdotool getwindowgeometry "$WINDOW" | awk '/Geometry:/ { print $2 }'; }
# run_to_end: the companion's key ends the run, with status 0.
run_to_end() {
  keys space
  finish 10
  [ "$STATUS" = 0 ] || fail "CREDIT.EXE ended with status $STATUS after its key"
}
# kept NAME=VALUE...: the settings file holds each line.
kept() {
  for line in "$@"; do
    grep -qx "$line" "$settings" || fail "the settings file lacks $line: $(cat "$settings")"
  done
}

start CREDIT.EXE --window-size 320x240 --mute
[ "$(window_size)" = 320x240 ] || fail "--window-size 320x240 opened a window of $(window_size)"
asks_for_sound && fail "--mute asked for a sound device"
run_to_end
kept width=320 height=240 mute=1

# Neither size nor mute given: both come from the last run.
start CREDIT.EXE
[ "$(window_size)" = 320x240 ] || fail "the next run opened at $(window_size), not 320x240"
asks_for_sound && fail "the mute of the last run was forgotten"
xdotool windowsize --sync "$WINDOW" 400 300 || fail "could not resize the window"
sleep 0.3
run_to_end
kept width=400 height=300 mute=1

# Made smaller than the smallest window (no window manager holds it back):
# the last size within the rule is kept.
start CREDIT.EXE --unmute
xdotool windowsize --sync "$WINDOW" 300 200 || fail "could not resize the window"
sleep 0.3
run_to_end
asks_for_sound || fail "--unmute did not ask for a sound device"
kept width=400 height=300 mute=0

# Nowhere to keep them (neither XDG_CONFIG_HOME nor HOME): said once.
(
  unset XDG_CONFIG_HOME HOME
  start CREDIT.EXE --mute
  run_to_end
  [ "$(grep -c "settings were not kept: neither XDG_CONFIG_HOME nor HOME is set" "$WORK/stderr.txt")" = 1 ] ||
    fail "no single word of settings not kept without a home: $(cat "$WORK/stderr.txt")"
) || exit 1

echo "ok: the window's size and the mute kept between runs"
