#!/usr/bin/env bash
# Makes a fresh wine prefix for one test run (create), or ends every wine
# process of it (stop):
#   wine-prefix.sh create|stop PREFIX
set -euo pipefail
export WINEPREFIX=$2
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
case $1 in
    create)
        rm -rf "$WINEPREFIX"
        mkdir -p "$WINEPREFIX"
        wineboot --init
        # wineboot returns before the prefix is written out; the server's end is.
        wineserver --wait
        ;;
    stop)
        # Ends the prefix's server and with it every program still running in
        # it; there is none to end when the last program has already gone.
        if [ -d "$WINEPREFIX" ]; then
            wineserver --kill 2>/dev/null || true
        fi
        ;;
esac
