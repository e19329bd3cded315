#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. Given an
# upstream JUCE 7 source folder in VELORIN_WINDOWS_JUCE, the run also
# cross-builds the Windows deliverables and tests them under wine.
set -euo pipefail
cd "$(dirname "$0")/.."
# Paths in the compiler cache relative to the checkout, so that a fresh clone
# elsewhere (as CI makes) finds what an earlier build compiled.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(pwd)}
bash scripts/install-dependencies.sh
build_dir=${BUILD_DIR:-build}
windows_juce=${VELORIN_WINDOWS_JUCE:-}
if [ -n "$windows_juce" ]; then
    windows_juce=$(cd "$windows_juce" && pwd)
fi
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DVELORIN_WINDOWS_JUCE="$windows_juce"
bash scripts/build.sh
cd "$build_dir"
# Editor and standalone tests open real windows: give the whole run a display.
xvfb-run -a -s "-screen 0 1920x1200x24" ctest --output-on-failure -j"$(nproc)"
