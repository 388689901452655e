#!/usr/bin/env bash
# Builds the Debian package build/ulvane_<version>_<arch>.deb:
#   ./scripts/package.sh && sudo apt-get install ./build/ulvane_*.deb
# The programs are built in build-package without tests or benchmarks, since
# CPack builds every target of the tree it packages.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/setup.sh"
cmake -S "$top" -B "$top/build-package" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DBUILD_TESTING=OFF -DULV_BUILD_BENCH=OFF >/dev/null
cmake --build "$top/build-package" -j"$(nproc)"
rm -f "$top"/build-package/ulvane_*.deb
(cd "$top/build-package" && cpack -G DEB)
mkdir -p "$top/build"
rm -f "$top"/build/ulvane_*.deb
cp "$top"/build-package/ulvane_*.deb "$top/build/"
ls "$top"/build/ulvane_*.deb
