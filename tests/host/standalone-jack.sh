#!/usr/bin/env bash
# Plays a note through the standalone program's JACK output: starts a JACK
# server of its own with the dummy back end (no sound card needed), starts the
# program set to JACK on the test run's display, presses a key of its on-screen
# keyboard and records the program's output ports with a JACK client of their
# own, which must hear sound. Ends everything it started by process id.
#   standalone-jack.sh PROGRAM
set -u
program=$1

if [ -z "${DISPLAY:-}" ]; then
    echo "no DISPLAY: run the tests under xvfb-run" >&2
    exit 1
fi

work=$(mktemp -d)
pids=()
finish() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap finish EXIT
fail() {
    echo "$1" >&2
    for log in "$work"/*.log; do
        echo "--- $log" >&2
        cat "$log" >&2
    done
    exit 1
}

# A server name of this run's own, so that runs side by side never meet.
export JACK_DEFAULT_SERVER="velorin-test-$$-$RANDOM"
export JACK_NO_AUDIO_RESERVATION=1
jackd --no-realtime -d dummy -r 48000 -p 512 >"$work/jackd.log" 2>&1 &
pids+=($!)
jack_wait --wait --timeout 20 >/dev/null 2>&1 || fail "the JACK server did not start"

# The program's own settings file, as its audio settings dialog saves it: the
# JACK device type, playing into the server's system ports.
mkdir -p "$work/home/.config"
cat >"$work/home/.config/Velorin Synth.settings" <<'SETTINGS'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName=""
                 audioDeviceRate="48000.0" audioDeviceBufferSize="512"/>
  </VALUE>
</PROPERTIES>
SETTINGS
HOME="$work/home" VELORIN_DATA_FOLDER="$work/data" "$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=($program_pid)

window=""
for _ in $(seq 1 150); do
    window=$(xdotool search --onlyvisible --pid "$program_pid" --name "Velorin Synth" 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended by itself"
    sleep 0.2
done
[ -n "$window" ] || fail "the main window never appeared"

ports=()
for _ in $(seq 1 50); do
    mapfile -t ports < <(jack_lsp 2>/dev/null | grep '^Velorin Synth:out_')
    [ ${#ports[@]} -ge 2 ] && break
    sleep 0.2
done
[ ${#ports[@]} -ge 2 ] || fail "the program opened no JACK output ports: $(jack_lsp 2>&1 | tr '\n' ' ')"

# A white key in the middle of the on-screen keyboard, which spans the lower
# part of the editor: the page is 1032 units wide and its keys end 50 units
# above its bottom edge.
eval "$(xdotool getwindowgeometry --shell "$window")"
x=$((WIDTH / 2))
y=$((HEIGHT - 80 * WIDTH / 1032))

peak_of() {
    python3 - "$1" <<'PY'
import array, sys, wave
with wave.open(sys.argv[1]) as take:
    width = take.getsampwidth()
    frames = take.readframes(take.getnframes())
samples = array.array({2: "h", 4: "i"}[width], frames)
print(max((abs(s) for s in samples), default=0) / float(1 << (8 * width - 1)))
PY
}

# A window that has just appeared on a busy machine may not yet take the
# click, so a silent take is tried again, a few times, before it counts.
peak=0
for attempt in 1 2 3; do
    take="$work/take-$attempt.wav"
    jack_rec -f "$take" -d 3 "${ports[@]}" >"$work/rec-$attempt.log" 2>&1 &
    recorder=$!
    pids+=($recorder)
    sleep 0.5
    xdotool mousemove --window "$window" "$x" "$y" mousedown 1
    sleep 1.5
    xdotool mouseup 1
    wait "$recorder" 2>/dev/null
    peak=$(peak_of "$take") || fail "no recording was made"
    echo "take $attempt, JACK ports ${ports[*]}: peak $peak of full scale"
    python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) > 0.01 else 1)" "$peak" && exit 0
    sleep 1
done
fail "the note was silent"
