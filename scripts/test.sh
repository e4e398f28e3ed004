#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under a private Xvfb;
# then builds the suite again with AddressSanitizer + UndefinedBehaviorSanitizer
# and runs it once more. Fails on any failing test or sanitizer report.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

BUILD="${OV_BUILD_DIR:-$OV_ROOT/build-test}"
SAN_BUILD="${OV_SAN_BUILD_DIR:-$OV_ROOT/build-sanitize}"

ov_install_packages

ov_log "layer check"
"$OV_ROOT/scripts/check-layers.sh"

ov_log "build ($BUILD)"
ov_build "$BUILD" RelWithDebInfo -DOV_SANITIZE=OFF -DOV_WERROR=ON -DOV_BUILD_BENCH=OFF
ov_log "sanitizer build ($SAN_BUILD)"
ov_build "$SAN_BUILD" RelWithDebInfo -DOV_SANITIZE=ON -DOV_WERROR=ON -DOV_BUILD_BENCH=OFF

trap ov_stop_xvfb EXIT
OV_XVFB_LOG="$BUILD/xvfb.log" ov_start_xvfb

summaries=()
status=0

# run_suite <build dir> <label>
run_suite() {
    local dir="$1" label="$2" log="$1/ctest-output.log" rc=0
    ov_log "ctest: $label"
    ctest --test-dir "$dir" -j "$(ov_jobs)" --output-on-failure --output-log "$log" \
        >"$dir/ctest-console.log" 2>&1 || rc=$?
    # Show failures and the summary; the full log stays in the build dir.
    grep -E '(\*\*\*Failed|\*\*\*Timeout|\*\*\*Exception|Not Run|tests passed|tests failed|The following tests)' \
        "$dir/ctest-console.log" || true
    local summary
    summary="$(grep -E 'tests passed, .* tests failed out of' "$dir/ctest-console.log" | tail -1 || true)"
    summaries+=("$label: ${summary:-no summary (ctest exit $rc)}")
    if [ "$rc" -ne 0 ]; then
        sed -n '/The following tests FAILED/,$p' "$dir/ctest-console.log" >&2 || true
        status=1
    fi
    return 0
}

run_suite "$BUILD" "normal"

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$OV_ROOT/scripts/lsan.supp:print_suppressions=0"
# LeakSanitizer's exit-time scan stops every thread; with the software GL
# driver's rasterizer threads alive it now and then crashes in that scan
# ("Tracer caught signal 11"). Rasterizing on the calling thread avoids it.
export LP_NUM_THREADS=0
run_suite "$SAN_BUILD" "sanitize"
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS LP_NUM_THREADS

# A report in a process whose test still passed (a child, a late exit) fails too.
if grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$SAN_BUILD/ctest-output.log"; then
    echo "error: sanitizer reports in $SAN_BUILD/ctest-output.log:" >&2
    grep -E 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$SAN_BUILD/ctest-output.log" | head -20 >&2
    status=1
fi

printf '%s\n' "${summaries[@]}"
if [ "$status" -ne 0 ]; then
    echo "TESTS FAILED" >&2
    exit 1
fi
echo "all tests passed (normal and sanitizer builds)"
