#!/usr/bin/env bash
# Starts the editor on the simulated device under Xvfb, opens its Help and its About panel from
# MENU and stores each at the skin's size and at twice it: FOLDER/help-1x.png, help-2x.png,
# about-1x.png and about-2x.png, for looking at the panels after a change.
# usage: scripts/take-panel-screenshots.sh FOLDER [EDITOR]   (default: the normal build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
folder=$(realpath -m "${1:?usage: $0 FOLDER [EDITOR]}")
editor=${2:-"$root/build/normal/Source/App/LowrigEditor_artefacts/RelWithDebInfo/lowrig-editor"}

if [ -z "${LOWRIG_SCREENSHOT_DISPLAY:-}" ]; then
  [ -x "$editor" ] || "$root/scripts/build.sh" normal
  # The screen is exactly the maximised window: 1280 x 852.
  LOWRIG_SCREENSHOT_DISPLAY=1 exec "$root/scripts/lib/with-own-display.sh" 1280x852 "$0" "$folder" "$editor"
fi

source "$root/scripts/lib/editor-session.sh"
work=$(mktemp -d)
trap 'session_stop; rm -rf "$work"' EXIT
mkdir -p "$folder"

session_start "$editor" "$work"
session_await "the window" 20 session_find_window
session_await "the device's values on screen" 30 session_shows_values

# The routing line that shows the values lies under the panels, which dim it.
panel_is_open() { ! session_is_bright 245 140; }

# opened_panel UPS: opens MENU with the pointer and goes UPS items up from its end (About, then
# Help); true once the panel is open. Keys that reach the menu before it takes them are lost, so
# this is polled: a menu still open is closed with Escape and tried again.
opened_panel() {
  session_open_menu 44 24
  xdotool key $(printf 'Up %.0s' $(seq "$1")) Return
  local tries=0
  while [ $tries -lt 20 ]; do
    panel_is_open && return 0
    sleep 0.05
    tries=$((tries + 1))
  done
  session_find_menu && xdotool key Escape
  return 1
}

# store NAME UPS: stores the window with the panel UPS items up from MENU's end open as
# FOLDER/NAME.png; Escape then closes the panel.
store() {
  session_await "the panel" 20 opened_panel "$2"
  session_update_geometry
  import -window root -crop "${SESSION_WIDTH}x${SESSION_HEIGHT}+${SESSION_X}+${SESSION_Y}" +repage \
    "$folder/$1.png"
  echo "stored $folder/$1.png (${SESSION_WIDTH} x ${SESSION_HEIGHT})"
  xdotool key Escape
  session_await "the panel to close" 10 session_shows_values
}

store about-1x 1
store help-1x 2
session_maximise
store about-2x 1
store help-2x 2
