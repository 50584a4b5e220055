#!/bin/bash
# Window places under a real window manager: a tape reopened at each start, the main
# window and the console come back exactly where they were, three starts running.
# Starts its own X server and window manager; skipped (77) where there are none.
# Usage: WindowPlacesUnderWindowManager.sh PROGRAM
set -u
program=$1
. "$(dirname "$0")/../../XSession.sh"
work=$(mktemp -d)
cleanup() {
    x_session_stop
    rm -rf "$work"
}
trap cleanup EXIT
x_session 1600x1000 xwininfo || { echo "skipped"; exit 77; }

# A first start puts the main window in the screen's corner with its title bar in view:
# its inside starts below the top of the screen.
HOME=$work QT_QPA_PLATFORM=xcb "$program" > /dev/null 2>&1 &
nivor=$!
main=$(find_window '^The Nivor Simulator$') || { echo "first start: no main window"; exit 1; }
sleep 1
inside_top=$(xwininfo -id "$main" | sed -n 's/^ *Absolute upper-left Y: *//p')
xdotool windowactivate --sync "$main" key alt+F4
wait "$nivor"
nivor=""
if [ "$inside_top" -le 0 ]; then
    echo "first start: the main window's title bar is above the screen (inside at y=$inside_top)"
    exit 1
fi

mkdir -p "$work/.local"
printf 'P\n' > "$work/tape.txt"
prefs="$work/.local/NivorLX_Prefs.ini"
printf '[ToolbarPlacement]\nTop=40\nLeft=30\nWidth=1000\n[NivorFormPlacement]\nTop=300\nLeft=400\n[Recent]\nnum=1\nfile0=%s\nfile0Coords=0500070003550320\n' \
    "$work/tape.txt" > "$prefs"
expected=$(grep -E '^(Top|Left|Width|file0Coords)=' "$prefs")

status=0
for start in 1 2 3; do
    HOME=$work QT_QPA_PLATFORM=xcb "$program" > /dev/null 2>&1 &
    nivor=$!
    tape=$(find_window '^tape$') || { echo "start $start: the tape was not reopened"; exit 1; }
    sleep 1
    xdotool windowactivate --sync "$tape" key alt+F4
    sleep 0.5
    main=$(xdotool search --name '^The Nivor Simulator$' | head -1)
    xdotool windowactivate --sync "$main" key alt+F4
    wait "$nivor"
    nivor=""
    found=$(grep -E '^(Top|Left|Width|file0Coords)=' "$prefs")
    if [ "$found" != "$expected" ]; then
        echo "start $start: places moved"
        diff <(echo "$expected") <(echo "$found")
        status=1
    fi
done
exit $status
