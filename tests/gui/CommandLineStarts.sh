#!/bin/bash
# nivor as it is started from a shell: --help and --version answer without a display, an
# option it lacks is refused, and the tapes named open in tape windows under a window
# manager once both windows stand, with one message for those that cannot be read.
# The X part starts its own server and window manager and is skipped (77) without them.
# Usage: CommandLineStarts.sh PROGRAM VERSION
set -u
program=$1
version=$2
. "$(dirname "$0")/../XSession.sh"
x_session_scratch work
fail() { echo "$*"; exit 1; }

# No display at all, and the window system that needs one.
help=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" --help 2> "$work/err") ||
    fail "nivor --help failed: $(cat "$work/err")"
[ "$(head -1 <<< "$help")" = "usage: nivor [TAPE ...]" ] || fail "nivor --help printed: $help"
grep -q -- '--version' <<< "$help" || fail "nivor --help does not tell of --version"
answer=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" --version) ||
    fail "nivor --version failed"
[ "$answer" = "nivor $version" ] || fail "nivor --version printed '$answer'"
QT_QPA_PLATFORM=offscreen HOME=$work "$program" --colour > /dev/null 2> "$work/err"
status=$?
[ $status -eq 64 ] || fail "an unknown option ended nivor with status $status"
grep -q 'unknown option --colour' "$work/err" || fail "nivor told: $(cat "$work/err")"

x_session 1600x1000 || { echo "skipped"; exit 77; }
mkdir -p "$work/home/.local" "$work/tapes" "$work/elsewhere" "$work/a folder.txt"
printf 'T64K\nZF\n' > "$work/tapes/First Tape.txt"
printf 'T64K\nZF\n' > "$work/elsewhere/Second.txt"
# Relative paths from the folder the program starts in, an absolute one, a missing file
# and a folder.
cd "$work/tapes" || fail "no tapes folder"
HOME=$work/home QT_QPA_PLATFORM=xcb "$program" "First Tape.txt" "First Tape.txt" \
    ../elsewhere/Second.txt missing.txt "$work/a folder.txt" > "$work/output" 2>&1 &
nivor=$!
find_window '^The Nivor Simulator$' > /dev/null && find_shown '^Nivor$' > /dev/null ||
    fail "the main window and the console did not appear"
find_shown '^First Tape$' > /dev/null || fail "the first tape did not open"
find_shown '^Second$' > /dev/null || fail "the tape given by a relative path did not open"
message=$(find_shown '^Files left unread$') || fail "nothing told of the tapes left unread"
sleep 1
[ "$(xdotool search --onlyvisible --name '^Files left unread$' | wc -l)" -eq 1 ] ||
    fail "more than one message told of the tapes left unread"
[ "$(xdotool search --onlyvisible --name '^First Tape$' | wc -l)" -eq 1 ] ||
    fail "a tape named twice opened twice"
# Dismissed as a user does. On a busy machine a key may come before the box takes it: it
# is pressed again only while the box still stands after a wait, since a key sent once the
# box has gone would reach the tape.
shown() { xdotool search --onlyvisible --name '^Files left unread$' > /dev/null 2>&1; }
for _ in $(seq 5); do
    shown || break
    xdotool windowactivate --sync "$message" 2> /dev/null &&
        xdotool key --window "$message" Return 2> /dev/null
    for _ in $(seq 30); do shown || break; sleep 0.1; done
done
# The keys go to the tape in front, the last one opened, not to the main window that owned
# the message.
active=""
for _ in $(seq 50); do
    active=$(xdotool getactivewindow getwindowname 2> /dev/null)
    [ "$active" = "Second" ] && break
    sleep 0.1
done
[ "$active" = "Second" ] || fail "after the message the keys went to '$active'"
# Closed as a user does; on a busy machine the key may reach the window in front first.
main=$(xdotool search --name '^The Nivor Simulator$' | head -1)
for _ in $(seq 30); do
    kill -0 "$nivor" 2> /dev/null || break
    xdotool windowactivate --sync "$main" key alt+F4 2> /dev/null
    sleep 1
done
kill -0 "$nivor" 2> /dev/null && fail "the program did not quit"
wait "$nivor" || { cat "$work/output"; fail "the program ended badly"; }
nivor=""
echo "tapes opened from the command line"
