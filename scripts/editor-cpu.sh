#!/usr/bin/env bash
# Measures how much processor time the standalone program takes with its editor
# open while keys glow. For every program given (default: this tree's build) and
# every scale, it starts the program on a virtual display of its own with a
# fresh HOME, plays the on-screen keyboard with xdotool and reads the process's
# CPU time from /proc over 10-second windows:
#   idle         the editor open, nothing playing
#   one key      one key held down with the mouse
#   eight keys   eight keys glowing at once: the mouse drags over eight keys
#                spread across the keyboard, 60 ms on each, so every key is
#                struck again every 0.48 s and none of them ever goes dark
#   fade         one key struck for 50 ms once a second: the window is mostly
#                the fade after release
# It prints one line per program, scale and window: the share of one core taken
# by the whole process and by its message thread. Everything it starts it ends
# again by process id. A measurement for people, not a test: the figures depend
# on the machine and its load, which it prints too.
#
#   bash scripts/editor-cpu.sh [standalone-program ...]
#   SCALES="1.0" WINDOW=5 bash scripts/editor-cpu.sh
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in Xvfb xdotool python3; do
    command -v "$tool" >/dev/null || { echo "editor-cpu: $tool is missing" >&2; exit 1; }
done

programs=("$@")
if [ ${#programs[@]} -eq 0 ]; then
    programs=("${BUILD_DIR:-build}/VelorinSynth_artefacts/Release/Standalone/Velorin Synth")
fi
for program in "${programs[@]}"; do
    [ -x "$program" ] || { echo "editor-cpu: no program at $program (build it first)" >&2; exit 1; }
done

scales=${SCALES:-"0.6 1.0 1.6"}
window=${WINDOW:-10}
ticks_per_second=$(getconf CLK_TCK)

xvfb_pid=""
app_pid=""
work_dir=$(mktemp -d)

stop_pid() {
    local pid=$1
    [ -n "$pid" ] || return 0
    kill "$pid" 2>/dev/null || return 0
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
}

cleanup() {
    stop_pid "$app_pid"
    stop_pid "$xvfb_pid"
    rm -rf "$work_dir"
}
trap cleanup EXIT

free_display() {
    local n
    for n in $(seq 140 199); do
        if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
            echo "$n"
            return 0
        fi
    done
    return 1
}

display_number=$(free_display) || { echo "editor-cpu: no free display number" >&2; exit 1; }
export DISPLAY=":$display_number"
Xvfb "$DISPLAY" -screen 0 2000x2100x24 -nolisten tcp >"$work_dir/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$display_number" ] && break
    sleep 0.1
done

# The standalone program keeps the plug-in state, and with it the editor's
# scale, in "~/.config/Velorin Synth.settings" as the framework's base-64 text
# of the state's binary XML.
write_settings() {
    local home=$1 scale=$2
    mkdir -p "$home/.config"
    python3 - "$home/.config/Velorin Synth.settings" "$scale" <<'EOF'
import struct, sys
path, scale = sys.argv[1], sys.argv[2]
xml = ('<?xml version="1.0" encoding="UTF-8"?>\n<FmSynth editorScale="%s"/>' % scale).encode() + b"\0"
data = struct.pack("<II", 0x21324356, len(xml)) + xml
alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
bits = int.from_bytes(data, "little")
chars = "".join(alphabet[(bits >> (6 * i)) & 63] for i in range((len(data) * 8 + 5) // 6))
with open(path, "w") as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n'
            '  <VALUE name="filterState" val="%d.%s"/>\n</PROPERTIES>\n' % (len(data), chars))
EOF
}

cpu_ticks() { # whole process, then the message (main) thread
    local pid=$1
    awk '{ print $14 + $15 }' "/proc/$pid/stat"
    awk '{ print $14 + $15 }' "/proc/$pid/task/$pid/stat"
}

percent() { # ticks over the window, as a share of one core
    awk -v t="$1" -v hz="$ticks_per_second" -v s="$2" 'BEGIN { printf "%6.1f", 100 * t / (hz * s) }'
}

# Screen position of a point of the page, given in design units.
page_x() { awk -v s="$scale_used" -v x0="$page_left" -v x="$1" 'BEGIN { printf "%d", x0 + s * x }'; }
page_y() { awk -v s="$scale_used" -v y0="$page_top" -v y="$1" 'BEGIN { printf "%d", y0 + s * y }'; }

# Keys as design x positions along the keyboard (100 to 1006 wide, 906 / 36 per
# white key), on the lower half where only white keys are.
white_key_x() { awk -v k="$1" 'BEGIN { printf "%.1f", 100 + (k + 0.5) * 906 / 36 }'; }
key_y=1100

measure() { # label, then the command that plays during the window
    local label=$1; shift
    local before after start end
    before=($(cpu_ticks "$app_pid"))
    start=$(date +%s.%N)
    "$@"
    end=$(date +%s.%N)
    after=($(cpu_ticks "$app_pid"))
    local seconds
    seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
    printf "%-10s %5s  %-11s %s %%   %s %%\n" "$name" "$scale" "$label" \
        "$(percent $(( after[0] - before[0] )) "$seconds")" \
        "$(percent $(( after[1] - before[1] )) "$seconds")"
}

play_nothing() { sleep "$window"; }

hold_one_key() {
    xdotool mousemove "$(page_x "$(white_key_x 17)")" "$(page_y "$key_y")" mousedown 1
    sleep "$window"
    xdotool mouseup 1
}

eight_keys() {
    local keys=(3 7 10 14 17 21 24 28)
    local xs=() k
    for k in "${keys[@]}"; do xs+=("$(page_x "$(white_key_x "$k")")"); done
    local y
    y=$(page_y "$key_y")
    xdotool mousemove "${xs[0]}" "$y" mousedown 1
    local end=$(( $(date +%s%N) + window * 1000000000 ))
    while [ "$(date +%s%N)" -lt "$end" ]; do
        for x in "${xs[@]}"; do
            xdotool mousemove "$x" "$y" sleep 0.06
        done
    done
    xdotool mouseup 1
}

struck_and_faded() {
    local x y
    x=$(page_x "$(white_key_x 17)")
    y=$(page_y "$key_y")
    for _ in $(seq "$window"); do
        xdotool mousemove "$x" "$y" mousedown 1 sleep 0.05 mouseup 1 sleep 0.95
    done
}

echo "Machine: $(nproc) cores; load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Each figure: share of one core over a ${window}-second window (whole process, message thread)."

index=0
for program in "${programs[@]}"; do
    index=$(( index + 1 ))
    echo "program $index: $program"
done
printf "%-10s %5s  %-11s %8s %13s\n" "program" "scale" "window" "process" "message thread"

index=0
for program in "${programs[@]}"; do
    index=$(( index + 1 ))
    name="program $index"
    for scale in $scales; do
        home="$work_dir/home-$scale"
        rm -rf "$home"
        write_settings "$home" "$scale"
        HOME="$home" "$program" >"$work_dir/program.log" 2>&1 &
        app_pid=$!
        window_id=""
        for _ in $(seq 100); do
            window_id=$(xdotool search --onlyvisible --name "Velorin" 2>/dev/null | head -1 || true)
            [ -n "$window_id" ] && break
            sleep 0.1
        done
        [ -n "$window_id" ] || { echo "editor-cpu: the program's window did not appear" >&2; exit 1; }
        sleep 3

        eval "$(xdotool getwindowgeometry --shell "$window_id")"
        # The page fills the window at the window's own scale, centred.
        scale_used=$(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN { s = w / 1024; if (h / 1146 < s) s = h / 1146; print s }')
        page_left=$(awk -v x="$X" -v w="$WIDTH" -v s="$scale_used" 'BEGIN { print x + (w - s * 1024) / 2 }')
        page_top=$(awk -v y="$Y" -v h="$HEIGHT" -v s="$scale_used" 'BEGIN { print y + (h - s * 1146) / 2 }')

        measure "idle" play_nothing
        measure "one key" hold_one_key
        measure "eight keys" eight_keys
        measure "fade" struck_and_faded

        stop_pid "$app_pid"
        app_pid=""
    done
done

echo "Load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
