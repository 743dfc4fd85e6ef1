#!/usr/bin/env bash
# Builds the fuzz targets of Fuzz/ with clang and libFuzzer (ASan and UBSan) into build/fuzz and
# runs them all side by side, one process each at low priority, for the given time:
#   scripts/fuzz.sh [seconds per target, default 600]
# New inputs that widen coverage go to build/fuzz/work/<target>; crashes, hangs (an input taking
# over a second), leaks and oversized allocations to build/fuzz/findings/<target>. Copy a finding
# into Fuzz/Reproducers/<target> once it is fixed. Each target runs in libFuzzer's fork mode,
# which goes on after a hang: on a loaded machine a fast input can miss the second, so each hang
# is run again at the end to show what it costs alone. Ends with each target's executions and
# coverage, and fails when any target found something.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
build="$root/build/fuzz"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DLOWRIG_FUZZ=ON -DLOWRIG_BUILD_TESTS=OFF \
  -DLOWRIG_BUILD_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target fuzz-targets --parallel "${LOWRIG_FUZZ_BUILD_JOBS:-8}"

mkdir -p "$build/logs"
pids=()
names=()
while read -r name binary seeds; do
  [ -n "$name" ] || continue
  mkdir -p "$build/work/$name" "$build/findings/$name"
  # shellcheck disable=SC2086 # the seed folders are separate arguments
  nice -n 10 "$binary" -fork=1 -ignore_timeouts=1 -max_total_time="$seconds" -timeout=1 -rss_limit_mb=1024 \
    -malloc_limit_mb=256 -max_len=65536 -close_fd_mask=1 -artifact_prefix="$build/findings/$name/" \
    "$build/work/$name" $seeds >"$build/logs/$name.log" 2>&1 &
  pids+=($!)
  names+=("$name")
done <"$build/fuzz-targets.txt"

failed=0
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || failed=1
done

printf '%-16s %12s %8s %8s %s\n' target executions cov ft findings
for name in "${names[@]}"; do
  last=$(grep -E '^#[0-9]+: cov: ' "$build/logs/$name.log" | tail -1 || true)
  runs=$(sed -n 's/^#\([0-9]*\):.*/\1/p' <<<"$last")
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  found=$(find "$build/findings/$name" -type f | wc -l)
  printf '%-16s %12s %8s %8s %s\n' "$name" "${runs:-?}" "${cov:-?}" "${ft:-?}" "$found"
  [ "$found" -eq 0 ] || failed=1
done
while read -r name binary seeds; do
  for hang in "$build/findings/$name"/timeout-*; do
    [ -e "$hang" ] || continue
    echo "$name: $(basename "$hang") alone: $("$binary" -runs=1 "$hang" 2>&1 | grep -o 'Executed .* ms' | sed 's/.* in //')"
  done
done <"$build/fuzz-targets.txt"
exit "$failed"
