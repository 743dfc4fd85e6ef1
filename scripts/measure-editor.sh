#!/usr/bin/env bash
# Measures the built editor under Xvfb, with the simulated device and with no device: the time from
# start to the first painted window (median of five starts, by the FirstPaintTimer tool), the CPU
# used while idle (the pointer off the window, then over it), the wake-ups per second of each
# thread while idle, the resident memory once running and the CPU used while a knob is dragged;
# and the first paint with the update check asking a server that never answers, beside the check
# turned off.
# usage: scripts/measure-editor.sh [BUILD_FOLDER] [IDLE_SECONDS]   (default: build/normal, 20)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build/normal"}
idle_seconds=${2:-20}
editor="$build/Source/App/LowrigEditor_artefacts/RelWithDebInfo/lowrig-editor"
timer="$build/Tools/FirstPaintTimer/FirstPaintTimer"

if [ -z "${LOWRIG_MEASURE_DISPLAY:-}" ]; then
  LOWRIG_MEASURE_DISPLAY=1 exec "$(dirname "$0")/lib/with-own-display.sh" 1280x900 "$0" "$build" "$idle_seconds"
fi

source "$root/scripts/lib/editor-session.sh"
folder=$(mktemp -d)
silent_pid=""
trap 'session_stop; [ -z "$silent_pid" ] || kill "$silent_pid"; rm -rf "$folder"' EXIT

# A server on loopback that accepts every connection and never answers; its port in silent_port.
start_silent_server() {
  python3 -c '
import socket
server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen(64)
print(server.getsockname()[1], flush=True)
held = []
while True:
    held.append(server.accept()[0])
' >"$folder/silent-port" &
  silent_pid=$!
  until [ -s "$folder/silent-port" ]; do sleep 0.05; done
  silent_port=$(cat "$folder/silent-port")
}

# Skin point (320, 100) lies on the painted panel, never black once the window is drawn.
# first_paint_ms DEVICE [KEY VALUE]...: the median of five starts with these settings (by default
# the update check turned off).
first_paint_ms() {
  local device=$1 runs=()
  shift
  local settings=("$@")
  [ ${#settings[@]} -gt 0 ] || settings=(checkForUpdates 0)
  for _ in 1 2 3 4 5; do
    rm -rf "$folder/config"
    session_write_settings "$folder" "${settings[@]}"
    if [ "$device" = none ]; then
      runs+=("$(env -u LOWRIG_SIMULATED_DEVICE XDG_CONFIG_HOME="$folder/config" "$timer" "Lowrig Editor" 320 100 "$editor")")
    else
      runs+=("$(XDG_CONFIG_HOME="$folder/config" LOWRIG_SIMULATED_DEVICE="$device" "$timer" "Lowrig Editor" 320 100 "$editor")")
    fi
  done
  printf '%s\n' "${runs[@]}" | sort -n | sed -n 3p
}

# The CPU time the editor's threads have used so far, in nanoseconds.
cpu_ns() { cat /proc/"$SESSION_PID"/task/*/schedstat | awk '{ n += $1 } END { printf "%d\n", n }'; }

# One line per thread: its id, the times it has slept so far (its wake-ups) and its name.
thread_switches() {
  local task
  for task in /proc/"$SESSION_PID"/task/*; do
    awk -v id="${task##*/}" -v name="$(cat "$task/comm")" \
      '/^voluntary_ctxt_switches/ { n += $2 } END { print id, n, name }' "$task/status"
  done
}

# idle_stretch LABEL: the CPU used and each thread's wake-ups over idle_seconds.
idle_stretch() {
  local label=$1 before after end
  before=$(cpu_ns)
  thread_switches >"$folder/switches-before"
  end=$(($(date +%s) + idle_seconds))
  until [ "$(date +%s)" -ge "$end" ]; do sleep 0.5; done
  after=$(cpu_ns)
  thread_switches >"$folder/switches-after"
  awk -v label="$label" -v ns=$((after - before)) -v s="$idle_seconds" \
    'BEGIN { printf "    idle, %-26s CPU %.2f %% of one core\n", label ":", ns / 1e7 / s }'
  awk -v s="$idle_seconds" 'NR == FNR { before[$1] = $2; next }
    { name = $3; for (i = 4; i <= NF; ++i) name = name " " $i
      rate = ($2 - before[$1]) / s; if (rate >= 1) printf "      %-16s %7.1f wake-ups/s\n", name, rate }' \
    "$folder/switches-before" "$folder/switches-after"
}

# drag_stretch: the CPU used while the pointer drags knob A up and down by 2 pixels a move, about
# 90 moves a second for idle_seconds, from one xdotool process so that no start-up lands between
# moves.
drag_stretch() {
  local point moves=() i y n=$((idle_seconds * 90)) before after start end
  read -r -a point <<<"$(session_screen_point 72 211)"
  for ((i = 0; i < n; ++i)); do
    if (((i / 50) % 2 == 0)); then y=$((point[1] - (i % 50) * 2)); else y=$((point[1] - 100 + (i % 50) * 2)); fi
    moves+=(mousemove "${point[0]}" "$y" sleep 0.0095)
  done
  xdotool mousemove "${point[0]}" "${point[1]}" mousedown 1
  before=$(cpu_ns)
  start=$(date +%s%N)
  xdotool "${moves[@]}"
  end=$(date +%s%N)
  after=$(cpu_ns)
  xdotool mouseup 1
  awk -v ns=$((after - before)) -v wall=$((end - start)) -v n="$n" \
    'BEGIN { printf "    dragging knob A:                  CPU %.1f %% of one core at %.0f moves/s\n", 100 * ns / wall, n * 1e9 / wall }'
}

measure() {
  local label=$1 device=$2 paint
  paint=$(first_paint_ms "$device")
  session_start "$editor" "$folder" "$device"
  session_await "the window" 20 session_find_window
  if [ "$device" != none ]; then
    session_await "the device's values on screen" 30 session_shows_values
  fi
  local rss
  rss=$(awk '/VmRSS/ { print $2 " " $3 }' "/proc/$SESSION_PID/status")
  printf '%-17s first paint %6.1f ms   resident %s\n' "$label:" "$paint" "$rss"
  # Let start-up work settle first. Tooltips watch the pointer only while it is over the window.
  xdotool mousemove 0 0
  local settled=$(($(date +%s) + 3))
  until [ "$(date +%s)" -ge "$settled" ]; do sleep 0.2; done
  idle_stretch "pointer off the window"
  local centre
  read -r -a centre <<<"$(session_screen_point 320 300)"
  xdotool mousemove "${centre[0]}" "${centre[1]}"
  idle_stretch "pointer over the window"
  if [ "$device" != none ]; then
    drag_stretch
  fi
  session_stop
}

measure "simulated device" 1
measure "no device" none

# Start-up with the update check asking a server that never answers, beside the check turned off.
start_silent_server
check_off=$(first_paint_ms 1 checkForUpdates 0)
check_silent=$(first_paint_ms 1 checkForUpdates 1 updateCheckURL "http://127.0.0.1:$silent_port/tolvane/lowrig_latest_version.php")
printf 'first paint, simulated device: update check off %6.1f ms   asking a silent server %6.1f ms\n' "$check_off" "$check_silent"
