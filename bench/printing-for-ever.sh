#!/usr/bin/env bash
# The program as a user runs it, under an X server and openbox of its own, printing for ever
# at Full Speed: a tape that prints ten letters and a line end for ever, then one that prints
# without line ends, each for SECONDS. Every ten seconds it prints the resident memory, how
# long the Nivor menu took to open (Alt+N until a new window shows) and, at the end, how long
# Stop (Ctrl+Shift+Z) took to be obeyed (until the program's main thread stops being busy).
# Times are from outside the program: a few milliseconds of polling are in each.
#
#   bench/printing-for-ever.sh [SECONDS] [BUILD]     default: 600 s, build-rel
#   SHOT=/tmp/run bench/printing-for-ever.sh ...      also a screenshot of each before Stop
set -u
cd "$(dirname "$0")/.." || exit 1
seconds=${1:-600}
program=$PWD/${2:-build-rel}/app/nivor
[ -x "$program" ] || { echo "no $program: build it for Release first"; exit 1; }
source tests/XSession.sh
x_session 1280x900 || exit 1
scratch=""
x_session_scratch scratch

cat > "$scratch/lines.txt" << 'EOF'
T64K GK
O13@ O14@ O15@ O16@ O17@ O18@ O19@ O20@ O21@ O22@
O23@ O24@ E0@
AF BF CF DF EF FF GF HF IF JF @F &F
EZPF
EOF
printf 'T64K GK O2@ E0@ AF EZPF\n' > "$scratch/no-line-ends.txt"

now_ms() { date +%s%3N; }
resident_mb() { awk '/VmRSS/ { printf "%.0f", $2 / 1024 }' "/proc/$nivor/status"; }
shown_windows() { xdotool search --onlyvisible --name '' 2> /dev/null | wc -l; }

# Alt+N until one more window shows (the menu), then Escape: the milliseconds.
menu_ms() {
    local before start
    before=$(shown_windows)
    start=$(now_ms)
    xdotool key alt+n
    for _ in $(seq 2000); do
        [ "$(shown_windows)" -gt "$before" ] && break
    done
    echo $(($(now_ms) - start))
    xdotool key Escape
}

# Ctrl+Shift+Z, and meanwhile the main thread's processor time (nanoseconds, /proc/PID/task/
# PID/schedstat) read every millisecond or two: the milliseconds from xdotool's start to the end
# of the last stretch in which the thread was busy (80 % of the time and more) before 50 ms
# without one. The ticks of the stopped machine, a fraction of a millisecond every 20 ms, are
# not busy; the run at Full Speed is. xdotool takes some milliseconds itself to send a key
# (it waits between the press and the release): key_ms times it on Shift, which does nothing.
key_ms() {
    local start=${EPOCHREALTIME/./}
    xdotool key shift
    echo $(((${EPOCHREALTIME/./} - start) / 1000))
}

stop_ms() {
    local start before now ns last_ns busy_until stat=/proc/$nivor/task/$nivor/schedstat
    read -r last_ns _ < "$stat"
    start=${EPOCHREALTIME/./}
    xdotool key ctrl+shift+z &
    before=$start
    busy_until=$start
    while :; do
        sleep 0.001
        now=${EPOCHREALTIME/./}
        read -r ns _ < "$stat"
        # busy: ns of processor time over us of wall time, as 1000 ns per us is all of it
        ((ns - last_ns >= 800 * (now - before))) && busy_until=$now
        last_ns=$ns
        before=$now
        ((now - busy_until >= 50000)) && break
    done
    wait
    echo $(((busy_until - start) / 1000))
}

for tape in lines no-line-ends; do
    HOME=$scratch "$program" "$scratch/$tape.txt" > "$scratch/$tape.log" 2>&1 &
    nivor=$!
    find_shown "$tape" > /dev/null
    sleep 2
    echo "== $tape.txt at Full Speed for $seconds s"
    echo "before Start: resident $(resident_mb) MB, Nivor menu $(menu_ms) ms (the polling's floor)"
    xdotool key ctrl+shift+f
    sleep 0.5
    xdotool key ctrl+shift+s
    for ((t = 10; t <= seconds; t += 10)); do
        sleep 10
        echo "$t s: resident $(resident_mb) MB, Nivor menu $(menu_ms) ms"
    done
    [ -n "${SHOT:-}" ] && import -window root "$SHOT-$tape.png"
    echo "Stop obeyed after $(stop_ms) ms of xdotool's start (xdotool sends a key in $(key_ms) ms); resident $(resident_mb) MB"
    kill "$nivor"
    wait "$nivor" 2> /dev/null || true
done
