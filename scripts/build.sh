#!/usr/bin/env bash
# Configures and builds one configuration: scripts/build.sh [normal|asan|tsan]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
config=${1:-normal}
case "$config" in
  normal) sanitize="" ;;
  asan) sanitize="address" ;;
  tsan) sanitize="thread" ;;
  *) echo "unknown configuration: $config" >&2; exit 2 ;;
esac
build="$root/build/$config"
cmake -S "$root" -B "$build" -DLOWRIG_SANITIZE="$sanitize" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
