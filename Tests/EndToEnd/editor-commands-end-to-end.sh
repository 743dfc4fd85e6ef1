#!/usr/bin/env bash
# The editor's commands driven through its window with real pointer events on the simulated
# device, the file dialogs answered from a file (LOWRIG_DIALOG_ANSWERS): back up, import a WAV
# into slot 2 through the import preview and a factory cabinet into slot 1, restore the first
# backup and check that the device holds it again, then refuse a bundle, a cabinet file and a
# firmware file with their alerts.
# usage: editor-commands-end-to-end.sh EDITOR LOWRIG_TOOL TEST_DATA
set -euo pipefail
editor=$1 tool=$2 data=$(cd "$3" && pwd)
here=$(cd "$(dirname "$0")" && pwd)


source "$here/../../scripts/lib/editor-session.sh"
session_own_display "$0" "$@"
session_temp_folder
folder=$SESSION_FOLDER
export LOWRIG_DIALOG_ANSWERS="$folder/answers"
: >"$LOWRIG_DIALOG_ANSWERS"
answer() { printf '%s\n' "$1" >>"$LOWRIG_DIALOG_ANSWERS"; }
# What a bundle holds, as the command-line tool reads it, without the file's own name.
bundle() { "$tool" bundle list "$1" | grep -v "$1"; }
log_count() { grep -cE -- "$1" "$SESSION_LOG" || true; }
log_count_above() { [ "$(log_count "$1")" -gt "$2" ]; }

# The MENU (skin 14, 14, 60 x 20) lists Backup, Restore, Update Firmware, Update Firmware from File,
# Help and About.
menu_item() { session_choose 44 24 "$1" 6 || fail "the file menu did not take the click on item $1"; }
# Cabinet buttons (skin x 299, width 315): slot 1 at y 331, slot 2 at y 288, each 28 high; their
# menus list From File..., the six factory cabinets and Save to File....
cabinet_item() { session_choose 456 $(($1 == 1 ? 345 : 302)) "$2" 8 || fail "slot $1's menu did not take item $2"; }

backup_to() {
  local saved
  saved=$(log_count "Backup saved to ")
  answer "$1"
  menu_item 0
  session_await "the backup to $1" 30 log_count_above "Backup saved to " "$saved" || fail "no backup written to $1"
}

session_start "$editor" "$folder"
session_await "the window" 20 session_find_window || fail "no window"
session_await "the device's values on screen" 40 session_shows_values || fail "the values never showed"

backup_to "$folder/before.bbu"
session_log_has "File dialog 'Save Backup Bundle' \(\*\.bbu, save\)" || fail "the backup's dialog was not the save dialog"

# A WAV into slot 2, a factory cabinet (1x15, the second) into slot 1.
answer "$data/Audio/wav-s24-stereo-96000.wav"
cabinet_item 2 0
session_await "the imported cabinet written" 20 session_log_has "File dialog 'Import Cabinet' answered" ||
  fail "the import dialog was not answered"
# The import preview opens with every step off and keeps the window's keyboard focus: Return sends.
# Without a window manager the closed menu leaves the X focus nowhere; give it back to the window.
session_await "the import preview" 20 session_log_has "Import preview opened" || fail "no import preview"
xdotool windowfocus --sync "$SESSION_WINDOW" key Return
session_await "the preview's cabinet sent" 20 session_log_has "Import preview sent" || fail "the preview sent nothing"
cabinet_item 1 2
backup_to "$folder/imported.bbu"
# The device keeps the first half (1024 samples) of a cabinet; compare it with the tool's import
# of the same file and the tool's export of the factory cabinet.
samples() { "$tool" cab info "$1" --samples | sed -n '5,1028p'; }
mkdir "$folder/imported"
unzip -q "$folder/imported.bbu" -d "$folder/imported"
"$tool" cab import "$data/Audio/wav-s24-stereo-96000.wav" "$folder/expected-2.cab" --slot 2 >/dev/null
"$tool" factory export 1x15 "$folder/expected-1.cab" >/dev/null
for slot in 1 2; do
  diff <(samples "$folder/expected-$slot.cab") <(samples "$folder/imported/Kerrow_Lowrig_$slot.cab") >/dev/null ||
    fail "slot $slot does not hold the imported samples"
done
"$tool" cab info "$folder/imported/Kerrow_Lowrig_2.cab" | grep -qx "name: wav-s24-stereo-96000" || fail "slot 2's name"
"$tool" cab info "$folder/imported/Kerrow_Lowrig_1.cab" | grep -qx "name: 1x15" || fail "slot 1's name"

# Restore the first backup: afterwards the device holds what that file holds.
answer "$folder/before.bbu"
menu_item 1
session_await "the restore" 40 session_log_has "INFO: Restore complete" || fail "the restore did not complete"
session_log_has "Safety backup of the device saved to $folder/config/Lowrig Editor/Backups/Backup " ||
  fail "no safety backup before the restore"
backup_to "$folder/after.bbu"
bundle "$folder/before.bbu" >"$folder/before.txt"
bundle "$folder/after.bbu" >"$folder/after.txt"
diff "$folder/before.txt" "$folder/after.txt" >&2 || fail "the device after the restore differs from the bundle"

# Refused files, each with its alert.
printf 'not a zip\n' >"$folder/broken.bbu"
answer "$folder/broken.bbu"
menu_item 1
session_dismiss_alert || fail "no alert for a broken bundle"
session_log_has "Failed to load backup" || fail "the broken bundle's failure was not logged"

printf 'not a cabinet\n' >"$folder/broken.cab"
answer "$folder/broken.cab"
cabinet_item 1 0
session_dismiss_alert || fail "no alert for a broken cabinet file"

: >"$folder/empty.ldr"
answer "$folder/empty.ldr"
menu_item 3
session_dismiss_alert || fail "no alert for an empty firmware file"
session_log_has "Failed to load firmware" || fail "the firmware file's failure was not logged"

session_quit
echo "commands end-to-end: passed"
