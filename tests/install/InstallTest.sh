#!/bin/bash
# An install into an empty prefix lays out the program folder as the program expects it
# (the executable with "Resources" and "Nivor Tapes" beside it), puts nivor and nivor-run
# on the path with a desktop entry and an icon, and the installed programs run from there.
# Usage: InstallTest.sh BUILD-DIR
set -u
build=$1
. "$(dirname "$0")/../XSession.sh"
prefix=$(mktemp -d)
cleanup() {
    x_session_stop
    rm -rf "$prefix"
}
trap cleanup EXIT
fail() { echo "$*"; exit 1; }

cmake --install "$build" --prefix "$prefix" > /dev/null || fail "cmake --install failed"

folder="$prefix/lib/nivor"
for file in nivor Resources/NivorDoc.pdf Resources/NivorTG.pdf Resources/Sounds \
    "Nivor Tapes/Samples/Hello.txt" "Nivor Tapes/Subroutine Library" \
    "Nivor Tapes/Postmortem Routines" "Nivor Tapes/Tutorial"; do
    [ -e "$folder/$file" ] || fail "missing from the program folder: $file"
done
[ "$(readlink -f "$prefix/bin/nivor")" = "$(readlink -f "$folder/nivor")" ] ||
    fail "bin/nivor does not lead to the program in its folder"
[ -x "$prefix/bin/nivor-run" ] || fail "no bin/nivor-run"
entry="$prefix/share/applications/nivor.desktop"
grep -qx 'Exec=nivor' "$entry" && grep -qx 'Icon=nivor' "$entry" ||
    fail "the desktop entry does not start nivor with its icon"
for pixels in 16 24 32 48 64 128 256; do
    icon="$prefix/share/icons/hicolor/${pixels}x${pixels}/apps/nivor.png"
    [ -s "$icon" ] || fail "no icon at $pixels pixels"
    # A PNG's width and height are the big-endian words at bytes 16 and 20.
    size=$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')
    [ "$size" = "${pixels}x${pixels}" ] || fail "the ${pixels}x${pixels} icon is $size"
done
if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$entry" || fail "the desktop entry is not valid"
fi

# The installed nivor-run runs an installed sample.
printed=$("$prefix/bin/nivor-run" "$folder/Nivor Tapes/Samples/Hello.txt" 2> /dev/null)
[ "$printed" = "HELLO WORLD" ] ||
    fail "nivor-run printed '$printed'"

# The installed program, started through bin/nivor under a window manager, opens its
# main window and console and closes cleanly, keeping its preferences in the user's home.
home="$prefix/home"
mkdir -p "$home"
x_session 1280x800 || { echo "the window start is not checked"; exit 0; }
HOME=$home QT_QPA_PLATFORM=xcb "$prefix/bin/nivor" > /dev/null 2>&1 &
nivor=$!
main=$(find_window '^The Nivor Simulator$') && find_window '^Nivor$' > /dev/null ||
    fail "the installed program showed no main window and console"
sleep 1
xdotool windowactivate --sync "$main" key alt+F4
wait "$nivor" || fail "the installed program ended badly"
nivor=""
[ -s "$home/.local/NivorLX_Prefs.ini" ] || fail "no preferences kept in the user's home"
echo "installed and started"
