#!/usr/bin/env bash
# Draws the README's pictures of corpus models with `ovview --snapshot`
# into docs/models/. Builds the viewer (Release) first; needs no display.
# Usage: scripts/model-shots.sh [corpus folder]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

CORPUS="${1:-$OV_ROOT/../shared/corpus}"
BUILD="${OV_BUILD_DIR:-$OV_ROOT/build-release}"
OUT="$OV_ROOT/docs/models"

ov_install_packages
ov_build "$BUILD" Release -DOV_BUILD_TESTS=OFF -DOV_BUILD_BENCH=OFF
mkdir -p "$OUT"

trap ov_stop_xvfb EXIT
ov_start_xvfb

# picture name | file | options
while IFS='|' read -r name file options; do
    [ -n "$name" ] || continue
    # shellcheck disable=SC2086  # options are words
    "$BUILD/tools/ovview/ovview" "$CORPUS/$file" $options --size 320x240 --snapshot "$OUT/$name.png"
    ov_log "$OUT/$name.png"
done <<'LIST'
spider|stl/Spider_ascii.stl|--merge
rifle|dxf/rifle.dxf|--merge
wuson|vrml/Wuson.wrl|--mode smooth
medaka|mqo/medaka.mqo|--mode smooth
cow|smf/cow.smf|--mode smooth
LIST
