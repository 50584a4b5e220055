#!/bin/bash
# Window places under a real window manager: a tape reopened at each start, the main
# window and the console come back exactly where they were, three starts running.
# Starts its own X server and window manager; skipped (77) where there are none.
# Usage: WindowPlacesUnderWindowManager.sh PROGRAM
set -u
program=$1
. "$(dirname "$0")/../../XSession.sh"
x_session_scratch work

x_session 1600x1000 xwininfo xprop || { echo "skipped"; exit 77; }

# The frame of a window as "left top right bottom": its inside's place on the screen
# widened by the frame the window manager drew around it.
frame_of() {
    local x y w h extents
    x=$(xwininfo -id "$1" | sed -n 's/^ *Absolute upper-left X: *//p')
    y=$(xwininfo -id "$1" | sed -n 's/^ *Absolute upper-left Y: *//p')
    w=$(xwininfo -id "$1" | sed -n 's/^ *Width: *//p')
    h=$(xwininfo -id "$1" | sed -n 's/^ *Height: *//p')
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ,)
    read -r el er et eb <<< "${extents:-0 0 0 0}"
    echo "$((x - el)) $((y - et)) $((x + w + er)) $((y + h + eb))"
}

# A first start puts the main window's frame, title bar and all, in the screen's corner;
# with the console at 200 percent, the console stands wholly on the screen.
mkdir -p "$work/.local"
printf '[NivorFormScaleFactor]\nSF=200\n' > "$work/.local/NivorLX_Prefs.ini"
HOME=$work QT_QPA_PLATFORM=xcb "$program" > /dev/null 2>&1 &
nivor=$!
main=$(find_window '^The Nivor Simulator$') || { echo "first start: no main window"; exit 1; }
console=$(find_shown '^Nivor$') || { echo "first start: no console"; exit 1; }
# The window manager frames the windows, and the console is moved onto the screen once its
# frame is known: on a busy computer that takes a moment, so the places are read until they
# are right or ten seconds have passed.
for _ in $(seq 100); do
    sleep 0.1
    read -r main_left main_top _ _ <<< "$(frame_of "$main")"
    read -r left top right bottom <<< "$(frame_of "$console")"
    [ "$main_left" -eq 0 ] && [ "$main_top" -eq 0 ] && [ "$left" -ge 0 ] && [ "$top" -ge 0 ] &&
        [ "$right" -le 1600 ] && [ "$bottom" -le 1000 ] && break
done
xdotool windowactivate --sync "$main" key alt+F4
wait "$nivor"
nivor=""
rm "$work/.local/NivorLX_Prefs.ini"
if [ "$main_left" -ne 0 ] || [ "$main_top" -ne 0 ]; then
    echo "first start: the main window's frame is at $main_left,$main_top, not in the corner"
    exit 1
fi
if [ "$left" -lt 0 ] || [ "$top" -lt 0 ] || [ "$right" -gt 1600 ] || [ "$bottom" -gt 1000 ]; then
    echo "console at 200 percent: its frame $left,$top to $right,$bottom is not on the screen"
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
    for _ in $(seq 100); do # the tape window closes, its place kept, before the program ends
        xdotool search --name '^tape$' > /dev/null 2>&1 || break
        sleep 0.1
    done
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
