#!/usr/bin/env bash
# Builds the libFuzzer programs with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs each for the given number of seconds
# (default 60), seeded from the corpus. Usage: scripts/fuzz.sh [seconds] [target...]
# Findings are written to build-fuzz/artifacts/<target>/; copy a reproducer
# into tests/fuzz/regressions/<target>/ once it is fixed.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

SECONDS_PER_TARGET="${1:-60}"
shift || true
BUILD="${OV_FUZZ_BUILD_DIR:-$OV_ROOT/build-fuzz}"

OV_PACKAGES+=(clang libclang-rt-dev)
ov_install_packages

rm -f "$BUILD/fuzz-targets.txt"
# Named targets are the only ones built; without names everything is.
OV_BUILD_TARGETS="$*" CC=clang CXX=clang++ ov_build "$BUILD" RelWithDebInfo -DOV_FUZZ=ON \
    -DOV_SANITIZE=ON -DOV_BUILD_TESTS=ON -DOV_BUILD_BENCH=OFF

# A small quarantine: with the default one, loading a grown corpus alone
# passes the RSS limit below, which is there to catch huge allocations.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:quarantine_size_mb=16"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
while IFS='|' read -r name binary seeds; do
    [ -n "$name" ] || continue
    if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then continue; fi
    work="$BUILD/corpus/$name"
    artifacts="$BUILD/artifacts/$name/"
    mkdir -p "$work" "$artifacts"
    ov_log "fuzzing $name for ${SECONDS_PER_TARGET}s"
    # shellcheck disable=SC2086  # seeds is a ;-separated list of folders
    if ! "$binary" "$work" ${seeds//;/ } -max_total_time="$SECONDS_PER_TARGET" \
            -rss_limit_mb=512 -malloc_limit_mb=256 -timeout=10 \
            -artifact_prefix="$artifacts" -print_final_stats=1 \
            >"$BUILD/$name.log" 2>&1; then
        echo "error: $name found a failure; see $BUILD/$name.log and $artifacts" >&2
        status=1
    fi
    grep -E '^(stat::number_of_executed_units|Done)' "$BUILD/$name.log" | tail -1 || true
done <"$BUILD/fuzz-targets.txt"
exit "$status"
