#!/usr/bin/env bash
# Starts the standalone program on the test run's display with no sound card,
# waits for its main window, checks that it survives a few seconds, then ends
# it by its own process id:
#   standalone-smoke.sh COMMAND...
# where COMMAND starts the program as the same process (the program itself, or
# a launcher that execs it, as under wine).
set -u

if [ -z "${DISPLAY:-}" ]; then
    echo "no DISPLAY: run the tests under xvfb-run" >&2
    exit 1
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

HOME="$home" VELORIN_DATA_FOLDER="$home/data" "$@" >"$home/out.log" 2>&1 &
pid=$!

window=""
for _ in $(seq 1 150); do
    window=$(xdotool search --onlyvisible --pid "$pid" --name "Velorin Synth" 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
done

if [ -z "$window" ]; then
    echo "the main window never appeared" >&2
    cat "$home/out.log" >&2
    kill "$pid" 2>/dev/null
    exit 1
fi

sleep 3
if ! kill -0 "$pid" 2>/dev/null; then
    echo "the program ended by itself" >&2
    cat "$home/out.log" >&2
    exit 1
fi

echo "window $window: $(xdotool getwindowname "$window") $(xdotool getwindowgeometry "$window" | tail -n 1)"
kill "$pid"
wait "$pid" 2>/dev/null
exit 0
