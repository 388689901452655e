#!/usr/bin/env bash
# Installs what is missing, builds Ulvane and starts it; arguments are file
# names to open.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/setup.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" --target ulvane -j"$(nproc)"
exec "$top/build/bin/ulvane" "$@"
