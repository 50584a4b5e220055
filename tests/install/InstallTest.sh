#!/bin/bash
# An install into an empty prefix lays out the program folder as the program expects it
# (the executable with "Resources" and "Nivor Tapes" beside it), puts nivor and nivor-run
# on the path with a desktop entry and an icon, and the installed programs run from there.
# Usage: InstallTest.sh BUILD-DIR
set -u
build=$1
. "$(dirname "$0")/../XSession.sh"
x_session_scratch prefix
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
grep -qx 'Exec=nivor %F' "$entry" && grep -qx 'Icon=nivor' "$entry" ||
    fail "the desktop entry does not start nivor on the files given with its icon"
grep -q '^MimeType=.*text/plain;' "$entry" || fail "the desktop entry is not offered for text files"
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

# The manual pages tell of every option that --help tells of, and man finds them where
# they are installed; groff has nothing to warn of.
for program in nivor nivor-run; do
    page=$(LC_ALL=C MANWIDTH=80 MANPATH="$prefix/share/man" man --warnings -P cat "$program" 2> "$prefix/warnings") ||
        fail "man $program found no page"
    [ -s "$prefix/warnings" ] && fail "man $program warns: $(cat "$prefix/warnings")"
    options=$(QT_QPA_PLATFORM= DISPLAY= "$prefix/bin/$program" --help | sed -n 's/^  \(--[a-z-]*\).*/\1/p')
    [ -n "$options" ] || fail "$program --help lists no options"
    for option in $options; do
        grep -q -- "^ *$option\b" <<< "$page" || fail "man $program does not tell of $option"
    done
done

# The shell completes nivor-run's options, their values and tape names.
mkdir -p "$prefix/tapes" && touch "$prefix/tapes/My Tape.txt"
completions=$(cd "$prefix/tapes" && bash -c '
    . "$1"
    complete_words() {
        COMP_WORDS=("$@")
        COMP_CWORD=$(($# - 1))
        COMPREPLY=()
        _nivor_run
        printf "%s|" "${COMPREPLY[@]}"
        echo
    }
    complete_words nivor-run --ca
    complete_words nivor-run --io ""
    complete_words nivor-run --trace My
    complete_words nivor-run --break ""
    complete_words nivor-run --' _ "$prefix/share/bash-completion/completions/nivor-run")
all=$(QT_QPA_PLATFORM= "$prefix/bin/nivor-run" --help | sed -n 's/^  \(--[a-z-]*\).*/\1|/p' | tr -d '\n')
expected=$(printf '%s\n' '--case-sensitive|' '1|2|3|' 'My Tape.txt|' '|' "$all")
[ "$completions" = "$expected" ] || fail "the shell completes nivor-run as
$completions
rather than
$expected"

# The licence, the changelog and the metainfo that software centres read.
grep -q '^License: Expat' "$prefix/share/doc/nivor/copyright" || fail "no copyright file"
[ "$(gzip -dc "$prefix/share/doc/nivor/changelog.gz" | head -1 | cut -d' ' -f2)" = "($("$prefix/bin/nivor-run" --version | cut -d' ' -f2))" ] ||
    fail "the changelog does not begin with the program's version"
metainfo=("$prefix"/share/metainfo/*.metainfo.xml)
[ -f "${metainfo[0]}" ] || fail "no metainfo"
if command -v appstreamcli > /dev/null; then
    validation=$(appstreamcli validate --no-net "${metainfo[0]}" 2>&1) ||
        fail "appstreamcli refuses the metainfo: $validation"
    grep -q '^[EW]:' <<< "$validation" && fail "appstreamcli warns: $validation"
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
