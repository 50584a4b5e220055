# Sourced by the tests that start the program under a window manager, as on a desktop.
#   x_session WxH [TOOL...]  starts an X server and openbox of the test's own and sets
#                            DISPLAY; fails with a message where it cannot
#   find_window TITLE        prints the id of the first window whose title matches the
#                            pattern TITLE, waiting up to fifteen seconds for it
#   find_shown TITLE         the same for a window that is shown: Qt keeps an unmapped
#                            window of the console's title as well
#   x_session_stop           stops the program ($nivor, if set), openbox and the server
#   x_session_scratch VAR    makes a scratch folder, named in VAR, that goes at exit with
#                            the session (x_session_stop)
x_session() {
    local size=$1 tool
    shift
    for tool in Xvfb openbox xdotool "$@"; do
        command -v "$tool" > /dev/null || { echo "no $tool"; return 1; }
    done
    # The server takes a display number that no other server holds and writes it when it
    # is ready, so that tests running side by side never share a display.
    local number_file
    number_file=$(mktemp)
    Xvfb -displayfd 1 -screen 0 "${size}x24" > "$number_file" 2> /dev/null &
    xvfb=$!
    for _ in $(seq 300); do [ -s "$number_file" ] && break; sleep 0.1; done
    local number
    number=$(tr -dc '0-9' < "$number_file")
    rm -f "$number_file"
    [ -n "$number" ] || { echo "no X server"; return 1; }
    export DISPLAY=:$number
    xdotool getdisplaygeometry > /dev/null 2>&1 || { echo "no X server"; return 1; }
    openbox > /dev/null 2>&1 &
    wm=$!
    sleep 1
}

find_window() {
    local id
    for _ in $(seq 150); do
        id=$(xdotool search --name "$1" 2> /dev/null | head -1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

find_shown() {
    local id
    for _ in $(seq 150); do
        id=$(xdotool search --onlyvisible --name "$1" 2> /dev/null | head -1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

x_session_stop() {
    [ -n "${nivor:-}" ] && kill "$nivor" 2> /dev/null
    [ -n "${wm:-}" ] && kill "$wm" 2> /dev/null
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2> /dev/null
    return 0
}

x_session_scratch() {
    local folder
    folder=$(mktemp -d) || return 1
    printf -v "$1" '%s' "$folder"
    # The trap holds the folder's name itself, whatever becomes of the variable.
    trap "x_session_stop; rm -rf '$folder'" EXIT
}
