#!/usr/bin/env bash
# Runs a test program inside the virtual machine of scripts/run-in-vm.sh, or says
# "skipped: no VM" and exits 77 (CTest's skip) when the machine cannot start.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
"$root/scripts/run-in-vm.sh" "$@"
status=$?
if [ "$status" -eq 125 ]; then
  echo "skipped: no VM"
  exit 77
fi
exit "$status"
