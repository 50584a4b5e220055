#!/bin/bash
# Starts of the program as a desktop user makes them, under a window manager, with the
# files it reads at start made hostile: preferences with numbers at the integer limits,
# garbage, missing keys, a pipe, ten thousand recent entries, hundreds of megabytes; a
# library whose catalogues are a pipe, huge, or claim two thousand million entries; a
# recent tape that is a pipe or larger than any tape. Every start shows the main window
# and the console (and one message where something was left unread) and quits cleanly.
# Then, in a plain start, pastes with nothing on the clipboard must not end the program.
# The only clock is the generous bound of find_window, which only a hang would reach.
# Starts its own X server and window manager; skipped (77) where there are none.
# Usage: HostileStarts.sh PROGRAM
set -u
program=$1
. "$(dirname "$0")/../XSession.sh"
x_session_scratch work

x_session 1600x1000 || { echo "skipped"; exit 77; }

# The program finds its library beside itself: a copy of its own with a library to spoil.
mkdir -p "$work/program"
cp "$program" "$work/program/nivor"
tapes="$work/program/Nivor Tapes"
library() {
    rm -rf "$tapes"
    mkdir -p "$tapes/Subroutine Library" "$tapes/Postmortem Routines"
    printf '[Categories]\nnum=1\nc1=Printing\n[Printing]\nnum=1\ns1=PI Print a positive integer\n' \
        > "$tapes/Subroutine Library/Catalog.ini"
    printf 'T64K\nZF\n' > "$tapes/Subroutine Library/PI.txt"
    printf '[Postmortem Routines]\nNum=1\nf0=PMO Print the store as orders\n' \
        > "$tapes/Postmortem Routines/Catalog.ini"
    printf 'T64K\nZF\n' > "$tapes/Postmortem Routines/PMO.txt"
}
home="$work/home"
prefs="$home/.local/NivorLX_Prefs.ini"
tape="$work/tape.txt"
printf 'T64K\nZF\n' > "$tape"
recent_entries() { # count path
    printf '[Recent]\nnum=%s\n' "$1"
    for i in $(seq 0 $(($1 - 1))); do printf 'file%s=%s\n' "$i" "$2"; done
}

# Each case: a name, whether the start tells of something left unread, and the commands
# that spoil the files.
cases=(
    "integer-limit-places|none|printf '[ToolbarPlacement]\nTop=2147483647\nLeft=2147483647\nWidth=2147483647\n[NivorFormPlacement]\nTop=2147483600\nLeft=2147483600\n' > \"\$prefs\""
    "negative-limit-places|none|printf '[ToolbarPlacement]\nTop=-2147483648\nLeft=-2147483648\nWidth=-2147483648\n[NivorFormPlacement]\nTop=-2147483648\nLeft=-2147483648\n' > \"\$prefs\""
    "garbage|none|head -c 4000 /dev/urandom > \"\$prefs\"; printf '\n[ToolbarPlacement]\nTop=x\nWidth=1e9\n[Recent]\nnum=many\n' >> \"\$prefs\""
    "missing-keys|none|printf '[ToolbarPlacement]\nLeft=20\n[NivorFormPlacement]\n[Recent]\nnum=1\n' > \"\$prefs\""
    "huge-font-sizes|none|printf '[Font]\nFontSize=2147483647\n[NivorFormScaleFactor]\nSF=200\nFontSize=2147483647\n' > \"\$prefs\""
    "preferences-fifo|unread|mkfifo \"\$prefs\""
    "recent-num-at-the-limit|unread|printf '[Recent]\nNum=2147483647\nfile0=%s\n' \"\$tape\" > \"\$prefs\""
    "recent-num-of-a-hundred-million|unread|printf '[Recent]\nNum=100000000\n' > \"\$prefs\""
    "ten-thousand-recent-entries|unread|recent_entries 10000 \"\$tape\" > \"\$prefs\""
    "preferences-of-300-MB|unread|printf '[ToolbarPlacement]\nTop=10\n' > \"\$prefs\"; truncate -s 300M \"\$prefs\""
    "recent-tape-a-fifo|unread|mkfifo \"\$work/pipe.txt\"; printf '[Recent]\nnum=1\nfile0=%s\n' \"\$work/pipe.txt\" > \"\$prefs\""
    "recent-tape-of-1600-MB|unread|truncate -s 1600M \"\$work/big.txt\"; printf '[Recent]\nnum=1\nfile0=%s\n' \"\$work/big.txt\" > \"\$prefs\""
    "catalogue-a-fifo|unread|rm \"\$tapes/Subroutine Library/Catalog.ini\"; mkfifo \"\$tapes/Subroutine Library/Catalog.ini\""
    "catalogue-of-300-MB|unread|truncate -s 300M \"\$tapes/Postmortem Routines/Catalog.ini\""
    "catalogue-counts-at-the-limit|unread|printf '[Categories]\nnum=2147483647\nc1=Printing\n[Printing]\nnum=2147483647\n' > \"\$tapes/Subroutine Library/Catalog.ini\"; printf '[Postmortem Routines]\nNum=2147483647\n' > \"\$tapes/Postmortem Routines/Catalog.ini\""
    "routine-of-1600-MB|none|truncate -s 1600M \"\$tapes/Subroutine Library/PI.txt\""
)

