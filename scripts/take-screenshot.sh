#!/usr/bin/env bash
# Starts the editor on the simulated device under Xvfb, waits until it shows the device's values,
# stores the window at the skin's size as docs/screenshot-1x.png, maximises it to twice the skin's
# size and, with the pointer on knob A so that its readout shows, stores it as docs/screenshot.png.
# usage: scripts/take-screenshot.sh [EDITOR]   (default: the normal build, built when missing)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
editor=${1:-"$root/build/normal/Source/App/LowrigEditor_artefacts/RelWithDebInfo/lowrig-editor"}

if [ -z "${LOWRIG_SCREENSHOT_DISPLAY:-}" ]; then
  "$root/scripts/install-dependencies.sh"
  [ -x "$editor" ] || "$root/scripts/build.sh" normal
  # The screen is exactly the maximised window: 1280 x 852.
  LOWRIG_SCREENSHOT_DISPLAY=1 exec "$(dirname "$0")/lib/with-own-display.sh" 1280x852 "$0" "$editor"
fi

source "$root/scripts/lib/editor-session.sh"
folder=$(mktemp -d)
trap 'session_stop; rm -rf "$folder"' EXIT

session_start "$editor" "$folder"
session_await "the window" 20 session_find_window
session_await "the device's values on screen" 30 session_shows_values

mkdir -p "$root/docs"
session_update_geometry
import -window root -crop "${SESSION_WIDTH}x${SESSION_HEIGHT}+${SESSION_X}+${SESSION_Y}" +repage \
  "$root/docs/screenshot-1x.png"
echo "stored $root/docs/screenshot-1x.png (${SESSION_WIDTH} x ${SESSION_HEIGHT})"

session_maximise

read -r -a knob_a <<<"$(session_screen_point 169 211)"
xdotool mousemove "${knob_a[0]}" "${knob_a[1]}"
import -window root "$root/docs/screenshot.png"
echo "stored $root/docs/screenshot.png"
