#!/usr/bin/env bash
# Configures and builds the plug-in, the standalone program, the tests and the benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
# Paths in the compiler cache relative to the checkout, so that a fresh clone
# elsewhere (as CI makes) finds what an earlier build compiled.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(pwd)}
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" -j"$(nproc)"
