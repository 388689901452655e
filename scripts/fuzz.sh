#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each for the given number of seconds.
# Findings are written to fuzz/findings/<target>/; the seed corpora grow in a
# scratch copy, so the committed seeds stay small.
#   scripts/fuzz.sh [seconds per target] [target ...]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-30}"
shift || true
build="$top/build-fuzz"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export LSAN_OPTIONS="suppressions=$top/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DULV_FUZZ=ON \
    -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for f in "$top"/fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

status=0
for target in "${targets[@]}"; do
    subject="${target#fuzz_}"
    work="$build/corpus/$subject"
    findings="$top/fuzz/findings/$subject"
    mkdir -p "$work" "$findings"
    cp -n "$top/fuzz/corpus/$subject"/* "$work"/ 2>/dev/null || true
    echo "== $target: ${seconds}s"
    # regression inputs kept from earlier findings run first
    if ls "$top/fuzz/regressions/$subject"/* >/dev/null 2>&1; then
        "$build/bin/$target" "$top/fuzz/regressions/$subject"/* || status=1
    fi
    if ! "$build/bin/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
            -max_len=65536 -artifact_prefix="$findings/" -print_final_stats=1 "$work" 2>"$build/$target.log"; then
        status=1
        tail -n 60 "$build/$target.log"
    else
        grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$build/$target.log" || true
    fi
done
exit $status
