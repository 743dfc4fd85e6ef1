#!/usr/bin/env bash
# The built editor on the simulated device, driven with real pointer events on an X server of its
# own: wait for the refresh, drag knob B up, step it with the keyboard, turn knob A with the wheel,
# choose TUBE AMP for amp type 2, type a level with a decimal comma, check that the editor sent the
# values to the device, quit through the close button and check the
# settings file.
# usage: editor-end-to-end.sh EDITOR
set -euo pipefail
editor=$1
here=$(cd "$(dirname "$0")" && pwd)

source "$here/../../scripts/lib/editor-session.sh"
session_own_display "$0" "$@"
session_temp_folder
folder=$SESSION_FOLDER

session_start "$editor" "$folder"
session_await_refreshed_window 30
session_drag_knob_b 10
session_await "the device holding knob B's value" 10 session_log_has 'Simulated device: parameter 519 set to 0\.55' ||
  fail "the device did not receive knob B's value"

# The drag gave knob B the keyboard focus; the up arrow adds one step of 1 %.
xdotool key Up
session_await "knob B's key step sent" 10 session_log_has 'setParameterValue\(519,0\.56' ||
  fail "the up arrow on knob B did not reach the device"

# Knob A (skin 133, 172, 73 x 78): a notch down and one up, so that one of them moves it wherever
# it stands; a notch is 5 %.
read -r -a knob_a <<<"$(session_screen_point 169 211)"
xdotool mousemove "${knob_a[0]}" "${knob_a[1]}" click 5 click 4
session_await "knob A's wheel step sent" 10 session_log_has 'setParameterValue\(512,' ||
  fail "the wheel on knob A did not reach the device"
session_await "the device holding knob A's value" 10 session_log_has 'Simulated device: parameter 512 set to' ||
  fail "the device did not receive knob A's value"

# Amp type 2 (skin 137, 331, 144 x 28): its menu lists NONE, DI, SOLID STATE, TUBE AMP, SVT.
session_click 209 345
session_click_menu_item 3 5 || fail "amp type 2's menu did not open"
session_await "amp type 2's value sent" 10 session_log_has 'setParameterValue\(514,3\.0+\)' ||
  fail "choosing TUBE AMP did not reach the device"
session_await "the device holding amp type 2" 10 session_log_has 'Simulated device: parameter 514 set to 3$' ||
  fail "the device did not receive TUBE AMP"

# The level field (skin 352, 221, 66 x 29): a double-click opens its editor, Return commits.
read -r -a level <<<"$(session_screen_point 385 235)"
xdotool mousemove "${level[0]}" "${level[1]}" click --repeat 2 --delay 80 1
xdotool key ctrl+a
xdotool type --delay 50 -- "-7,5"
xdotool key Return
session_await "the typed level sent" 10 session_log_has 'setParameterValue\(517,-7\.50+\)' ||
  fail "typing into the level field did not reach the device"
session_await "the device holding the level" 10 session_log_has 'Simulated device: parameter 517 set to -7\.5$' ||
  fail "the device did not receive the typed level"

if grep -qE '^(ERROR|WARNING): |EdSvc error' "$SESSION_LOG"; then
  fail "the editor reported an error"
fi
session_shows_values || fail "the status overlay came back"

# The close button (skin 594, 14, 32 x 32) ends the program through the normal shut-down.
session_click 610 30
session_await "the editor to exit" 20 session_has_exited || fail "the close button did not quit"
wait "$SESSION_PID" || fail "the editor exited with status $?"

settings="$folder/config/Lowrig Editor/Lowrig Editor.settings"
[ -f "$settings" ] || fail "no settings file at $settings"
for key in windowX windowY windowWidth windowHeight isMaximized \
  boundsBeforeMaximize_x boundsBeforeMaximize_y boundsBeforeMaximize_w boundsBeforeMaximize_h; do
  grep -q "name=\"$key\"" "$settings" || fail "the settings file lacks $key"
done
echo "end-to-end: passed"
