#!/usr/bin/env bash
# Installs what is missing, builds the editor alone (no tests, tools or benchmarks) and starts it.
# With LOWRIG_SIMULATED_DEVICE set it talks to the simulated device; without, to a Lowrig device
# on USB (see the README).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-dependencies.sh"
"$root/scripts/build.sh" normal LowrigEditor
exec "$root/build/normal/Source/App/LowrigEditor_artefacts/RelWithDebInfo/lowrig-editor" "$@"
