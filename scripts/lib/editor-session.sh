# Functions for driving the built editor on an X display (Xvfb) with the simulated device: start it,
# find its window, map skin coordinates to the screen, read pixels, send pointer events, await log
# lines and the end of the process. Sourced by the end-to-end test and the screenshot script.
# Every wait polls its condition and gives up after a limit; nothing waits a fixed time.

# session_own_display SCRIPT ARGS...: runs the script again on an X server of its own, so that the
# pointer reaches this editor and no other test's window; returns when it already runs on one.
session_own_display() {
  if [ -z "${LOWRIG_END_TO_END_DISPLAY:-}" ]; then
    LOWRIG_END_TO_END_DISPLAY=1 exec "$(dirname "${BASH_SOURCE[0]}")/with-own-display.sh" 1280x900 "$@"
  fi
}

# session_start EDITOR FOLDER [DEVICE]: starts the editor with its settings in FOLDER/config and its
# log in FOLDER/editor.log, on the simulated device given by DEVICE (LOWRIG_SIMULATED_DEVICE's
# value, "1" when left out) or, with DEVICE "none", on the real USB stack. Unless the folder holds
# a settings file already, the editor gets one that turns the update check off, so that a session
# asks no server. Sets SESSION_PID, SESSION_LOG and SESSION_START_NS.
session_start() {
  local editor=$1 folder=$2 device=${3:-1}
  mkdir -p "$folder/config"
  # A runtime folder of its own, so that the editor's one-per-user lock leaves the user's editor alone.
  mkdir -p -m 700 "$folder/runtime"
  export XDG_RUNTIME_DIR="$folder/runtime"
  [ -f "$folder/config/Lowrig Editor/Lowrig Editor.settings" ] || session_write_settings "$folder" checkForUpdates 0
  SESSION_LOG="$folder/editor.log"
  SESSION_START_NS=$(date +%s%N)
  if [ "$device" = none ]; then
    env -u LOWRIG_SIMULATED_DEVICE XDG_CONFIG_HOME="$folder/config" "$editor" >"$SESSION_LOG" 2>&1 &
  else
    XDG_CONFIG_HOME="$folder/config" LOWRIG_SIMULATED_DEVICE="$device" "$editor" >"$SESSION_LOG" 2>&1 &
  fi
  SESSION_PID=$!
}

# session_write_settings FOLDER [KEY VALUE]...: the editor's settings file in FOLDER/config, holding
# these keys only (values without XML specials).
session_write_settings() {
  local folder=$1
  shift
  mkdir -p "$folder/config/Lowrig Editor"
  {
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo '<PROPERTIES>'
    while [ $# -ge 2 ]; do
      echo "  <VALUE name=\"$1\" val=\"$2\"/>"
      shift 2
    done
    echo '</PROPERTIES>'
  } >"$folder/config/Lowrig Editor/Lowrig Editor.settings"
}

# session_await DESCRIPTION SECONDS COMMAND...: polls COMMAND until it succeeds; fails after SECONDS.
session_await() {
  local what=$1 seconds=$2
  shift 2
  local deadline=$(($(date +%s%N) + seconds * 1000000000))
  until "$@"; do
    if [ "$(date +%s%N)" -ge "$deadline" ]; then
      echo "timed out after ${seconds}s waiting for: $what" >&2
      return 1
    fi
    # Before session_start there is no editor to watch (a wait for the device it will use).
    if [ -n "${SESSION_PID:-}" ] && ! kill -0 "$SESSION_PID" 2>/dev/null && [ "$what" != "the editor to exit" ]; then
      echo "the editor ended while waiting for: $what" >&2
      return 1
    fi
    sleep 0.02
  done
}

session_log_has() { grep -qE -- "$1" "$SESSION_LOG"; }

# Sets SESSION_WINDOW and the window's geometry SESSION_X, SESSION_Y, SESSION_WIDTH, SESSION_HEIGHT.
session_find_window() {
  SESSION_WINDOW=$(xdotool search --onlyvisible --name '^Lowrig Editor$' 2>/dev/null | head -n 1)
  [ -n "$SESSION_WINDOW" ] || return 1
  session_update_geometry
}

session_update_geometry() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$SESSION_WINDOW")"
  SESSION_X=$X SESSION_Y=$Y SESSION_WIDTH=$WIDTH SESSION_HEIGHT=$HEIGHT
}

