#!/usr/bin/env bash
# Configures and builds one configuration: scripts/build.sh [normal|asan|tsan]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
config=${1:-normal}
# Benchmarks are built (so that they keep compiling) but not run by the tests; the sanitizer
# configurations leave them out.
case "$config" in
  normal) sanitize="" benchmarks=ON ;;
  asan) sanitize="address" benchmarks=OFF ;;
  tsan) sanitize="thread" benchmarks=OFF ;;
  *) echo "unknown configuration: $config" >&2; exit 2 ;;
esac
build="$root/build/$config"
cmake -S "$root" -B "$build" -DLOWRIG_SANITIZE="$sanitize" -DLOWRIG_BUILD_BENCHMARKS="$benchmarks" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
