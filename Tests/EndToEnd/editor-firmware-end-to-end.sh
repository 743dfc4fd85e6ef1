#!/usr/bin/env bash
# A device with DSP firmware 1.1.9 updated from the editor's built-in image through the window's
# MENU, at the shipped polling and waits: the device then reads as 1.2.1, and no safety backup is
# made of a device that needs the update.
# usage: editor-firmware-end-to-end.sh EDITOR
set -euo pipefail
editor=$1
here=$(cd "$(dirname "$0")" && pwd)


source "$here/../../scripts/lib/editor-session.sh"
session_own_display "$0" "$@"
session_temp_folder
folder=$SESSION_FOLDER

session_start "$editor" "$folder" "dsp=1.1.9"
session_await "the window" 20 session_find_window || fail "no window"
session_await "the firmware notice" 30 session_log_has "DSP version: 1\.1\.9" || fail "no version read"

# The MENU (skin 14, 14, 60 x 20): "Update Firmware" is the third of six items.
session_choose 44 24 2 6 || fail "the file menu did not take the click"
session_await "the download" 60 session_log_has "DEBUG: Reconnecting" || fail "the image was not sent"
session_log_has "No safety backup before the firmware update: the device needs the update" ||
  fail "the log does not say why no safety backup was made"
# The device restarts; the service waits up to about 30 s for it, then 3 s more.
session_await "the device back" 45 session_log_has "DEBUG: Update complete" || fail "the update did not complete"
session_await "the new version read" 30 session_log_has "DSP version after the update: 1\.2\.1$" ||
  fail "the device does not read as 1.2.1 after the update"
session_quit
echo "firmware end-to-end: passed"
