#!/usr/bin/env bash
# Configures and builds one configuration: scripts/build.sh [normal|asan|tsan] [TARGET...]
# Without targets, everything; run-editor.sh names only the editor.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
config=${1:-normal}
shift || true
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
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$build" --parallel "$(nproc)" "${targets[@]}"
