#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each one for a bounded time from its seeds in fuzz/corpus/<target>/, several at
# once. New inputs found on the way go to a scratch folder, never into the repository; a
# failing input is kept under $BUILD_DIR/fuzz-artifacts/ and the run exits non-zero.
#   FUZZ_SECONDS  time per target (default 30)
#   FUZZ_JOBS     targets run at the same time (default: the number of processors)
#   BUILD_DIR     build folder (default build-fuzz in the repository)
#   FUZZ_TARGETS  names of the targets to run, separated by blanks (default: all)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$ROOT/build-fuzz}"
export CMAKE_EXTRA_ARGS="-DCMAKE_CXX_COMPILER=clang++ -DVELNORA_FUZZ=ON -DVELNORA_BUILD_TESTS=OFF -DVELNORA_BUILD_BENCH=OFF"
seconds="${FUZZ_SECONDS:-30}"
jobs="${FUZZ_JOBS:-$(nproc)}"

started=$(date +%s)
# shellcheck source=../scripts/setup.sh
source "$ROOT/scripts/setup.sh"
echo "fuzz build ready after $(($(date +%s) - started)) s"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
artifacts="$BUILD_DIR/fuzz-artifacts"
mkdir -p "$artifacts"

targets=()
if [ -n "${FUZZ_TARGETS:-}" ]; then
    for name in $FUZZ_TARGETS; do targets+=("$name"); done
else
    for binary in "$BUILD_DIR"/fuzz/fuzz_*; do
        [ -x "$binary" ] && [ -f "$binary" ] && targets+=("$(basename "$binary" | sed 's/^fuzz_//')")
    done
fi

# Each run leaves its exit status in a file: "wait <pid>" cannot be trusted here, because the
# job count below lets bash forget jobs that ended (it then reports a passed run as failed).
run_target() {
    local name="$1"
    local status=0
    mkdir -p "$scratch/$name"
    cp -r "$ROOT/fuzz/corpus/$name/." "$scratch/$name/" 2>/dev/null || true
    # Leak checking stays off: Qt keeps process-wide caches (fonts, converters) on purpose.
    QT_QPA_PLATFORM=offscreen \
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$BUILD_DIR/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
        -max_len=4096 -print_final_stats=1 -artifact_prefix="$artifacts/$name-" "$scratch/$name" \
        >"$scratch/$name.log" 2>&1 || status=$?
    echo "$status" >"$scratch/$name.status"
}

for name in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
    run_target "$name" &
done
wait

failed=0
for name in "${targets[@]}"; do
    if [ "$(cat "$scratch/$name.status" 2>/dev/null)" = 0 ]; then
        runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$scratch/$name.log" | grep -o '[0-9]*$' || true)"
        echo "fuzz $name: passed, ${runs:-?} inputs in ${seconds} s"
    else
        failed=$((failed + 1))
        echo "fuzz $name: FAILED"
        tail -n 60 "$scratch/$name.log"
    fi
done
echo "fuzzing took $(($(date +%s) - started)) s"
echo "fuzz: $((${#targets[@]} - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
