#!/usr/bin/env bash
# The built editor on the real USB stack (hidapi's hidraw backend) against a virtual device the
# kernel made through uhid, inside the virtual machine: it attaches and shows the device's values,
# a drag of knob B reaches the device through the kernel, and the close button quits.
# usage: editor-over-hidraw.sh EDITOR LOWRIG-TOOL
set -euo pipefail
editor=$1
tool=$2
here=$(cd "$(dirname "$0")" && pwd)

source "$here/../../scripts/lib/editor-session.sh"
session_own_display "$0" "$@"
session_temp_folder
folder=$SESSION_FOLDER

# The device logs every parameter it receives: its log shows what crossed the kernel.
"$tool" --verbose virtual-device "state=$folder/device.state" >"$folder/device.out" 2>"$folder/device.log" &
device=$!
device_arrived() { grep -q "^virtual device at /dev/hidraw" "$folder/device.out"; }
session_await "the virtual device" 60 device_arrived || fail "no virtual device: $(cat "$folder/device.log")"

session_start "$editor" "$folder" none
session_await_refreshed_window 60
session_drag_knob_b 20
device_received() { grep -qE 'Simulated device: parameter 519 set to 0\.55' "$folder/device.log"; }
session_await "the virtual device holding knob B's value" 20 device_received ||
  fail "the virtual device did not receive knob B's value"

session_click 610 30
session_await "the editor to exit" 30 session_has_exited || fail "the close button did not quit"
wait "$SESSION_PID" || fail "the editor exited with status $?"
kill -TERM "$device"
wait "$device" || fail "the virtual device exited with status $?"
echo "editor over hidraw: passed"
