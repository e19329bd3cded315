#!/usr/bin/env bash
# Builds the bank report and measures every factory preset: prints one line
# per preset and a summary, and writes the loudness chart.
#
#     bash scripts/bank-report.sh [chart.png]   (default: build/bank-report/bank-loudness.png)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
chart=${1:-$build_dir/bank-report/bank-loudness.png}
mkdir -p "$(dirname "$chart")"
chart=$(cd "$(dirname "$chart")" && pwd)/$(basename "$chart")
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build_dir" --target velorin_bank_report -j"$(nproc)"
"$build_dir/presets/tools/velorin_bank_report" "$chart"
