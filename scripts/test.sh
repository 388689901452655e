#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a normal
# build, and a build with AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
"$top/scripts/setup.sh" --test
export QT_QPA_PLATFORM=offscreen

echo "== normal build"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" -j"$jobs"
# with the Debian package installed into and removed from a fresh chroot
ULV_PACKAGE_CHROOT=1 ctest --test-dir "$top/build" --output-on-failure -j"$jobs"

echo "== sanitizer build (address, undefined, leak)"
cmake -S "$top" -B "$top/build-asan" -DCMAKE_BUILD_TYPE=Debug -DULV_SANITIZE=ON \
      -DULV_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" >/dev/null
cmake --build "$top/build-asan" -j"$jobs"
ctest --test-dir "$top/build-asan" --output-on-failure -j"$jobs"

echo "== fuzz smoke (libFuzzer, each target ${ULV_FUZZ_SECONDS:-30}s)"
"$top/scripts/fuzz.sh" "${ULV_FUZZ_SECONDS:-30}"
