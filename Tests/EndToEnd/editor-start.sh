#!/usr/bin/env bash
# How the built editor starts: without a display it says so and exits with status 1; a second start
# by the same user brings the running window to the front, says so and exits with status 0; a start
# with a runtime folder of its own runs beside it.
# usage: editor-start.sh EDITOR
set -euo pipefail
editor=$1
here=$(cd "$(dirname "$0")" && pwd)

source "$here/../../scripts/lib/editor-session.sh"
session_own_display "$0" "$@"
folder=$(mktemp -d)
trap 'session_stop; rm -rf "$folder"' EXIT
fail() {
  echo "FAILED: $*" >&2
  [ -n "${SESSION_LOG:-}" ] && [ -f "$SESSION_LOG" ] && { echo "--- editor log" >&2; cat "$SESSION_LOG" >&2; }
  exit 1
}

# Without a display, under both forms.
mkdir -p -m 700 "$folder/alone"
for display in unset ":99999"; do
  status=0
  if [ "$display" = unset ]; then
    output=$(env -u DISPLAY XDG_RUNTIME_DIR="$folder/alone" XDG_CONFIG_HOME="$folder/alone" \
      LOWRIG_SIMULATED_DEVICE=1 timeout 30 "$editor" 2>&1) || status=$?
  else
    output=$(DISPLAY=$display XDG_RUNTIME_DIR="$folder/alone" XDG_CONFIG_HOME="$folder/alone" \
      LOWRIG_SIMULATED_DEVICE=1 timeout 30 "$editor" 2>&1) || status=$?
  fi
  [ "$status" -eq 1 ] || fail "without a display ($display) the editor exited with status $status: $output"
  grep -q "needs a graphical display" <<<"$output" || fail "without a display ($display) it said: $output"
done

# A second start of the same user.
session_start "$editor" "$folder/first"
session_await "the window" 20 session_find_window || fail "no window"
status=0
output=$(XDG_CONFIG_HOME="$folder/first/config" LOWRIG_SIMULATED_DEVICE=1 timeout 30 "$editor" 2>&1) || status=$?
[ "$status" -eq 0 ] || fail "the second start exited with status $status: $output"
grep -q "already running: its window was brought to the front" <<<"$output" ||
  fail "the second start said: $output"
session_await "the first editor hearing of it" 10 session_log_has "started again: bringing its window to the front" ||
  fail "the running editor did not hear of the second start"

# Another runtime folder (another user, or a test) gets an editor of its own.
mkdir -p -m 700 "$folder/other"
XDG_RUNTIME_DIR="$folder/other" XDG_CONFIG_HOME="$folder/other" LOWRIG_SIMULATED_DEVICE=1 \
  "$editor" >"$folder/other.log" 2>&1 &
other=$!
deadline=$(($(date +%s) + 20))
until grep -q "Starting refresh" "$folder/other.log"; do
  kill -0 "$other" 2>/dev/null || fail "the editor beside it ended: $(cat "$folder/other.log")"
  [ "$(date +%s)" -lt "$deadline" ] || fail "the editor beside it never refreshed"
  sleep 0.05
done
kill -TERM "$other"
wait "$other" || fail "the editor beside it exited with status $?"
echo "editor start: passed"
