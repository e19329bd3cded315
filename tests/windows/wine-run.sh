#!/usr/bin/env bash
# Runs a Windows program under wine in the given prefix, as the same process:
#   wine-run.sh PREFIX PROGRAM.exe [ARGUMENTS...]
# A data-folder redirection given as a path of this machine is handed to the
# program as the Windows path that wine maps it to.
set -euo pipefail
export WINEPREFIX=$1
shift
export WINEDEBUG=-all
# No Mono or Gecko installer dialogs, and a crash ends the program instead of
# waiting in the debugger.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
if [ -n "${VELORIN_DATA_FOLDER:-}" ]; then
    mkdir -p "$VELORIN_DATA_FOLDER"
    VELORIN_DATA_FOLDER=$(winepath -w "$VELORIN_DATA_FOLDER")
    export VELORIN_DATA_FOLDER
fi
exec wine "$@"
