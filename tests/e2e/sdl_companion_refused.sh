# SPDX-License-Identifier: MIT
# A companion that is not the build's, met in a window: the game shows no
# game, its window closes, and a message box names the file and what to do;
# the program waits for the player to close it (Enter, Esc or a click on its
# button), then ends with status 0, its line on standard error as headless.
source "$(dirname "$0")/sdl_common.bash"

title="OFF TO PERIWOX's HOUSE cannot start"
printf '#!/bin/sh\necho credits\n' >CREDIT.EXE

# The message box: a window of its own, found by its title.
find_box() {
  local window
  for window in $(xdotool search --onlyvisible --class '' 2>/dev/null); do
    if [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$title" ]; then
      BOX=$window
      return 0
    fi
  done
  return 1
}

# Each way of closing the box, on the bare display and again under a window
# manager that frames the box (when openbox is installed).
close_each_way() {
  local desktop=$1
  for way in Return Escape click; do
    : >"$WORK/stderr.txt"
    ./periwoxs 2>"$WORK/stderr.txt" &
    PROGRAM_PID=$!
    wait_for 10 find_box || fail "$desktop, $way: no message box"
    sleep 0.3
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "$desktop, $way: the program ended before the box was closed"
    case $way in
      click)
        # The button is found in the box's own picture, as fonts, themes and
        # decorations lay the box out in their own way.
        command -v import >/dev/null 2>&1 || fail "ImageMagick is needed to find the box's button (apt-get install imagemagick)"
        eval "$(xdotool getwindowgeometry --shell "$BOX")"
        button=$(button_centre "$BOX") || fail "$desktop: no button found in the box"
        read -r x y button_width button_height <<<"$button"
        # A button: a band below the message, wider than tall, inside the box.
        [ "$button_height" -ge 10 ] && [ "$button_width" -gt "$button_height" ] && [ "$y" -gt $((HEIGHT / 2)) ] &&
          [ "$button_width" -lt "$WIDTH" ] || fail "$desktop: the box's lowest band is no button: ${button_width}x$button_height at $x,$y in ${WIDTH}x$HEIGHT"
        xdotool mousemove --window "$BOX" "$x" "$y" click 1 2>/dev/null ;;
      *) xdotool key --window "$BOX" "$way" 2>/dev/null ;;
    esac
    finish 10
    [ "$STATUS" = 0 ] || fail "$desktop, $way: status $STATUS"
    grep -qF "periwoxs: CREDIT.EXE in $WORK/run is not the one this game was built with (" "$WORK/stderr.txt" ||
      fail "$desktop, $way: no refusal on standard error"
  done
}

close_each_way "no window manager"
if command -v openbox >/dev/null 2>&1; then
  openbox >/dev/null 2>&1 &
  WM_PID=$!
  trap 'kill "$WM_PID" 2>/dev/null; cleanup' EXIT
  sleep 0.5
  close_each_way "openbox"
fi

echo "ok: a refused companion in a window"
