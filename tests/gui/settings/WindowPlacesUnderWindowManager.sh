#!/bin/bash
# Window places under a real window manager: a tape reopened at each start, the main
# window and the console come back exactly where they were, three starts running.
# Starts its own X server and window manager; skipped (77) where there are none.
# Usage: WindowPlacesUnderWindowManager.sh PROGRAM
set -u
program=$1
for tool in Xvfb openbox xdotool xwininfo; do
    command -v "$tool" > /dev/null || { echo "no $tool: skipped"; exit 77; }
done
work=$(mktemp -d)
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1600x1000x24 > /dev/null 2>&1 &
xvfb=$!
cleanup() {
    [ -n "${nivor:-}" ] && kill "$nivor" 2> /dev/null
    [ -n "${wm:-}" ] && kill "$wm" 2> /dev/null
    kill "$xvfb" 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdotool getdisplaygeometry > /dev/null 2>&1 && break; sleep 0.1; done
xdotool getdisplaygeometry > /dev/null 2>&1 || { echo "no X server: skipped"; exit 77; }
openbox > /dev/null 2>&1 &
wm=$!
sleep 1

# A first start puts the main window in the screen's corner with its title bar in view:
# its inside starts below the top of the screen.
HOME=$work QT_QPA_PLATFORM=xcb "$program" > /dev/null 2>&1 &
nivor=$!
main=""
for _ in $(seq 100); do
    main=$(xdotool search --name '^The Nivor Simulator$' 2> /dev/null | head -1)
    [ -n "$main" ] && break
    sleep 0.1
done
[ -n "$main" ] || { echo "first start: no main window"; exit 1; }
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
    tape=""
    for _ in $(seq 100); do
        tape=$(xdotool search --name '^tape$' 2> /dev/null | head -1)
        [ -n "$tape" ] && break
        sleep 0.1
    done
    [ -n "$tape" ] || { echo "start $start: the tape was not reopened"; exit 1; }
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
