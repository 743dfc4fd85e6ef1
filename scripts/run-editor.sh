#!/usr/bin/env bash
# Installs what is missing, builds the editor and starts it. Without the Lowrig hardware it
# talks to the simulated device; set LOWRIG_SIMULATED_DEVICE= (empty) ... see README.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-dependencies.sh"
"$root/scripts/build.sh" normal
exec "$root/build/normal/Source/App/LowrigEditor_artefacts/RelWithDebInfo/lowrig-editor" "$@"
