# Sourced by the tests that start the program under a window manager, as on a desktop.
#   x_session WxH [TOOL...]  starts an X server and openbox of the test's own and sets
#                            DISPLAY; fails with a message where it cannot
#   find_window TITLE        prints the id of the first window whose title matches the
#                            pattern TITLE, waiting up to fifteen seconds for it
#   x_session_stop           stops the program ($nivor, if set), openbox and the server
x_session() {
    local size=$1 tool
    shift
    for tool in Xvfb openbox xdotool "$@"; do
        command -v "$tool" > /dev/null || { echo "no $tool"; return 1; }
    done
    local number=$((90 + RANDOM % 400))
    while [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
    Xvfb ":$number" -screen 0 "${size}x24" > /dev/null 2>&1 &
    xvfb=$!
    export DISPLAY=:$number
    for _ in $(seq 50); do xdotool getdisplaygeometry > /dev/null 2>&1 && break; sleep 0.1; done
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

x_session_stop() {
    [ -n "${nivor:-}" ] && kill "$nivor" 2> /dev/null
    [ -n "${wm:-}" ] && kill "$wm" 2> /dev/null
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2> /dev/null
    return 0
}
