#!/usr/bin/env bash
# Cross-builds the Windows x64 deliverables, the standalone program and the
# VST3 plug-in, with MinGW-w64 and an upstream JUCE 7 source folder:
#
#   bash scripts/build-windows.sh JUCE_SOURCE_DIR
#
# They land in build-windows/VelorinSynth_artefacts/Release/ (or under
# $BUILD_DIR). The test programs are built beside them for running under wine.
set -euo pipefail
if [ $# -ne 1 ] || [ ! -f "$1/CMakeLists.txt" ]; then
    echo "usage: bash scripts/build-windows.sh JUCE_SOURCE_DIR (an upstream JUCE 7 source folder)" >&2
    exit 2
fi
juce_dir=$(cd "$1" && pwd)
cd "$(dirname "$0")/.."
# Paths in the compiler cache relative to the checkout, so that a fresh clone
# elsewhere (as CI makes) finds what an earlier build compiled.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(pwd)}
bash scripts/install-dependencies.sh
build_dir=${BUILD_DIR:-build-windows}
jobs=${VELORIN_WINDOWS_JOBS:-$(nproc)}

# JUCE configures and builds its juceaide helper for this machine while the
# project is configured; cap that inner build and let it share the compiler
# cache too.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$jobs}
if command -v ccache >/dev/null; then
    export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$(pwd)/cmake/mingw-w64-x86_64.cmake" \
    -DVELORIN_JUCE_SOURCE_DIR="$juce_dir"
cmake --build "$build_dir" -j"$jobs"