message_shown() { xdotool search --onlyvisible --name '^Files left unread$' > /dev/null 2>&1; }

# Closes the main window as a user does and waits, up to a bound only a hang reaches,
# for the program to end; prints its exit status.
# On a busy machine the key may come before the window takes it: while the window stays,
# it is given again every few seconds.
quit() {
    local main
    for _ in $(seq 10); do
        main=$(xdotool search --onlyvisible --name '^The Nivor Simulator$' 2> /dev/null | head -1)
        [ -n "$main" ] && xdotool windowactivate --sync "$main" key alt+F4 2> /dev/null
        for _ in $(seq 30); do kill -0 "$nivor" 2> /dev/null || break 2; sleep 0.1; done
    done
    if kill -0 "$nivor" 2> /dev/null; then
        echo "hangs at quit"
        return 1
    fi
    wait "$nivor"
}

status=0
for entry in "${cases[@]}"; do
    IFS='|' read -r name told spoil <<< "$entry"
    rm -rf "$home" "$work/pipe.txt" "$work/big.txt"
    mkdir -p "$home/.local"
    library
    eval "$spoil"
    HOME=$home QT_QPA_PLATFORM=xcb "$work/program/nivor" > "$work/output" 2>&1 &
    nivor=$!
    if ! find_window '^The Nivor Simulator$' > /dev/null || ! find_shown '^Nivor$' > /dev/null; then
        echo "$name: the windows did not appear"
        status=1
        kill "$nivor" 2> /dev/null
        wait "$nivor" 2> /dev/null
        nivor=""
        continue
    fi
    # The message comes as the start ends, with the windows; where none is due, a second
    # more shows that none came.
    if [ "$told" = unread ]; then
        message=$(find_shown '^Files left unread$')
    else
        sleep 1
        message=$(xdotool search --name '^Files left unread$' 2> /dev/null | head -1)
    fi
    if [ "$told" = unread ] && [ -z "$message" ]; then
        echo "$name: nothing was told of what was left unread"
        status=1
    elif [ "$told" = none ] && [ -n "$message" ]; then
        echo "$name: told of something left unread, where nothing was"
        status=1
    fi
    # Dismissed as a user does: Return once the box has the focus, and then only once, for
    # a second Return after the box has gone would land in the tape behind it.
    for _ in $(seq 20); do
        [ -n "$message" ] && message_shown || break
        if [ "$(xdotool getactivewindow 2> /dev/null)" = "$message" ]; then
            xdotool key Return
            for _ in $(seq 50); do message_shown || break 2; sleep 0.1; done
        else
            xdotool windowactivate --sync "$message" 2> /dev/null
            sleep 0.2
        fi
    done
    if ! quit; then
        echo "$name: did not quit cleanly"
        cat "$work/output"
        status=1
    fi
    nivor=""
done

# Pastes with nothing on the clipboard (no program has copied anything on this display):
# Ctrl+V, Shift+Insert and a middle click in a new tape.
rm -rf "$home" && mkdir -p "$home/.local"
library
HOME=$home QT_QPA_PLATFORM=xcb "$work/program/nivor" > "$work/output" 2>&1 &
nivor=$!
main=$(find_window '^The Nivor Simulator$') || { echo "paste: no main window"; exit 1; }
xdotool windowactivate --sync "$main" key ctrl+n
untitled=$(find_window '^Untitled 1$') || { echo "paste: no new tape"; exit 1; }
xdotool windowactivate --sync "$untitled" type T64K
xdotool key ctrl+v shift+Insert
xdotool mousemove --window "$untitled" 100 100 click 2
sleep 1
if ! kill -0 "$nivor" 2> /dev/null; then
    echo "paste: the program ended"
    cat "$work/output"
    exit 1
fi
exit $status # the changed tape would ask to be saved: the exit trap ends the program
