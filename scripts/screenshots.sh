#!/usr/bin/env bash
# Builds the tests, opens the editor as a window on a virtual display and
# writes PNG screenshots at scales 0.6, 1.0 and 1.6 into the build tree
# (build/screenshots, or $BUILD_DIR/screenshots).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" -j"$(nproc)" --target velorin_tests
out_dir="$(pwd)/$build_dir/screenshots"
VELORIN_SCREENSHOT_DIR="$out_dir" xvfb-run -a -s "-screen 0 1920x2000x24" \
    "$build_dir/tests/velorin_tests" --gtest_filter='EditorScreenshot.*'
ls -1 "$out_dir"/*.png
