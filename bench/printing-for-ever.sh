#!/usr/bin/env bash
# The program as a user runs it, under an X server and openbox of its own, printing for ever
# at Full Speed: a tape that prints ten letters and a line end for ever, then one that prints
# without line ends, each for SECONDS. Every ten seconds it prints the resident memory, how
# long the Nivor menu took to open (Alt+N until a new window shows) and, at the end, how long
# Stop (Ctrl+Shift+Z) took to be obeyed (until the program's processor time stops growing).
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
# The program's processor time so far, in clock ticks.
ticks() { awk '{ print $14 + $15 }' "/proc/$nivor/stat"; }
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

# Ctrl+Shift+Z until the processor time stays put for 50 ms: the milliseconds before that.
stop_ms() {
    local start last quiet_since t
    start=$(now_ms)
    xdotool key ctrl+shift+z
    last=$(ticks)
    quiet_since=$(now_ms)
    while [ $(($(now_ms) - quiet_since)) -lt 50 ]; do
        sleep 0.005
        t=$(ticks)
        [ "$t" != "$last" ] && { last=$t; quiet_since=$(now_ms); }
    done
    echo $((quiet_since - start))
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
    echo "Stop obeyed after $(stop_ms) ms; resident $(resident_mb) MB"
    kill "$nivor"
    wait "$nivor" 2> /dev/null || true
done