# session_screen_point SX SY: the screen position of skin point (SX, SY) of the 640 x 426 layout.
session_screen_point() {
  echo $((SESSION_X + $1 * SESSION_WIDTH / 640)) $((SESSION_Y + $2 * SESSION_WIDTH / 640))
}

# session_pixel SX SY: the colour shown at skin point (SX, SY), as six hex digits.
session_pixel() {
  local point
  read -r -a point <<<"$(session_screen_point "$1" "$2")"
  import -window root -crop "1x1+${point[0]}+${point[1]}" -depth 8 txt:- 2>/dev/null |
    sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | head -n 1
}

# session_is_bright SX SY: the pixel is near white (every channel above 0xd0).
session_is_bright() {
  local colour
  colour=$(session_pixel "$1" "$2")
  [ -n "$colour" ] || return 1
  [ $((16#${colour:0:2})) -gt 208 ] && [ $((16#${colour:2:2})) -gt 208 ] && [ $((16#${colour:4:2})) -gt 208 ]
}

# The routing line of stage A runs down through skin point (245, 140) while it taps DYNA, as the
# simulated device's factory state has it; the status overlay darkens it until the refresh has ended.
session_shows_values() { session_is_bright 245 140; }

# session_drag SX SY DY: presses at skin point (SX, SY), moves DY screen pixels vertically in steps
# of 5, releases.
session_drag() {
  local point
  read -r -a point <<<"$(session_screen_point "$1" "$2")"
  local x=${point[0]} y=${point[1]} dy=$3 step=5 moved=0
  [ "$dy" -lt 0 ] && step=-5
  xdotool mousemove "$x" "$y" mousedown 1
  while [ "$moved" -ne "$dy" ]; do
    moved=$((moved + step))
    xdotool mousemove "$x" $((y + moved))
  done
  xdotool mouseup 1
}

# session_click SX SY: a left click at skin point (SX, SY).
session_click() {
  local point
  read -r -a point <<<"$(session_screen_point "$1" "$2")"
  xdotool mousemove "${point[0]}" "${point[1]}" click 1
}

session_find_menu() {
  SESSION_MENU=$(xdotool search --onlyvisible --name '^menu$' 2>/dev/null | head -n 1)
  [ -n "$SESSION_MENU" ]
}

# session_menu_took_click X Y: clicks at screen point (X, Y); true once the menu has closed. A menu
# ignores a click that comes too soon after it opened, so this is polled.
session_menu_took_click() {
  xdotool mousemove "$1" "$2" click 1
  ! session_find_menu
}

# session_click_menu_item INDEX COUNT: clicks item INDEX (from 0) of the popup menu that has just
# opened, a column of COUNT items of equal height.
session_click_menu_item() {
  local index=$1 count=$2 X Y WIDTH HEIGHT SCREEN WINDOW
  session_await "the popup menu" 10 session_find_menu || return 1
  eval "$(xdotool getwindowgeometry --shell "$SESSION_MENU")"
  session_await "the menu to take the click" 10 session_menu_took_click \
    $((X + WIDTH / 2)) $((Y + HEIGHT * (2 * index + 1) / (2 * count)))
}

# session_maximise: clicks the maximise button and waits for the window at twice the skin's size
# (the screen of the screenshot scripts is exactly that large) showing the device's values.
session_is_maximised() {
  session_update_geometry
  [ "$SESSION_WIDTH" -eq 1280 ]
}
session_maximise() {
  session_click 538 30
  session_await "the maximised window" 10 session_is_maximised &&
    session_await "the maximised window's values" 10 session_shows_values
}

session_has_exited() { ! kill -0 "$SESSION_PID" 2>/dev/null; }

# session_stop: ends the editor if it still runs (at the end of a failed run).
session_stop() {
  if [ -n "${SESSION_PID:-}" ] && kill -0 "$SESSION_PID" 2>/dev/null; then
    kill -TERM "$SESSION_PID" 2>/dev/null || true
    session_await "the editor to exit" 10 session_has_exited || kill -KILL "$SESSION_PID" 2>/dev/null || true
  fi
}

# session_open_menu SX SY: clicks skin point (SX, SY) until a popup menu is open.
session_clicked_open_menu() {
  session_find_menu && return 0
  session_click "$1" "$2"
  local tries=0
  while [ $tries -lt 10 ]; do
    session_find_menu && return 0
    sleep 0.05
    tries=$((tries + 1))
  done
  return 1
}
session_open_menu() { session_await "a menu at $1,$2" 20 session_clicked_open_menu "$1" "$2"; }

# session_choose SX SY INDEX COUNT: opens the menu of the button at skin point (SX, SY) and clicks
# item INDEX of its COUNT.
session_choose() {
  session_open_menu "$1" "$2" && session_click_menu_item "$3" "$4"
}

session_find_alert() {
  SESSION_ALERT=$(xdotool search --onlyvisible --name '^Error$' 2>/dev/null | head -n 1)
  [ -n "$SESSION_ALERT" ]
}

# session_alert_took_return: presses Return in the open alert; true once it has closed.
session_alert_took_return() {
  session_find_alert || return 0
  xdotool windowfocus --sync "$SESSION_ALERT" key Return 2>/dev/null || true
  sleep 0.05
  ! session_find_alert
}

# session_dismiss_alert: waits for the error alert, then presses its button until it closes.
session_dismiss_alert() {
  session_await "the error alert" 20 session_find_alert || return 1
  session_await "the alert to close" 20 session_alert_took_return
}

# session_await_refreshed_window SECONDS: waits up to SECONDS each for the window, the start of its
# refresh and the device's values on screen; fails the session otherwise.
session_await_refreshed_window() {
  session_await "the window" "$1" session_find_window || fail "no window"
  session_await "the refresh" "$1" session_log_has "Starting refresh" || fail "no refresh started"
  session_await "the device's values on screen" "$1" session_shows_values || fail "the values never showed"
}

# session_drag_knob_b SECONDS: drags knob B (skin 36, 172, 73 x 78) from the device's 25 % 60 pixels
# up, at 200 pixels per range to 55 %, and waits up to SECONDS for the editor to send that.
session_drag_knob_b() {
  session_drag 72 211 -60
  session_await "knob B's value sent" "$1" session_log_has 'setParameterValue\(519,0\.55' ||
    fail "knob B's drag did not reach the device"
}

# session_temp_folder: sets SESSION_FOLDER to a new folder, removed with the editor stopped at exit.
session_temp_folder() {
  SESSION_FOLDER=$(mktemp -d)
  trap 'session_stop; rm -rf "$SESSION_FOLDER"' EXIT
}

# session_fail MESSAGE...: reports a failed step with the editor's status and log, then exits 1.
session_fail() {
  echo "FAILED: $*" >&2
  if session_has_exited; then
    wait "$SESSION_PID" 2>/dev/null && echo "editor status 0" >&2 || echo "editor status $?" >&2
  else
    echo "the editor still runs: stopping it" >&2
    session_stop
  fi
  echo "--- editor log" >&2
  cat "$SESSION_LOG" >&2
  exit 1
}
fail() { session_fail "$@"; }

# session_print_stacks: the names of the windows shown and every thread's stack of the running
# editor (when gdb is installed) on standard error: what a stuck editor waits for.
session_print_stacks() {
  echo "--- the windows shown: $(xdotool search --onlyvisible --name '.' getwindowname %@ 2>/dev/null | tr '\n' '|')" >&2
  command -v gdb >/dev/null || return 0
  echo "--- the editor's threads" >&2
  gdb -p "$SESSION_PID" -batch -ex "thread apply all bt" 2>&1 | grep -E '^(Thread|#)' >&2 || true
}

# session_quit: fails when the service reported an error, then quits through the close button
# (skin 594, 14, 32 x 32) and fails unless the editor exits with status 0.
session_quit() {
  if grep -qE 'EdSvc error' "$SESSION_LOG"; then
    session_fail "the service reported an error"
  fi
  session_click 610 30
  if ! session_await "the editor to exit" 20 session_has_exited; then
    session_print_stacks
    session_fail "the close button did not quit"
  fi
  wait "$SESSION_PID" || session_fail "the editor exited with status $?"
}
