#!/usr/bin/env bash
# Runs a command on an X server of its own, so that no other test's window takes its keyboard
# focus or closes its pop-up menus. Display numbers start above 100: JUCE opens ":0" when DISPLAY
# is unset, and that must stay a display nobody runs. A number taken by a server starting beside
# this one makes Xvfb fail at once, and the next number is tried.
# Usage: with-own-display.sh [WIDTHxHEIGHT] command [argument...]
set -euo pipefail
screen=1920x1080
if [[ ${1-} =~ ^[0-9]+x[0-9]+$ ]]; then
  screen=$1
  shift
fi

dir=$(mktemp -d)
server=
trap '[ -z "$server" ] || { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; }; rm -rf "$dir"' EXIT
number=$((100 + $$ % 800))
for _ in $(seq 50); do
  rm -f "$dir/ready"
  mkfifo "$dir/ready"
  Xvfb ":$number" -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$dir/ready" 2>"$dir/log" &
  server=$!
  if read -r -t 30 _ <"$dir/ready"; then
    status=0
    DISPLAY=":$number" "$@" || status=$?
    exit "$status"
  fi
  wait "$server" 2>/dev/null || true
  server=
  number=$((number + 1))
done
echo "with-own-display: no X server could be started" >&2
cat "$dir/log" >&2
exit 1
