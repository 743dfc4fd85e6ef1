#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the normal build, then under
# AddressSanitizer with UBSan, then under ThreadSanitizer. Window tests run under Xvfb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-dependencies.sh"

configs=("$@")
[ ${#configs[@]} -gt 0 ] || configs=(normal asan tsan)

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/Tests/tsan.supp"
for config in "${configs[@]}"; do
  echo "=== $config build"
  "$root/scripts/build.sh" "$config"
  echo "=== $config tests"
  xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir "$root/build/$config" --output-on-failure --parallel "$(nproc)"
done
