#!/usr/bin/env bash
# Installs what is missing, builds the demo in Release and runs it from its
# working directory (the build's app/ folder, which holds its data files).
# Without a display it runs the demo under Xvfb for a few seconds, saves a
# screenshot and prints its path.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

BUILD="${OV_BUILD_DIR:-$OV_ROOT/build-release}"
SECONDS_TO_RUN="${OV_DEMO_SECONDS:-4}"

ov_install_packages
ov_log "build ($BUILD)"
ov_build "$BUILD" Release -DOV_BUILD_TESTS=OFF -DOV_BUILD_BENCH=OFF

APP_DIR="$BUILD/app"
cd "$APP_DIR"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    ov_log "running the demo on $DISPLAY; close its window to end it"
    exec ./ovdemo
fi

trap ov_stop_xvfb EXIT
ov_start_xvfb
./ovdemo &
demo_pid=$!

wid="$(timeout 30 xdotool search --sync --onlyvisible --name '^OV TEST$' | head -1 || true)"
if [ -z "$wid" ]; then
    kill "$demo_pid" 2>/dev/null || true
    echo "error: the demo window did not appear" >&2
    exit 1
fi
sleep "$SECONDS_TO_RUN"

shot="$BUILD/ovdemo-screenshot.png"
import -window "$wid" "$shot"
kill "$demo_pid" 2>/dev/null || true
wait "$demo_pid" 2>/dev/null || true
ov_log "screenshot saved"
echo "$shot"
